// The font reader, judged on glyphs it never saw: efont's read against
// Unifont's references alone and Unifont's against efont's, as their fonts
// draw them and as game fonts redraw them (smaller, bold, moved, shadowed,
// in part of their cell).
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "font/glyph_reader.h"
#include "font/glyph_refs.h"
#include "font/lookalikes.h"
#include "texttable/cp932.h"
#include "unit/glyph_variants.h"

namespace {

enum Kind { Kana, Kanji, Digits, Punctuation, Kinds };
const char *const KindNames[Kinds] = {"kana", "kanji", "digits", "punctuation"};

// Latin letters are counted with the punctuation: what is neither kana nor kanji nor a digit.
Kind kindOf(char32_t c)
{
    if ((c >= 0x3041 && c <= 0x3093) || (c >= 0x30A1 && c <= 0x30F6))
        return Kana;
    if (c >= 0x4E00 && c <= 0x9FFF)
        return Kanji;
    if (c >= 0xFF10 && c <= 0xFF19)
        return Digits;
    return Punctuation;
}

using Redraw = std::function<Bitmap(const Bitmap &)>;

struct Case {
    const char *name;
    References drawnBy;
    int size;      // of the drawing font's glyphs
    int cell;      // of the glyphs read
    int drawn;     // the square of the cell that the glyph is scaled to, from its top left
    Redraw redraw; // how a game draws it otherwise, or nothing
    References readBy;
    double floor[Kinds];    // the least share right of each kind
    double sureFloor;       // the least share right of the sure readings
    bool fromFrame = false; // the drawing font's frame scaled to drawn, not its whole cell
};

struct Shares {
    double right[Kinds] = {};
    double alike[Kinds] = {}; // right, or the best a character drawn like the right one, which is offered too
    double sureRight = 0;     // of the sure readings, the share right
    int sure = 0;
};

// Where the drawing font's glyphs lie in their cells.
Frame drawingFrame(const Case &c)
{
    std::vector<Bitmap> glyphs;
    for (std::size_t i = 0; i < GlyphRefCount; ++i)
        glyphs.push_back(referenceGlyph(GlyphRefChars[i], c.drawnBy, c.size));
    return fontFrame(glyphs);
}

// Every kana, digit and symbol, every third kanji, drawn as the case says.
std::vector<std::pair<char32_t, Bitmap>> drawn(const Case &c)
{
    std::vector<std::pair<char32_t, Bitmap>> out;
    const Frame frame = c.fromFrame ? drawingFrame(c) : Frame{};
    for (std::size_t i = 0; i < GlyphRefCount; ++i) {
        const char32_t ch = GlyphRefChars[i];
        if (kindOf(ch) == Kanji && i % 3 != 0)
            continue;
        Bitmap g = referenceGlyph(ch, c.drawnBy, c.size);
        if (g.width == 0)
            continue;
        if (c.fromFrame)
            g = placed(frameScaledTo(g, frame, c.drawn), c.cell, c.cell, 0, 0);
        else if (c.drawn != c.size || c.cell != c.size)
            g = placed(scaledTo(g, c.drawn, c.drawn), c.cell, c.cell, 0, 0);
        if (c.redraw)
            g = c.redraw(g);
        out.emplace_back(ch, g);
    }
    return out;
}

// The best reading is drawn like ch, and ch is among the readings.
bool offeredAlike(const std::vector<Reading> &r, char32_t ch)
{
    const std::vector<char32_t> &alike = lookalikesOf(r[0].character);
    return std::find(alike.begin(), alike.end(), ch) != alike.end() &&
           std::any_of(r.begin(), r.end(), [ch](const Reading &x) { return x.character == ch; });
}

// Read with the font's frame, as the font command reads a whole font.
Shares measure(const Case &c)
{
    const auto font = drawn(c);
    std::vector<Bitmap> glyphs;
    glyphs.reserve(font.size());
    for (const auto &f : font)
        glyphs.push_back(f.second);
    const Frame frame = fontFrame(glyphs);
    int right[Kinds] = {}, alikeRight[Kinds] = {}, total[Kinds] = {}, sureRight = 0;
    Shares out;
    for (const auto &[ch, g] : font) {
        const std::vector<Reading> r = readGlyph(g, c.readBy, 5, frame);
        const bool ok = !r.empty() && r[0].character == ch;
        const bool offered = ok || (!r.empty() && offeredAlike(r, ch));
        const Kind kind = kindOf(ch);
        ++total[kind];
        right[kind] += ok ? 1 : 0;
        alikeRight[kind] += offered ? 1 : 0;
        if (isSure(r)) {
            ++out.sure;
            sureRight += ok ? 1 : 0;
        }
    }
    for (int k = 0; k < Kinds; ++k)
        out.right[k] = total[k] == 0 ? 0 : static_cast<double>(right[k]) / total[k];
    for (int k = 0; k < Kinds; ++k)
        out.alike[k] = total[k] == 0 ? 0 : static_cast<double>(alikeRight[k]) / total[k];
    out.sureRight = out.sure == 0 ? 1 : static_cast<double>(sureRight) / out.sure;
    return out;
}

Bitmap bold(const Bitmap &g)
{
    return doubled(g, 1, 0);
}
Bitmap shadowed(const Bitmap &g)
{
    return doubled(g, 1, 1);
}
// Moved a pixel, the first way of right, down, left and up that keeps all its ink.
Bitmap moved(const Bitmap &g)
{
    const int ways[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (const auto &w : ways) {
        Bitmap m = placed(g, g.width, g.height, w[0], w[1]);
        if (std::count(m.ink.begin(), m.ink.end(), 1) == std::count(g.ink.begin(), g.ink.end(), 1))
            return m;
    }
    return g;
}

void check(const Case &c)
{
    const Shares s = measure(c);
    for (int k = 0; k < Kinds; ++k)
        EXPECT_GE(s.right[k], c.floor[k]) << c.name << ": " << KindNames[k];
    EXPECT_GE(s.sureRight, c.sureFloor) << c.name << ": sure readings right";
    EXPECT_GT(s.sure, 0) << c.name << ": no reading sure";
    std::printf("%-34s kana %5.1f %%  kanji %5.1f %%  digits %5.1f %%  punctuation %5.1f %%  sure %d, %.1f "
                "%% right\n",
                c.name, 100 * s.right[Kana], 100 * s.right[Kanji], 100 * s.right[Digits],
                100 * s.right[Punctuation], s.sure, 100 * s.sureRight);
    std::printf(
        "%-34s kana %5.1f %%  kanji %5.1f %%  digits %5.1f %%  punctuation %5.1f %%  (or drawn alike)\n", "",
        100 * s.alike[Kana], 100 * s.alike[Kanji], 100 * s.alike[Digits], 100 * s.alike[Punctuation]);
}

const References U = References::Unifont, E = References::Efont;

// The floors are the figures reached, less a point or two; where the sure
// readings fall short of 98 % right, the figure reached is the floor.
TEST(GlyphAccuracy, OtherFontAsItDraws)
{
    const Case cases[] = {
        {"efont 16 by Unifont", E, 16, 16, 16, nullptr, U, {0.87, 0.92, 0.95, 0.75}, 0.98},
        {"efont 12 by Unifont", E, 12, 12, 12, nullptr, U, {0.85, 0.79, 0.85, 0.63}, 0.98},
        {"efont 10 at 8 by Unifont", E, 10, 8, 8, nullptr, U, {0.25, 0.15, 0.15, 0.40}, 0.96},
        {"Unifont 16 by efont", U, 16, 16, 16, nullptr, E, {0.90, 0.89, 0.95, 0.75}, 0.98},
        {"Unifont at 12 by efont", U, 16, 12, 12, nullptr, E, {0.87, 0.65, 0.65, 0.60}, 0.98},
        {"Unifont at 8 by efont", U, 16, 8, 8, nullptr, E, {0.73, 0.48, 0.75, 0.56}, 0.98},
    };
    for (const Case &c : cases)
        check(c);
}

TEST(GlyphAccuracy, OtherFontRedrawn)
{
    const Case cases[] = {
        {"efont 16 bold by Unifont", E, 16, 16, 16, bold, U, {0.82, 0.86, 0.75, 0.70}, 0.98},
        {"efont 16 moved a pixel by Unifont", E, 16, 16, 16, moved, U, {0.85, 0.92, 0.85, 0.77}, 0.98},
        {"efont 16 shadowed by Unifont", E, 16, 16, 16, shadowed, U, {0.82, 0.77, 0.65, 0.68}, 0.98},
        {"efont 16 in 14 by Unifont", E, 16, 16, 14, nullptr, U, {0.78, 0.85, 0.75, 0.69}, 0.98},
        {"efont 16 in 12 of 16 by Unifont", E, 16, 16, 12, nullptr, U, {0.78, 0.77, 0.45, 0.66}, 0.98},
        {"efont 16 in 7 of 8 by Unifont", E, 16, 8, 7, nullptr, U, {0.50, 0.17, 0.45, 0.40}, 0.97},
        // Efont's characters of 10 pixels lie in 7 to 9 of its cell, above a descent:
        // drawn across 8, as a game's font of 8 draws them.
        {"efont 10's frame at 8 by Unifont", E, 10, 8, 8, nullptr, U, {0.40, 0.28, 0.75, 0.35}, 0.98, true},
        {"Unifont 16 bold by efont", U, 16, 16, 16, bold, E, {0.89, 0.87, 0.95, 0.79}, 0.98},
        {"Unifont at 8 moved a pixel by efont", U, 16, 8, 8, moved, E, {0.74, 0.48, 0.75, 0.58}, 0.98},
        {"Unifont 16 shadowed by efont", U, 16, 16, 16, shadowed, E, {0.85, 0.82, 0.85, 0.74}, 0.98},
        {"Unifont in 7 of 8 by efont", U, 16, 8, 7, nullptr, E, {0.67, 0.28, 0.65, 0.55}, 0.98},
    };
    for (const Case &c : cases)
        check(c);
}

// The kana that differ from another only by their size or their mark.
struct Pair {
    char32_t a, b;
};

std::vector<Pair> sizeAndMarkPairs()
{
    std::vector<Pair> out;
    const std::u32string small = U"ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ";
    const std::u32string large = U"あいうえおつやゆよわアイウエオツヤユヨワカケ";
    for (std::size_t i = 0; i < small.size(); ++i)
        out.push_back({small[i], large[i]});
    const std::u32string plain =
        U"かきくけこさしすせそたちつてとはひふへほカキクケコサシスセソタチツテトハヒフヘホ";
    const std::u32string voiced =
        U"がぎぐげござじずぜぞだぢづでどばびぶべぼガギグゲゴザジズゼゾダヂヅデドバビブベボ";
    const std::u32string half = U"ぱぴぷぺぽパピプペポ";
    for (std::size_t i = 0; i < plain.size(); ++i)
        out.push_back({plain[i], voiced[i]});
    for (std::size_t i = 0; i < half.size(); ++i)
        out.push_back({voiced[15 + i % 5 + (i / 5) * 20], half[i]});
    for (std::size_t i = 0; i < half.size(); ++i)
        out.push_back({plain[15 + i % 5 + (i / 5) * 20], half[i]});
    return out;
}

// Small kana are not read as large ones nor the reverse, and voicing marks
// are neither lost nor taken for each other, but for a few of these pairs.
TEST(GlyphAccuracy, SizeAndMarksKept)
{
    struct Font {
        References drawnBy;
        int size;
        int cell;
        References readBy;
        double mostConfused; // the largest share of the pairs' glyphs read as the other of their pair
    };
    const Font fonts[] = {
        {E, 16, 16, U, 0.085}, {U, 16, 16, E, 0.05}, {E, 12, 12, U, 0.065}, {U, 16, 8, E, 0.07}};
    const std::vector<Pair> pairs = sizeAndMarkPairs();
    for (const Font &f : fonts) {
        std::vector<std::pair<char32_t, Bitmap>> font;
        std::vector<Bitmap> glyphs;
        for (const Pair &p : pairs)
            for (const char32_t c : {p.a, p.b}) {
                const Bitmap g = referenceGlyph(c, f.drawnBy, f.size);
                font.emplace_back(c, f.cell == f.size ? g : scaledTo(g, f.cell, f.cell));
            }
        for (std::size_t i = 0; i < GlyphRefCount; ++i) {
            const Bitmap g = referenceGlyph(GlyphRefChars[i], f.drawnBy, f.size);
            glyphs.push_back(f.cell == f.size ? g : scaledTo(g, f.cell, f.cell));
        }
        const Frame frame = fontFrame(glyphs);
        int confused = 0;
        for (std::size_t i = 0; i < font.size(); ++i) {
            const char32_t other = i % 2 == 0 ? pairs[i / 2].b : pairs[i / 2].a;
            const std::vector<Reading> r = readGlyph(font[i].second, f.readBy, 5, frame);
            confused += !r.empty() && r[0].character == other ? 1 : 0;
        }
        const double share = static_cast<double>(confused) / static_cast<double>(font.size());
        EXPECT_LE(share, f.mostConfused) << f.size << " at " << f.cell;
        std::printf("size and marks, %d at %d: %.1f %% read as the other of their pair\n", f.size, f.cell,
                    100 * share);
    }
}

// A glyph without ink, or whose ink does not fit its size, reads as nothing.
TEST(GlyphReader, BlankGlyphHasNoReading)
{
    const Bitmap blanks[] = {
        {},
        {8, 8, std::vector<std::uint8_t>(64)},
        {16, 16, std::vector<std::uint8_t>(256)},
        {8, 8, std::vector<std::uint8_t>(63, 1)},
        {0, 8, {}},
    };
    for (const Bitmap &b : blanks)
        for (const References refs : {U, E, References::Both})
            EXPECT_TRUE(readGlyph(b, refs, 5).empty()) << b.width << " x " << b.height;
    EXPECT_FALSE(isSure({}));
}

} // namespace
