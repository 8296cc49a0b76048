// The messages about a text table, and how many of them a reader is shown:
// each is of a kind, and past the first few of a kind one line says how many
// more there are and where, so that a file of thousands of faulty lines
// gives a page, not a flood.
#ifndef KELDORAX_DIAGNOSTICS_H
#define KELDORAX_DIAGNOSTICS_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// The lines that the binary table cannot hold, which --skip-unfit skips.
enum class Unfit : unsigned char {
    None,
    LongCode,    // a code of more than one byte
    LongText,    // a text of more than two Shift-JIS bytes
    Unencodable, // a character that Shift-JIS lacks
};

struct Diagnostic {
    unsigned line; // from 1; 0 for the file as a whole
    bool error;    // else a warning
    std::string message;
    Unfit unfit = Unfit::None; // of an error: the kind of line, where --skip-unfit would skip it
    std::string kind;          // what a summary calls messages of this kind; empty: one of its own
    bool grouped = false;      // a warning that, given several times, is one line with a count
    std::string item;          // what a grouped line lists for it, in place of its line number
};

// A message about the file as a whole.
inline Diagnostic fileMessage(bool error, std::string message)
{
    return {0, error, std::move(message), Unfit::None, "", false, ""};
}

// The most messages of one kind that are shown line by line.
constexpr std::size_t ShownOfAKind = 10;

// The messages as they are shown, in line order: the first ShownOfAKind of
// each kind, then a line for each kind that had more; a grouped warning
// given more than once, as one line where it first stood.
std::vector<Diagnostic> summarised(const std::vector<Diagnostic> &all);

// n with a comma between thousands, as a count reads best.
std::string counted(std::size_t n);

// "1 hit", "2 hits": n and the noun, plural where n is not 1.
std::string numbered(std::size_t n, const std::string &noun);

// "3, 4, 5, ..." of the first most of items.
std::string listed(const std::vector<std::string> &items, std::size_t most);

#endif
