// The table that a command which reads an image takes with -t: the binary
// table that keldorax reads, or the text table that build reads, so that the
// table being written can be given straight back.
#ifndef KELDORAX_TBL_TABLE_FILE_H
#define KELDORAX_TBL_TABLE_FILE_H

#include <string>
#include <vector>

#include "texttable/text_table.h"

// Reads the table at path ("-": standard input): a file of exactly 512 bytes
// with a zero byte and no byte-order mark is a binary table, read as
// keldorax reads it (isBinaryTable); any other is a text table, read as
// build reads it (Shift-JIS with Sjis). A binary table of another size is never guessed
// at. what names the file for a comment ("table t.tbl", "text table
// codes.txt"). False, with the errors written as build writes them, where it
// cannot be read or has errors; warnings are written too. Where unsure is
// given, the codes that a text table's unsure lines list (as guess writes
// them) are put in it.
bool readTableFile(const std::string &path, TextEncoding encoding, TableBytes &table, std::string &what,
                   std::vector<unsigned> *unsure = nullptr);

// The comment that lists the entries guess is least sure of, before them;
// and the one that lists the codes used with no entry, each with its uses,
// "2A (53 uses)". A code on either stays open to the search.
constexpr const char *UnsureMarker = "# unsure, check these first: ";
constexpr const char *NoReadingMarker = "# unsure, no reading: ";

// Codes as the comments of a written table list them, in the form that
// dump --grid reads back: "0A, 0C-0F" for 0A, 0C, 0D, 0E and 0F.
std::string codeList(const std::vector<unsigned> &codes);

#endif
