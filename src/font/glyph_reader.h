// Reading one glyph of a game's font: which characters it looks like, by
// reference glyphs of free fonts built into the tool. Knows no files and
// says nothing.
#ifndef KELDORAX_FONT_GLYPH_READER_H
#define KELDORAX_FONT_GLYPH_READER_H

#include <cstddef>
#include <cstdint>
#include <vector>

// A glyph as ink on a grid: width * height cells, row by row, 1 for ink.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> ink;
};

// Which fonts' references a reading compares with.
enum class References { Unifont, Efont, Both };

// A character that a glyph may be, and how near the glyph is to its
// reference: 0 (nothing alike) to 1 (the same).
struct Reading {
    char32_t character = 0;
    double likeness = 0;
};

// The characters the glyph is likeliest to be, best first, at most most of
// them; none for a blank glyph.
std::vector<Reading> readGlyph(const Bitmap &glyph, References refs, std::size_t most = 5);

// The reference glyph of c in one font (not Both), at its own size; an
// empty Bitmap where that font has none.
Bitmap referenceGlyph(char32_t c, References font);

#endif
