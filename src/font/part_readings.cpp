// Readings of a run of bytes in parts: the same bytes that one located
// font reads whole, another reads a plane pair, a tile or a cut glyph at a
// time, and its glyphs, read as characters, pass for a font's.
#include "part_readings.h"

#include <algorithm>

#include "font/tile_checks.h"

namespace {

// The bytes a font's run takes.
std::size_t runBytes(const LocatedFont &f)
{
    return f.glyphs == 0 ? 0 : glyphOffset(f.format, f.glyphs - 1) + glyphSpan(f.format);
}

// Of the ink of a sample of the font's glyphs, the share on the cells' top
// and bottom rows, which strokes cross where a reading cuts glyphs apart.
double edgeShare(const std::uint8_t *d, std::size_t size, const LocatedFont &f, std::size_t sample)
{
    std::size_t ink = 0, edge = 0;
    for (std::size_t k = 0; k < sample && k < f.glyphs; ++k) {
        const Bitmap b = glyphOf(d, size, f, f.glyphs > sample ? k * f.glyphs / sample : k);
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                const bool on = b.ink[cellAt(x, y, b.width)] != 0;
                ink += on ? 1U : 0U;
                edge += on && (y == 0 || y == b.height - 1) ? 1U : 0U;
            }
    }
    return ink == 0 ? 0 : static_cast<double>(edge) / static_cast<double>(ink);
}

// Whether nearly all of a run's glyphs with ink are every other one, the
// rest blank: glyphs of two tiles read a tile at a time, where they leave
// one tile blank. Nearly, as the run's ends may reach into other data.
bool everyOtherBlank(const std::uint8_t *d, std::size_t size, const LocatedFont &f)
{
    std::size_t inked[2] = {};
    for (std::size_t i = 0; i < f.glyphs; ++i) {
        const Bitmap b = glyphOf(d, size, f, i);
        inked[i % 2] += b.ink.empty() || blank(b) ? 0U : 1U;
    }
    const std::size_t all = inked[0] + inked[1];
    return all > 0 && std::max(inked[0], inked[1]) * 10 >= all * 9;
}

// Whether nearly all of a run's glyphs with ink, of two or four planar
// tiles, hold it in one and the same tile, the others blank: tiles of a
// font of one tile a glyph read with blank tiles between them, as the
// blank planes 0 and 1 of 4-bit tiles read as 2-bit tiles. A font's glyphs
// do not leave the same tile of their cell blank, all of them. Nearly, as
// the run's ends may reach into other data.
bool oneTileInked(const std::uint8_t *d, std::size_t size, const LocatedFont &f)
{
    const int across = f.format.width / 8, tiles = across * (f.format.height / 8);
    std::size_t inked = 0, byTile[4] = {};
    for (std::size_t i = 0; i < f.glyphs; ++i) {
        const Bitmap b = glyphOf(d, size, f, i);
        if (b.ink.empty() || blank(b))
            continue;
        ++inked;
        int only = -1; // the one tile with ink; -2 for more than one
        for (int t = 0; t < tiles; ++t)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    if (b.ink[cellAt(t % across * 8 + x, t / across * 8 + y, b.width)] != 0 && only != t)
                        only = only == -1 ? t : -2;
        if (only >= 0)
            ++byTile[only];
    }
    const std::size_t most = *std::max_element(byTile, byTile + 4);
    return inked > 0 && most * 10 >= inked * 9;
}

// Whether a run starts on a tile's first byte, as tiles are stored: of
// readings whose start the bytes tell no other way, the likelier.
bool tileAligned(const LocatedFont &f)
{
    return f.offset % tileBytes(f.format) == 0;
}

// Whether two runs share bytes.
bool shareBytes(const LocatedFont &a, const LocatedFont &b)
{
    return a.offset < b.offset + runBytes(b) && b.offset < a.offset + runBytes(a);
}

// Glyphs whose edges tell a reading that cuts glyphs apart.
constexpr std::size_t EdgeSample = 48;

// Which of the runs read bytes that another reads whole as a reading of
// their parts: 2-bit tiles of a 4-bit font whose planes 0 and 1 are blank;
// 4-bit tiles with planes 0 and 1 blank that are 2-bit glyphs read at
// another start; 2-bit tiles of a 4-bit font of whole tiles, its glyphs
// split by planes or twice over; single tiles every other one blank, of a
// font of two tiles to a glyph; glyphs whose ink lies on their top and
// bottom rows twice as much as another reading of tiles of the same bits.
// Each step weighs the runs against those that the steps before it keep.
std::vector<bool> partReadings(const std::uint8_t *d, std::size_t size, const std::vector<LocatedFont> &fonts)
{
    std::vector<bool> part(fonts.size(), false);
    const auto against = [&](const auto &test) {
        const std::vector<bool> kept = part;
        for (std::size_t a = 0; a < fonts.size(); ++a)
            for (std::size_t b = 0; b < fonts.size() && !part[a]; ++b)
                part[a] = !kept[b] && a != b && fonts[a].glyphs > 0 && fonts[b].glyphs > 0 &&
                          shareBytes(fonts[a], fonts[b]) && test(a, b);
    };
    // 4-bit tiles whose planes 0 and 1 are blank read as 2-bit tiles at
    // the same start: of two or four tiles, the glyph in one and the same
    // of them, or of one, every other one blank. The font is the 4-bit one.
    against([&](std::size_t a, std::size_t b) {
        const FontFormat &f = fonts[a].format, &whole = fonts[b].format;
        if (f.bits != 2 || whole.bits != 4)
            return false;
        if (f.layout == Layout::Tiles && f.height == 8)
            return whole.height == 8 && everyOtherBlank(d, size, fonts[a]);
        return glyphBytes(f) == glyphBytes(whole) && oneTileInked(d, size, fonts[a]);
    });
    // Else 4-bit tiles with planes 0 and 1 blank and 2-bit tiles of two or
    // four a glyph read at another start, a tile's planes as planes 2 and 3,
    // are the same pictures where the glyphs leave rows blank above and
    // below. Only where the tiles lie tells them apart: the reading that
    // alone starts on a tile's first byte is the font's, the 2-bit one
    // where neither or both do.
    const auto planesOrTiles = [&](std::size_t four, std::size_t two) {
        const FontFormat &f = fonts[two].format;
        return fonts[four].format.bits == 4 && f.bits == 2 && f.width * f.height > 64 &&
               upperPlanesOnly(d, size, fonts[four].offset, fonts[four].format, fonts[four].glyphs);
    };
    against([&](std::size_t a, std::size_t b) {
        return planesOrTiles(b, a) && tileAligned(fonts[b]) && !tileAligned(fonts[a]);
    });
    against([&](std::size_t a, std::size_t b) { return planesOrTiles(a, b); });
    against([&](std::size_t a, std::size_t b) {
        const FontFormat &f = fonts[a].format;
        const LocatedFont &whole = fonts[b];
        return f.bits == 2 && whole.format.bits == 4 && wholeTiles(d, size, whole.offset, runBytes(whole));
    });
    against([&](std::size_t a, std::size_t b) {
        const FontFormat &f = fonts[a].format, &whole = fonts[b].format;
        return f.bits == whole.bits && f.layout == Layout::Tiles && f.height == 8 && whole.height == 16 &&
               everyOtherBlank(d, size, fonts[a]);
    });
    std::vector<double> edges(fonts.size());
    for (std::size_t a = 0; a < fonts.size(); ++a)
        edges[a] = fonts[a].format.layout == Layout::Rows ? 0 : edgeShare(d, size, fonts[a], EdgeSample);
    against([&](std::size_t a, std::size_t b) {
        const FontFormat &f = fonts[a].format, &whole = fonts[b].format;
        return f.bits == whole.bits && !(f == whole) && f.layout != Layout::Rows &&
               whole.layout != Layout::Rows && edges[b] * 2 < edges[a];
    });
    return part;
}

} // namespace

// The runs less those that read another's bytes in parts.
void dropPartReadings(const std::uint8_t *data, std::size_t size, std::vector<LocatedFont> &fonts)
{
    const std::vector<bool> part = partReadings(data, size, fonts);
    std::size_t kept = 0;
    for (std::size_t a = 0; a < fonts.size(); ++a)
        if (!part[a])
            fonts[kept++] = fonts[a];
    fonts.resize(kept);
}
