// The orders in which fonts keep their kana, for relative search: each is a
// list of runs, the characters of a run standing on rising character codes.
// Built-in orders, order files (read as build reads a text table's text),
// and an order written back as an order file to start one's own from.
#ifndef KELDORAX_TBL_ORDERS_H
#define KELDORAX_TBL_ORDERS_H

#include <string>
#include <string_view>
#include <utility>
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
    std::string name;    // "kana", "gojuon", or an order file's name as given
    std::string variant; // empty, or how this variant of the order differs: "ゐゑ in the run"
    std::vector<Run> runs;
    bool marks = false; // voiced kana written as the letter and a code of its own for ゛ or ゜
};

// The marks of a font without voiced codes: が is か then ゛, ぱ is は then ゜.
constexpr char32_t VoicedMark = 0x309B, SemiVoicedMark = 0x309C;

// What such a font writes c as: the letter and its mark (が: か ゛; ヴ: ウ ゛),
// or c and 0 for a character that is no voiced kana.
std::pair<char32_t, char32_t> splitVoiced(char32_t c);

// The name and the variant, as comments say it: "gojuon (small kana first)".
std::string orderTitle(const Order &order);

// The names of the built-in orders, "kana" first: the one that a tie goes to.
const std::vector<std::string> &builtInOrderNames();

// "kana, gojuon", to name them in a message.
std::string builtInOrderList();

// The built-in order of that name, exactly, in each of its variants; false
// for any other name. gojuon's fonts may keep ゐ ゑ in the run (わゐゑをん);
// the fonts of either order may have no voiced kana but codes for ゛ and ゜
// (a variant of marks, without the voiced letters); a font without katakana
// is one whose katakana runs stay empty, and one with the small kana before
// the letters one whose runs stand in another order: neither needs a
// variant of its own.
bool builtInOrder(const std::string &name, std::vector<Order> &variants);

// The built-in name that name differs from in case only ("KANA"), or empty.
std::string builtInCaseOf(const std::string &name);

// An order file names this many variants at most, so that what a search
// does for each stays small whatever the file holds.
constexpr std::size_t MostVariants = 64;

// The line of an order file that sets Order::marks.
extern const char MarksLine[];

// The order of an order file's text, as build reads a text table's: UTF-8,
// UTF-16 with its byte-order mark, Shift-JIS with Sjis; "#", ";" and "//"
// lines and lines of blanks are comments; a run a line, '?' for a place not
// known. An ASCII blank or a CR inside a line is an error, but for a line
// "variant NAME", which starts a variant of the order: the runs before the
// first such line are the order as it stands, without a variant name; and
// for the line "voiced as ゛゜" (MarksLine), which says that the order's
// font, or the variant's, writes voiced kana with codes for the marks (before
// the first variant line, every variant's). A character again in the runs
// of one variant is a warning, and '?' at its later place; a variant past
// the first MostVariants is an error. False
// with the errors (line numbers from 1, 0 for the file) added to diagnostics.
// The variants are named name.
bool parseOrder(std::string_view data, TextEncoding encoding, const std::string &name,
                std::vector<Order> &variants, std::vector<Diagnostic> &diagnostics);

// Reads the order file at path ("-": standard input) with parseOrder; false,
// with its errors written as "keldor-tbl: PATH:LINE: ...", where it cannot.
bool readOrderFile(const std::string &path, TextEncoding encoding, std::vector<Order> &variants);

// The order as an order file in that encoding: a comment line naming the
// order, then each run as a comment naming it and a line of its characters,
// each variant but an unnamed first one after its "variant NAME" line.
std::string orderFileText(const std::vector<Order> &variants, TextEncoding encoding);

#endif
