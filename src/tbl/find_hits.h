// The hits of keldor-tbl find's words: where each lies at some base,
// its letters as far apart in the codes as in its run.
#ifndef KELDORAX_TBL_FIND_HITS_H
#define KELDORAX_TBL_FIND_HITS_H

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "find_words.h"

namespace finding {

struct Hit {
    std::size_t at; // in Stretches, of the word's first letter
    Base base;
};

// The hits of a word that show one code string: one base, and the letters
// that its run lacks on the same codes. What the search weighs of a hit is
// all in its code string, so that a word's hits are kept once for each.
struct HitGroup {
    Base base;
    std::uint32_t first; // in Stretches, of the first hit's first letter
    std::uint32_t count; // hits
    bool kept;           // not dropped as no hit of the word
};

// Where the groups of a word's hits are. A word of its run's letters alone
// has one code string a base, found by the slot of its first letter; any
// other by the string itself.
struct HitIndex {
    std::vector<std::int32_t> ofSlot;                            // group + 1, 0 for none
    std::unordered_map<std::string_view, std::uint32_t> ofCodes; // group of each code string
};

// The hits of one word in one order: its code strings in the order of their
// first hits, found by an index that words whose letters lie alike share.
struct WordHits {
    std::vector<HitGroup> groups;
    std::shared_ptr<HitIndex> index; // null until the first hit
    std::size_t kept = 0;            // hits of the groups kept
};

// One order's search, whose words' hits searchAll finds (find_settle.h).
struct Search;

// One pass over the stretches for every word of every order, a group at a
// time; a word is of one group, so its hits come in the order of the messages.
void searchAll(const Stretches &s, std::vector<Search> &searches);

// The first group of the word's hits that is kept, of its first hit; null where there is none.
const HitGroup *firstKept(const WordHits &hits);

// The first most hits of a word that are kept, found again: the groups
// keep no hit but their first, and only the order taken shows its hits.
std::vector<Hit> firstHits(const WordHits &hits, const std::vector<int> &places, const Stretches &s,
                           std::size_t most);

} // namespace finding

#endif
