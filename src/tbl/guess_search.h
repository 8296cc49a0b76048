// The search behind keldor-tbl guess: which character each code of the
// messages stands for, by the model of Japanese text, with no word known.
#ifndef KELDORAX_TBL_GUESS_SEARCH_H
#define KELDORAX_TBL_GUESS_SEARCH_H

#include <cstdint>
#include <string>
#include <vector>

// A unit of the messages: a character code 0 to 255, or Edge for a run of
// control codes, where a line or a message ends.
constexpr unsigned Edge = 256;

// Characters in the order in which a font may have them; NoCharacter for
// a place whose character is not known.
struct OrderRun {
    std::string name;
    std::u32string chars;
};

// Where a run was placed: stretches of its characters, each at its own
// base: the number, among the codes that are no control code, of the
// code that the run's first character would have (below 0 where the
// run starts before the font).
struct Stretch {
    std::size_t first = 0; // in the run
    std::size_t last = 0;
    int base = 0;
};

// The codes that are no control code, in order: what a base counts.
const std::vector<unsigned> &characterSlots();
struct Placement {
    std::vector<Stretch> stretches; // empty where the run fits nowhere
    std::int64_t gain = 0;          // what it adds to the score of the messages
    // Two codes whose table entries hold characters of the run that no one
    // base (or two, across a gap) puts where they are; none where all agree.
    std::vector<unsigned> against;
};

using RunList = std::vector<OrderRun>;

// The search places the first MostRuns runs of an order, none longer than
// the character codes, which no base holds whole: so that its work has a
// bound whatever an order file holds (runs times their characters, each
// placed again after every placement). The others it leaves unplaced.
constexpr std::size_t MostRuns = 16;

// Why the search leaves run r of the order unplaced whatever the messages,
// or empty where it places it if it can.
std::string unplaceable(const RunList &order, std::size_t r);

// The order without the runs that the search leaves unplaced, which are
// said in dropped: the longer ones named, those past MostRuns counted.
RunList placeableRuns(const RunList &order, std::vector<std::string> &dropped);

struct Guess {
    std::size_t order = 0;             // the one taken
    std::vector<Placement> placements; // one a run of that order
    char32_t chars[256] = {};          // 0 for none
    std::int64_t margin[256] = {};     // how much worse the second-best character scores, in 1/8 bit;
                                       // 0 where the restarts or the code's run disagree
    std::uint32_t uses[256] = {};      // in the messages
    std::int64_t cost = 0;             // eighths of a bit a character that the messages read at, times 10
};

// The search's work: the annealing's steps and restarts, the trigram
// climb's sweeps. keldor-tbl guess always searches with these; a fuzz
// target, whose every input must be quick, with less.
struct SearchWork {
    unsigned steps = 300000;
    unsigned restarts = 14;
    unsigned climbSweeps = 2;
    bool reheat = true; // the table annealed again once chosen
};

// What the messages are and what is known: the units in the order of the
// walk, a table's entries (factual; 0 for an entry without a symbol of the
// search's, a kanji say) and the orders to try.
struct SearchOrder {
    RunList runs;
    bool marks = false; // a font that writes voiced kana as the letter and ゛ or ゜
};

struct GuessInput {
    std::vector<unsigned> units;
    char32_t facts[256] = {};
    bool factual[256] = {};
    char32_t hints[256] = {}; // a table's entries that stay open, where the search starts from; 0 for none
    std::vector<SearchOrder> orders;
    SearchWork work;
};

// The order whose runs fit the messages best, placed, and then every code
// that the messages use.
Guess guessCodes(const GuessInput &input);

#endif
