// Images as games hold their fonts, for keldor-tbl font's tests: a font
// drawn from the reference glyphs otherwise than they draw it, stored in
// one of the formats among program code, compressed data, pointer tables,
// other tiles and a second, small font of Latin letters, with messages of
// held-out dialogue that use its kana and, now and then, its kanji.
#ifndef KELDORAX_TESTS_FONT_IMAGES_H
#define KELDORAX_TESTS_FONT_IMAGES_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "font/glyph_reader.h"
#include "harness.h"

enum class Tiling { Rows, Linear, Sheet };

struct FontDrawing {
    int bits = 1;
    int width = 8, height = 8;
    Tiling tiling = Tiling::Rows;
    References drawnBy = References::Unifont;
    int size = 16;      // of the reference glyphs drawn from
    int drawn = 7;      // the square they are scaled to
    int dx = 0, dy = 0; // where in the cell
    bool bold = false;
    int ink = 1;          // colour
    int shadow = 0;       // colour of a drop shadow, 0 for none
    bool outline = false; // the shadow's colour all round instead
};

struct FontImage {
    Image image;
    std::map<unsigned, char32_t> truth; // every code whose glyph has ink
    std::uint32_t uses[256] = {};
    std::size_t characters = 0;
};

// The font's bytes: glyph i is code i + base; the glyphs of control codes blank.
Bytes fontBytes(const FontDrawing &d, int base, std::map<unsigned, char32_t> &truth);

// The colours of c's glyph as the drawing draws it, width * height.
std::vector<std::uint8_t> glyphColours(const FontDrawing &d, char32_t c);

// Where glyph i of a font of the drawing starts, from the font's first byte.
std::size_t glyphStart(const FontDrawing &d, std::size_t i);

// A full image: the font at its offset (none where withFont is false), the
// rest as games have it.
FontImage fontImage(const FontDrawing &d, int base, std::uint32_t at, bool withFont = true,
                    std::size_t size = FullImageSize);

#endif
