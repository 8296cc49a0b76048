// A substitution solve over the codes of the messages. The runs of a font's
// order are placed first, each where the messages read best with it and
// nothing else known; then every code is searched for, by annealing on the
// model's bigrams and hill climbing on its trigrams. Scores are integers
// and the random numbers are the search's own, so that every platform
// gives the same table.
#include "guess_search.h"

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <string>
#include <tuple>
#include <unordered_map>

#include "decode/range_walker.h"
#include "guess_model.h"
#include "texttable/cp932.h"

namespace {

constexpr int N = SearchSymbols;
constexpr int Unknown = -1; // a code that the runs' phase has not placed
constexpr unsigned Units = 257;

// A split of a run must gain this much over the run in one piece (20 bits),
// and a run this much for each use of a code that it places (half a bit).
constexpr std::int64_t SplitGain = 160;
constexpr std::int64_t GainPerUse = 4;
// A run beside a placed one, on its reading alone, an eighth of a bit a use:
// katakana in 4,000 codes of dialogue gained 1.5 at its place.
constexpr std::int64_t GainBeside = 1;
constexpr std::size_t LargestGap = 8;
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
// The trigram climb may move a placed run's rare codes onto a reading that
// the model finds a few bits better (ぷ's code taking や, や's taking ゃ, a
// run's digits swapped, katakana names of dialogue read as others): the run
// stays as placed unless the climb's table reads better by RunWholeMargin
// for each code of the run that it moved (64 bits). In the tests' built-in
// orders the moves of runs placed right were worth at most 34 bits a code
// (katakana at 4,000 codes of dialogue); those of runs placed wrong (random
// fonts), 68 bits and more, 156 in dialogue. Of a run not kept whole, a
// code goes back where that costs at most RunMargin (20 bits, the margin
// that makes an entry sure).
constexpr std::int64_t RunWholeMargin = 512;
constexpr std::int64_t RunMargin = 160;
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

std::vector<std::vector<std::uint32_t>> incidence(const std::vector<Gram> &grams, bool trigram)
{
    std::vector<std::vector<std::uint32_t>> of(Units);
    for (std::uint32_t i = 0; i < grams.size(); ++i) {
        const Gram &g = grams[i];
        of[g.z].push_back(i);
        if (g.y != g.z)
            of[g.y].push_back(i);
        if (trigram && g.x != g.y && g.x != g.z)
            of[g.x].push_back(i);
    }
    return of;
}

Messages messagesOf(const std::vector<unsigned> &units)
{
    Messages m;
    std::unordered_map<std::uint32_t, std::int64_t> bi, tri;
    unsigned x = Edge, y = Edge;
    for (unsigned z : units) {
        if (z == Edge && y == Edge)
            continue;
        const unsigned context = y == Edge ? Edge : x; // a line starts afresh, as the model's lines do
        ++tri[(context * Units + y) * Units + z];
        ++bi[y * Units + z];
        ++m.uses[z];
        if (z != Edge)
            m.occurrences.push_back(z);
        x = y;
        y = z;
    }
    // Sorted, so that the order of the hash maps leaves no trace.
    for (const auto &[k, n] : tri)
        m.trigrams.push_back({k / (Units * Units), k / Units % Units, k % Units, n});
    for (const auto &[k, n] : bi)
        m.bigrams.push_back({0, k / Units, k % Units, n});
    const auto byUnits = [](const Gram &a, const Gram &b) {
        return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
    };
    std::sort(m.trigrams.begin(), m.trigrams.end(), byUnits);
    std::sort(m.bigrams.begin(), m.bigrams.end(), byUnits);
    m.bigramsOf = incidence(m.bigrams, false);
    m.trigramsOf = incidence(m.trigrams, true);
    const std::int64_t total = std::accumulate(m.uses.begin(), m.uses.end(), std::int64_t{0});
    for (unsigned u = 0; u < Units; ++u)
        m.frequency[u] = m.uses[u] == 0 ? 0
                                        : log2x8(static_cast<std::uint64_t>(m.uses[u])) -
                                              log2x8(static_cast<std::uint64_t>(total));
    for (unsigned u = 0; u < Edge; ++u)
        if (m.uses[u] > 0)
            m.used.push_back(u);
    return m;
}

// The symbol of each unit: Edge and none are 0, Unknown for a code not placed.
using Symbols = std::array<int, Units>;

// A change to try: these units take these symbols.
struct Change {
    unsigned unit[2];
    int symbol[2];
    int count; // 1 or 2
};

int symbolAfter(const Symbols &s, const Change &c, unsigned u)
{
    for (int i = 0; i < c.count; ++i)
        if (c.unit[i] == u)
            return c.symbol[i];
    return s[u];
}

// What a bigram of two known units adds while others are still unknown:
// how much likelier the model finds the second after the first than alone.
std::int64_t pairTerm(const SearchModel &model, const Gram &g, int y, int z)
{
    if (y == Unknown || z == Unknown)
        return 0;
    return g.n * (model.bi(y, z) - model.unigram[static_cast<std::size_t>(z)]);
}

// What a code placed costs by frequency alone: half of how far the share of
// its uses is from its character's in the model.
std::int64_t shareTerm(const Messages &m, unsigned u, int symbol)
{
    const std::int64_t apart = m.model->unigram[static_cast<std::size_t>(symbol)] - m.frequency[u];
    return -m.uses[u] * (apart < 0 ? -apart : apart) / 2;
}

// A code read as none is read as a line's edge, and pays this for each use
// (4 bits), so that none is taken only where no character fits.
constexpr std::int64_t NonePenalty = 32;

std::int64_t nonePenalty(const Gram &g, int z)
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
    std::array<int, Units> runOf{};     // 1 + the run that placed the code, 0 for none
    std::array<int, Units> runSymbol{}; // the symbol that the run gave it
};

// The change that gives code a the symbol s: its holder, if any, takes a's.
Change changeTo(const State &st, unsigned a, int s)
{
    const int b = s > 0 ? st.owner[static_cast<std::size_t>(s)] : -1;
    if (b < 0)
        return {{a, 0}, {s, 0}, 1};
    return {{a, static_cast<unsigned>(b)}, {s, st.symbols[a]}, 2};
}

void apply(State &st, const Change &c)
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

// The runs of an order, each placed where the messages, read with it and
// with what is already known, gain most against the codes' own frequencies.
class RunPlacer {
  public:
    explicit RunPlacer(const Messages &m) : m_(m), mark_(m.bigrams.size(), 0)
    {
        slotOf_.fill(-1);
        const std::vector<unsigned> &slots = characterSlots();
        for (std::size_t j = 0; j < slots.size(); ++j)
            slotOf_[slots[j]] = static_cast<int>(j);
    }

    // Places the run that gains most, then again among the rest with what
    // it placed known, until none gains, and then a run that fonts would
    // put beside one placed; gives the total gain.
    std::int64_t placeAll(const RunList &order, State &st, std::vector<Placement> &placements)
    {
        st_ = &st;
        placements.assign(order.size(), {});
        std::vector<Placement> best(order.size()), alone(order.size());
        std::vector<bool> stale(order.size(), true), placed(order.size(), false);
        std::int64_t gain = 0;
        for (bool first = true;; first = false) {
            std::size_t take = order.size();
            for (std::size_t r = 0; r < order.size(); ++r) {
                if (placed[r] || !unplaceable(order, r).empty())
                    continue;
                if (stale[r])
                    best[r] = place(order[r], first ? &alone[r] : nullptr);
                stale[r] = false;
                if (!best[r].stretches.empty() && (take == order.size() || best[r].gain > best[take].gain))
                    take = r;
            }
            if (take == order.size())
                take = besidePlaced(order, alone, placed, placements, best);
            if (take == order.size())
                return gain;
            for (const auto &[u, s] : changes(order[take], best[take].stretches))
                if (s > 0) {
                    apply(*st_, {{u, 0}, {s, 0}, 1});
                    st_->runOf[u] = static_cast<int>(take) + 1;
                    st_->runSymbol[u] = s;
                }
            gain += best[take].gain;
            placements[take] = best[take];
            placed[take] = true;
            std::fill(stale.begin(), stale.end(), true);
        }
    }

  private:
    // What a code of the slots does with a run's character: nothing (a
    // table's entry, or a code the messages do not use), take it, or
    // block the run (it is another run's).
    enum class Slot : unsigned char { Skipped, Open, Blocked };
    static constexpr std::int64_t BlockedGain = -(std::int64_t{1} << 40);
    static constexpr std::int64_t NoGain = -(std::int64_t{1} << 60); // less than any, twice over too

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
                             std::vector<Placement> &best)
    {
        for (std::size_t r = 0; r < order.size(); ++r) {
            if (placed[r] || alone[r].stretches.size() != 1) // an unplaceable run has no reading alone
                continue;
            const Stretch &s = alone[r].stretches[0];
            const int first = s.base, end = s.base + static_cast<int>(order[r].chars.size());
            bool beside = first == 0;
            for (std::size_t q = 0; q < order.size(); ++q)
                for (const Stretch &p : placements[q].stretches)
                    beside = beside || (placed[q] && (first == p.base + static_cast<int>(p.last) + 1 ||
                                                      end == p.base + static_cast<int>(p.first)));
            std::int64_t uses = 0;
            bool open = first >= 0 && end <= static_cast<int>(characterSlots().size());
            for (const auto &[u, symbol] : changes(order[r], alone[r].stretches)) {
                open = open && symbol >= 0;
                uses += symbol > 0 ? m_.uses[u] : 0;
            }
            if (beside && open && uses > 0 && alone[r].gain >= GainBeside * uses) {
                best[r] = {alone[r].stretches, 0};
                return r;
            }
        }
        return order.size();
    }

    // The run at the base that gains most, or in two stretches where a gap
    // in the font reads better: the gains of every head and every tail of
    // the run at every base, added. Alone, where asked, the run whole at
    // the base that gains most, whatever it gains.
    Placement place(const OrderRun &run, Placement *alone)
    {
        sweepAll(run);
        const std::size_t length = run.chars.size(), last = length - 1;
        const std::size_t bases = characterSlots().size() + last;
        const auto baseOf = [&](std::size_t b) { return static_cast<int>(b) - static_cast<int>(last); };
        std::size_t whole = 0; // the first of the bases that gain most
        for (std::size_t b = 1; b < bases; ++b)
            if (head(b, length) > head(whole, length))
                whole = b;
        Placement best{{{0, last, baseOf(whole)}}, head(whole, length)};
        if (alone != nullptr)
            *alone = best;
        const std::vector<Stretch> split = bestSplit(length, best.gain);
        if (!split.empty()) {
            const std::int64_t g = gainOf(run, split);
            if (g > best.gain + SplitGain)
                best = {split, g};
        }
        std::int64_t uses = 0;
        for (const auto &[u, s] : changes(run, best.stretches))
            uses += s > 0 ? m_.uses[u] : 0;
        if (best.gain <= 0 || best.gain < GainPerUse * uses)
            return {};
        return best;
    }

    // The run's head at one base and its tail at a base up to LargestGap
    // higher that gain most, more than floor; the first such of the bases
    // from the lowest, the gaps from the least and the heads from the
    // shortest. Empty where none gains more.
    std::vector<Stretch> bestSplit(std::size_t length, std::int64_t floor) const
    {
        const std::size_t last = length - 1, bases = characterSlots().size() + last;
        std::int64_t most = floor;
        std::size_t at = 0, gapAt = 0, p = 0;
        for (std::size_t b = 0; b < bases; ++b)
            for (std::size_t gap = 1; gap <= LargestGap && b + gap < bases; ++gap) {
                if (bestHead_[b] + bestTail_[b + gap] <= most)
                    continue; // no head and tail of these bases can gain more
                for (std::size_t k = 1; k <= last; ++k)
                    if (head(b, k) + tail(b + gap, k) > most) {
                        most = head(b, k) + tail(b + gap, k);
                        std::tie(at, gapAt, p) = std::tuple(b, gap, k);
                    }
            }
        if (gapAt == 0)
            return {};
        const int base = static_cast<int>(at) - static_cast<int>(last);
        return {{0, p - 1, base}, {p, last, base + static_cast<int>(gapAt)}};
    }

    // The gain of the run's first p characters at base b (counted from the
    // lowest base), BlockedGain where one of them falls on another run's code;
    // of its last ones, from p on.
    std::int64_t head(std::size_t b, std::size_t p) const { return heads_[b * width_ + p]; }
    std::int64_t tail(std::size_t b, std::size_t p) const { return tails_[b * width_ + p]; }

    // Fills heads_ and tails_ for every base at once. Placing a character
    // on an open code adds what it scores alone, with the codes known
    // already (the same at every base), and with each character of the
    // run placed before it in the sweep: so each code's share of each
    // character is weighed once, and each pair of open codes once for each
    // base that holds both.
    void sweepAll(const OrderRun &run)
    {
        const std::size_t length = run.chars.size();
        width_ = length + 1;
        const std::size_t rows = characterSlots().size() + length - 1;
        heads_.assign(rows * width_, 0);
        tails_.assign(rows * width_, 0);
        bestHead_.resize(rows);
        bestTail_.resize(rows);
        readRun(run);
        readSlots(length - 1);
        addAlone(length);
        addPairs(length);
        for (std::size_t b = 0; b < rows; ++b)
            addUp(b, length);
    }

    // The symbol that each character of the run may take, 0 for one that
    // it may not: no character of the model's, or one on a code already.
    void readRun(const OrderRun &run)
    {
        symbols_.clear();
        for (const char32_t c : run.chars) {
            const int symbol = c == NoCharacter ? -1 : searchSymbolOf(c);
            symbols_.push_back(symbol > 0 && st_->owner[static_cast<std::size_t>(symbol)] < 0 ? symbol : 0);
        }
    }

    // What each slot's code does with a character (blockedAt_ by the sum of
    // a row and a character's place), and for the open ones the grams that
    // hold them with a code known already or twice.
    void readSlots(std::size_t last)
    {
        const std::vector<unsigned> &slots = characterSlots();
        slots_.assign(slots.size(), Slot::Skipped);
        blockedAt_.assign(slots.size() + 2 * last, 0);
        anyBlocked_ = false;
        knownFrom_.assign(slots.size() + 1, 0);
        known_.clear();
        for (std::size_t j = 0; j < slots.size(); ++j) {
            const unsigned u = slots[j];
            knownFrom_[j] = known_.size();
            if (st_->held[u] || m_.uses[u] == 0)
                continue;
            slots_[j] = st_->symbols[u] == Unknown ? Slot::Open : Slot::Blocked;
            blockedAt_[j + last] = slots_[j] == Slot::Blocked ? 1 : 0;
            anyBlocked_ = anyBlocked_ || slots_[j] == Slot::Blocked;
            if (slots_[j] == Slot::Open)
                for (const std::uint32_t id : m_.bigramsOf[u]) {
                    const Gram &g = m_.bigrams[id];
                    if (g.y == g.z || st_->symbols[g.y == u ? g.z : g.y] != Unknown)
                        known_.push_back(id);
                }
        }
        knownFrom_[slots.size()] = known_.size();
    }

    // What code u, of slot j, adds with symbol alone: its share, and its
    // grams with the codes known already.
    std::int64_t alone(std::size_t j, unsigned u, int symbol) const
    {
        std::int64_t gain = shareTerm(m_, u, symbol);
        for (std::size_t k = knownFrom_[j]; k < knownFrom_[j + 1]; ++k) {
            const Gram &g = m_.bigrams[known_[k]];
            gain += pairTerm(*m_.model, g, g.y == u ? symbol : st_->symbols[g.y],
                             g.z == u ? symbol : st_->symbols[g.z]);
        }
        return gain;
    }

    // Each character alone on each open code: at the base that puts it there.
    void addAlone(std::size_t length)
    {
        const std::vector<unsigned> &slots = characterSlots();
        for (std::size_t j = 0; j < slots.size(); ++j) {
            if (slots_[j] != Slot::Open)
                continue;
            for (std::size_t p = 0; p < length; ++p) {
                if (symbols_[p] == 0)
                    continue;
                const std::int64_t gain = alone(j, slots[j], symbols_[p]);
                const std::size_t row = (j + length - 1 - p) * width_;
                heads_[row + p + 1] += gain;
                tails_[row + p] += gain;
            }
        }
    }

    // Each gram of two open codes, at every base that puts characters on
    // both: counted with the later of the two that a sweep places.
    void addPairs(std::size_t length)
    {
        const auto reach = static_cast<int>(length);
        for (const Gram &g : m_.bigrams) {
            const int jy = slotOf_[g.y], jz = slotOf_[g.z];
            if (g.y == g.z || jy < 0 || jz < 0 || slots_[static_cast<std::size_t>(jy)] != Slot::Open ||
                slots_[static_cast<std::size_t>(jz)] != Slot::Open || jz - jy >= reach || jy - jz >= reach)
                continue;
            const int d = jz - jy;
            for (int p = std::max(0, -d); p < std::min(reach, reach - d); ++p) {
                const int q = p + d;
                addPair(g, static_cast<std::size_t>(jy), static_cast<std::size_t>(p),
                        static_cast<std::size_t>(q), length);
            }
        }
    }

    // The gram g of the codes of slot jy and another, holding the run's
    // characters p and q.
    void addPair(const Gram &g, std::size_t jy, std::size_t p, std::size_t q, std::size_t length)
    {
        if (symbols_[p] == 0 || symbols_[q] == 0)
            return;
        const std::int64_t gain = pairTerm(*m_.model, g, symbols_[p], symbols_[q]);
        const std::size_t row = (jy + length - 1 - p) * width_;
        heads_[row + std::max(p, q) + 1] += gain;
        tails_[row + std::min(p, q)] += gain;
    }

    // Row b's steps added up into gains, heads from the first character
    // and tails from the last; BlockedGain from the first character that
    // falls on another run's code on.
    void addUp(std::size_t b, std::size_t length)
    {
        std::size_t first = length, last = 0; // heads blocked from first on, tails below last
        if (anyBlocked_)
            for (std::size_t p = 0; p < length; ++p)
                if (symbols_[p] != 0 && blockedAt_[b + p] != 0) {
                    first = std::min(first, p);
                    last = p + 1;
                }
        bestHead_[b] = addHeads(&heads_[b * width_ + 1], length, first);
        bestTail_[b] = addTails(&tails_[b * width_], length, last);
    }

    // The steps of a row's heads added up, BlockedGain from first on; gives
    // the most of those that leave characters out, for a split.
    static std::int64_t addHeads(std::int64_t *heads, std::size_t length, std::size_t first)
    {
        std::int64_t gain = 0, most = NoGain;
        const std::size_t open = std::min(first, length - 1);
        for (std::size_t p = 0; p < open; ++p) {
            gain += heads[p];
            heads[p] = gain;
            most = std::max(most, gain);
        }
        if (first == length)
            heads[length - 1] += gain;
        std::fill(heads + first, heads + length, BlockedGain);
        return first + 1 < length ? std::max(most, BlockedGain) : most;
    }

    // The same for the tails, from the last character down, BlockedGain below last.
    static std::int64_t addTails(std::int64_t *tails, std::size_t length, std::size_t last)
    {
        std::int64_t gain = 0, most = NoGain;
        const std::size_t open = std::max<std::size_t>(last, 1);
        for (std::size_t p = length; p-- > open;) {
            gain += tails[p];
            tails[p] = gain;
            most = std::max(most, gain);
        }
        if (last == 0)
            tails[0] += gain;
        std::fill(tails, tails + last, BlockedGain);
        return last > 1 ? std::max(most, BlockedGain) : most;
    }

    // The codes that the stretches give the run's characters: none for
    // places past the font's edges, where the model has no such character,
    // or where a table's entry has the code or the character; -1 for a used
    // code that is placed already.
    const std::vector<std::pair<unsigned, int>> &changes(const OrderRun &run,
                                                         const std::vector<Stretch> &stretches)
    {
        const std::vector<unsigned> &slots = characterSlots();
        changes_.clear();
        for (const Stretch &st : stretches)
            for (std::size_t p = st.first; p <= st.last; ++p) {
                const int slot = st.base + static_cast<int>(p);
                const int symbol = run.chars[p] == NoCharacter ? -1 : searchSymbolOf(run.chars[p]);
                if (slot < 0 || slot >= static_cast<int>(slots.size()) || symbol <= 0)
                    continue;
                const unsigned code = slots[static_cast<std::size_t>(slot)];
                if (st_->held[code] || st_->owner[static_cast<std::size_t>(symbol)] >= 0)
                    continue;
                if (st_->symbols[code] != Unknown)
                    changes_.emplace_back(code, m_.uses[code] > 0 ? -1 : 0);
                else
                    changes_.emplace_back(code, symbol);
            }
        return changes_;
    }

    std::int64_t gainOf(const OrderRun &run, const std::vector<Stretch> &stretches)
    {
        Symbols s = st_->symbols;
        std::int64_t shares = 0;
        ++round_;
        grams_.clear();
        for (const auto &[u, symbol] : changes(run, stretches)) {
            if (symbol < 0)
                return BlockedGain; // onto another run's code
            if (symbol == 0 || m_.uses[u] == 0)
                continue;
            s[u] = symbol;
            shares += shareTerm(m_, u, symbol);
            for (std::uint32_t id : m_.bigramsOf[u])
                if (mark_[id] != round_) {
                    mark_[id] = round_;
                    grams_.push_back(id);
                }
        }
        std::int64_t gain = shares;
        for (std::uint32_t id : grams_) {
            const Gram &g = m_.bigrams[id];
            gain += pairTerm(*m_.model, g, s[g.y], s[g.z]) -
                    pairTerm(*m_.model, g, st_->symbols[g.y], st_->symbols[g.z]);
        }
        return gain;
    }

    const Messages &m_;
    State *st_ = nullptr;             // of the order being placed
    std::array<int, Units> slotOf_{}; // each code's place among the slots, -1 for a control code
    std::vector<std::uint32_t> mark_;
    std::vector<std::uint32_t> grams_;
    std::uint32_t round_ = 0;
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
    std::vector<std::pair<unsigned, int>> changes_;
};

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

// The codes that no run placed, by frequency, given the free symbols by the model's.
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

bool movable(const State &st, unsigned u, bool runsToo)
{
    return !st.held[u] && (runsToo || st.runOf[u] == 0);
}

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

// Simulated annealing on the bigram score over the codes that no run placed,
// picked in proportion to their uses: each step gives a code another
// symbol, its holder's if any, the likely symbols tried more often.
void anneal(const Messages &m, const BigramMatrix &matrix, State &st, unsigned steps, std::uint64_t seed)
{
    std::vector<unsigned> picks;
    for (unsigned u : m.occurrences)
        if (movable(st, u, false))
            picks.push_back(u);
    if (picks.empty())
        return;
    Random random{seed};
    const std::vector<int> &likely = m.model->likely;
    const std::int64_t start = static_cast<std::int64_t>(m.occurrences.size()) / CodesPerEighth;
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
        if (c.count == 2 && st.held[c.unit[1]])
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
            if (st.held[a])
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

// The change that gives code u back what run r put on it, with count 0
// where u is not such a code, holds it already, or the change would move a
// held code.
Change restoring(const State &st, unsigned u, int r)
{
    if (st.runOf[u] != r || st.symbols[u] == st.runSymbol[u])
        return {{u, 0}, {0, 0}, 0};
    const Change c = changeTo(st, u, st.runSymbol[u]);
    return c.count == 2 && st.held[c.unit[1]] ? Change{{u, 0}, {0, 0}, 0} : c;
}

// Run r's codes given back the run's symbols, each holder of one taking the
// code's: how many codes that moved.
std::int64_t restoreRun(State &st, int r)
{
    std::int64_t moved = 0;
    for (unsigned u = 0; u < Edge; ++u) {
        const Change c = restoring(st, u, r);
        if (c.count > 0) {
            apply(st, c);
            ++moved;
        }
    }
    return moved;
}

// Each code of run r that the climb moved, back where the run put it where
// that costs at most the margin.
void restoreCodes(const Messages &m, State &st, int r)
{
    for (unsigned u = 0; u < Edge; ++u) {
        const Change c = restoring(st, u, r);
        if (c.count > 0 && delta(m.trigrams, m.trigramsOf, st.symbols, c, TrigramScore(m)) >= -RunMargin)
            apply(st, c);
    }
}

// Each placed run as the run says, whole where the trigram score loses at
// most the margin for each code given back, or else code by code: the
// climb's moves of a run's codes are kept only on strong evidence.
void keepRuns(const Messages &m, State &st)
{
    const int runs = *std::max_element(st.runOf.begin(), st.runOf.end());
    for (int r = 1; r <= runs; ++r) {
        State back = st;
        const std::int64_t moved = restoreRun(back, r);
        if (moved == 0)
            continue;
        const std::int64_t loss =
            total(m.trigrams, st.symbols, TrigramScore(m)) - total(m.trigrams, back.symbols, TrigramScore(m));
        if (loss <= RunWholeMargin * moved)
            st = back;
        else
            restoreCodes(m, st, r);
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

// The restarts, the table first: the one whose annealing scored best (the
// first of equals), solved; where it reads as text, the others are solved
// too, to tell its settled codes, and one of them that reads clearly better
// is the table instead. Messages of random codes, whose every cell of the
// matrices is full, are not solved 14 times over.
std::vector<State> solutions(const Messages &m, const BigramMatrix &matrix, const State &placed,
                             const SearchWork &work)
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
    if (!readsAsText(m, solved[0]))
        return {solved[0]};
    for (std::size_t i = 1; i < solved.size(); ++i)
        solve(m, matrix, solved[i], work);
    std::swap(solved[0], solved[clearlyBetter(m, solved)]);
    return solved;
}

// Whether code c of the table, the first solution, is settled: as many of
// the restarts agree on its symbol as AgreeingScale asks of messages of
// this many character codes, and, where a run placed it, the run agrees
// too. A code that single changes cannot move may still be wrong with
// others, whose restarts then end apart.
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

// The character codes of the messages, each use counted.
std::uint64_t characterCount(const Messages &m)
{
    std::uint64_t n = 0;
    for (unsigned c = 0; c < 256; ++c)
        n += static_cast<std::uint64_t>(m.uses[c]);
    return n;
}

// How much worse code c of the solution reads with its best other symbol.
std::int64_t marginOf(const Messages &m, const BigramMatrix &matrix, State st, unsigned c)
{
    const std::int64_t d = bestChange(m, matrix, st, c).second;
    return d == std::numeric_limits<std::int64_t>::min() ? 0 : std::max<std::int64_t>(-d, 0);
}

} // namespace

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
    bool fits; // an order of marks that places ゛, or any other
};

// The order whose runs gain most, the first of equals, of those that fit;
// of all, where none does.
std::size_t bestOrder(const std::vector<PlacedOrder> &tried)
{
    const bool anyFits = std::any_of(tried.begin(), tried.end(), [](const PlacedOrder &p) { return p.fits; });
    std::size_t best = tried.size();
    for (std::size_t o = 0; o < tried.size(); ++o)
        if ((tried[o].fits || !anyFits) && (best == tried.size() || tried[o].gain > tried[best].gain))
            best = o;
    return best;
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
        PlacedOrder p{known, {}, 0, false};
        m.model = order.marks ? &marksModel(false) : &kanaModel();
        p.gain = placer.placeAll(order.runs, p.st, p.placements);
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
    const std::vector<State> solved = solutions(m, matrix, placed, input.work);
    const State &best = solved[0];
    const std::uint64_t characters = characterCount(m);
    guess.cost = -total(m.trigrams, best.symbols, TrigramScore(m)) * 10 /
                 static_cast<std::int64_t>(std::max<std::size_t>(m.occurrences.size(), 1));
    for (unsigned c = 0; c < 256; ++c) {
        const int s = best.symbols[c];
        guess.chars[c] = s > 0 ? searchCharOf(s) : 0;
        guess.uses[c] = static_cast<std::uint32_t>(m.uses[c]);
        guess.margin[c] = best.held[c] || m.uses[c] == 0 ? std::numeric_limits<std::int64_t>::max()
                          : settled(solved, input.work.restarts, characters, c) ? marginOf(m, matrix, best, c)
                                                                                : 0;
    }
    return guess;
}
