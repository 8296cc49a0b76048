// The coverage comment of guess's table: how much of the messages its sure
// entries and its placed runs settle, and whether the table is poor.
#include "guess_cover.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

// Kana text of a thousand codes uses far more kinds of code than this; a
// table of fewer (one code repeated, say) is no reading of kana.
constexpr std::size_t LeastKinds = 20;
// Japanese text reads at 3 to 5 bits a character; past 7 (in tenths) the table is likely wrong.
constexpr std::uint64_t PoorReading = 70;
// A table is poor where PoorOpen or more of the messages' character
// codes (in thousandths) are on codes that are neither sure nor of a placed
// run: a placed run's unsure codes are mostly right, a free solve's mostly
// wrong. Chosen leave-one-source-out on images of text held out of the
// model (each of the model's games, its prose and its programs' catalogues
// held out in turn; tools/guess_poor.sh, docs/guess-measured.md): of the bars
// that leave at most 2 % of the other sources' images of 95 % right or
// better called poor, the one that calls most of those under 90 % poor,
// then fewest good ones, then the lowest. On all six sources: 130. Held
// out in turn it calls all 14 of their images under 90 % poor and 3 of
// their 213 of 95 % or better; a pair of bars on the sure share and the
// placed runs' share, which it replaces, missed 2 of 15 and called 5 of 206.
constexpr std::uint64_t PoorOpen = 130;

// The codes that the order's placed runs took.
void markRuns(const Guess &guess, bool (&inRun)[256])
{
    const std::vector<unsigned> &slots = characterSlots();
    for (const Placement &p : guess.placements)
        for (const Stretch &s : p.stretches)
            for (std::size_t i = s.first; i <= s.last; ++i) {
                const long slot = static_cast<long>(s.base) + static_cast<long>(i);
                if (slot >= 0 && static_cast<std::size_t>(slot) < slots.size())
                    inRun[slots[static_cast<std::size_t>(slot)]] = true;
            }
}

std::string tenths(std::uint64_t n)
{
    return std::to_string(n / 10) + "." + std::to_string(n % 10);
}

} // namespace

std::string coverLine(const Guess &guess, const bool (&sure)[256], std::size_t characters)
{
    bool inRun[256] = {};
    markRuns(guess, inRun);
    std::uint64_t covered = 0, open = 0;
    for (unsigned code = 0; code < 256; ++code) {
        covered += sure[code] ? guess.uses[code] : 0;
        open += !sure[code] && !inRun[code] ? guess.uses[code] : 0;
    }
    const auto kinds = static_cast<std::size_t>(
        std::count_if(std::begin(guess.uses), std::end(guess.uses), [](std::uint32_t n) { return n > 0; }));
    const std::size_t all = std::max<std::size_t>(characters, 1);
    const std::uint64_t permille = covered * 1000 / all, openPermille = open * 1000 / all;
    const auto bits = static_cast<std::uint64_t>(std::max<std::int64_t>(guess.cost, 0)) / 8;
    std::string line = "sure entries cover " + tenths(permille) + " % of the " + std::to_string(characters) +
                       " character codes of the messages, which read at " + tenths(bits) +
                       " bits a character; " + tenths(openPermille) +
                       " % are on unsure codes of no placed run";
    if (permille < 500 || openPermille >= PoorOpen || bits > PoorReading || kinds < LeastKinds)
        line += ": poor; the messages may not be kana text, or the search went wrong";
    return line;
}
