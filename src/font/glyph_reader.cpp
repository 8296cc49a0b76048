// Each reference glyph's shape is made once, on the first reading. A glyph's
// coarse image and the ways its edges run are compared with every
// reference's, the best of those at the middle resolution, and the best of
// those with the fine images; the score is the fine correlation less a
// weight of how differently the ink lies in its frame.
#include "glyph_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

#include "glyph_refs.h"
#include "glyph_shape.h"
#include "lookalikes.h"

namespace {

// Chosen on efont's glyphs read against Unifont's references; measured on
// the reverse and on drawn variants (see the unit tests).
constexpr float BoxWeight = 0.3f;
constexpr std::size_t Redrawn = 8; // compared bold and shadowed too

// How a glyph is read, by its size.
struct Passes {
    std::size_t coarse;     // candidates kept by the coarse pass
    std::size_t candidates; // kept by the middle pass
    // How much the coarse and middle passes weigh the ways that edges run,
    // against the ink's 1.
    float directionShare;
    // Kanji candidates are scored in the fine pass by the ways their edges
    // run too, which strokes keep between fonts better than their width:
    // this much against the ink's 1.
    float directionWeight;
    // Whether a font's other drawings of its characters are read by too.
    bool otherDrawings;
    // Among kana that differ by a mark alone, how much more their top right
    // corners count, and whether those are compared alone (else within the
    // whole glyph's standard).
    float markWeight;
    bool cornerAlone;
};

// Chosen on efont's glyphs of 16 and 12 pixels read by Unifont: there the
// ways the edges run kept the right character in the coarse and middle
// passes where the ink alone lost one kanji in eight, and with them 96 and
// 12 candidates keep as many right as 256 and 24 did; of 0.25, 0.5, 1 and 2,
// 1 in the fine pass made most kanji right, as often right when sure. In a
// glyph of 8 pixels a stroke is a pixel and the ways a guess: with them
// efont's kana and kanji at 8 read two points better but its digits worse
// and its sure readings less often right, so a small glyph is read as
// before, by the ink alone, the fine pass's weight at 0.25. Unifont's
// second drawings of the kanji made efont's kanji of 12 to 16 pixels read
// right 4 to 9 points more often, bold and shadowed too; in a glyph of 8
// pixels, where a kanji's strokes merge, they made fewer of its sure
// readings right (94 % against 97 %), so small glyphs are read without them.
// The corners compared alone, of weights 0.1, 0.2 and 0.4, 0.2 made most of
// efont's kana right (eight glyphs more over the cases of 12 to 16 pixels;
// its kana of 16 taken for the other of a pair that a mark or a size tells
// apart 7.9 % of the time, not 9.1 %); in glyphs of 8 pixels it changed
// nothing on efont, so those keep the corner within the glyph at weight 1.
constexpr Passes LargeGlyph{96, 12, 1.0f, 1.0f, true, 0.2f, true};
constexpr Passes SmallGlyph{256, 24, 0.0f, 0.25f, false, 1.0f, false};
constexpr int SmallSide = 10; // a glyph's ink fewer pixels across and down than this: small

const Passes &passesFor(const Plane &ink)
{
    return std::max(ink.width, ink.height) < SmallSide ? SmallGlyph : LargeGlyph;
}
constexpr double SureLikeness = 0.70;
constexpr double SureMargin = 0.15;
constexpr double SureCloseMargin = 0.18; // kanji, and kana that have a smaller or larger twin

struct Reference {
    std::size_t character; // index into GlyphRefChars
    References font;
    Bitmap glyph;
    Extent ink;
    InkBox box;       // in its cell
    InkBox framedBox; // in its font's frame
    bool other;       // of a font's second drawings
};

// The coarse and middle images side by side, for the passes over them.
using Coarse = CoarseImage;
using Middle = MiddleImage;

struct ReferenceTable {
    std::vector<Reference> refs;
    std::vector<Coarse> coarse;
    std::vector<Middle> middle;
    std::vector<CoarseDirectionImage> coarseWays;
    std::vector<DirectionImage> ways;
    std::unordered_map<char32_t, std::size_t> index;
    std::vector<std::vector<std::size_t>> byCharacter; // each character's references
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

// True where set s is of the font and size of the set before it.
bool sameSize(std::size_t s)
{
    return s > 0 && GlyphRefSets[s].font == GlyphRefSets[s - 1].font &&
           GlyphRefSets[s].height == GlyphRefSets[s - 1].height;
}

const ReferenceTable &table()
{
    static const ReferenceTable t = [] {
        ReferenceTable made;
        for (std::size_t c = 0; c < GlyphRefCount; ++c)
            made.index.emplace(GlyphRefChars[c], c);
        // Room for all at once: the images are most of the table's memory.
        const std::size_t most = GlyphRefCount * GlyphRefSetCount;
        made.refs.reserve(most);
        made.coarse.reserve(most);
        made.middle.reserve(most);
        made.ways.reserve(most);
        made.coarseWays.reserve(most);
        Frame frame;
        for (std::size_t s = 0; s < GlyphRefSetCount; ++s) {
            std::vector<Bitmap> glyphs;
            for (std::size_t c = 0; c < GlyphRefCount; ++c)
                glyphs.push_back(unpack(GlyphRefSets[s], c));
            // A second set of a font's size, its other drawings of a few
            // characters, lies in the frame of the first.
            if (!sameSize(s))
                frame = fontFrame(glyphs);
            for (std::size_t c = 0; c < GlyphRefCount; ++c) {
                Reference r{c, GlyphRefSets[s].font, std::move(glyphs[c]), {}, {}, {}, sameSize(s)};
                Shape shape;
                if (!inkExtent(r.glyph, r.ink) || !shapeOf(r.glyph, Frame{}, shape))
                    continue;
                r.box = shape.box;
                // The box alone: the shape in the frame is the same.
                r.framedBox = inkBoxIn(r.glyph, r.ink, frame);
                made.refs.push_back(std::move(r));
                made.coarse.push_back(shape.coarse);
                made.middle.push_back(shape.middle);
                made.ways.push_back(directionsOf(shape.fine));
                made.coarseWays.push_back(coarseDirectionsOf(made.ways.back()));
            }
        }
        made.byCharacter.resize(GlyphRefCount);
        for (std::size_t i = 0; i < made.refs.size(); ++i)
            made.byCharacter[made.refs[i].character].push_back(i);
        return made;
    }();
    return t;
}

// How differently the glyph's ink and the reference's lie in their frames
// (their cells where the glyph has no frame), weighted.
float placeWeight(const Shape &glyph, const Reference &r)
{
    return BoxWeight * boxDistance(glyph.box, glyph.framed ? r.framedBox : r.box);
}

bool isKanji(char32_t c)
{
    return c >= 0x3400 && c <= 0x9FFF;
}

// The kana written again smaller as small kana (ぁ ァ ゃ ヵ...), large and
// small, which only their size in the frame tells apart.
bool hasSizeTwin(char32_t c)
{
    static const std::u32string twins =
        U"ぁあぃいぅうぇえぉおっつゃやゅゆょよゎわァアィイゥウェエォオッツャヤュユョヨヮワヵカヶケ";
    return twins.find(c) != std::u32string::npos;
}

bool wanted(References font, References refs)
{
    return refs == References::Both || font == refs;
}

bool wanted(const Reference &r, References refs, const Passes &passes)
{
    return wanted(r.font, refs) && (passes.otherDrawings || !r.other);
}

struct Scored {
    float score;
    const Reference *ref;
};

// Scores that keepBest selects among by sorting them, not counting them.
constexpr std::size_t FewScores = 1024;

// The best most of all, best first; ties by the order of the references.
void keepBest(std::vector<Scored> &all, std::size_t most)
{
    const auto better = [](const Scored &a, const Scored &b) {
        return a.score > b.score || (a.score == b.score && a.ref < b.ref);
    };
    if (most < all.size() && all.size() <= FewScores) {
        std::nth_element(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(most), all.end(), better);
        all.resize(most);
    } else if (most < all.size()) {
        // The scores counted in bins that keep their order: those in the
        // bins above the one where the best most end are kept, and the best
        // of that one, by the order itself, make up the rest.
        constexpr int Bins = 4096;
        constexpr float Low = -2.5f, PerUnit = Bins / 4.0f;
        const auto bin = [&](float score) {
            return static_cast<int>(std::clamp((score - Low) * PerUnit, 0.f, static_cast<float>(Bins - 1)));
        };
        std::vector<std::uint32_t> count(Bins);
        for (const Scored &s : all)
            ++count[static_cast<std::size_t>(bin(s.score))];
        int edge = Bins - 1;
        std::size_t above = 0;
        while (above + count[static_cast<std::size_t>(edge)] < most) // most > above: some bin reaches it
            above += count[static_cast<std::size_t>(edge--)];
        std::vector<Scored> kept, onEdge;
        for (const Scored &s : all) {
            const int b = bin(s.score);
            if (b > edge)
                kept.push_back(s);
            else if (b == edge)
                onEdge.push_back(s);
        }
        std::sort(onEdge.begin(), onEdge.end(), better);
        kept.insert(kept.end(), onEdge.begin(), onEdge.begin() + static_cast<std::ptrdiff_t>(most - above));
        all = std::move(kept);
    }
    std::sort(all.begin(), all.end(), better);
}

std::vector<Scored> coarseBest(const Shape &shape, References refs, const Passes &passes)
{
    const ReferenceTable &t = table();
    const float share = passes.directionShare;
    const CoarseDirectionImage ways = coarseDirectionsOf(shape.directions);
    // Each score written in place, field by field: a score built aside and
    // copied in whole stalls on every reference.
    std::vector<Scored> all(t.refs.size());
    std::size_t n = 0;
    for (std::size_t i = 0; i < t.refs.size(); ++i)
        if (wanted(t.refs[i], refs, passes)) {
            Scored &s = all[n++];
            s.ref = &t.refs[i];
            s.score = correlation(shape.coarse, t.coarse[i]) - placeWeight(shape, t.refs[i]);
            if (share > 0)
                s.score += share * correlation(ways, t.coarseWays[i]);
        }
    all.resize(n);
    keepBest(all, passes.coarse);
    for (Scored &s : all) {
        const auto i = static_cast<std::size_t>(s.ref - t.refs.data());
        s.score = correlation(shape.middle, t.middle[i]) - placeWeight(shape, *s.ref);
        if (share > 0)
            s.score += share * correlation(shape.directions, t.ways[i]);
    }
    keepBest(all, passes.candidates);
    return all;
}

// The reference drawn at the glyph's resolution in the glyph's extent,
// plain, bold and shadowed, against the glyph: the best of them. The
// variants only for the best few of the plain ones; a kanji's by the ways
// its edges run too. (A weight of how much
// more or less ink the reference has made no reading better: stroke widths
// vary too much between fonts.)
float drawnLikeness(const Plane &glyph, const Shape &shape, const Reference &r, int boldX, int boldY)
{
    if (glyph.width <= 2 * boldX || glyph.height <= 2 * boldY)
        return -2.f;
    const FineImage drawn = fineOf(drawnAt(r.glyph, r.ink, glyph.width, glyph.height, boldX, boldY));
    if (!isKanji(GlyphRefChars[r.character]))
        return fineLikeness(shape.fine, drawn, 1);
    // The edges' ways only take likeness away: busy noise has edges every
    // way, and must not grow more alike to kanji than it was.
    const float fine = fineLikeness(shape.fine, drawn, 1);
    const float ways = directionLikeness(shape.directions, directionsOf(drawn));
    const float weight = passesFor(glyph).directionWeight;
    return std::min(fine, (fine + weight * ways) / (1 + weight));
}

// The best of plain (its likeness given), bold and shadowed.
float bestDrawnLikeness(const Plane &glyph, const Shape &shape, const Reference &r, float plain)
{
    return std::max({plain, drawnLikeness(glyph, shape, r, 1, 0), drawnLikeness(glyph, shape, r, 1, 1)});
}

float bestDrawnLikeness(const Plane &glyph, const Shape &shape, const Reference &r)
{
    return bestDrawnLikeness(glyph, shape, r, drawnLikeness(glyph, shape, r, 0, 0));
}

void rank(const Plane &glyph, const Shape &shape, std::vector<Scored> &candidates)
{
    for (Scored &s : candidates)
        s.score = drawnLikeness(glyph, shape, *s.ref, 0, 0);
    keepBest(candidates, candidates.size());
    for (std::size_t i = 0; i < std::min(Redrawn, candidates.size()); ++i)
        candidates[i].score = bestDrawnLikeness(glyph, shape, *candidates[i].ref, candidates[i].score);
    for (Scored &s : candidates)
        s.score -= placeWeight(shape, *s.ref);
}

// The references of the characters drawn like the best candidate that are
// not candidates yet, scored too, so that the text can choose among them.
void addLookalikes(const Plane &glyph, const Shape &shape, References refs, const Passes &passes,
                   std::vector<Scored> &candidates)
{
    if (candidates.empty())
        return;
    const ReferenceTable &t = table();
    std::vector<bool> present(GlyphRefCount);
    for (const Scored &s : candidates)
        present[s.ref->character] = true;
    for (const char32_t c : lookalikesOf(GlyphRefChars[candidates.front().ref->character])) {
        const auto at = t.index.find(c);
        if (at == t.index.end() || present[at->second])
            continue;
        for (const std::size_t i : t.byCharacter[at->second]) {
            const Reference &r = t.refs[i];
            if (wanted(r, refs, passes))
                candidates.push_back({bestDrawnLikeness(glyph, shape, r) - placeWeight(shape, r), &r});
        }
    }
}

// Among the kana that differ from the best only by a mark (か が, は ば ぱ),
// the top right corner counts once more (against the best's), so that a
// mark's few pixels weigh more.
void weighMarks(const Plane &glyph, const Shape &shape, const Passes &passes, std::vector<Scored> &candidates)
{
    if (candidates.empty())
        return;
    const char32_t family = unmarked(GlyphRefChars[candidates.front().ref->character]);
    if (unmarked(family + 1) != family)
        return; // no kana with marks
    std::vector<float> corner(candidates.size(), -1);
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (unmarked(GlyphRefChars[candidates[i].ref->character]) == family) {
            const Reference &r = *candidates[i].ref;
            const FineImage drawn = fineOf(drawnAt(r.glyph, r.ink, glyph.width, glyph.height, 0, 0));
            corner[i] =
                passes.cornerAlone ? cornerCorrelation(shape.fine, drawn) : cornerLikeness(shape.fine, drawn);
        }
    for (std::size_t i = 1; i < candidates.size(); ++i)
        if (corner[i] >= 0)
            candidates[i].score += passes.markWeight * (corner[i] - corner[0]);
}

void sortBest(std::vector<Scored> &candidates)
{
    std::sort(candidates.begin(), candidates.end(), [](const Scored &a, const Scored &b) {
        return a.score > b.score || (a.score == b.score && a.ref->character < b.ref->character);
    });
}

// The best most readings, but the characters drawn like the best one in
// place of the last others.
void keepLookalikes(std::vector<Reading> &out, std::size_t most)
{
    if (out.size() <= most)
        return;
    const std::vector<char32_t> &alike = lookalikesOf(out.front().character);
    std::vector<Reading> kept(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(most));
    std::size_t last = most;
    for (std::size_t i = most; i < out.size() && last > 1; ++i)
        if (std::find(alike.begin(), alike.end(), out[i].character) != alike.end()) {
            while (last > 1 && std::find(alike.begin(), alike.end(), kept[last - 1].character) != alike.end())
                --last;
            if (last > 1)
                kept[--last] = out[i];
        }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Reading &a, const Reading &b) { return a.likeness > b.likeness; });
    out = kept;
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
    shape.directions = directionsOf(shape.fine);
    const Plane ink = inkOf(glyph);
    // A glance at a glyph outside any font, as the locator takes, is by the
    // first drawings: more drawings make anything more alike to some.
    Passes passes = passesFor(ink);
    passes.otherDrawings = passes.otherDrawings && shape.framed;
    std::vector<Scored> candidates = coarseBest(shape, refs, passes);
    rank(ink, shape, candidates);
    sortBest(candidates);
    addLookalikes(ink, shape, refs, passes, candidates);
    sortBest(candidates);
    weighMarks(ink, shape, passes, candidates);
    sortBest(candidates);
    std::vector<Reading> out;
    std::vector<bool> taken(GlyphRefCount);
    for (const Scored &s : candidates)
        if (!taken[s.ref->character]) {
            taken[s.ref->character] = true;
            out.push_back(
                {GlyphRefChars[s.ref->character], std::clamp(static_cast<double>(s.score), 0.0, 1.0)});
        }
    keepLookalikes(out, most);
    return out;
}

std::vector<std::uint8_t> readingKey(const Bitmap &glyph, const Frame &frame)
{
    Extent e;
    if (!inkExtent(glyph, e))
        return {};
    std::vector<std::uint8_t> key;
    const auto width = static_cast<std::size_t>(glyph.width);
    for (auto y = static_cast<std::size_t>(e.top); y < static_cast<std::size_t>(e.bottom); ++y)
        for (auto x = static_cast<std::size_t>(e.left); x < static_cast<std::size_t>(e.right); ++x)
            key.push_back(glyph.ink[y * width + x] != 0 ? 1 : 0);
    // The extent's size, and its box as shapeOf measures it, bit for bit.
    const int size[] = {e.right - e.left, e.bottom - e.top};
    const InkBox box = inkBoxIn(glyph, e, frame);
    const float where[] = {box.width, box.height, box.middleX, box.middleY};
    const std::size_t at = key.size();
    key.resize(at + sizeof size + sizeof where);
    std::memcpy(&key[at], size, sizeof size);
    std::memcpy(&key[at + sizeof size], where, sizeof where);
    key.push_back(frame.width > 0 && frame.height > 0 ? 1 : 0);
    return key;
}

bool isSure(const std::vector<Reading> &readings)
{
    if (readings.empty() || readings[0].likeness < SureLikeness ||
        !lookalikesOf(readings[0].character).empty())
        return false;
    const char32_t c = readings[0].character;
    const double margin = isKanji(c) || hasSizeTwin(c) ? SureCloseMargin : SureMargin;
    return readings.size() < 2 || readings[0].likeness - readings[1].likeness >= margin;
}

Frame fontFrame(const std::vector<Bitmap> &glyphs)
{
    std::vector<int> lefts, tops, rights, bottoms;
    for (const Bitmap &g : glyphs) {
        Extent e;
        if (!inkExtent(g, e))
            continue;
        lefts.push_back(e.left);
        tops.push_back(e.top);
        rights.push_back(e.right);
        bottoms.push_back(e.bottom);
    }
    if (lefts.empty())
        return {};
    auto share = [](std::vector<int> &v, std::size_t tenths) {
        std::sort(v.begin(), v.end());
        return v[(v.size() - 1) * tenths / 10];
    };
    const int left = share(lefts, 1), top = share(tops, 1);
    const int right = std::max(share(rights, 9), left + 1), bottom = std::max(share(bottoms, 9), top + 1);
    return {left, top, right - left, bottom - top};
}

std::vector<int> referenceSizes(References font)
{
    std::vector<int> sizes;
    for (std::size_t s = 0; s < GlyphRefSetCount; ++s)
        if (font != References::Both && GlyphRefSets[s].font == font && !sameSize(s))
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
