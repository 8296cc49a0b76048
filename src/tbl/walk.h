// What keldor-tbl's commands share of an image: its messages, walked as
// keldorax walks them, the table to read them with, and comment lines in
// the output's encoding.
#ifndef KELDORAX_TBL_WALK_H
#define KELDORAX_TBL_WALK_H

#include <string>
#include <vector>

#include "decode/range_walker.h"
#include "texttable/text_table.h"

// The codes of each range, in the order of the walk.
struct WalkedImage {
    std::vector<MessageCode> ranges[3];
};

// Opens image as the walk's image stream; false, with the error written,
// where it cannot be opened.
bool openImage(const std::string &image);

// Walks the open image and closes it, with a warning for each range that
// it cuts short and for a size that says it may be something else; false,
// with the error written, when it cannot be read.
bool walkImage(const std::string &image, WalkedImage &walked);

// The whole of an input: the file at path, or standard input for "-";
// false with why set where it cannot be read to its end.
bool readInput(const std::string &path, std::string &data, std::string &why);

// Loads CharTable from the table named, binary or text as readTableFile
// reads it, or from keldor.tbl where there is one, as keldorax reads it;
// says which in what. False, with the errors written, when it cannot.
bool loadTable(const std::string &named, TextEncoding encoding, std::string &what);

// A comment line from UTF-8 text, in the output encoding; where Shift-JIS
// lacks a character of it (a file name's, say), the bytes beyond ASCII are escapes.
std::string comment(const std::string &utf8, TextEncoding encoding);

#endif
