// How a console's games store a font's glyphs: bits a pixel, cell size, and
// how tiles of 8 x 8 make a larger glyph. Knows no files and says nothing.
#ifndef KELDORAX_FONT_FORMATS_H
#define KELDORAX_FONT_FORMATS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "glyph_reader.h"

// Rows: 1 bit a pixel, a glyph's rows one after another (8 or 16 bits a
// row). Tiles: planar 8 x 8 tiles, a glyph of one, of two (top, bottom)
// or of four (top left, top right, bottom left, bottom right), one tile
// after another or as a sheet 16 tiles wide lays them.
enum class Layout { Rows, Tiles, Sheet };

struct FontFormat {
    int bits = 1; // a pixel: 1, 2 or 4
    int width = 8;
    int height = 8;
    Layout layout = Layout::Rows;
};

bool operator==(const FontFormat &a, const FontFormat &b);

// Every format the locator tries, in the order it names them.
const std::vector<FontFormat> &fontFormats();

// "1bpp-12x12", "2bpp-8x8", "4bpp-16x16", "4bpp-16x16-sheet".
std::string formatName(const FontFormat &f);
// The format of that name; false where none has it.
bool formatNamed(const std::string &name, FontFormat &f);

// The bytes of one tile of the format: 8, 16 or 32 (a 1-bit glyph is one "tile").
std::size_t tileBytes(const FontFormat &f);
// The bytes a glyph takes in a run of glyphs one after another.
std::size_t glyphBytes(const FontFormat &f);
// Where glyph i starts, from the font's start.
std::size_t glyphOffset(const FontFormat &f, std::size_t i);
// The bytes from a glyph's start to the end of its last tile.
std::size_t glyphSpan(const FontFormat &f);

// A glyph's colours, width * height, row by row: 0 to 2^bits - 1.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> colour;
};

// The pixels of the glyph whose first byte is at; false where its bytes
// reach past size.
bool glyphPixels(const std::uint8_t *data, std::size_t size, std::size_t at, const FontFormat &f,
                 Pixels &out);

// The place of pixel (x, y) in a grid of that width, row by row.
inline std::size_t cellAt(int x, int y, int width)
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

// The glyph's ink: the pixels of colour ink; of any colour but 0 where ink is below 0.
Bitmap inkOf(const Pixels &p, int ink);

#endif
