// The messages' grams, counted once for the whole search. Sorted, so that
// no hash map's order reaches the table.
#include "guess_messages.h"

#include <algorithm>
#include <numeric>
#include <tuple>
#include <unordered_map>

namespace guessing {

namespace {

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

} // namespace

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

} // namespace guessing
