// How much of the messages guess's table settles, and whether the table is
// poor: the coverage comment of guess's output.
#ifndef KELDORAX_TBL_GUESS_COVER_H
#define KELDORAX_TBL_GUESS_COVER_H

#include <cstddef>
#include <string>

#include "guess_search.h"

// "sure entries cover 93.2 % of the 4000 character codes of the messages,
// which read at 3.9 bits a character; 1.3 % are on unsure codes of no
// placed run", ending in ": poor; ..." where the table is likely wrong. sure[code] for
// the codes whose entries are sure (facts included); characters counts the
// character codes of the messages.
std::string coverLine(const Guess &guess, const bool (&sure)[256], std::size_t characters);

#endif
