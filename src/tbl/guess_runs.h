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

    // Places the run that gains most, then again among the rest with what
    // it placed known, until none gains, and then a run that fonts would
    // put beside one placed; gives the total gain.
    std::int64_t placeAll(const RunList &order, State &st, std::vector<Placement> &placements);

  private:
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
