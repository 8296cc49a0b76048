// Which of the located fonts read another's bytes in parts: glyphs split
// by planes, halves of glyphs, glyphs cut apart. Knows no files and says
// nothing.
#ifndef KELDORAX_FONT_PART_READINGS_H
#define KELDORAX_FONT_PART_READINGS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "locate.h"

// The fonts less those whose bytes another of them reads whole: 2-bit
// tiles of a 4-bit font whose planes 0 and 1 are blank, at its start, each
// glyph in one tile of its cell or every other one blank; of two such
// readings at different starts, the 4-bit one where it alone starts on a
// tile, else the 2-bit one; 2-bit tiles of a 4-bit font of whole tiles;
// single tiles every other one blank of a font of two tiles to a glyph;
// tiles whose glyphs' ink lies on their top and bottom rows twice as much
// as another reading's of the same bits.
void dropPartReadings(const std::uint8_t *data, std::size_t size, std::vector<LocatedFont> &fonts);

#endif
