// The runs of a font's order placed on the codes of the messages, each
// where they read best with it and with what is known already.
#ifndef KELDORAX_TBL_GUESS_RUNS_H
#define KELDORAX_TBL_GUESS_RUNS_H

#include <cstdint>
#include <utility>
#include <vector>

#include "guess_messages.h"
#include "guess_sweep.h"

namespace guessing {

// The runs of an order, each placed where the messages, read with it and
// with what is already known, gain most against the codes' own frequencies.
class RunPlacer {
  public:
    explicit RunPlacer(const Messages &m);

    // Places the runs that the table's entries anchor, where they say; then
    // the run that gains most, then again among the rest with what it
    // placed known, until none gains, and then a run that fonts would put
    // beside one placed; a run that the entries hold characters of and that
    // is still unplaced, where they put it. Gives the total gain, and in
    // backed how many entries agree with the runs that they fix: in a font
    // of another order, a few entries agree with a run's place by chance.
    std::int64_t placeAll(const RunList &order, State &st, std::vector<Placement> &placements,
                          std::size_t &backed);

  private:
    // Where the table's entries put a run: the base that most of those that
    // hold its characters give it, or two bases across a gap of the font
    // where the entries of the run's head give one and those of its tail
    // the other.
    struct Anchor {
        std::vector<Stretch> stretches; // empty where no entry holds a character of the run
        std::size_t facts = 0;          // entries that hold a character of the run
        std::size_t agreeing = 0;       // of them, those that the stretches put where they stand
        std::vector<unsigned> against;  // an entry that agrees and one that does not
    };
    Anchor anchorOf(const OrderRun &run);

    // Whether the entries fix the run's place: at least two of them, and
    // more than half of those on its characters, agree on it; or the one
    // entry of a run of one character.
    static bool fixes(const Anchor &a, const OrderRun &run);

    // Whether the table's entries hold two characters of the run or more
    // and the stretches put at most half of them where they stand (one
    // alone may be a correction of the user's that no font has).
    bool contradicted(const OrderRun &run, const Anchor &a, const std::vector<Stretch> &stretches) const;

    // The run's head at base low and its tail at base high, split at the
    // place from from to to whose head and tail gain most together.
    std::vector<Stretch> splitBetween(const OrderRun &run, int low, int high, std::size_t from,
                                      std::size_t to);

    // The runs that the table's entries fix, each placed where they say,
    // their anchors kept for the rest; gives what they gain.
    std::int64_t placeFixed(const RunList &order, std::vector<Anchor> &anchors,
                            std::vector<Placement> &placements, std::vector<bool> &placed);

    // Run r placed at the stretches: its characters on the codes that are
    // still open, the codes marked as the run's, and as fixed by the table
    // where it is.
    void take(const OrderRun &run, std::size_t r, const std::vector<Stretch> &stretches, bool fixed);

    // How many held codes the stretches give the entry's own character.
    std::size_t agreeingAt(const OrderRun &run, const std::vector<Stretch> &stretches) const;

    // Of the runs not placed, the first whose reading on its own, with
    // nothing but the table known, was best whole at a base beside a placed
    // run's stretch (starting where it ends or ending where it starts) or at
    // the font's first code, and gained GainBeside a use there; its place
    // taken as best, adding nothing to the order's gain. So fonts lay their
    // runs out, and in a small image the rarer script's run, whose gains
    // the known runs' codes turn to losses (katakana beside hiragana read
    // less likely than alone), is placed all the same.
    std::size_t besidePlaced(const RunList &order, const std::vector<Placement> &alone,
                             const std::vector<bool> &placed, const std::vector<Placement> &placements,
                             std::vector<Placement> &best);

    // The run at the base that gains most, or in two stretches where a gap
    // in the font reads better: the gains of every head and every tail of
    // the run at every base, added. Alone, where asked, the run whole at
    // the base that gains most, whatever it gains.
    Placement place(const OrderRun &run, Placement *alone);

    // Whether a run's gain over the uses of the codes that it places
    // stands out from what chance gives a run at its best base.
    static bool significant(const OrderRun &run, std::int64_t gain, std::int64_t uses);

    // The codes that the stretches give the run's characters: none for
    // places past the font's edges, where the model has no such character,
    // or where a table's entry has the code or the character; -1 for a used
    // code that is placed already.
    const std::vector<std::pair<unsigned, int>> &changes(const OrderRun &run,
                                                         const std::vector<Stretch> &stretches);

    // What the stretches of the run add to the score of the messages.
    std::int64_t gainOf(const OrderRun &run, const std::vector<Stretch> &stretches);

    const Messages &m_;
    State *st_ = nullptr; // of the order being placed
    std::vector<std::uint32_t> mark_;
    std::vector<std::uint32_t> grams_;
    std::uint32_t round_ = 0;
    RunSweep sweep_;
    std::vector<std::pair<unsigned, int>> changes_;
};

} // namespace guessing

#endif
