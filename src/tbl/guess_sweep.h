// The gains of one run of a font's order at every base at once: of each
// head and each tail of the run, so that the run whole, or split by a gap
// in the font, is weighed at every place in one pass over the grams.
#ifndef KELDORAX_TBL_GUESS_SWEEP_H
#define KELDORAX_TBL_GUESS_SWEEP_H

#include <array>
#include <cstdint>
#include <vector>

#include "guess_messages.h"

namespace guessing {

// The most codes that a gap in a font's run may span.
constexpr std::size_t LargestGap = 8;

class RunSweep {
  public:
    static constexpr std::int64_t BlockedGain = -(std::int64_t{1} << 40);
    static constexpr std::int64_t NoGain = -(std::int64_t{1} << 60); // less than any, twice over too

    explicit RunSweep(const Messages &m);

    // Fills heads_ and tails_ for every base at once. Placing a character
    // on an open code adds what it scores alone, with the codes known
    // already (the same at every base), and with each character of the
    // run placed before it in the sweep: so each code's share of each
    // character is weighed once, and each pair of open codes once for each
    // base that holds both.
    void sweepAll(const OrderRun &run, const State &st);

    // The gain of the run's first p characters at base b (counted from the
    // lowest base), BlockedGain where one of them falls on another run's code;

    // of its last ones, from p on.
    std::int64_t head(std::size_t b, std::size_t p) const { return heads_[b * width_ + p]; }
    std::int64_t tail(std::size_t b, std::size_t p) const { return tails_[b * width_ + p]; }

    // The run's head at one base and its tail at a base up to LargestGap
    // higher that gain most, more than floor; the first such of the bases
    // from the lowest, the gaps from the least and the heads from the
    // shortest. Empty where none gains more.
    std::vector<Stretch> bestSplit(std::size_t length, std::int64_t floor) const;

    // Code u's place among the slots, -1 for a control code.
    int slotOf(unsigned u) const { return slotOf_[u]; }

  private:
    // What a code of the slots does with a run's character: nothing (a
    // table's entry, or a code the messages do not use), take it, or
    // block the run (it is another run's).
    enum class Slot : unsigned char { Skipped, Open, Blocked };

    // The symbol that each character of the run may take, 0 for one that
    // it may not: no character of the model's, or one on a code already.
    void readRun(const OrderRun &run);

    // What each slot's code does with a character (blockedAt_ by the sum of
    // a row and a character's place), and for the open ones the grams that
    // hold them with a code known already or twice.
    void readSlots(std::size_t last);

    // What code u, of slot j, adds with symbol alone: its share, and its
    // grams with the codes known already.
    std::int64_t alone(std::size_t j, unsigned u, int symbol) const;

    // Each character alone on each open code: at the base that puts it there.
    void addAlone(std::size_t length);

    // Each gram of two open codes, at every base that puts characters on
    // both: counted with the later of the two that a sweep places.
    void addPairs(std::size_t length);

    // The gram g of the codes of slot jy and another, holding the run's
    // characters p and q.
    void addPair(const Gram &g, std::size_t jy, std::size_t p, std::size_t q, std::size_t length);

    // Row b's steps added up into gains, heads from the first character
    // and tails from the last; BlockedGain from the first character that
    // falls on another run's code on.
    void addUp(std::size_t b, std::size_t length);

    // The steps of a row's heads added up, BlockedGain from first on; gives
    // the most of those that leave characters out, for a split.
    static std::int64_t addHeads(std::int64_t *heads, std::size_t length, std::size_t first);

    // The same for the tails, from the last character down, BlockedGain below last.
    static std::int64_t addTails(std::int64_t *tails, std::size_t length, std::size_t last);

    const Messages &m_;
    const State *st_ = nullptr;       // of the order being placed
    std::array<int, Units> slotOf_{}; // each code's place among the slots, -1 for a control code
    // What the sweeps of one run hold, kept for the next run's.
    std::vector<int> symbols_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> known_;   // the grams of the open codes with known ones, slot by slot
    std::vector<std::size_t> knownFrom_; // where each slot's start in known_
    std::vector<std::int64_t> heads_, tails_;
    std::vector<std::int64_t> bestHead_, bestTail_; // of each row, the run's whole and none left out
    std::vector<unsigned char> blockedAt_;          // by slot plus the run's length less one
    bool anyBlocked_ = false;
    std::size_t width_ = 0; // of a row of heads_ and tails_: a gain for each count of characters
};

} // namespace guessing

#endif
