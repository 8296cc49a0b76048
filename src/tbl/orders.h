// The orders in which fonts keep their kana, for relative search: each is a
// list of runs, the characters of a run standing on rising character codes.
// Built-in orders, order files (read as build reads a text table's text),
// and an order written back as an order file to start one's own from.
#ifndef KELDORAX_TBL_ORDERS_H
#define KELDORAX_TBL_ORDERS_H

#include <string>
#include <string_view>
#include <vector>

#include "texttable/cp932.h"
#include "texttable/diagnostics.h"
#include "texttable/text_table.h"

// A place of a run whose character is not known: '?' in an order file.
constexpr char32_t UnknownPlace = NoCharacter;

// Characters in the order of the font's codes. Old fonts keep the voiced
// and the small kana apart from the 46 letters, so that each run is placed
// on the codes by hits of its own.
struct Run {
    std::string name;            // "hiragana", "voiced katakana", "run 2"
    std::vector<char32_t> chars; // every one with a Shift-JIS code, or UnknownPlace
};

struct Order {
    std::string name; // "kana", "gojuon", or an order file's name as given
    std::vector<Run> runs;
};

// The names of the built-in orders, "kana" first: the one that a tie goes to.
const std::vector<std::string> &builtInOrderNames();

// "kana, gojuon", to name them in a message.
std::string builtInOrderList();

// The built-in order of that name, exactly; false for any other name.
bool builtInOrder(const std::string &name, Order &order);

// The built-in name that name differs from in case only ("KANA"), or empty.
std::string builtInCaseOf(const std::string &name);

// The order of an order file's text, as build reads a text table's: UTF-8,
// UTF-16 with its byte-order mark, Shift-JIS with Sjis; "#", ";" and "//"
// lines and lines of blanks are comments; a run a line, '?' for a place not
// known. An ASCII blank or a CR inside a line is an error. False with the
// errors (line numbers from 1, 0 for the file) added to diagnostics.
bool parseOrder(std::string_view data, TextEncoding encoding, Order &order,
                std::vector<Diagnostic> &diagnostics);

// Reads the order file at path ("-": standard input) with parseOrder; false,
// with its errors written as "keldor-tbl: PATH:LINE: ...", where it cannot.
bool readOrderFile(const std::string &path, TextEncoding encoding, Order &order);

// The order as an order file in that encoding: a comment line naming the
// order, then each run as a comment naming it and a line of its characters.
std::string orderFileText(const Order &order, TextEncoding encoding);

#endif
