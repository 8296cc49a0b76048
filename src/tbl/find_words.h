// The words of keldor-tbl find as each order places them, and the codes
// of the messages that the search reads.
#ifndef KELDORAX_TBL_FIND_WORDS_H
#define KELDORAX_TBL_FIND_WORDS_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "orders.h"
#include "walk.h"

namespace finding {

// The codes that can hold a character, in order: every code but the control
// codes, where many fonts have no glyph because the text engine never draws one.
struct Slots {
    std::vector<unsigned> codes;
    int index[256]; // of each code in codes, -1 for a control code
    Slots();
};

const Slots &slots();

// Where a run stands: the index in Slots::codes of its first character's
// code, below 0 where its first characters have none.
using Base = int;

struct Word {
    std::string text;              // as given, UTF-8
    std::vector<char32_t> letters; // '?' as UnknownPlace
    std::string refusal;           // why it cannot be searched for in any order
};

// A word in one order: its letters as the order's font writes them, the
// run that holds most of the different ones, and the place there of each
// letter, -1 for one that matches any code.
struct Placed {
    std::string refusal; // empty where it is searched for
    std::vector<char32_t> letters;
    std::size_t run = 0;
    std::vector<int> places;
    std::size_t runLetters = 0; // letters of the run, repeats included
};

// The character codes of the messages, the stretches between control codes
// one after another; a word never has a control code among its letters.
struct Stretches {
    std::vector<unsigned char> codes;
    std::vector<int> slots; // of each code
    std::vector<std::uint32_t> offsets;
    std::vector<std::pair<std::size_t, std::size_t>> spans; // where each stretch begins and ends
};

// The word in single quotes, as the lines show it.
std::string quoted(const std::string &word);

Word wordOf(const std::string &text);

// The place of the character in the run, -1 where it has none.
int placeIn(const Run &run, char32_t c);

// Three different letters of one run tell one base from another; fewer
// match by chance, and a repeated letter tells nothing more.
Placed placedIn(const Word &word, const Order &order);

Stretches stretchesOf(const WalkedImage &walked);

// "hiragana from 0A"; where the run's first characters have no slot, named by
// the first that has one: "hiragana from な=09".
std::string baseName(const Run &run, Base base);

} // namespace finding

#endif
