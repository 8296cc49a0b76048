// Which runs of the order go where: the one that gains most first, then
// the rest again with what it placed known.
#include "guess_runs.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "texttable/cp932.h"

namespace guessing {

namespace {

// A split of a run must gain this much over the run in one piece (20 bits),
// and a run this much for each use of a code that it places (half a bit),
// or else stand out from chance as RunSignificance says.
constexpr std::int64_t SplitGain = 160;
constexpr std::int64_t GainPerUse = 4;
// What chance gives a run of letters at its best base grows as the square
// root of the uses of the codes that it places, what the run's true place
// gains as the uses: a run is significant where its gain squared is at
// least RunSignificance times the uses, a bar that more text passes more
// surely, never less (a gain per use straddles its bar as the text grows:
// hiragana of game dialogue in a gojuon font gained 4.0, 3.8 and 4.5
// eighths of a bit a use at 4,000, 16,000 and 56,000 codes). Chosen on
// images of the held-out prose at those sizes and measured on the held-out
// dialogue: the runs of letters of fonts of random order reached at most
// 144 at their best base, those of the built-in fonts' own orders 1,284
// (katakana of a font of marks at 4,000 codes) and more. Not for digits,
// which the model cannot tell apart: in random fonts their best base's gain
// grows with the text too (886, 2,264 and 6,111), and their numbers place
// them.
constexpr std::int64_t RunSignificance = 1024;

bool isDigitRun(const OrderRun &run)
{
    return std::all_of(run.chars.begin(), run.chars.end(),
                       [](char32_t c) { return c >= 0xFF10 && c <= 0xFF19; });
}
// A run beside a placed one, on its reading alone, an eighth of a bit a use:
// katakana in 4,000 codes of dialogue gained 1.5 at its place.
constexpr std::int64_t GainBeside = 1;

// Calls visit(code, symbol) for each character of the run that the
// stretches put on a character code, with the search symbol it reads as.
template <class Visit>
void forEachPlaced(const OrderRun &run, const std::vector<Stretch> &stretches, Visit visit)
{
    const std::vector<unsigned> &slots = characterSlots();
    for (const Stretch &st : stretches)
        for (std::size_t p = st.first; p <= st.last; ++p) {
            const int slot = st.base + static_cast<int>(p);
            const int symbol = run.chars[p] == NoCharacter ? -1 : searchSymbolOf(run.chars[p]);
            if (slot < 0 || slot >= static_cast<int>(slots.size()) || symbol <= 0)
                continue;
            visit(slots[static_cast<std::size_t>(slot)], symbol);
        }
}

} // namespace

RunPlacer::RunPlacer(const Messages &m) : m_(m), mark_(m.bigrams.size(), 0), sweep_(m) {}

std::int64_t RunPlacer::placeAll(const RunList &order, State &st, std::vector<Placement> &placements,
                                 std::size_t &backed)
{
    st_ = &st;
    placements.assign(order.size(), {});
    std::vector<Placement> best(order.size()), alone(order.size());
    std::vector<bool> stale(order.size(), true), placed(order.size(), false);
    std::vector<Anchor> anchors(order.size());
    std::int64_t gain = placeFixed(order, anchors, placements, placed);
    for (bool first = true;; first = false) {
        std::size_t take = order.size();
        for (std::size_t r = 0; r < order.size(); ++r) {
            if (placed[r] || !unplaceable(order, r).empty())
                continue;
            if (stale[r])
                best[r] = place(order[r], first ? &alone[r] : nullptr);
            if (stale[r] && contradicted(order[r], anchors[r], best[r].stretches))
                best[r] = {};
            stale[r] = false;
            if (!best[r].stretches.empty() && (take == order.size() || best[r].gain > best[take].gain))
                take = r;
        }
        if (take == order.size())
            take = besidePlaced(order, alone, placed, placements, best);
        if (take == order.size() || contradicted(order[take], anchors[take], best[take].stretches))
            break;
        this->take(order[take], take, best[take].stretches, false);
        gain += best[take].gain;
        best[take].against = placements[take].against;
        placements[take] = best[take];
        placed[take] = true;
        std::fill(stale.begin(), stale.end(), true);
    }
    // Placed by the entries alone: a run that reads well nowhere, where its
    // entries disagree or are too few to fix it, stands where most of them
    // put it, and takes no code of its own there.
    backed = 0;
    for (std::size_t r = 0; r < order.size(); ++r) {
        backed += fixes(anchors[r], order[r]) ? anchors[r].agreeing : 0;
        if (!placed[r] && !anchors[r].stretches.empty())
            placements[r].stretches = anchors[r].stretches;
    }
    return gain;
}

std::int64_t RunPlacer::placeFixed(const RunList &order, std::vector<Anchor> &anchors,
                                   std::vector<Placement> &placements, std::vector<bool> &placed)
{
    std::int64_t gain = 0;
    for (std::size_t r = 0; r < order.size(); ++r) {
        if (!unplaceable(order, r).empty())
            continue;
        anchors[r] = anchorOf(order[r]);
        placements[r].against = anchors[r].against;
        if (!fixes(anchors[r], order[r]))
            continue;
        placements[r].stretches = anchors[r].stretches;
        placements[r].gain = std::max<std::int64_t>(gainOf(order[r], anchors[r].stretches), 0);
        gain += placements[r].gain;
        take(order[r], r, anchors[r].stretches, true);
        placed[r] = true;
    }
    return gain;
}

void RunPlacer::take(const OrderRun &run, std::size_t r, const std::vector<Stretch> &stretches, bool fixed)
{
    for (const auto &[u, s] : changes(run, stretches))
        if (s > 0) {
            apply(*st_, {{u, 0}, {s, 0}, 1});
            st_->runOf[u] = static_cast<int>(r) + 1;
            st_->runSymbol[u] = s;
            st_->fixed[u] = fixed;
        }
}

std::size_t RunPlacer::agreeingAt(const OrderRun &run, const std::vector<Stretch> &stretches) const
{
    std::size_t n = 0;
    forEachPlaced(run, stretches, [&](unsigned code, int symbol) {
        n += st_->held[code] && st_->symbols[code] == symbol ? 1U : 0U;
    });
    return n;
}

RunPlacer::Anchor RunPlacer::anchorOf(const OrderRun &run)
{
    // Each entry on a character of the run (its first place in the run) gives
    // the base that puts it there: votes[base] the places that it gives.
    std::map<int, std::vector<std::size_t>> votes;
    std::map<int, std::vector<unsigned>> codes;
    std::vector<bool> seen(SearchSymbols, false);
    Anchor a;
    for (std::size_t p = 0; p < run.chars.size(); ++p) {
        const int symbol = run.chars[p] == NoCharacter ? -1 : searchSymbolOf(run.chars[p]);
        if (symbol <= 0 || seen[static_cast<std::size_t>(symbol)])
            continue;
        seen[static_cast<std::size_t>(symbol)] = true;
        const int code = st_->owner[static_cast<std::size_t>(symbol)];
        if (code < 0 || !st_->held[static_cast<std::size_t>(code)] ||
            sweep_.slotOf(static_cast<unsigned>(code)) < 0)
            continue;
        const int base = sweep_.slotOf(static_cast<unsigned>(code)) - static_cast<int>(p);
        votes[base].push_back(p);
        codes[base].push_back(static_cast<unsigned>(code));
        ++a.facts;
    }
    if (votes.empty())
        return a;
    int most = votes.begin()->first; // the first of the bases that most entries give
    for (const auto &[base, places] : votes)
        if (places.size() > votes[most].size())
            most = base;
    // Across a gap: the base of the most entries, two at least (one alone is
    // likelier a slip), of those within LargestGap whose places all lie on
    // the far side of the first base's.
    int other = most;
    for (const auto &[base, places] : votes) {
        const bool above = base > most;
        const std::vector<std::size_t> &low = above ? votes[most] : places,
                                       &high = above ? places : votes[most];
        const bool apart = base != most && static_cast<std::size_t>(std::abs(base - most)) <= LargestGap &&
                           low.back() < high.front();
        if (apart && places.size() >= 2 && (other == most || places.size() > votes[other].size()))
            other = base;
    }
    const std::size_t last = run.chars.size() - 1;
    if (other == most) {
        a.stretches = {{0, last, most}};
    } else {
        const int low = std::min(most, other), high = std::max(most, other);
        a.stretches = splitBetween(run, low, high, votes[low].back() + 1, votes[high].front());
    }
    a.agreeing = votes[most].size() + (other == most ? 0 : votes[other].size());
    for (const auto &[base, found] : codes)
        if (base != most && base != other && a.against.empty())
            a.against = {codes[most][0], found[0]};
    return a;
}
bool RunPlacer::contradicted(const OrderRun &run, const Anchor &a,
                             const std::vector<Stretch> &stretches) const
{
    return a.facts >= 2 && 2 * agreeingAt(run, stretches) <= a.facts;
}

bool RunPlacer::fixes(const Anchor &a, const OrderRun &run)
{
    return 2 * a.agreeing > a.facts && (a.agreeing >= 2 || run.chars.size() == 1);
}

std::vector<Stretch> RunPlacer::splitBetween(const OrderRun &run, int low, int high, std::size_t from,
                                             std::size_t to)
{
    sweep_.sweepAll(run, *st_);
    const std::size_t last = run.chars.size() - 1;
    const int lowBase = low + static_cast<int>(last), highBase = high + static_cast<int>(last);
    const auto lowRow = static_cast<std::size_t>(lowBase), highRow = static_cast<std::size_t>(highBase);
    std::size_t at = from;
    for (std::size_t k = from + 1; k <= to; ++k)
        if (sweep_.head(lowRow, k) + sweep_.tail(highRow, k) >
            sweep_.head(lowRow, at) + sweep_.tail(highRow, at))
            at = k;
    return {{0, at - 1, low}, {at, last, high}};
}

bool RunPlacer::significant(const OrderRun &run, std::int64_t gain, std::int64_t uses)
{
    return !isDigitRun(run) && gain > 0 && gain * gain >= RunSignificance * uses;
}

std::size_t RunPlacer::besidePlaced(const RunList &order, const std::vector<Placement> &alone,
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
            best[r] = {alone[r].stretches, 0, {}};
            return r;
        }
    }
    return order.size();
}

Placement RunPlacer::place(const OrderRun &run, Placement *alone)
{
    sweep_.sweepAll(run, *st_);
    const std::size_t length = run.chars.size(), last = length - 1;
    const std::size_t bases = characterSlots().size() + last;
    const auto baseOf = [&](std::size_t b) { return static_cast<int>(b) - static_cast<int>(last); };
    std::size_t whole = 0; // the first of the bases that gain most
    for (std::size_t b = 1; b < bases; ++b)
        if (sweep_.head(b, length) > sweep_.head(whole, length))
            whole = b;
    Placement best{{{0, last, baseOf(whole)}}, sweep_.head(whole, length), {}};
    if (alone != nullptr)
        *alone = best;
    const std::vector<Stretch> split = sweep_.bestSplit(length, best.gain);
    if (!split.empty()) {
        const std::int64_t g = gainOf(run, split);
        if (g > best.gain + SplitGain)
            best = {split, g, {}};
    }
    std::int64_t uses = 0;
    for (const auto &[u, s] : changes(run, best.stretches))
        uses += s > 0 ? m_.uses[u] : 0;
    if (best.gain <= 0 || (best.gain < GainPerUse * uses && !significant(run, best.gain, uses)))
        return {};
    return best;
}

const std::vector<std::pair<unsigned, int>> &RunPlacer::changes(const OrderRun &run,
                                                                const std::vector<Stretch> &stretches)
{
    changes_.clear();
    forEachPlaced(run, stretches, [&](unsigned code, int symbol) {
        if (st_->held[code] || st_->owner[static_cast<std::size_t>(symbol)] >= 0)
            return;
        if (st_->symbols[code] != Unknown)
            changes_.emplace_back(code, m_.uses[code] > 0 ? -1 : 0);
        else
            changes_.emplace_back(code, symbol);
    });
    return changes_;
}

std::int64_t RunPlacer::gainOf(const OrderRun &run, const std::vector<Stretch> &stretches)
{
    Symbols s = st_->symbols;
    std::int64_t shares = 0;
    ++round_;
    grams_.clear();
    for (const auto &[u, symbol] : changes(run, stretches)) {
        if (symbol < 0)
            return RunSweep::BlockedGain; // onto another run's code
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

} // namespace guessing
