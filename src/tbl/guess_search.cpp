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

// An order of marks is taken where the code it puts ゛ on makes up this
// share of the messages' character codes and, of its uses that follow a
// code read, follows a letter that ゛ voices in this share, both in
// thousandths; and where no order of marks places ゛ and the best plain
// order reads such a code, the orders of marks are placed with ゛ on it.
// Chosen on images of text held out of the model, one source at a time
// (see docs/development.md): ゛ made up 80 thousandths or more of the codes
// of every image in a font of marks, and half of that is the least; no code
// of a plain font's image used that often followed those letters, as the
// best plain order read them, in more than 792 thousandths of such uses
// (753 to 792 with any one source held out, and no held-out image reached
// the bar set without it), and ゛ follows them in all of its: the bar is
// halfway.
constexpr std::int64_t LeastMarkShare = 40;
constexpr std::int64_t MarkFollows = 896;

// Whether c is a letter that ゛ voices: of the rows of か さ た は, or ウ.
bool voicedByMark(char32_t c)
{
    static const std::u32string Letters = U"かきくけこさしすせそたちつてとはひふへほう";
    const char32_t hiragana = c >= U'ァ' && c <= U'ヶ' ? c - 0x60 : c;
    return c != 0 && Letters.find(hiragana) != std::u32string::npos;
}

// Of the uses of code that follow a code the state reads, the share, in
// thousandths, that follow a letter that ゛ voices; 0 where fewer than half
// of its uses follow a code read (the letters of a run not placed, say,
// are no evidence either way).
std::int64_t followsLetters(const Messages &m, const State &st, unsigned code)
{
    std::int64_t letters = 0, read = 0;
    for (const std::uint32_t i : m.bigramsOf[code]) {
        const Gram &g = m.bigrams[i];
        if (g.z != code || g.y == Edge || st.symbols[g.y] <= 0)
            continue;
        read += g.n;
        letters += voicedByMark(searchCharOf(st.symbols[g.y])) ? g.n : 0;
    }
    return read * 2 < m.uses[code] ? 0 : letters * 1000 / read;
}

// Whether code is used often enough to be ゛: in a text with marks, a
// share of the character codes.
bool usedAsMark(const Messages &m, unsigned code)
{
    return m.uses[code] * 1000 >= LeastMarkShare * static_cast<std::int64_t>(m.occurrences.size());
}

// Whether the state puts ゛ on a code that follows the letters that ゛
// voices as ゛ does.
bool marksItsLetters(const Messages &m, const State &st)
{
    for (unsigned u = 0; u < Edge; ++u)
        if (st.symbols[u] == VoicedSymbol)
            return usedAsMark(m, u) && followsLetters(m, st, u) >= MarkFollows;
    return false;
}

// The code used often enough that most often follows the letters that ゛
// voices in the state's reading, where it does so as ゛ does; else Edge.
unsigned likeliestMark(const Messages &m, const State &st)
{
    unsigned best = Edge;
    std::int64_t most = 0;
    for (const unsigned u : m.used) {
        const std::int64_t share = usedAsMark(m, u) ? followsLetters(m, st, u) : 0;
        if (share > most) {
            best = u;
            most = share;
        }
    }
    return most >= MarkFollows ? best : Edge;
}

// An order with its runs placed, and whether it can be taken.
struct PlacedOrder {
    State st;
    std::vector<Placement> placements;
    std::int64_t gain;
    bool fits;          // an order of marks that places ゛, or any other
    std::size_t backed; // entries of the table that its runs put where they stand
    bool marks;         // an order of marks
    bool marked;        // one whose ゛ follows the letters it voices
};

// Of the orders that fit (of all, where none does), the one whose runs
// agree with most of the table's entries, and of those the one whose runs
// gain most, the first of equals: with a table, the order that its entries
// back; without, the one the messages read best with. But where an order
// of marks puts ゛ on a code that follows the letters it voices as ゛ does,
// the plain orders' gain, read by another model, does not weigh against
// it: of the orders of marks that fit, the best is taken.
std::size_t bestOrder(const std::vector<PlacedOrder> &tried)
{
    const bool anyMarked =
        std::any_of(tried.begin(), tried.end(), [](const PlacedOrder &p) { return p.marked; });
    const bool anyFits = std::any_of(tried.begin(), tried.end(), [](const PlacedOrder &p) { return p.fits; });
    std::size_t best = tried.size();
    for (std::size_t o = 0; o < tried.size(); ++o) {
        const bool eligible = anyMarked ? tried[o].marks && tried[o].fits : tried[o].fits || !anyFits;
        if (eligible && (best == tried.size() || std::tie(tried[o].backed, tried[o].gain) >
                                                     std::tie(tried[best].backed, tried[best].gain)))
            best = o;
    }
    return best;
}

// The order's runs placed on what is known, with ゛ on mark where that is
// a code and the order one of marks.
PlacedOrder placedOrder(const SearchOrder &order, const State &known, unsigned mark, Messages &m,
                        RunPlacer &placer)
{
    PlacedOrder p{known, {}, 0, false, 0, order.marks, false};
    m.model = order.marks ? &marksModel(false) : &kanaModel();
    const bool pinned = order.marks && mark != Edge;
    if (pinned)
        apply(p.st, changeTo(p.st, mark, VoicedSymbol));
    p.gain = placer.placeAll(order.runs, p.st, p.placements, p.backed);
    p.fits = !order.marks || pinned || placesVoicedMark(order.runs, p.placements);
    p.marked = order.marks && marksItsLetters(m, p.st);
    return p;
}

// Every order placed. Where no order of marks puts ゛ on a code and the
// best plain order reads a code as following the letters that ゛ voices as
// ゛ does, the orders of marks are placed again with ゛ on it: a run of one
// gains too little against the letters to be placed where the text is
// short.
std::vector<PlacedOrder> placedOrders(const GuessInput &input, const State &known, Messages &m)
{
    std::vector<PlacedOrder> tried;
    RunPlacer placer(m); // its buffers kept from order to order
    std::size_t plain = input.orders.size();
    for (std::size_t o = 0; o < input.orders.size(); ++o) {
        tried.push_back(placedOrder(input.orders[o], known, Edge, m, placer));
        if (!input.orders[o].marks && (plain == input.orders.size() || tried[o].gain > tried[plain].gain))
            plain = o;
    }
    const bool marksFit =
        std::any_of(tried.begin(), tried.end(), [](const PlacedOrder &p) { return p.marks && p.fits; });
    const unsigned mark = plain < tried.size() && !marksFit ? likeliestMark(m, tried[plain].st) : Edge;
    for (std::size_t o = 0; o < tried.size() && mark != Edge; ++o)
        if (input.orders[o].marks)
            tried[o] = placedOrder(input.orders[o], known, mark, m, placer);
    return tried;
}

} // namespace

Guess guessCodes(const GuessInput &input)
{
    Messages m = messagesOf(input.units);
    const State known = knownState(input);
    Guess guess;
    State placed = known;
    const std::vector<PlacedOrder> tried = placedOrders(input, known, m);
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
