// Each reference glyph's shape is made once, on the first reading. A glyph's
// coarse image is compared with every reference's, and the best of those
// with the fine images; the score is the fine correlation less a weight of
// how differently the ink lies in its frame.
#include "glyph_reader.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "glyph_refs.h"
#include "glyph_shape.h"

namespace {

// Chosen on efont's glyphs read against Unifont's references; measured on
// the reverse and on drawn variants (see the unit tests).
constexpr float BoxWeight = 0.5f;
constexpr std::size_t Candidates = 48; // kept by the coarse pass
constexpr double SureLikeness = 0.90;
constexpr double SureMargin = 0.10;

struct Reference {
    std::size_t character; // index into GlyphRefChars
    References font;
    Shape shape;
};

struct ReferenceTable {
    std::vector<Reference> refs;
    std::unordered_map<char32_t, std::size_t> index;
};

Bitmap unpack(const GlyphRefSet &set, std::size_t i)
{
    Bitmap g{set.width, set.height, {}};
    const std::size_t area = static_cast<std::size_t>(set.width) * static_cast<std::size_t>(set.height);
    g.ink.resize(area);
    const std::size_t first = i * area;
    for (std::size_t k = 0; k < area; ++k) {
        const std::size_t bit = first + k;
        g.ink[k] = static_cast<std::uint8_t>((set.bits[bit / 64] >> (63 - bit % 64)) & 1u);
    }
    return g;
}

const ReferenceTable &table()
{
    static const ReferenceTable t = [] {
        ReferenceTable made;
        for (std::size_t c = 0; c < GlyphRefCount; ++c)
            made.index.emplace(GlyphRefChars[c], c);
        for (std::size_t s = 0; s < GlyphRefSetCount; ++s)
            for (std::size_t c = 0; c < GlyphRefCount; ++c) {
                Reference r{c, GlyphRefSets[s].font, {}};
                if (shapeOf(unpack(GlyphRefSets[s], c), Frame{}, r.shape))
                    made.refs.push_back(r);
            }
        return made;
    }();
    return t;
}

bool wanted(References font, References refs)
{
    return refs == References::Both || font == refs;
}

float coarseLikeness(const Shape &a, const Shape &b)
{
    float sum = 0;
    for (std::size_t k = 0; k < a.coarse.size(); ++k)
        sum += a.coarse[k] * b.coarse[k];
    return sum;
}

struct Scored {
    float score;
    const Reference *ref;
};

std::vector<Scored> coarseBest(const Shape &shape, References refs)
{
    std::vector<Scored> all;
    for (const Reference &r : table().refs)
        if (wanted(r.font, refs))
            all.push_back({coarseLikeness(shape, r.shape) - BoxWeight * boxDistance(shape.box, r.shape.box), &r});
    const std::size_t keep = std::min(Candidates, all.size());
    std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(keep), all.end(),
                      [](const Scored &a, const Scored &b) { return a.score > b.score; });
    all.resize(keep);
    return all;
}

} // namespace

std::vector<Reading> readGlyph(const Bitmap &glyph, References refs, std::size_t most)
{
    return readGlyph(glyph, refs, most, Frame{});
}

std::vector<Reading> readGlyph(const Bitmap &glyph, References refs, std::size_t most, const Frame &frame)
{
    Shape shape;
    if (most == 0 || !shapeOf(glyph, frame, shape))
        return {};
    std::vector<Scored> candidates = coarseBest(shape, refs);
    for (Scored &s : candidates)
        s.score = fineLikeness(shape, s.ref->shape) - BoxWeight * boxDistance(shape.box, s.ref->shape.box);
    std::sort(candidates.begin(), candidates.end(), [](const Scored &a, const Scored &b) {
        return a.score > b.score || (a.score == b.score && a.ref->character < b.ref->character);
    });
    std::vector<Reading> out;
    std::vector<bool> taken(GlyphRefCount);
    for (const Scored &s : candidates) {
        if (taken[s.ref->character])
            continue;
        taken[s.ref->character] = true;
        out.push_back({GlyphRefChars[s.ref->character], std::clamp(static_cast<double>(s.score), 0.0, 1.0)});
        if (out.size() == most)
            break;
    }
    return out;
}

bool isSure(const std::vector<Reading> &readings)
{
    if (readings.empty() || readings[0].likeness < SureLikeness)
        return false;
    return readings.size() < 2 || readings[0].likeness - readings[1].likeness >= SureMargin;
}

std::vector<int> referenceSizes(References font)
{
    std::vector<int> sizes;
    for (std::size_t s = 0; s < GlyphRefSetCount; ++s)
        if (font != References::Both && GlyphRefSets[s].font == font)
            sizes.push_back(GlyphRefSets[s].height);
    std::sort(sizes.rbegin(), sizes.rend());
    return sizes;
}

Bitmap referenceGlyph(char32_t c, References font, int size)
{
    const auto &index = table().index;
    const auto at = index.find(c);
    if (at == index.end() || font == References::Both)
        return {};
    for (std::size_t s = 0; s < GlyphRefSetCount; ++s)
        if (GlyphRefSets[s].font == font && GlyphRefSets[s].height == size) {
            Bitmap g = unpack(GlyphRefSets[s], at->second);
            if (std::find(g.ink.begin(), g.ink.end(), 1) == g.ink.end())
                return {};
            return g;
        }
    return {};
}

Bitmap referenceGlyph(char32_t c, References font)
{
    const std::vector<int> sizes = referenceSizes(font);
    return sizes.empty() ? Bitmap{} : referenceGlyph(c, font, sizes.front());
}
