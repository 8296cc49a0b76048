// What the hits of keldor-tbl find's words settle: the bases that each run
// takes, the hits that cannot be the word, and the letters that the words'
// runs lack, filled where the hits agree.
#ifndef KELDORAX_TBL_FIND_SETTLE_H
#define KELDORAX_TBL_FIND_SETTLE_H

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "find_hits.h"

namespace finding {

// What the hits of one base of a run show.
struct Evidence {
    std::size_t hits = 0;        // repeats of one code string once: one message written twice is one
    std::size_t all = 0;         // the hits with their repeats
    std::size_t direct = 0;      // of the hits, those of a word of the run: no filled letter's
    std::vector<int> places;     // the letters of the run that they confirm, rising, each once
    std::size_t mostLetters = 0; // of a word that hits here, its letters of the run
    std::uint32_t offset = 0;    // of its first hit
};
using Evidences = std::map<Base, Evidence>;

// Tie: as many hits of as long a word as a base that it contradicts, so
// neither is taken; Unfilled: a base that the most hits' tie leaves out.
enum class Verdict { Taken, Contradicts, Chance, Tie, Unfilled };

struct Settled {
    std::vector<Base> taken; // rising
    std::map<Base, Verdict> verdicts;
    std::map<Base, Base> against;            // of a base that contradicts or ties: the one it meets
    std::vector<std::pair<Base, Base>> ties; // each tie below the best, the later base first
    Base best = 0;                           // the strongest
    bool unfilled = false;                   // it ties
};

// A letter that a word's run lacks, on the code that every hit of the word puts under it.
struct WordFill {
    std::size_t word;
    char32_t c;
    unsigned code;
    std::pair<std::size_t, std::size_t> hits; // code strings, hits
};

// One order's search: its words placed, their hits, and what the runs take.
struct Search {
    Order order;
    std::vector<Placed> placed;
    std::vector<WordHits> hits;
    std::vector<Evidences> evidence;
    std::vector<Settled> settled;
    std::vector<WordFill> fills;
    std::vector<std::size_t> notTheWord; // of each word, the hits dropped for letters on other letters' codes
    std::map<char32_t, unsigned> otherCodes; // of the letters that words' runs lack, where the hits agree
    std::size_t score = 0;                   // hits of the bases taken, those of words of their runs
};

// Whether a base ties with the strongest, so that its run is left unfilled.
bool tiesForTheBest(const Settled &settled, const Evidences &evidence, Base base);

// Settles every run from the words' hits that can be the word, then again
// without the hits at taken bases whose other letters disagree with the rest,
// then again with the hits that the filled letters give their own runs.
void settleAll(Search &search, const std::vector<Word> &words, const Stretches &s);

} // namespace finding

#endif
