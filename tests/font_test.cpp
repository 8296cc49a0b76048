// keldor-tbl font on images as games hold their fonts, in each format: the
// font found where it is, its base, and the table it gives, measured
// against the font drawn.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "font_images.h"
#include "harness.h"
#include "texttable/cp932.h"

namespace {

struct FontCase {
    const char *name;
    FontDrawing drawing;
    const char *format; // as the comment names it
    int base;
    std::uint32_t at;
    double kanaFloor, kanjiFloor; // the least share right of the font's kana codes and kanji codes
};

// By the glyphs' drawn size: 8, 12 and 16 pixels.
constexpr double Px8[] = {0.70, 0.35}, Px12[] = {0.85, 0.70}, Px16[] = {0.90, 0.88};

void PrintTo(const FontCase &c, std::ostream *os)
{
    *os << c.name;
}

// Efont's glyphs at 10, 12 and 16, Unifont's at 16, redrawn as games draw them, each held to the floors of
// the size it is drawn at.
const FontCase Cases[] = {
    {"rows8",
     {1, 8, 8, Tiling::Rows, References::Efont, 10, 7, 0, 0, false, 1, 0, false},
     "1bpp-8x8",
     0,
     0x40000,
     Px8[0],
     Px8[1]},
    {"rows12",
     {1, 12, 12, Tiling::Rows, References::Efont, 12, 11, 1, 0, false, 1, 0, false},
     "1bpp-12x12",
     9,
     0x42345,
     Px12[0],
     Px12[1]},
    {"rows16",
     {1, 16, 16, Tiling::Rows, References::Unifont, 16, 12, 2, 2, false, 1, 0, false},
     "1bpp-16x16",
     0,
     0x40001,
     Px12[0],
     Px12[1]},
    {"planar2_shadow",
     {2, 8, 8, Tiling::Linear, References::Efont, 10, 7, 0, 0, false, 3, 1, false},
     "2bpp-8x8",
     0,
     0x40010,
     Px8[0],
     Px8[1]},
    {"planar4_bold",
     {4, 16, 16, Tiling::Linear, References::Efont, 12, 12, 1, 1, true, 5, 0, false},
     "4bpp-16x16",
     0,
     0x40000,
     Px12[0],
     Px12[1]},
    {"planar2_tall_sheet",
     {2, 8, 16, Tiling::Sheet, References::Unifont, 16, 8, 0, 4, false, 1, 0, false},
     "2bpp-8x16-sheet",
     3,
     0x44020,
     Px8[0],
     Px8[1]},
    {"planar4_sheet",
     {4, 16, 16, Tiling::Sheet, References::Efont, 12, 12, 2, 2, false, 7, 2, true},
     "4bpp-16x16-sheet",
     0,
     0x40000,
     Px12[0],
     Px12[1]},
    {"rows16_efont",
     {1, 16, 16, Tiling::Rows, References::Efont, 16, 15, 1, 0, false, 1, 0, false},
     "1bpp-16x16",
     0,
     0x60000,
     Px16[0],
     Px16[1]},
    {"planar2_16",
     {2, 16, 16, Tiling::Linear, References::Unifont, 16, 13, 1, 1, false, 2, 0, false},
     "2bpp-16x16",
     0x10,
     0x50000,
     Px12[0],
     Px12[1]},
    {"rows8x16",
     {1, 8, 16, Tiling::Rows, References::Unifont, 16, 8, 0, 3, false, 1, 0, false},
     "1bpp-8x16",
     0,
     0x41000,
     Px8[0],
     Px8[1]},
    {"planar2_tall_shadow",
     {2, 8, 16, Tiling::Linear, References::Efont, 10, 7, 0, 5, false, 2, 3, false},
     "2bpp-8x16",
     0,
     0x46000,
     Px8[0],
     Px8[1]},
    {"planar2_sheet_outline",
     {2, 16, 16, Tiling::Sheet, References::Efont, 16, 12, 2, 2, false, 1, 3, true},
     "2bpp-16x16-sheet",
     0,
     0x48000,
     Px12[0],
     Px12[1]},
    {"planar4_8_shadow",
     {4, 8, 8, Tiling::Linear, References::Unifont, 16, 7, 0, 0, false, 9, 4, false},
     "4bpp-8x8",
     0,
     0x43210,
     Px8[0],
     Px8[1]},
    {"planar4_tall",
     {4, 8, 16, Tiling::Linear, References::Efont, 12, 8, 0, 4, false, 15, 0, false},
     "4bpp-8x16",
     5,
     0x52000,
     Px8[0],
     Px8[1]},
    {"planar4_tall_sheet",
     {4, 8, 16, Tiling::Sheet, References::Unifont, 16, 7, 0, 4, false, 3, 9, false},
     "4bpp-8x16-sheet",
     0,
     0x40000,
     Px8[0],
     Px8[1]},
    {"planar4_tall_bottom",
     {4, 8, 16, Tiling::Linear, References::Efont, 10, 7, 0, 8, false, 5, 0, false},
     "4bpp-8x16",
     0,
     0x52000,
     Px8[0],
     Px8[1]},
    {"planar2_sheet_full",
     {2, 16, 16, Tiling::Sheet, References::Unifont, 16, 13, 1, 1, false, 1, 3, false},
     "2bpp-16x16-sheet",
     0,
     0x48000,
     Px12[0],
     Px12[1]},
    {"planar2_sheet_full_outline",
     {2, 16, 16, Tiling::Sheet, References::Unifont, 16, 14, 1, 1, false, 1, 3, true},
     "2bpp-16x16-sheet",
     0,
     0x48000,
     Px12[0],
     Px12[1]},
    // Sheets of 16 x 16 whose first row of eight glyphs, the control
    // codes', is blank, in a colour of every plane: read a tile at a time
    // from the next row down, they were taken for 8 x 16 tiles one after
    // another.
    {"planar2_sheet_bold",
     {2, 16, 16, Tiling::Sheet, References::Efont, 12, 12, 1, 1, true, 3, 0, false},
     "2bpp-16x16-sheet",
     0,
     0x4C000,
     Px12[0],
     Px12[1]},
    {"planar4_sheet_white",
     {4, 16, 16, Tiling::Sheet, References::Unifont, 16, 12, 1, 1, false, 15, 0, false},
     "4bpp-16x16-sheet",
     0,
     0x40000,
     Px12[0],
     Px12[1]},
    // 4-bit fonts in colours 4, 8 and 12 alone, planes 0 and 1 blank: their
    // bytes read as 2-bit tiles too, a blank one before each glyph's.
    {"planar4_8_upper",
     {4, 8, 8, Tiling::Linear, References::Efont, 10, 7, 0, 0, false, 12, 4, false},
     "4bpp-8x8",
     0,
     0x40000,
     Px8[0],
     Px8[1]},
    {"planar4_8_upper_plain",
     {4, 8, 8, Tiling::Linear, References::Unifont, 16, 7, 0, 0, false, 8, 0, false},
     "4bpp-8x8",
     9,
     0x41000,
     Px8[0],
     Px8[1]},
    {"planar4_16_upper",
     {4, 16, 16, Tiling::Linear, References::Efont, 12, 12, 1, 1, false, 8, 0, false},
     "4bpp-16x16",
     0,
     0x40000,
     Px12[0],
     Px12[1]},
    {"planar4_tall_sheet_upper",
     {4, 8, 16, Tiling::Sheet, References::Unifont, 16, 7, 0, 4, false, 8, 4, false},
     "4bpp-8x16-sheet",
     0,
     0x40000,
     Px8[0],
     Px8[1]},
};

enum Kind { Kana, Kanji, Other, Kinds };

Kind kindOf(char32_t c)
{
    if ((c >= 0x3041 && c <= 0x3093) || (c >= 0x30A1 && c <= 0x30F6))
        return Kana;
    if (c >= 0x4E00 && c <= 0x9FFF)
        return Kanji;
    return Other;
}

struct Table {
    std::map<unsigned, char32_t> entries;
    std::map<unsigned, bool> unsure;
    std::string fontLine;
    std::string baseLine;
};

unsigned hexValue(const std::string &s)
{
    return static_cast<unsigned>(std::stoul(s, nullptr, 16));
}

Table parse(const Bytes &out)
{
    Table t;
    std::istringstream in(out);
    std::string line;
    bool listed[256] = {};
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') // Windows' line ends
            line.pop_back();
        if (line.rfind("# font at ", 0) == 0)
            t.fontLine = line;
        if (line.rfind("# base ", 0) == 0)
            t.baseLine = line;
        const std::string marker = "# unsure, check these first: ";
        if (line.rfind(marker, 0) == 0) {
            // "0A, 0C-0F"
            std::istringstream items(line.substr(marker.size()));
            std::string item;
            while (std::getline(items, item, ',')) {
                item.erase(0, item.find_first_not_of(' '));
                const unsigned first = hexValue(item.substr(0, 2));
                const unsigned last = item.size() > 2 ? hexValue(item.substr(3, 2)) : first;
                for (unsigned code = first; code <= last; ++code)
                    listed[code] = true;
            }
        }
        if (line.size() < 4 || line[2] != '=')
            continue;
        const unsigned code = hexValue(line.substr(0, 2));
        std::size_t i = 3;
        char32_t c = 0;
        nextUtf8(line, i, c);
        t.entries[code] = c;
        t.unsure[code] = listed[code];
    }
    return t;
}

class FontTest : public ToolTest, public ::testing::WithParamInterface<FontCase> {
  protected:
    // The table of the case's image, its font's format and code 09's glyph's place checked.
    Table foundTable(const FontCase &c, const FontImage &f) const;
};

// Where the comments put code 09's glyph: the font's offset and its base.
std::size_t placeOf(const Table &t, const FontDrawing &d, unsigned code)
{
    const std::size_t at = std::stoul(t.fontLine.substr(std::string("# font at ").size()), nullptr, 16);
    const std::string base = t.baseLine.substr(std::string("# base ").size(), 3);
    const long b = base[0] == '-' ? -static_cast<long>(hexValue(base.substr(1, 2)))
                                  : static_cast<long>(hexValue(base.substr(0, 2)));
    return at + glyphStart(d, static_cast<std::size_t>(static_cast<long>(code) - b));
}

Table FontTest::foundTable(const FontCase &c, const FontImage &f) const
{
    writeFile("rom.smc", f.image.data);
    const Result r = runTbl({"font", "rom.smc"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Table t = parse(r.out);
    if (t.fontLine.empty() || t.baseLine.empty()) {
        ADD_FAILURE() << r.out;
        return t;
    }
    EXPECT_NE(t.fontLine.find(std::string(": ") + c.format + ","), std::string::npos) << t.fontLine;
    // Where the glyphs leave blank rows above and below, a start a row off
    // reads the same glyphs: that is no fault, but a glyph off is.
    const long place = static_cast<long>(placeOf(t, c.drawing, 0x09));
    const long truth =
        static_cast<long>(c.at + glyphStart(c.drawing, static_cast<std::size_t>(0x09 - c.base)));
    EXPECT_LE(std::labs(place - truth), 2) << t.fontLine << "\n" << t.baseLine;
    return t;
}

TEST_P(FontTest, FoundAndRead)
{
    const FontCase &c = GetParam();
    const FontImage f = fontImage(c.drawing, c.base, c.at);
    const Table t = foundTable(c, f);
    if (t.fontLine.empty() || t.baseLine.empty())
        return;
    std::size_t right[Kinds] = {}, total[Kinds] = {}, sure = 0, sureRight = 0, usesRight = 0;
    for (const auto &[code, ch] : f.truth) {
        const auto e = t.entries.find(code);
        const bool ok = e != t.entries.end() && e->second == ch;
        ++total[kindOf(ch)];
        right[kindOf(ch)] += ok ? 1U : 0U;
        usesRight += ok ? f.uses[code] : 0U;
    }
    for (const auto &[code, ch] : t.entries)
        if (!t.unsure.at(code)) {
            ++sure;
            sureRight += f.truth.count(code) == 1 && f.truth.at(code) == ch ? 1U : 0U;
        }
    const double text = static_cast<double>(usesRight) / static_cast<double>(f.characters);
    const double kana = static_cast<double>(right[Kana]) / static_cast<double>(total[Kana]);
    const double kanji = static_cast<double>(right[Kanji]) / static_cast<double>(total[Kanji]);
    const double other = static_cast<double>(right[Other]) / static_cast<double>(total[Other]);
    const double sureShare = sure == 0 ? 1 : static_cast<double>(sureRight) / static_cast<double>(sure);
    std::printf("%s: text %.3f kana %.3f kanji %.3f other %.3f sure %.3f of %zu\n", c.name, text, kana, kanji,
                other, sureShare, sure);
    EXPECT_GE(text, 0.96);
    EXPECT_GE(sureShare, 0.98);
    EXPECT_GE(kana, c.kanaFloor);
    EXPECT_GE(kanji, c.kanjiFloor);
}

INSTANTIATE_TEST_SUITE_P(Formats, FontTest, ::testing::ValuesIn(Cases), CaseName());

// Fonts whose bytes read as fonts in other formats too, a 4-bit tile as two
// 2-bit ones, a glyph of two tiles as two of one: found in their own format
// and place. Bold at 8 pixels, their kanji read below the floors of that
// size, which the cases above hold the reading to.
const FontCase Parts[] = {
    {"planar4_tall_sheet_bold",
     {4, 8, 16, Tiling::Sheet, References::Efont, 10, 7, 0, 4, true, 3, 12, false},
     "4bpp-8x16-sheet",
     0,
     0x44000,
     Px8[0],
     Px8[1]},
    {"planar4_tall_sheet_bold_shadow9",
     {4, 8, 16, Tiling::Sheet, References::Efont, 10, 7, 0, 4, true, 3, 9, false},
     "4bpp-8x16-sheet",
     0,
     0x44000,
     Px8[0],
     Px8[1]},
};

class FontPartsTest : public FontTest {};

TEST_P(FontPartsTest, FoundWhole)
{
    const FontCase &c = GetParam();
    foundTable(c, fontImage(c.drawing, c.base, c.at));
}

INSTANTIATE_TEST_SUITE_P(Formats, FontPartsTest, ::testing::ValuesIn(Parts), CaseName());

const char FormatList[] =
    "1bpp-8x8, 1bpp-8x16, 1bpp-12x12, 1bpp-16x16, 2bpp-8x8, 2bpp-8x16, 2bpp-16x16, "
    "2bpp-8x16-sheet, 2bpp-16x16-sheet, 4bpp-8x8, 4bpp-8x16, 4bpp-16x16, 4bpp-8x16-sheet, "
    "4bpp-16x16-sheet";

// The same image without its font: the other tiles, the Latin font, code
// and compressed data hold nothing that reads as kana.
TEST_F(ToolTest, FontNotFound)
{
    const FontImage f = fontImage(Cases[3].drawing, 0, 0x40000, false);
    writeFile("rom.smc", f.image.data);
    const Result r = runTbl({"font", "rom.smc"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(
        r.err,
        message("keldor-tbl: rom.smc: no font found: every offset outside the messages tried in " +
                std::string(FormatList) +
                ", the likeliest runs read, and none reads as kana; the font may be compressed (--at and "
                "--format name it where it is known)\n"));
}

} // namespace

namespace {

// The glyphs of a page's data, code by code: each "{...}" or "null".
std::vector<Bytes> pageGlyphs(const Bytes &page)
{
    std::vector<Bytes> out;
    std::size_t at = page.find("\"glyphs\":[");
    if (at == Bytes::npos)
        return out;
    at += 10;
    while (at < page.size() && page[at] != ']') {
        const std::size_t end = page[at] == '{' ? page.find('}', at) + 1 : at + 4;
        out.push_back(page.substr(at, end - at));
        at = page[end] == ',' ? end + 1 : end;
    }
    return out;
}

// The page shows each code's glyph beside its entry where the image holds a
// font, as font ties glyphs to codes; none where it holds none.
TEST_F(ToolTest, ViewShowsTheFontsGlyphs)
{
    const FontCase &c = Cases[1];
    const FontImage f = fontImage(c.drawing, c.base, c.at);
    writeFile("rom.smc", f.image.data);
    const Result r = runTbl({"view", "-o", "p.html", "rom.smc"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Bytes> glyphs = pageGlyphs(readFile("p.html"));
    ASSERT_EQ(glyphs.size(), 256U);
    for (unsigned code = 0; code < 256; ++code) {
        if (f.truth.count(code) == 0)
            continue;
        std::size_t ink = 0;
        for (std::uint8_t v : glyphColours(c.drawing, f.truth.at(code)))
            ink += v == c.drawing.ink ? 1U : 0U;
        const Bytes &g = glyphs[code];
        const std::size_t dots = g.find("\"ink\":\"");
        ASSERT_NE(dots, Bytes::npos) << std::hex << code << ": " << g;
        EXPECT_EQ(g.substr(0, 15), "{\"w\":12,\"h\":12,") << std::hex << code;
        EXPECT_EQ(static_cast<std::size_t>(std::count(g.begin() + static_cast<long>(dots), g.end(), '1')),
                  ink)
            << std::hex << code << ": " << g;
    }
    EXPECT_EQ(glyphs[0], "null");
    writeFile("none.smc", fontImage(c.drawing, c.base, c.at, false).image.data);
    const Result none = runTbl({"view", "-o", "-", "none.smc"});
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_NE(none.out.find("\"glyphs\":null"), Bytes::npos);
}

// A font at a place of its own, to be named with --at and --format.
FontImage namedImage()
{
    return fontImage(Cases[1].drawing, Cases[1].base, Cases[1].at);
}

// --at and --format name the font; -o writes the table the run writes to
// standard output otherwise, the same each time; -t's entries stand.
TEST_F(ToolTest, FontNamedWrittenAndGiven)
{
    const FontImage f = namedImage();
    writeFile("rom.smc", f.image.data);
    const Result named = runTbl({"font", "--at", "0x042345", "--format", "1bpp-12x12", "rom.smc"});
    ASSERT_EQ(named.status, 0) << named.err;
    const Table t = parse(named.out);
    EXPECT_EQ(t.fontLine.substr(0, 38), "# font at 0x042345: 1bpp-12x12, ink co");
    EXPECT_EQ(t.baseLine.substr(0, 10), "# base 09 ");
    const Result past = runTbl({"font", "--at", "0x9999999", "rom.smc"});
    EXPECT_EQ(past.status, 1);
    EXPECT_EQ(past.out, "");
    EXPECT_EQ(
        past.err,
        message("keldor-tbl: rom.smc: no glyph of any format at 0x09999999: the image ends before one\n"));
    const Result located = runTbl({"font", "-o", "out.txt", "rom.smc"});
    ASSERT_EQ(located.status, 0) << located.err;
    EXPECT_EQ(located.out, "");
    const Result again = runTbl({"font", "rom.smc"});
    // The file has the table's own line ends; standard output, the platform's.
    EXPECT_EQ(native(readFile("out.txt")), again.out);
    // A fact on a code whose glyph reads otherwise, and on a control code, which is no text.
    writeFile("facts.txt", "13=\xE6\x98\x9F\n");
    const Result given = runTbl({"font", "-t", "facts.txt", "rom.smc"});
    ASSERT_EQ(given.status, 0) << given.err;
    const Table g = parse(given.out);
    EXPECT_EQ(g.entries.at(0x13), U'\u661F');
    EXPECT_FALSE(g.unsure.at(0x13));
    EXPECT_NE(given.out.find(native("# keldor-tbl font rom.smc, text table facts.txt\n")), std::string::npos)
        << given.out.substr(0, 200);
}

} // namespace

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

namespace {

// The sheet: a cell a code in 16 by 16, each glyph's ink drawn black at
// twice its size or more, a red frame round each unsure entry's cell and
// round no other.
TEST_F(ToolTest, FontSheet)
{
    const FontCase &c = Cases[3];
    const FontImage f = fontImage(c.drawing, c.base, c.at);
    writeFile("rom.smc", f.image.data);
    const Result r = runTbl({"font", "--sheet", "font.png", "rom.smc"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Table t = parse(r.out);
    const Bytes png = readFile("font.png");
    int w = 0, h = 0, n = 0;
    unsigned char *px = stbi_load_from_memory(reinterpret_cast<const unsigned char *>(png.data()),
                                              static_cast<int>(png.size()), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    ASSERT_EQ((w - 1) % 16, 0);
    ASSERT_EQ((h - 1) % 16, 0);
    const int cw = (w - 1) / 16, ch = (h - 1) / 16;
    for (unsigned code = 0; code < 256; ++code) {
        std::size_t black = 0, red = 0;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                const std::size_t row =
                    code / 16 * static_cast<std::size_t>(ch) + static_cast<std::size_t>(y);
                const std::size_t column =
                    code % 16 * static_cast<std::size_t>(cw) + static_cast<std::size_t>(x);
                const unsigned char *p = px + 3 * (row * static_cast<std::size_t>(w) + column);
                black += p[0] == 0 && p[1] == 0 && p[2] == 0 ? 1U : 0U;
                red += p[0] > 200 && p[1] < 50 && p[2] < 50 ? 1U : 0U;
            }
        const bool unsure = t.unsure.count(code) == 1 && t.unsure.at(code);
        EXPECT_EQ(red > 0, unsure) << std::hex << code;
        // The ink's pixels, the shadow's not, each a square of 2 x 2 or more.
        std::size_t ink = 0;
        if (f.truth.count(code) == 1)
            for (std::uint8_t v : glyphColours(c.drawing, f.truth.at(code)))
                ink += v == c.drawing.ink ? 1U : 0U;
        const std::size_t scale =
            ink == 0 ? 0
                     : static_cast<std::size_t>(
                           std::lround(std::sqrt(static_cast<double>(black) / static_cast<double>(ink))));
        EXPECT_EQ(black, ink * scale * scale) << std::hex << code;
        EXPECT_TRUE(ink == 0 || scale >= 2) << std::hex << code;
    }
    stbi_image_free(px);
}

} // namespace

namespace {

// The Windows build finds the same font and writes the same table, sheet too.
TEST_F(ToolTest, FontSameOnEveryPlatform)
{
    if (!hasPeerTbl())
        GTEST_SKIP() << "no other build to compare with (--peer-tbl=)";
    const FontCase &c = Cases[5];
    writeFile("rom.smc", fontImage(c.drawing, c.base, c.at).image.data);
    const Result here = runTbl({"font", "--sheet", "here.png", "rom.smc"});
    const Result peer = runPeerTbl({"font", "--sheet", "peer.png", "rom.smc"});
    EXPECT_EQ(here.status, 0) << here.err;
    EXPECT_EQ(here.out, native(peer.out));
    EXPECT_EQ(here.err, message(peer.err));
    EXPECT_EQ(readFile("here.png"), readFile("peer.png"));
}

} // namespace
