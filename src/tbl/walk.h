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

// What a range holds that is no text: each run of one code at least
// FillerRun long, and the run of one code that ends the range where it is
// at least FillerEnd long, as ranges are padded where their messages end.
// Text repeats a code a few times at most ("ーーー", "……"), padding
// thousands of times. True for each code of the range that is filler.
constexpr std::size_t FillerRun = 16;
constexpr std::size_t FillerEnd = 4;
std::vector<bool> fillerOf(const std::vector<MessageCode> &range);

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
