// The base by alignment: every base at which some glyph lands on a code,
// scored by the pairs of units that the messages hold, each pair counted
// once with its count.
#include "codes.h"

#include <algorithm>
#include <map>

namespace {

// What a code used by the messages costs where its glyph lies outside the
// font. And a known
// character that the glyph reads otherwise, or as it.
constexpr int NoGlyph = -254;
constexpr int KnownWrong = -400;
constexpr int KnownRight = 400;

// A blank glyph within the font is the space, which games' messages use often.
constexpr char32_t Space = 0x3000;

char32_t readingAt(const std::vector<std::vector<Reading>> &glyphs, long glyph)
{
    if (glyph < 0 || glyph >= static_cast<long>(glyphs.size()))
        return 0;
    const std::vector<Reading> &r = glyphs[static_cast<std::size_t>(glyph)];
    return r.empty() ? Space : r[0].character;
}

bool readsAs(const std::vector<std::vector<Reading>> &glyphs, long glyph, char32_t c)
{
    if (glyph < 0 || glyph >= static_cast<long>(glyphs.size()))
        return false;
    const std::vector<Reading> &r = glyphs[static_cast<std::size_t>(glyph)];
    return std::any_of(r.begin(), r.end(), [c](const Reading &x) { return x.character == c; });
}

} // namespace

BaseChoice chooseBase(const std::vector<std::vector<Reading>> &glyphs, const std::vector<unsigned> &units,
                      const char32_t (&known)[256], const PairScore &score)
{
    std::map<std::pair<unsigned, unsigned>, std::int64_t> pairs;
    std::int64_t uses[257] = {};
    BaseChoice choice;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const unsigned u = std::min(units[i], MessageEdge);
        ++uses[u];
        choice.characters += u < MessageEdge ? 1U : 0U;
        if (i + 1 < units.size() && (u < MessageEdge || units[i + 1] < MessageEdge))
            ++pairs[{u, std::min(units[i + 1], MessageEdge)}];
    }
    // The pairs in a row, and each unit's character at a base in a table:
    // every base goes over all of them.
    const std::vector<std::pair<std::pair<unsigned, unsigned>, std::int64_t>> pairList(pairs.begin(),
                                                                                       pairs.end());
    const long count = static_cast<long>(glyphs.size());
    std::vector<std::pair<std::int64_t, long>> scored;
    char32_t chars[MessageEdge + 1] = {};
    for (long base = 1 - count; base <= 255; ++base) {
        for (unsigned u = 0; u < MessageEdge; ++u)
            chars[u] = readingAt(glyphs, static_cast<long>(u) - base);
        const auto charOf = [&](unsigned u) { return chars[u]; };
        std::int64_t s = 0;
        for (const auto &[pair, n] : pairList)
            s += n * score(charOf(pair.first), charOf(pair.second));
        for (unsigned c = 0; c < 256; ++c) {
            if (uses[c] > 0 && charOf(c) == 0)
                s += uses[c] * NoGlyph;
            if (known[c] != 0)
                s += readsAs(glyphs, static_cast<long>(c) - base, known[c]) ? KnownRight : KnownWrong;
        }
        scored.push_back({s, base});
    }
    if (scored.empty())
        return choice;
    // Ties go to the lower base, the first scored.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto &x, const auto &y) { return x.first > y.first; });
    choice.base = static_cast<int>(scored[0].second);
    choice.next = scored.size() > 1 ? static_cast<int>(scored[1].second) : choice.base;
    const std::int64_t best = scored[0].first, second = scored.size() > 1 ? scored[1].first : best;
    choice.margin = best - second;
    choice.score = best;
    choice.told = choice.characters > 0 ||
                  std::any_of(std::begin(known), std::end(known), [](char32_t c) { return c != 0; });
    return choice;
}
