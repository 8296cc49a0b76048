// The comments and warnings of keldor-tbl find: what became of each
// word's hits, where a word nearly hit, and the bases that were dropped.
#ifndef KELDORAX_TBL_FIND_LINES_H
#define KELDORAX_TBL_FIND_LINES_H

#include <string>
#include <vector>

#include "find_settle.h"

namespace finding {

// What the search found of a word: its hits with their bases, and what
// became of them.
std::string wordLine(const Search &search, const std::vector<Word> &words, const Stretches &s, std::size_t w);

// For a word of four letters of its run or more with no hit: the places
// where all of them but one lie as the run says, the most alike first, as
// a comment; a gap or a letter out of place in the font shows so. Empty
// where there are none.
std::string nearHits(const Search &search, const Stretches &s, std::size_t w);

// "1 hit", or "1 hit, 4 with repeats".
std::string hitsOf(const Evidence &e);

// The warnings of each run of the search: ties, and the bases dropped.
void runWarnings(const Search &search, std::vector<Diagnostic> &said);

} // namespace finding

#endif
