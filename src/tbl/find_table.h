// The text table that keldor-tbl find writes: each code the character that
// a taken base or a filled letter gives it, or the given table's entry.
#ifndef KELDORAX_TBL_FIND_TABLE_H
#define KELDORAX_TBL_FIND_TABLE_H

#include <string>
#include <vector>

#include "find_settle.h"
#include "table_file.h"

namespace finding {

// What one code gets: a character, from what, on how many hits, and
// whether a hit shows it there.
struct Fill {
    char32_t c = UnknownPlace;
    std::string by;
    std::size_t hits = 0;
    bool seen = false;
};

// The codes' fills, and the comments that stand before a code's entry.
struct Table {
    Fill fills[256];
    std::vector<std::string> notes[256];
};

// The codes that the runs' taken bases and the words' fills give, with a
// warning for each code that two fill.
Table tableOf(const Search &search, const std::vector<Word> &words, std::vector<Diagnostic> &said);

// The entries in order of code: the table's (-t) winning over a fill, with a
// comment where a fill would put something else; each group of entries that
// no hit shows after a comment that lists their codes.
std::string entries(const Table &table, const TableBytes *given, TextEncoding encoding);

} // namespace finding

#endif
