// What the messages are as guess's search reads them, and how it scores
// them: the grams of the codes with their counts, a solution's symbols and
// the changes that it tries, the terms of the bigram and trigram scores.
// Shared by the placing of runs and the substitution solve.
#ifndef KELDORAX_TBL_GUESS_MESSAGES_H
#define KELDORAX_TBL_GUESS_MESSAGES_H

#include <array>
#include <cstdint>
#include <vector>

#include "guess_model.h"
#include "guess_search.h"

namespace guessing {

constexpr int N = SearchSymbols;
constexpr int Unknown = -1; // a code that the runs' phase has not placed
constexpr unsigned Units = 257;

struct Gram {
    unsigned x, y, z; // x unused in a bigram
    std::int64_t n;
};

// What the messages are, as the search reads them: their distinct bigrams
// and trigrams with counts, and for each unit the grams that hold it.
struct Messages {
    std::vector<Gram> bigrams, trigrams;
    std::vector<std::vector<std::uint32_t>> bigramsOf, trigramsOf;
    std::array<std::int64_t, Units> uses{};
    std::array<std::int64_t, Units> frequency{}; // 8 log2 of the share of each unit
    std::vector<unsigned> occurrences;           // every character code's, for picks by frequency
    std::vector<unsigned> used;                  // the character codes used, in order
    const SearchModel *model = &kanaModel();     // that they are read with
};

// The distinct bigrams and trigrams of the units, with counts, and the
// share of each code.
Messages messagesOf(const std::vector<unsigned> &units);

// The symbol of each unit: Edge and none are 0, Unknown for a code not placed.
using Symbols = std::array<int, Units>;

// A change to try: these units take these symbols.
struct Change {
    unsigned unit[2];
    int symbol[2];
    int count; // 1 or 2
};

inline int symbolAfter(const Symbols &s, const Change &c, unsigned u)
{
    for (int i = 0; i < c.count; ++i)
        if (c.unit[i] == u)
            return c.symbol[i];
    return s[u];
}

// What a bigram of two known units adds while others are still unknown:
// how much likelier the model finds the second after the first than alone.
inline std::int64_t pairTerm(const SearchModel &model, const Gram &g, int y, int z)
{
    if (y == Unknown || z == Unknown)
        return 0;
    return g.n * (model.bi(y, z) - model.unigram[static_cast<std::size_t>(z)]);
}

// What a code placed costs by frequency alone: half of how far the share of
// its uses is from its character's in the model.
inline std::int64_t shareTerm(const Messages &m, unsigned u, int symbol)
{
    const std::int64_t apart = m.model->unigram[static_cast<std::size_t>(symbol)] - m.frequency[u];
    return -m.uses[u] * (apart < 0 ? -apart : apart) / 2;
}

// A code read as none is read as a line's edge, and pays this for each use
// (4 bits), so that none is taken only where no character fits.
constexpr std::int64_t NonePenalty = 32;

inline std::int64_t nonePenalty(const Gram &g, int z)
{
    return z == 0 && g.z != Edge ? g.n * NonePenalty : 0;
}

struct BigramScore {
    const SearchModel &model;
    template <class Of>
    std::int64_t operator()(const Gram &g, Of of) const
    {
        return g.n * model.bi(of(g.y), of(g.z)) - nonePenalty(g, of(g.z));
    }
};

struct TrigramScore {
    const std::int16_t *table;
    explicit TrigramScore(const Messages &m) : table(m.model->trigram.data()) {}
    template <class Of>
    std::int64_t operator()(const Gram &g, Of of) const
    {
        return g.n * table[(of(g.x) * N + of(g.y)) * N + of(g.z)] - nonePenalty(g, of(g.z));
    }
};

// The score's change from a change of one or two units, over the grams that hold them.
template <class Term>
std::int64_t delta(const std::vector<Gram> &grams, const std::vector<std::vector<std::uint32_t>> &of,
                   const Symbols &s, const Change &c, Term term)
{
    std::int64_t d = 0;
    const auto after = [&](unsigned u) { return symbolAfter(s, c, u); };
    const auto before = [&](unsigned u) { return s[u]; };
    for (int i = 0; i < c.count; ++i)
        for (std::uint32_t id : of[c.unit[i]]) {
            const Gram &g = grams[id];
            const unsigned first = c.unit[0];
            if (i == 1 && (g.x == first || g.y == first || g.z == first))
                continue; // counted with the first
            d += term(g, after) - term(g, before);
        }
    return d;
}

template <class Term>
std::int64_t total(const std::vector<Gram> &grams, const Symbols &s, Term term)
{
    std::int64_t sum = 0;
    for (const Gram &g : grams)
        sum += term(g, [&](unsigned u) { return s[u]; });
    return sum;
}

// What the search holds: each unit's symbol, the code of each symbol (-1
// for none), and the codes that it may not move.
struct State {
    Symbols symbols{};
    std::array<int, N> owner{};
    std::array<bool, Units> held{};     // a table's entry
    std::array<bool, Units> pinned{};   // a table's open entry, which the trigram climb keeps
    std::array<bool, Units> fixed{};    // placed by a run that the table's entries fix
    std::array<int, Units> runOf{};     // 1 + the run that placed the code, 0 for none
    std::array<int, Units> runSymbol{}; // the symbol that the run gave it
};

// The change that gives code a the symbol s: its holder, if any, takes a's.
inline Change changeTo(const State &st, unsigned a, int s)
{
    const int b = s > 0 ? st.owner[static_cast<std::size_t>(s)] : -1;
    if (b < 0)
        return {{a, 0}, {s, 0}, 1};
    return {{a, static_cast<unsigned>(b)}, {s, st.symbols[a]}, 2};
}

inline void apply(State &st, const Change &c)
{
    for (int i = 0; i < c.count; ++i) {
        const int old = st.symbols[c.unit[i]];
        if (old > 0 && st.owner[static_cast<std::size_t>(old)] == static_cast<int>(c.unit[i]))
            st.owner[static_cast<std::size_t>(old)] = -1;
    }
    for (int i = 0; i < c.count; ++i) {
        st.symbols[c.unit[i]] = c.symbol[i];
        if (c.symbol[i] > 0)
            st.owner[static_cast<std::size_t>(c.symbol[i])] = static_cast<int>(c.unit[i]);
    }
}

} // namespace guessing

#endif
