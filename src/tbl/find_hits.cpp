// Relative search: in most fonts the kana stand in a fixed order, so the
// letters of a word lie as far apart in the codes as in that order, whatever
// code its first letter has. A hit fixes the codes of the letters that it
// shows; the rest of the run follows from the order, and is said to.
#include "find_hits.h"

#include <algorithm>
#include <limits>
#include <map>

#include "find_settle.h"

namespace finding {
namespace {

// The words whose first two letters of their run stand k0 and k1 apart in
// the word, by how far apart those letters are in the run: at each position
// one difference of two codes rules out nearly every word at once.
struct Group {
    std::size_t k0;
    std::size_t k1;
    std::vector<std::vector<std::size_t>> byDifference; // spacings
};

// placedIn refuses a word whose letters lie as far apart as the slots, or farther.
constexpr int MostDifference = 256; // more than the slots
constexpr std::size_t Differences = 2 * std::size_t{MostDifference};

std::size_t differenceIndex(int difference)
{
    const int index = difference + MostDifference;
    return static_cast<std::size_t>(index);
}

// Words whose letters lie alike in their runs, of any order (あいう and いうえ
// in kana's): they hit at the same places, so the search looks for them once.
struct Spacing {
    std::vector<std::pair<std::size_t, std::size_t>> words; // search, word; the first is searched for
    WordHits hits;                                          // the first's
};

// The places of a word from its first letter of the run, INT_MIN for a letter that it lacks.
std::vector<int> spacingOf(const std::vector<int> &places)
{
    const int first = *std::find_if(places.begin(), places.end(), [](int p) { return p >= 0; });
    std::vector<int> spacing;
    spacing.reserve(places.size());
    for (int p : places)
        spacing.push_back(p < 0 ? std::numeric_limits<int>::min() : p - first);
    return spacing;
}

std::vector<Spacing> spacingsOf(const std::vector<Search> &searches)
{
    std::vector<Spacing> spacings;
    std::map<std::vector<int>, std::size_t> ofSpacing;
    for (std::size_t s = 0; s < searches.size(); ++s) {
        for (std::size_t w = 0; w < searches[s].placed.size(); ++w) {
            const std::vector<int> &places = searches[s].placed[w].places;
            if (places.empty())
                continue;
            const auto [at, added] = ofSpacing.emplace(spacingOf(places), spacings.size());
            if (added)
                spacings.emplace_back();
            spacings[at->second].words.emplace_back(s, w);
        }
    }
    return spacings;
}

std::vector<Group> groupsOf(const std::vector<Search> &searches, const std::vector<Spacing> &spacings)
{
    std::vector<Group> groups;
    for (std::size_t i = 0; i < spacings.size(); ++i) {
        const auto [s, w] = spacings[i].words[0];
        const std::vector<int> &places = searches[s].placed[w].places;
        std::vector<std::size_t> known;
        for (std::size_t k = 0; k < places.size() && known.size() < 2; ++k)
            if (places[k] >= 0)
                known.push_back(k);
        if (known.size() < 2)
            continue;
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group &g) { return g.k0 == known[0] && g.k1 == known[1]; });
        if (group == groups.end()) {
            group = groups.insert(groups.end(), Group{known[0], known[1], {}});
            group->byDifference.resize(Differences);
        }
        const int difference = places[known[1]] - places[known[0]];
        group->byDifference[differenceIndex(difference)].push_back(i);
    }
    return groups;
}

// A word of its run's letters alone, whose hits are told apart by their base.
bool ofItsRunOnly(const std::vector<int> &places)
{
    return std::none_of(places.begin(), places.end(), [](int p) { return p < 0; });
}

// The word's codes at at, as a key of its group.
std::string_view codeString(const Stretches &s, std::size_t at, std::size_t length)
{
    return {reinterpret_cast<const char *>(s.codes.data()) + at, length};
}

// The group of the word's hit at at, at base, or null where it has none.
const HitGroup *groupAt(const WordHits &hits, const Stretches &s, std::size_t at,
                        const std::vector<int> &places, Base base)
{
    if (!hits.index)
        return nullptr;
    const HitIndex &index = *hits.index;
    if (ofItsRunOnly(places)) {
        const int slot = base + places[0]; // of the first letter
        const std::int32_t group = index.ofSlot.empty() ? 0 : index.ofSlot[static_cast<std::size_t>(slot)];
        return group == 0 ? nullptr : &hits.groups[static_cast<std::size_t>(group - 1)];
    }
    const auto group = index.ofCodes.find(codeString(s, at, places.size()));
    return group == index.ofCodes.end() ? nullptr : &hits.groups[group->second];
}

// Counts a hit of the word at at, at base, in its group; runOnly: ofItsRunOnly(places).
void addHit(WordHits &hits, const Stretches &s, std::size_t at, const std::vector<int> &places, Base base,
            bool runOnly)
{
    std::size_t group = hits.groups.size();
    if (!hits.index)
        hits.index = std::make_shared<HitIndex>();
    HitIndex &index = *hits.index;
    if (runOnly) {
        if (index.ofSlot.empty())
            index.ofSlot.assign(slots().codes.size(), 0);
        const int slot = base + places[0]; // of the first letter
        std::int32_t &g = index.ofSlot[static_cast<std::size_t>(slot)];
        if (g == 0)
            g = static_cast<std::int32_t>(group + 1);
        group = static_cast<std::size_t>(g - 1);
    } else {
        group = index.ofCodes.emplace(codeString(s, at, places.size()), static_cast<std::uint32_t>(group))
                    .first->second;
    }
    if (group == hits.groups.size())
        hits.groups.push_back({base, static_cast<std::uint32_t>(at), 0, true});
    ++hits.groups[group].count;
    ++hits.kept;
}

// Whether one base puts every letter of the word at on the code there.
bool fits(const Stretches &s, std::size_t at, const std::vector<int> &places, Base base)
{
    for (std::size_t k = 0; k < places.size(); ++k)
        if (places[k] >= 0 && s.slots[at + k] - places[k] != base)
            return false;
    return true;
}

} // namespace

// One pass over the stretches for every word of every order, a group at a
// time; a word is of one group, so its hits come in the order of the messages.
void searchAll(const Stretches &s, std::vector<Search> &searches)
{
    std::vector<Spacing> spacings = spacingsOf(searches);
    std::vector<bool> runOnly(spacings.size()); // of each spacing
    for (std::size_t i = 0; i < spacings.size(); ++i)
        runOnly[i] =
            ofItsRunOnly(searches[spacings[i].words[0].first].placed[spacings[i].words[0].second].places);
    for (const Group &g : groupsOf(searches, spacings)) {
        for (const auto &[begin, end] : s.spans) {
            for (std::size_t at = begin; at + g.k1 < end; ++at) {
                const int difference = s.slots[at + g.k1] - s.slots[at + g.k0];
                for (std::size_t i : g.byDifference[differenceIndex(difference)]) {
                    const auto [search, word] = spacings[i].words[0];
                    const std::vector<int> &places = searches[search].placed[word].places;
                    const Base base = s.slots[at + g.k0] - places[g.k0];
                    if (at + places.size() <= end && fits(s, at, places, base))
                        addHit(spacings[i].hits, s, at, places, base, runOnly[i]);
                }
            }
        }
    }
    // Each word of a spacing has the first's hits, at its own bases.
    for (Spacing &sp : spacings) {
        const auto [s0, w0] = sp.words[0];
        const std::vector<int> &first = searches[s0].placed[w0].places;
        const std::size_t known = static_cast<std::size_t>(
            std::find_if(first.begin(), first.end(), [](int p) { return p >= 0; }) - first.begin());
        for (const auto &[search, word] : sp.words) {
            WordHits &hits = searches[search].hits[word];
            hits = sp.hits;
            const Base shift = first[known] - searches[search].placed[word].places[known];
            for (HitGroup &group : hits.groups)
                group.base += shift;
        }
    }
}

const HitGroup *firstKept(const WordHits &hits)
{
    const auto g =
        std::find_if(hits.groups.begin(), hits.groups.end(), [](const HitGroup &h) { return h.kept; });
    return g == hits.groups.end() ? nullptr : &*g;
}

std::vector<Hit> firstHits(const WordHits &hits, const std::vector<int> &places, const Stretches &s,
                           std::size_t most)
{
    std::vector<Hit> found;
    const HitGroup *first = firstKept(hits);
    std::size_t known = 0;
    while (places[known] < 0)
        ++known;
    for (const auto &[begin, end] : s.spans) {
        for (std::size_t at = std::max<std::size_t>(begin, first->first);
             at + places.size() <= end && found.size() < most; ++at) {
            const Base base = s.slots[at + known] - places[known];
            const HitGroup *g = fits(s, at, places, base) ? groupAt(hits, s, at, places, base) : nullptr;
            if (g != nullptr && g->kept)
                found.push_back({at, base});
        }
    }
    return found;
}

} // namespace finding
