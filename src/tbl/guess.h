// keldor-tbl guess: a first text table with no word known, from the
// statistics of Japanese text.
#ifndef KELDORAX_TBL_GUESS_H
#define KELDORAX_TBL_GUESS_H

#include <string>

#include "guess_search.h"
#include "table_output.h"
#include "texttable/text_table.h"

struct GuessRequest {
    std::string image;
    std::string order; // kana, gojuon, an order file, or empty for the best built-in one
    std::string table; // -t: empty for none
    TextEncoding encoding = TextEncoding::Utf8;
    SearchWork work;                     // the search's own: the command never gives less
    std::string output = StandardOutput; // -o
};

// Writes the table that the messages of the image read best with to the
// output. Gives the exit status: 0 when a table was written, 1 when the
// messages hold too little text or a file failed.
int guessTable(const GuessRequest &request);

#endif
