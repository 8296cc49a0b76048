// A glyph's shape as the reader compares it: its ink scaled, whatever its
// size, to a square of fixed side about its middle, blurred, so that strokes
// of other widths and a pixel's offset still overlap; and where the ink lies
// in the frame that the font draws its characters in, which is what tells a
// small kana from a large one and a voicing mark from a ditto mark.
#ifndef KELDORAX_FONT_GLYPH_SHAPE_H
#define KELDORAX_FONT_GLYPH_SHAPE_H

#include <array>

#include "glyph_reader.h"

constexpr int ShapeSide = 16;
constexpr int CoarseSide = 8;

// Where the ink lies, in shares of the frame: its extent and its middle.
struct InkBox {
    float width = 0;
    float height = 0;
    float middleX = 0;
    float middleY = 0;
};

// Blurred ink less its mean, of length 1, at two resolutions: the coarse one
// to pick candidates among all references fast, the fine one to rank them.
struct Shape {
    std::array<float, ShapeSide * ShapeSide> fine{};
    std::array<float, CoarseSide * CoarseSide> coarse{};
    InkBox box;
};

// The shape of a glyph drawn in frame (the whole cell where frame is empty);
// false where the glyph has no ink.
bool shapeOf(const Bitmap &glyph, const Frame &frame, Shape &out);

// How alike two shapes are: the best correlation of their fine images over
// shifts of a pixel, -1 to 1.
float fineLikeness(const Shape &a, const Shape &b);

// How far apart two shapes lie in their frames: 0 where alike.
float boxDistance(const InkBox &a, const InkBox &b);

#endif
