// keldor-tbl find: a first text table from a few words known to be in the
// messages, by relative search.
#ifndef KELDORAX_FIND_H
#define KELDORAX_FIND_H

#include <string>
#include <vector>

#include "table_output.h"
#include "texttable/text_table.h"

struct FindRequest {
    std::string image;
    std::vector<std::string> words; // UTF-8
    std::string order;              // kana, gojuon, an order file's name, or empty for every built-in one
    std::string table;              // -t: empty for none
    TextEncoding encoding = TextEncoding::Utf8;
    std::string output = StandardOutput; // -o
};

// Searches the messages of the image for each word and writes the text
// table that the hits imply to the output, which is left as it was where no
// word was found. Gives the exit status: 0 when a word was found, 1 when
// none was or a file failed, 2 when every word is one that cannot be
// searched for.
int findWords(const FindRequest &request);

// Writes the built-in order of that name as an order file; gives the status.
int showOrder(const std::string &name, TextEncoding encoding);

#endif
