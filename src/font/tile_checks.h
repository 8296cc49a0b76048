// What planar tiles tell of a font's start beyond the strokes of each
// glyph: the strokes across a glyph's seams between its tiles, and the
// planes that a run leaves unused. Knows no files and says nothing.
#ifndef KELDORAX_FONT_TILE_CHECKS_H
#define KELDORAX_FONT_TILE_CHECKS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats.h"

// The ink beside the seams between the glyphs' tiles that strokes carry
// across, as a share of all the ink (pixels not of colour background): a
// glyph's strokes cross its tiles' seams, while a start a tile off puts a
// seam between two glyphs' margins. 0 for glyphs of one tile.
double seamJoin(const std::vector<Pixels> &sample, int background);

// Whether the glyphs of a run of 4-bit tiles, count from offset, leave
// planes 0 and 1 blank in nearly all of those with ink: 2-bit tiles read
// half a tile off, a tile's planes as the next's planes 2 and 3, where
// glyphs of two tiles leave a tile's top rows blank. Nearly, as the run's
// ends may reach into other data.
bool upperPlanesOnly(const std::uint8_t *data, std::size_t size, std::size_t offset, const FontFormat &f,
                     std::size_t count);

// Whether the 4-bit tiles of bytes from offset are whole pictures: in most
// of those with ink in both pairs of planes, one pair's ink lies on or
// beside the other's, as a glyph's shadow or second plane does, and more
// often than beside the next tile's. The same bytes read as 2-bit tiles
// give each glyph's planes as glyphs of their own.
bool wholeTiles(const std::uint8_t *data, std::size_t size, std::size_t offset, std::size_t bytes);

#endif
