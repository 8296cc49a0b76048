// The digits of a table whose solve read them as digits but could not tell
// which is which: given by where they stand in the messages' numbers.
#ifndef KELDORAX_TBL_GUESS_DIGITS_H
#define KELDORAX_TBL_GUESS_DIGITS_H

#include "guess_messages.h"

namespace guessing {

// The codes of the numbers (the free codes that st reads as digits, and
// those it reads as none that stand beside them) given the digits that no
// held or placed code holds, by how often each leads a number: ０ to the
// one that leads least for its uses, １ onwards to the others by how many
// numbers they lead, most first; those left over, the least used, none.
void rankDigits(const Messages &m, State &st);

} // namespace guessing

#endif
