// The substitution solve: every code that no run placed and no table
// holds searched for, by annealing on the model's bigrams from several
// restarts, each settled and climbed on its trigrams; and how sure the
// table's codes are, by the restarts' agreement and the margins.
#ifndef KELDORAX_TBL_GUESS_SOLVE_H
#define KELDORAX_TBL_GUESS_SOLVE_H

#include <array>
#include <cstdint>
#include <vector>

#include "guess_messages.h"

namespace guessing {

// The codes that no run placed, by frequency, given the free symbols by the model's.
void rankStart(const Messages &m, State &st);

// The messages' bigrams as rows and columns of a matrix of counts, kept
// sparse: a change of one code's symbol changes the score over its row and
// its column only, and a swap of two codes over two of each (Jakobsen's
// method), with no decoding of the messages.
class BigramMatrix {
  public:
    explicit BigramMatrix(const Messages &m)
        : model_(*m.model), after_(Units), before_(Units), self_(Units, 0), uses_(m.uses)
    {
        for (const Gram &g : m.bigrams) {
            const auto n = static_cast<std::int32_t>(g.n);
            if (g.y == g.z) {
                self_[g.y] += n;
                continue;
            }
            after_[g.y].push_back({g.z, n});
            before_[g.z].push_back({g.y, n});
        }
    }

    // The score's change when code a, of symbol from, takes symbol to, the rest as in s.
    std::int64_t deltaOne(const Symbols &s, unsigned a, int from, int to) const
    {
        const std::int32_t *toAfter = &model_.bigram[SearchModel::pair(to, 0)];
        const std::int32_t *fromAfter = &model_.bigram[SearchModel::pair(from, 0)];
        const std::int32_t *toBefore = &model_.before[SearchModel::pair(to, 0)];
        const std::int32_t *fromBefore = &model_.before[SearchModel::pair(from, 0)];
        std::int64_t d = 0;
        for (const Cell &c : after_[a])
            d += std::int64_t{c.n} * (toAfter[s[c.unit]] - fromAfter[s[c.unit]]);
        for (const Cell &c : before_[a])
            d += std::int64_t{c.n} * (toBefore[s[c.unit]] - fromBefore[s[c.unit]]);
        d += std::int64_t{self_[a]} * (toAfter[to] - fromAfter[from]);
        return d - uses_[a] * NonePenalty * ((to == 0) - (from == 0));
    }

    // The score's change from a change of one or two codes.
    std::int64_t delta(Symbols &s, const Change &c) const
    {
        const unsigned a = c.unit[0];
        const int from = s[a];
        std::int64_t d = deltaOne(s, a, from, c.symbol[0]);
        if (c.count == 2) {
            s[a] = c.symbol[0];
            d += deltaOne(s, c.unit[1], s[c.unit[1]], c.symbol[1]);
            s[a] = from;
        }
        return d;
    }

    // Grams weighed by a change of code a.
    std::size_t work(unsigned a) const { return after_[a].size() + before_[a].size(); }

  private:
    struct Cell {
        unsigned unit;
        std::int32_t n;
    };
    const SearchModel &model_;
    std::vector<std::vector<Cell>> after_, before_;
    std::vector<std::int32_t> self_;
    std::array<std::int64_t, Units> uses_;
};

// The restarts, the table first: the one whose annealing scored best (the
// first of equals), solved; where it reads as text, the others are solved
// too, to tell its settled codes, and one of them that reads clearly better
// is the table instead. Messages of random codes, whose every cell of the
// matrices is full, are not solved 14 times over.
// Given a table's open entries, hinted are the starts with them: climbed,
// the first is the table, and the restarts only tell which of its codes
// are settled; so that a table given back changes only where the runs
// that its entries fix say so, or where the climb moves a code that it
// left without an entry.
std::vector<State> solutions(const Messages &m, const BigramMatrix &matrix, const State &placed,
                             const SearchWork &work, const std::vector<State> &hinted);

// The placement with each code of the hints that no table holds and no
// run that the table fixes placed given its hint, its holder taking the
// code's symbol, and pinned there for the climb: where the table given
// back and a run placed by the messages alone disagree, the table stands.
State hintedState(const State &placed, const char32_t (&hints)[256]);

// Whether code c of the table, the first solution, is settled: as many of
// the restarts agree on its symbol as AgreeingScale asks of messages of
// this many character codes, and, where a run placed it, the run agrees
// too. A code that single changes cannot move may still be wrong with
// others, whose restarts then end apart.
bool settled(const std::vector<State> &solved, std::size_t restarts, std::uint64_t characters, unsigned c);

// The character codes of the messages, each use counted.
std::uint64_t characterCount(const Messages &m);

// How much worse code c of the solution reads with its best other symbol.
std::int64_t marginOf(const Messages &m, const BigramMatrix &matrix, State st, unsigned c);

} // namespace guessing

#endif
