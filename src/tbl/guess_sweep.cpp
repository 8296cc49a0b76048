// Each character of the run on each code that it may take, and each pair
// of them on a gram of the messages, added into the gains of every head
// and tail of the run at every base.
#include "guess_sweep.h"

#include <algorithm>
#include <tuple>

#include "texttable/cp932.h"

namespace guessing {

RunSweep::RunSweep(const Messages &m) : m_(m)
{
    // Codes outside characterSlots() keep -1, by which addPairs passes over their grams.
    slotOf_.fill(-1);
    const std::vector<unsigned> &slots = characterSlots();
    for (std::size_t j = 0; j < slots.size(); ++j)
        slotOf_[slots[j]] = static_cast<int>(j);
}

// Row b stands for the base b - (length - 1), so a run may start before the first slot or end past
// the last. The run needs at least one character. readRun and readSlots come first, since the
// adding steps use what they find; addUp comes last, as it turns each row's separate gains into
// running sums.
void RunSweep::sweepAll(const OrderRun &run, const State &st)
{
    st_ = &st;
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

// A head of k characters at one base joined to the tail from character k at a base 1 to LargestGap
// slots later; grams between the two parts add nothing to the sum. Empty where no split gains more
// than floor, and of equal splits the first found stays.
std::vector<Stretch> RunSweep::bestSplit(std::size_t length, std::int64_t floor) const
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
    // With 5 characters, at 6, gapAt 2 and p 3, the base is 2: characters 0 to 2 go on slots 2 to
    // 4, and 3 and 4 on slots 7 and 8.
    const int base = static_cast<int>(at) - static_cast<int>(last);
    return {{0, p - 1, base}, {p, last, base + static_cast<int>(gapAt)}};
}

// A character without a search symbol, or whose symbol a code already owns, becomes 0: it adds no
// gain and is not blocked by any code.
void RunSweep::readRun(const OrderRun &run)
{
    symbols_.clear();
    for (const char32_t c : run.chars) {
        const int symbol = c == NoCharacter ? -1 : searchSymbolOf(c);
        symbols_.push_back(symbol > 0 && st_->owner[static_cast<std::size_t>(symbol)] < 0 ? symbol : 0);
    }
}

void RunSweep::readSlots(std::size_t last)
{
    const std::vector<unsigned> &slots = characterSlots();
    slots_.assign(slots.size(), Slot::Skipped);
    blockedAt_.assign(slots.size() + 2 * last, 0);
    anyBlocked_ = false;
    knownFrom_.assign(slots.size() + 1, 0);
    known_.clear();
    for (std::size_t j = 0; j < slots.size(); ++j) {
        const unsigned u = slots[j];
        // Set before the skip below, so that a passed slot has an empty range: 2, 0 and 3 grams
        // give 0, 2, 2, 5.
        knownFrom_[j] = known_.size();
        if (st_->held[u] || m_.uses[u] == 0)
            continue;
        slots_[j] = st_->symbols[u] == Unknown ? Slot::Open : Slot::Blocked;
        blockedAt_[j + last] = slots_[j] == Slot::Blocked ? 1 : 0;
        anyBlocked_ = anyBlocked_ || slots_[j] == Slot::Blocked;
        if (slots_[j] == Slot::Open)
            for (const std::uint32_t id : m_.bigramsOf[u]) {
                const Gram &g = m_.bigrams[id];
                // The gain of such a gram hangs on this code's character alone; grams of two
                // different unknown codes are left to addPairs, so none is counted in both.
                if (g.y == g.z || st_->symbols[g.y == u ? g.z : g.y] != Unknown)
                    known_.push_back(id);
            }
    }
    knownFrom_[slots.size()] = known_.size();
}

std::int64_t RunSweep::alone(std::size_t j, unsigned u, int symbol) const
{
    std::int64_t gain = shareTerm(m_, u, symbol);
    for (std::size_t k = knownFrom_[j]; k < knownFrom_[j + 1]; ++k) {
        const Gram &g = m_.bigrams[known_[k]];
        gain += pairTerm(*m_.model, g, g.y == u ? symbol : st_->symbols[g.y],
                         g.z == u ? symbol : st_->symbols[g.z]);
    }
    return gain;
}

void RunSweep::addAlone(std::size_t length)
{
    const std::vector<unsigned> &slots = characterSlots();
    for (std::size_t j = 0; j < slots.size(); ++j) {
        if (slots_[j] != Slot::Open)
            continue;
        for (std::size_t p = 0; p < length; ++p) {
            if (symbols_[p] == 0)
                continue;
            const std::int64_t gain = alone(j, slots[j], symbols_[p]);
            // The base that puts character p on slot j. The gain is entered once, at the shortest
            // head and the shortest tail that hold p; addUp carries it to the longer ones.
            const std::size_t row = (j + length - 1 - p) * width_;
            heads_[row + p + 1] += gain;
            tails_[row + p] += gain;
        }
    }
}

void RunSweep::addPairs(std::size_t length)
{
    const auto reach = static_cast<int>(length);
    for (const Gram &g : m_.bigrams) {
        const int jy = slotOf_[g.y], jz = slotOf_[g.z];
        if (g.y == g.z || jy < 0 || jz < 0 || slots_[static_cast<std::size_t>(jy)] != Slot::Open ||
            slots_[static_cast<std::size_t>(jz)] != Slot::Open || jz - jy >= reach || jy - jz >= reach)
            continue;
        const int d = jz - jy;
        // Keeps both p and p + d within the run: with 5 characters and d = -2, p goes from 2 to 4
        // and q from 0 to 2.
        for (int p = std::max(0, -d); p < std::min(reach, reach - d); ++p) {
            const int q = p + d;
            addPair(g, static_cast<std::size_t>(jy), static_cast<std::size_t>(p), static_cast<std::size_t>(q),
                    length);
        }
    }
}

void RunSweep::addPair(const Gram &g, std::size_t jy, std::size_t p, std::size_t q, std::size_t length)
{
    if (symbols_[p] == 0 || symbols_[q] == 0)
        return;
    const std::int64_t gain = pairTerm(*m_.model, g, symbols_[p], symbols_[q]);
    // The second code gives the same row, as q - p equals the distance of the slots. A head holds
    // the pair only from the later character on, a tail only from the earlier one back.
    const std::size_t row = (jy + length - 1 - p) * width_;
    heads_[row + std::max(p, q) + 1] += gain;
    tails_[row + std::min(p, q)] += gain;
}

// With 5 characters, of which 1 and 3 fall on blocked codes, first is 1 and last is 4: only the
// head of one character and the tail of one stay open.
void RunSweep::addUp(std::size_t b, std::size_t length)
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

// Here heads[p] is the head that ends with character p, as the caller passes the row from its
// second cell.
std::int64_t RunSweep::addHeads(std::int64_t *heads, std::size_t length, std::size_t first)
{
    std::int64_t gain = 0, most = NoGain;
    // The whole run is left out of the maximum, since a split needs a character in its tail; its
    // own sum is still completed below.
    const std::size_t open = std::min(first, length - 1);
    for (std::size_t p = 0; p < open; ++p) {
        gain += heads[p];
        heads[p] = gain;
        most = std::max(most, gain);
    }
    if (first == length)
        heads[length - 1] += gain;
    std::fill(heads + first, heads + length, BlockedGain);
    // A blocked head shorter than the run counts too, so that the result stays a true upper bound
    // for bestSplit's skip.
    return first + 1 < length ? std::max(most, BlockedGain) : most;
}

// The mirror of addHeads, summed from the run's end: tails[p] becomes the gain of characters p to
// the last, and tails[0], the whole run, stays out of the maximum.
std::int64_t RunSweep::addTails(std::int64_t *tails, std::size_t length, std::size_t last)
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

} // namespace guessing
