// The formats' geometry and their decoding.
#include "formats.h"

namespace {

constexpr std::size_t SheetTiles = 16; // a sheet's row of tiles

FontFormat rows(int width, int height)
{
    return {1, width, height, Layout::Rows};
}

// The tile, counted from the glyph's first, of the glyph's tile t (left to right, top to bottom).
std::size_t tileOf(const FontFormat &f, std::size_t t)
{
    const std::size_t across = static_cast<std::size_t>(f.width / 8);
    const std::size_t row = t / across, column = t % across;
    // The glyph's next row of tiles lies a whole sheet row further on: a 16x16 glyph takes tiles
    // 0, 1, 16 and 17.
    if (f.layout == Layout::Sheet)
        return row * SheetTiles + column;
    return t;
}

// The pixels of a planar tile at data, into out at (x0, y0).
void tilePixels(const std::uint8_t *data, int bits, int x0, int y0, Pixels &out)
{
    for (int y = 0; y < 8; ++y) {
        const auto r = 2 * static_cast<std::size_t>(y);
        // Planes 0 and 1 alternate byte by byte through the first 16 bytes, planes 2 and 3 through
        // the next 16. A 2-bit tile ends after 16, so the upper pair is read only for 4 bits.
        const std::uint8_t planes[4] = {data[r], data[r + 1], bits == 4 ? data[16 + r] : std::uint8_t{0},
                                        bits == 4 ? data[17 + r] : std::uint8_t{0}};
        for (int x = 0; x < 8; ++x) {
            unsigned c = 0;
            // Bit 7 is the leftmost pixel, and plane p gives bit p of the colour: 0x80 in planes 0
            // and 1 alone makes the first pixel colour 3.
            for (int p = 0; p < bits; ++p)
                c |= ((planes[p] >> (7 - x)) & 1U) << p;
            out.colour[cellAt(x0 + x, y0 + y, out.width)] = static_cast<std::uint8_t>(c);
        }
    }
}

void rowPixels(const std::uint8_t *data, const FontFormat &f, Pixels &out)
{
    const std::size_t rowBytes = f.width > 8 ? 2 : 1;
    for (int y = 0; y < f.height; ++y) {
        const std::uint8_t *row = data + static_cast<std::size_t>(y) * rowBytes;
        // Two-byte rows come high byte first with the pixels at the top, so a 12-wide row uses
        // bits 15 to 4 and ignores the low four.
        const unsigned bits = rowBytes == 2 ? unsigned{row[0]} << 8 | row[1] : unsigned{row[0]};
        const int top = static_cast<int>(rowBytes * 8) - 1;
        for (int x = 0; x < f.width; ++x)
            out.colour[cellAt(x, y, f.width)] = static_cast<std::uint8_t>((bits >> (top - x)) & 1U);
    }
}

} // namespace

bool operator==(const FontFormat &a, const FontFormat &b)
{
    return a.bits == b.bits && a.width == b.width && a.height == b.height && a.layout == b.layout;
}

const std::vector<FontFormat> &fontFormats()
{
    static const std::vector<FontFormat> formats = [] {
        std::vector<FontFormat> all = {rows(8, 8), rows(8, 16), rows(12, 12), rows(16, 16)};
        for (int bits : {2, 4}) {
            // 8x8 has no sheet form because a one-tile glyph would lie at the same offset in both
            // layouts.
            all.push_back({bits, 8, 8, Layout::Tiles});
            for (Layout layout : {Layout::Tiles, Layout::Sheet}) {
                all.push_back({bits, 8, 16, layout});
                all.push_back({bits, 16, 16, layout});
            }
        }
        return all;
    }();
    return formats;
}

std::string formatName(const FontFormat &f)
{
    // Only the sheet layout needs a suffix: in fontFormats, row formats alone have 1 bit, so names
    // such as 2bpp-8x16 and 2bpp-8x16-sheet stay distinct.
    return std::to_string(f.bits) + "bpp-" + std::to_string(f.width) + "x" + std::to_string(f.height) +
           (f.layout == Layout::Sheet ? "-sheet" : "");
}

bool formatNamed(const std::string &name, FontFormat &f)
{
    for (const FontFormat &known : fontFormats())
        if (formatName(known) == name) {
            f = known;
            return true;
        }
    // An unknown name leaves f as it was.
    return false;
}

std::size_t tileBytes(const FontFormat &f)
{
    // This and glyphBytes call each other, but for opposite layouts, so neither call comes back. A
    // planar tile is 16 bytes at 2 bits and 32 at 4.
    return f.layout == Layout::Rows ? glyphBytes(f) : std::size_t{8} * static_cast<std::size_t>(f.bits);
}

std::size_t glyphBytes(const FontFormat &f)
{
    if (f.layout == Layout::Rows)
        return static_cast<std::size_t>(f.height) * (f.width > 8 ? 2 : 1);
    return tileBytes(f) * static_cast<std::size_t>(f.width / 8 * (f.height / 8));
}

std::size_t glyphOffset(const FontFormat &f, std::size_t i)
{
    if (f.layout != Layout::Sheet)
        return i * glyphBytes(f);
    const std::size_t across = SheetTiles / static_cast<std::size_t>(f.width / 8); // glyphs a sheet row
    const std::size_t tall = static_cast<std::size_t>(f.height / 8);
    // Whole rows of glyphs are skipped first, then the glyphs to the left. For 16x16, eight glyphs
    // fit across, so glyph 9 starts at tile 1 * 16 * 2 + 1 * 2 = 34, byte 544 at 2 bits.
    const std::size_t tile =
        i / across * SheetTiles * tall + i % across * static_cast<std::size_t>(f.width / 8);
    return tile * tileBytes(f);
}

std::size_t glyphSpan(const FontFormat &f)
{
    if (f.layout != Layout::Sheet)
        return glyphBytes(f);
    const std::size_t tiles = static_cast<std::size_t>(f.width / 8) * static_cast<std::size_t>(f.height / 8);
    // The span runs from the first tile to the end of the last, including other glyphs' tiles
    // between: 18 tiles for 16x16, though the glyph owns four. Spans of neighbours overlap, so
    // stepping between glyphs takes glyphOffset.
    return (tileOf(f, tiles - 1) + 1) * tileBytes(f);
}

bool glyphPixels(const std::uint8_t *data, std::size_t size, std::size_t at, const FontFormat &f, Pixels &out)
{
    // Testing at first keeps size - at from wrapping below zero. On failure out is untouched.
    if (at > size || size - at < glyphSpan(f))
        return false;
    // The tile decoder finds its cells by out.width, so the size is set before any pixel is
    // written.
    out.width = f.width;
    out.height = f.height;
    out.colour.assign(cellAt(0, f.height, f.width), 0);
    if (f.layout == Layout::Rows) {
        rowPixels(data + at, f, out);
        return true;
    }
    const int across = f.width / 8;
    // Here t counts tiles within the glyph, and only the source goes through tileOf: tile 3 of a
    // 16x16 sheet glyph is read from sheet tile 17 and drawn at (8, 8).
    for (int t = 0; t < across * (f.height / 8); ++t)
        tilePixels(data + at + tileOf(f, static_cast<std::size_t>(t)) * tileBytes(f), f.bits, t % across * 8,
                   t / across * 8, out);
    return true;
}

Bitmap inkOf(const Pixels &p, int ink)
{
    Bitmap b{p.width, p.height, std::vector<std::uint8_t>(p.colour.size())};
    // A negative ink takes every colour but 0, otherwise just the one equal to it: colours 0, 2, 3
    // become 0, 1, 1 for -1 and 0, 1, 0 for 2.
    for (std::size_t i = 0; i < p.colour.size(); ++i)
        b.ink[i] = ink < 0 ? p.colour[i] != 0 : p.colour[i] == ink;
    return b;
}
