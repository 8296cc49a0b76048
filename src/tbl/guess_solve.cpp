// Annealing, settling and climbing from the runs' placement, and the
// restarts that tell which codes are settled.
#include "guess_solve.h"

#include <algorithm>
#include <limits>

#include "guess_digits.h"

namespace guessing {

namespace {

// The annealing's start temperature, an eighth of a bit for every this many
// character codes of the messages (a code's change weighs more in longer
// messages); its steps and restarts, a fixed amount of work, are SearchWork's.
constexpr std::int64_t CodesPerEighth = 12;
// Cells of the bigram matrix weighed in a restart, at most, so that the time
// has a bound whatever the messages: a full image of text in a font of its
// own order takes some 60 % of the steps, one of random codes, whose rows
// are full, some 12 %.
constexpr std::uint64_t WorkPerRestart = 20000000;
constexpr unsigned SettleSweeps = 2;
// Candidates that the trigram climb weighs for each code, the best by bigrams.
constexpr std::size_t Candidates = 6;
// The table, the restart taken, climbed on until no code gains, this many
// sweeps at most, and then by cycles of three codes, CycleSweeps at most
// (none gained past 8 and 2): on random fonts of text held out of the
// model, where the restarts' climb of 2 sweeps stops, 1.2 points more of
// the occurrences at 16,000 codes. Every restart climbed so gained 1.8 in
// twice the time, and the restarts, which tell which codes are settled,
// climbed alike agreed on wrong digits.
constexpr unsigned TableSweeps = 8;
constexpr unsigned CycleSweeps = 4;
// The trigram climb may move a placed run's codes onto readings that the
// model finds better (ぷ's code taking や, や's taking ゃ, a run's digits
// swapped, katakana names of dialogue read as others): the run stays as
// placed, whole, unless the climb's table reads better by more than
// RunCodeMargin for each code of the run that it moved (128 bits) and
// RunUseMargin for each of their uses (16 bits), and is no longer placed if
// it does. A margin a use too, so that the bar grows with the evidence, as
// the model's leanings (one digit likelier than another) do. Chosen
// leave-one-source-out on images of text held out of the model
// (docs/guess-measured.md): the margin a use of 0 to 768, with none a code,
// that read most occurrences right on the other five sources (128 in every
// fold); then the margin a code of 0 to 2048, with that, that left fewest
// images whose placed runs differ from size to size, then read most right
// (1024 in five folds of six, 256 in one).
constexpr std::int64_t RunCodeMargin = 1024;
constexpr std::int64_t RunUseMargin = 128;
// A code is settled where a share of the restarts end on the best
// solution's symbol for it, a share that grows as the messages shrink, as
// the noise of their counts does: AgreeingScale over the square root of
// their character codes (5 restarts of 14 at 16,000 codes, 10 at 4,000).
// In the tests' images, wrong codes that no single change moves, some by
// 900 bits, ended alike in at most 4 restarts of 14 at 16,000 codes and 9
// at 4,000; a scale of 40 left one of them sure.
constexpr std::uint64_t AgreeingScale = 45;
// Where the best restart reads worse than this (7 bits a character, in
// eighths of a bit times 10: where guess calls a table poor), the others
// are not solved and no free code is settled.
constexpr std::int64_t PoorCost = 560;
// The restart whose annealing scored best is the table unless another,
// climbed, reads better by this much (64 bits over the messages). In the
// tests' random fonts of dialogue, the restarts that read 134 and 460 bits
// better were one 3.5 points of occurrences righter, the other 0.5 worse;
// at 4,000 codes of gojuon, one 36 bits better was 7 points of codes worse.
constexpr std::int64_t ClearGain = 512;
// The table, chosen and climbed, annealed again this many times from where
// it stands at a start temperature ReheatCooler times lower, each settled
// and climbed as a restart is, the best by trigrams taken. The restarts
// from the rank start end far apart on fonts of random order (most some
// 20 % worse than the best) and the best below the right table's score:
// on random fonts of 16,000 codes of text held out of the model, the lost
// occurrences were the katakana's (a quarter of theirs) and the digits'
// (half), and the right table read 1,000 to 3,400 bits better than the one
// found on five of six images tried. Chosen leave-one-source-out on those
// images (five seeds a source, docs/guess-measured.md) of none, 4 or 8 at
// a half with a restart's annealing, 8 at a half or a quarter with a
// quarter of it and 16 at a half with an eighth: 8 at a half with a
// restart's annealing in five folds of six and on all six, 1.2 points more
// of the occurrences held out on average (Simutrans 2.3), at 1.74 times
// the work of a full image in a random font.
constexpr unsigned Reheats = 8;
constexpr std::int64_t ReheatCooler = 2;

// -ln u * 256 for u the midpoints of 64 equal steps of (0, 1): the
// annealing accepts a loss of d with probability exp(-d / T) as d * 256 < T * this.
constexpr std::int64_t MinusLog[64] = {1242, 961, 830, 744, 680, 628, 585, 549, 517, 488, 463, 439, 418,
                                       398,  380, 363, 347, 332, 318, 304, 291, 279, 268, 256, 246, 236,
                                       226,  216, 207, 198, 190, 181, 173, 166, 158, 151, 144, 137, 130,
                                       124,  117, 111, 105, 99,  93,  87,  82,  76,  71,  66,  61,  56,
                                       51,   46,  41,  36,  32,  27,  23,  19,  14,  10,  6,   2};

// splitmix64: the same numbers everywhere.
struct Random {
    std::uint64_t state;
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
};

} // namespace

void rankStart(const Messages &m, State &st)
{
    std::vector<unsigned> codes;
    for (unsigned u : m.used)
        if (st.symbols[u] == Unknown)
            codes.push_back(u);
    std::stable_sort(codes.begin(), codes.end(),
                     [&](unsigned a, unsigned b) { return m.uses[a] > m.uses[b]; });
    std::vector<int> symbols;
    for (int s = 1; s < m.model->symbols; ++s)
        if (st.owner[static_cast<std::size_t>(s)] < 0)
            symbols.push_back(s);
    const auto &unigram = m.model->unigram;
    std::stable_sort(symbols.begin(), symbols.end(), [&](int a, int b) {
        return unigram[static_cast<std::size_t>(a)] > unigram[static_cast<std::size_t>(b)];
    });
    for (std::size_t i = 0; i < codes.size(); ++i)
        apply(st, {{codes[i], 0}, {i < symbols.size() ? symbols[i] : 0, 0}, 1});
}

namespace {

bool movable(const State &st, unsigned u, bool runsToo)
{
    return !st.held[u] && (runsToo || st.runOf[u] == 0);
}

// Simulated annealing on the bigram score over the codes that no run placed,
// picked in proportion to their uses: each step gives a code another
// symbol, its holder's if any, the likely symbols tried more often.
void anneal(const Messages &m, const BigramMatrix &matrix, State &st, unsigned steps, std::uint64_t seed,
            std::int64_t cooler = 1)
{
    std::vector<unsigned> picks;
    for (unsigned u : m.occurrences)
        if (movable(st, u, false))
            picks.push_back(u);
    if (picks.empty())
        return;
    Random random{seed};
    const std::vector<int> &likely = m.model->likely;
    const std::int64_t start = static_cast<std::int64_t>(m.occurrences.size()) / CodesPerEighth / cooler;
    std::uint64_t work = 0;
    for (unsigned step = 0; step < steps && work < WorkPerRestart; ++step) {
        const unsigned a = picks[random.below(picks.size())];
        const std::uint64_t r = random.next();
        int s = 0;
        switch (r & 3) {
        case 0:
        case 1: s = st.symbols[picks[(r >> 2) % picks.size()]]; break;
        case 2: s = likely[(r >> 2) % likely.size()]; break;
        default: s = 1 + static_cast<int>((r >> 2) % static_cast<std::uint64_t>(m.model->symbols - 1));
        }
        if (s <= 0)
            continue;
        if (s == st.symbols[a])
            continue;
        const Change c = changeTo(st, a, s);
        if (c.count == 2 && !movable(st, c.unit[1], false))
            continue;
        const std::int64_t d = matrix.delta(st.symbols, c);
        work += matrix.work(a) + (c.count == 2 ? matrix.work(c.unit[1]) : 0);
        const std::int64_t temperature = start * (steps - step) / steps;
        if (d >= 0 || -d * 256 < temperature * MinusLog[random.next() & 63])
            apply(st, c);
    }
}

// Hill climbing on the bigram score to where no code gains by another
// symbol, its holder's if any: what the annealing leaves, settled.
void settle(const Messages &m, const BigramMatrix &matrix, State &st)
{
    for (unsigned sweep = 0; sweep < SettleSweeps; ++sweep) {
        bool moved = false;
        for (unsigned a : m.used) {
            if (!movable(st, a, false))
                continue;
            for (int s = 1; s < m.model->symbols; ++s) {
                if (s == st.symbols[a])
                    continue;
                const Change c = changeTo(st, a, s);
                if (c.count == 2 && !movable(st, c.unit[1], false))
                    continue;
                if (matrix.delta(st.symbols, c) > 0) {
                    apply(st, c);
                    moved = true;
                }
            }
        }
        if (!moved)
            return;
    }
}

// The best changes of code a by bigrams, weighed by trigrams: the best of
// them and its change of the score.
std::pair<Change, std::int64_t> bestChange(const Messages &m, const BigramMatrix &matrix, State &st,
                                           unsigned a)
{
    std::vector<std::pair<std::int64_t, int>> byBigrams;
    for (int s = 0; s < m.model->symbols; ++s) {
        if (s == st.symbols[a])
            continue;
        const Change c = changeTo(st, a, s);
        if (c.count == 2 && (st.held[c.unit[1]] || st.pinned[c.unit[1]]))
            continue;
        byBigrams.emplace_back(-matrix.delta(st.symbols, c), s);
    }
    const std::size_t k = std::min(Candidates, byBigrams.size());
    std::partial_sort(byBigrams.begin(), byBigrams.begin() + static_cast<long>(k), byBigrams.end());
    std::pair<Change, std::int64_t> best{{{a, 0}, {0, 0}, 0}, std::numeric_limits<std::int64_t>::min()};
    for (std::size_t i = 0; i < k; ++i) {
        const Change c = changeTo(st, a, byBigrams[i].second);
        const std::int64_t d = delta(m.trigrams, m.trigramsOf, st.symbols, c, TrigramScore(m));
        if (d > best.second)
            best = {c, d};
    }
    return best;
}

// Hill climbing on the trigram score over every code that no table holds.
void climb(const Messages &m, const BigramMatrix &matrix, State &st, unsigned sweeps)
{
    for (unsigned sweep = 0; sweep < sweeps; ++sweep) {
        bool moved = false;
        for (unsigned a : m.used) {
            if (st.held[a] || st.pinned[a])
                continue;
            const auto [c, d] = bestChange(m, matrix, st, a);
            if (c.count > 0 && d > 0) {
                apply(st, c);
                moved = true;
            }
        }
        if (!moved)
            return;
    }
}

// A cycle of three codes from code a, where no single change gains: a
// takes one of its likeliest symbols by bigrams from the code that held
// it, which takes its own best symbol by trigrams from a third, which
// takes a's: the first such cycle that gains, made, and whether one did.
bool cycleFrom(const Messages &m, const BigramMatrix &matrix, State &st, unsigned a)
{
    std::vector<std::pair<std::int64_t, int>> byBigrams;
    for (int s = 1; s < m.model->symbols; ++s) {
        const Change c = changeTo(st, a, s);
        if (s == st.symbols[a] || c.count != 2 || st.held[c.unit[1]] || st.pinned[c.unit[1]] ||
            st.runOf[c.unit[1]] != 0)
            continue;
        byBigrams.emplace_back(-matrix.delta(st.symbols, c), s);
    }
    const std::size_t k = std::min(Candidates, byBigrams.size());
    std::partial_sort(byBigrams.begin(), byBigrams.begin() + static_cast<long>(k), byBigrams.end());
    for (std::size_t i = 0; i < k; ++i) {
        const Change first = changeTo(st, a, byBigrams[i].second);
        const std::int64_t d = delta(m.trigrams, m.trigramsOf, st.symbols, first, TrigramScore(m));
        State next = st;
        apply(next, first);
        const auto [second, e] = bestChange(m, matrix, next, first.unit[1]);
        if (second.count == 2 && second.unit[1] != a && next.runOf[second.unit[1]] == 0 && d + e > 0) {
            apply(next, second);
            st = next;
            return true;
        }
    }
    return false;
}

// Cycles of three codes tried from every free code, the climb run again after any that gains.
void cycle(const Messages &m, const BigramMatrix &matrix, State &st)
{
    for (unsigned sweep = 0; sweep < CycleSweeps; ++sweep) {
        bool moved = false;
        for (unsigned a : m.used)
            if (!st.held[a] && !st.pinned[a] && st.runOf[a] == 0)
                moved = cycleFrom(m, matrix, st, a) || moved;
        if (!moved)
            return;
        climb(m, matrix, st, TableSweeps);
    }
}

// The change that gives code u back what run r put on it, with count 0
// where u is not such a code, holds it already, the messages do not use
// it (it has no entry, and a run's character on it tells nothing), or the
// change would move a held code: a fact owns its code.
Change restoring(const Messages &m, const State &st, unsigned u, int r)
{
    if (st.runOf[u] != r || m.uses[u] == 0 || st.symbols[u] == st.runSymbol[u])
        return {{u, 0}, {0, 0}, 0};
    const Change c = changeTo(st, u, st.runSymbol[u]);
    return c.count == 2 && st.held[c.unit[1]] ? Change{{u, 0}, {0, 0}, 0} : c;
}

// What giving run r's codes back cost: how many codes moved and their uses.
struct Restored {
    std::int64_t codes = 0;
    std::int64_t uses = 0;
};

// Run r's codes given back the run's symbols, each holder of one taking the
// code's.
Restored restoreRun(const Messages &m, State &st, int r)
{
    Restored moved;
    for (unsigned u = 0; u < Edge; ++u) {
        const Change c = restoring(m, st, u, r);
        if (c.count > 0) {
            apply(st, c);
            ++moved.codes;
            moved.uses += m.uses[u];
        }
    }
    return moved;
}

// Run r no longer placed: its codes free, as the climb left them.
void unplace(State &st, int r)
{
    for (unsigned u = 0; u < Edge; ++u)
        if (st.runOf[u] == r) {
            st.runOf[u] = 0;
            st.runSymbol[u] = 0;
        }
}

// The codes at either end of run r that the climb moved, no longer the
// run's: a font may lack a run's last characters (ヴ ヵ ヶ) and hold others
// on their codes. The run stays one stretch, shorter.
void trimEnds(const Messages &m, State &st, int r)
{
    std::vector<unsigned> codes; // the run's used codes, in the run's order
    for (unsigned u = 0; u < Edge; ++u)
        if (st.runOf[u] == r && m.uses[u] > 0)
            codes.push_back(u);
    const auto moved = [&](unsigned u) { return st.symbols[u] != st.runSymbol[u]; };
    const auto let = [&](unsigned u) {
        st.runOf[u] = 0;
        st.runSymbol[u] = 0;
    };
    std::size_t first = 0, end = codes.size();
    for (; first < end && moved(codes[first]); ++first)
        let(codes[first]);
    for (; end > first && moved(codes[end - 1]); --end)
        let(codes[end - 1]);
}

// Whether the table's entries fix run r.
bool fixedRun(const State &st, int r)
{
    for (unsigned u = 0; u < Edge; ++u)
        if (st.runOf[u] == r && st.fixed[u])
            return true;
    return false;
}

// Each placed run whole, as the run says, where the climb gains little by
// what it moved of it; else shorter by the ends that the climb moved, where
// it gains little by what else it moved; or else no longer placed, its
// codes as the climb left them: a run moves as a whole or not at all, never
// code by code. A run that the table's entries fix stands whatever the
// climb reads.
void keepRuns(const Messages &m, State &st)
{
    const int runs = *std::max_element(st.runOf.begin(), st.runOf.end());
    if (runs == 0)
        return;
    // The score of st, which changes only where a run is given back.
    std::int64_t score = total(m.trigrams, st.symbols, TrigramScore(m));
    // Run r given back whole, where that loses at most the margin.
    const auto whole = [&](State back, int r) {
        const Restored moved = restoreRun(m, back, r);
        if (moved.codes == 0) { // nothing given back: the symbols and so the score as they were
            st = back;
            return true;
        }
        const std::int64_t backScore = total(m.trigrams, back.symbols, TrigramScore(m));
        const bool kept =
            fixedRun(st, r) || score - backScore <= RunCodeMargin * moved.codes + RunUseMargin * moved.uses;
        if (kept) {
            st = back;
            score = backScore;
        }
        return kept;
    };
    for (int r = 1; r <= runs; ++r) {
        if (whole(st, r))
            continue;
        State shorter = st;
        trimEnds(m, shorter, r);
        if (!whole(shorter, r))
            unplace(st, r);
    }
}

// A restart annealed by bigrams, then settled, climbed by trigrams and its
// runs kept.
void solve(const Messages &m, const BigramMatrix &matrix, State &st, const SearchWork &work)
{
    settle(m, matrix, st);
    climb(m, matrix, st, work.climbSweeps);
    keepRuns(m, st);
}

// The table annealed again from where it stands, Reheats times, each
// settled, climbed and its runs kept: the best by trigrams, where it reads
// better than the table; whether one did.
bool reheat(const Messages &m, const BigramMatrix &matrix, State &table, const SearchWork &work)
{
    std::int64_t best = total(m.trigrams, table.symbols, TrigramScore(m));
    const State from = table;
    bool better = false;
    for (unsigned k = 0; k < Reheats; ++k) {
        State next = from;
        anneal(m, matrix, next, work.steps, 0x7265686561u + k, ReheatCooler);
        solve(m, matrix, next, work);
        const std::int64_t score = total(m.trigrams, next.symbols, TrigramScore(m));
        if (score > best) {
            best = score;
            table = next;
            better = true;
        }
    }
    return better;
}

// The table chosen, climbed until no code gains, then by cycles of three
// codes, its runs kept.
void climbTable(const Messages &m, const BigramMatrix &matrix, State &table)
{
    climb(m, matrix, table, TableSweeps);
    cycle(m, matrix, table);
    keepRuns(m, table);
}

// Whether the messages read as text with the symbols: at most PoorCost.
bool readsAsText(const Messages &m, const State &st)
{
    return -total(m.trigrams, st.symbols, TrigramScore(m)) * 10 <=
           PoorCost * static_cast<std::int64_t>(std::max<std::size_t>(m.occurrences.size(), 1));
}

// The solution that reads better by trigrams than the first by more than
// ClearGain, the best such; else the first.
std::size_t clearlyBetter(const Messages &m, const std::vector<State> &solved)
{
    std::size_t best = 0;
    std::int64_t bestScore = total(m.trigrams, solved[0].symbols, TrigramScore(m)) + ClearGain;
    for (std::size_t i = 1; i < solved.size(); ++i) {
        const std::int64_t score = total(m.trigrams, solved[i].symbols, TrigramScore(m));
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

} // namespace

std::vector<State> solutions(const Messages &m, const BigramMatrix &matrix, const State &placed,
                             const SearchWork &work, const std::vector<State> &hinted)
{
    std::vector<State> solved;
    std::size_t best = 0;
    std::int64_t bestScore = std::numeric_limits<std::int64_t>::min();
    for (unsigned r = 0; r < work.restarts; ++r) {
        solved.push_back(placed);
        anneal(m, matrix, solved.back(), work.steps, 0x6B656C646F72u + r);
        const std::int64_t score = total(m.bigrams, solved.back().symbols, BigramScore{*m.model});
        if (score > bestScore) {
            bestScore = score;
            best = r;
        }
    }
    if (solved.empty())
        return {placed};
    std::rotate(solved.begin(), solved.begin() + static_cast<long>(best),
                solved.begin() + static_cast<long>(best) + 1);
    solve(m, matrix, solved[0], work);
    // The table given back, climbed, is the first.
    solved.insert(solved.begin(), hinted.begin(), hinted.end());
    for (std::size_t i = 0; i < hinted.size(); ++i) {
        climb(m, matrix, solved[i], work.climbSweeps);
        keepRuns(m, solved[i]);
        solved[i].pinned = {};
    }
    if (!readsAsText(m, solved[0]))
        return {solved[0]};
    for (std::size_t i = hinted.size() + 1; i < solved.size(); ++i)
        solve(m, matrix, solved[i], work);
    if (hinted.empty()) { // a table given back stands where its entries do
        std::swap(solved[0], solved[clearlyBetter(m, solved)]);
        climbTable(m, matrix, solved[0]);
        if (work.reheat && reheat(m, matrix, solved[0], work))
            climbTable(m, matrix, solved[0]);
        rankDigits(m, solved[0]);
    }
    return solved;
}

State hintedState(const State &placed, const char32_t (&hints)[256])
{
    State st = placed;
    for (unsigned c = 0; c < 256; ++c) {
        const int s = hints[c] == 0 ? -1 : searchSymbolOf(hints[c]);
        if (s <= 0 || st.held[c] || st.fixed[c])
            continue;
        const Change change = changeTo(st, c, s);
        const bool free = change.count == 1 || (!st.held[change.unit[1]] && !st.fixed[change.unit[1]]);
        if (st.symbols[c] != s && free) {
            apply(st, change);
            for (int i = 0; i < change.count; ++i) // no longer as the run put it: the table says otherwise
                st.runOf[change.unit[i]] = 0;
        }
        st.pinned[c] = st.symbols[c] == s;
    }
    return st;
}

bool settled(const std::vector<State> &solved, std::size_t restarts, std::uint64_t characters, unsigned c)
{
    const State &best = solved[0];
    if (best.runOf[c] != 0 && best.symbols[c] != best.runSymbol[c])
        return false;
    const auto agreeing = static_cast<std::uint64_t>(std::count_if(
        solved.begin(), solved.end(), [&](const State &st) { return st.symbols[c] == best.symbols[c]; }));
    const std::uint64_t asked = AgreeingScale * restarts;
    return agreeing * agreeing * characters >= asked * asked;
}

std::uint64_t characterCount(const Messages &m)
{
    std::uint64_t n = 0;
    for (unsigned c = 0; c < 256; ++c)
        n += static_cast<std::uint64_t>(m.uses[c]);
    return n;
}

std::int64_t marginOf(const Messages &m, const BigramMatrix &matrix, State st, unsigned c)
{
    const std::int64_t d = bestChange(m, matrix, st, c).second;
    return d == std::numeric_limits<std::int64_t>::min() ? 0 : std::max<std::int64_t>(-d, 0);
}

} // namespace guessing
