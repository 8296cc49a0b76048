// The search behind keldor-tbl guess: each order's runs placed, the order
// whose runs gain most taken, and then every code solved from there. Scores
// are integers and the random numbers the search's own, so that every
// platform gives the same table.
#include "guess_search.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>
#include <tuple>

#include "decode/range_walker.h"
#include "guess_messages.h"
#include "guess_model.h"
#include "guess_runs.h"
#include "guess_solve.h"
#include "texttable/cp932.h"

using namespace guessing;

const std::vector<unsigned> &characterSlots()
{
    static const std::vector<unsigned> slots = [] {
        std::vector<unsigned> s;
        for (unsigned c = 0; c < 256; ++c)
            if (controlCode(static_cast<unsigned char>(c)) == nullptr)
                s.push_back(c);
        return s;
    }();
    return slots;
}

namespace {

std::string numberedRuns(std::size_t n)
{
    return std::to_string(n) + (n == 1 ? " run" : " runs");
}

} // namespace

std::string unplaceable(const RunList &order, std::size_t r)
{
    if (r >= MostRuns)
        return "past the first " + numberedRuns(MostRuns);
    const std::size_t codes = characterSlots().size();
    if (order[r].chars.size() > codes)
        return std::to_string(order[r].chars.size()) + " characters, more than the " + std::to_string(codes) +
               " character codes";
    return order[r].chars.empty() ? "no character" : "";
}

RunList placeableRuns(const RunList &order, std::vector<std::string> &dropped)
{
    RunList runs;
    for (std::size_t r = 0; r < order.size(); ++r) {
        const std::string why = unplaceable(order, r);
        if (why.empty())
            runs.push_back(order[r]);
        else if (r < MostRuns)
            dropped.push_back(order[r].name + ": " + why);
    }
    if (order.size() > MostRuns)
        dropped.push_back(numberedRuns(order.size() - MostRuns) + " from " + order[MostRuns].name +
                          " on: guess places " + std::to_string(MostRuns) + " runs at most");
    return runs;
}

namespace {

// What the table gives: its entries held, where they name a symbol.
State knownState(const GuessInput &input)
{
    State st;
    st.symbols.fill(Unknown);
    st.symbols[Edge] = 0;
    st.owner.fill(-1);
    for (unsigned c = 0; c < 256; ++c) {
        if (!input.factual[c])
            continue;
        const int s = input.facts[c] == 0 ? -1 : searchSymbolOf(input.facts[c]);
        st.symbols[c] = std::max(s, 0);
        st.held[c] = true;
        if (s > 0)
            st.owner[static_cast<std::size_t>(s)] = static_cast<int>(c);
    }
    return st;
}

// Whether the runs put ゛ on a code. Without such a code, the messages hold
// no marks: the model of marks reads them no better, and the gain of its
// order, from other runs, only seems to.
bool placesVoicedMark(const RunList &runs, const std::vector<Placement> &placements)
{
    for (std::size_t r = 0; r < runs.size(); ++r)
        if (runs[r].chars == std::u32string(1, searchCharOf(VoicedSymbol)))
            return !placements[r].stretches.empty();
    return false;
}

// An order with its runs placed, and whether it can be taken.
struct PlacedOrder {
    State st;
    std::vector<Placement> placements;
    std::int64_t gain;
    bool fits;          // an order of marks that places ゛, or any other
    std::size_t backed; // entries of the table that its runs put where they stand
};

// Of the orders that fit (of all, where none does), the one whose runs
// agree with most of the table's entries, and of those the one whose runs
// gain most, the first of equals: with a table, the order that its entries
// back; without, the one the messages read best with.
std::size_t bestOrder(const std::vector<PlacedOrder> &tried)
{
    const bool anyFits = std::any_of(tried.begin(), tried.end(), [](const PlacedOrder &p) { return p.fits; });
    std::size_t best = tried.size();
    for (std::size_t o = 0; o < tried.size(); ++o)
        if ((tried[o].fits || !anyFits) &&
            (best == tried.size() ||
             std::tie(tried[o].backed, tried[o].gain) > std::tie(tried[best].backed, tried[best].gain)))
            best = o;
    return best;
}

// Whether run r of the order placed codes that it still holds in st.
bool holdsCodes(const State &st, std::size_t r)
{
    return std::find(st.runOf.begin(), st.runOf.end(), static_cast<int>(r) + 1) != st.runOf.end();
}

} // namespace

Guess guessCodes(const GuessInput &input)
{
    Messages m = messagesOf(input.units);
    const State known = knownState(input);
    Guess guess;
    State placed = known;
    std::vector<PlacedOrder> tried;
    RunPlacer placer(m); // its buffers kept from order to order
    for (const SearchOrder &order : input.orders) {
        PlacedOrder p{known, {}, 0, false, 0};
        m.model = order.marks ? &marksModel(false) : &kanaModel();
        p.gain = placer.placeAll(order.runs, p.st, p.placements, p.backed);
        p.fits = !order.marks || placesVoicedMark(order.runs, p.placements);
        tried.push_back(p);
    }
    if (!tried.empty()) {
        guess.order = bestOrder(tried);
        guess.placements = tried[guess.order].placements;
        placed = tried[guess.order].st;
        m.model = input.orders[guess.order].marks ? &marksModel() : &kanaModel();
    }
    rankStart(m, placed);
    // Restarts by bigrams, each climbed by trigrams: the best is the table,
    // and the others tell which of its codes are settled.
    const BigramMatrix matrix(m);
    // With a table's open entries, the search starts from them too, with
    // the runs as placed.
    std::vector<State> hinted;
    if (std::any_of(std::begin(input.hints), std::end(input.hints), [](char32_t c) { return c != 0; }))
        hinted.push_back(hintedState(placed, input.hints));
    const std::vector<State> solved = solutions(m, matrix, placed, input.work, hinted);
    const State &best = solved[0];
    for (std::size_t r = 0; r < guess.placements.size(); ++r) // a run that the solve let go
        if (holdsCodes(placed, r) && !holdsCodes(best, r))
            guess.placements[r].stretches.clear();
    const std::uint64_t characters = characterCount(m);
    guess.cost = -total(m.trigrams, best.symbols, TrigramScore(m)) * 10 /
                 static_cast<std::int64_t>(std::max<std::size_t>(m.occurrences.size(), 1));
    for (unsigned c = 0; c < 256; ++c) {
        const int s = best.symbols[c];
        guess.chars[c] = s > 0 ? searchCharOf(s) : 0;
        guess.uses[c] = static_cast<std::uint32_t>(m.uses[c]);
        // An open entry of the table, read as it stands but by no run that
        // the table's entries fix, stays open: the messages tell no more of
        // it than when it was written.
        const bool asGiven = input.hints[c] != 0 && searchCharOf(s) == input.hints[c] && !best.fixed[c];
        guess.margin[c] = best.held[c] || m.uses[c] == 0 ? std::numeric_limits<std::int64_t>::max()
                          : !asGiven && settled(solved, input.work.restarts, characters, c)
                              ? marginOf(m, matrix, best, c)
                              : 0;
    }
    return guess;
}
