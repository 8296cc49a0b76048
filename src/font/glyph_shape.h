// A glyph's shape as the reader compares it: its ink scaled, whatever its
// size, to a square of fixed side about its middle, blurred, so that strokes
// of other widths and a pixel's offset still overlap; and where the ink lies
// in the frame that the font draws its characters in, which is what tells a
// small kana from a large one and a voicing mark from a ditto mark.
#ifndef KELDORAX_FONT_GLYPH_SHAPE_H
#define KELDORAX_FONT_GLYPH_SHAPE_H

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "glyph_reader.h"

constexpr int ShapeSide = 32;
constexpr int CoarseSide = 8;
constexpr int MiddleSide = 16;

// The images, row by row.
using FineImage = std::array<float, static_cast<std::size_t>(ShapeSide) * ShapeSide>;
using MiddleImage = std::array<float, static_cast<std::size_t>(MiddleSide) * MiddleSide>;
using CoarseImage = std::array<float, static_cast<std::size_t>(CoarseSide) * CoarseSide>;
// How much edge runs each of four ways (across, down and the two diagonals)
// in each block of the fine image, a plane of blocks per way.
constexpr int DirectionWays = 4;
using DirectionImage = std::array<float, static_cast<std::size_t>(DirectionWays) * CoarseSide * CoarseSide>;
// The same in blocks of two by two, for the coarse pass over all references.
constexpr int CoarseDirectionSide = CoarseSide / 2;
using CoarseDirectionImage =
    std::array<float, static_cast<std::size_t>(DirectionWays) * CoarseDirectionSide * CoarseDirectionSide>;

// Where the ink lies, in shares of the frame: its extent and its middle.
struct InkBox {
    float width = 0;
    float height = 0;
    float middleX = 0;
    float middleY = 0;
};

// Blurred ink less its mean, of length 1, at three resolutions: the coarse
// one to pick candidates among all references fast, the middle one to pick
// fewer among those, the fine one to rank them.
struct Shape {
    FineImage fine{};
    MiddleImage middle{};
    CoarseImage coarse{};
    DirectionImage directions{}; // left empty by shapeOf: only a glyph read needs it
    InkBox box;
    bool framed = false; // box measured in a font's frame, not the cell
};

// Ink as shares of each pixel, 0 to 1.
struct Plane {
    int width = 0;
    int height = 0;
    std::vector<float> ink;
};

// The pixels that hold ink: [left, right) x [top, bottom).
struct Extent {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The glyph's ink, false where it has none or its ink does not fit its size.
bool inkExtent(const Bitmap &glyph, Extent &out);

// The glyph's ink within its extent (empty where it has none).
Plane inkOf(const Bitmap &glyph);

// The shape of a glyph drawn in frame (the whole cell where frame is empty);
// false where the glyph has no ink.
bool shapeOf(const Bitmap &glyph, const Frame &frame, Shape &out);

// Where a glyph's ink (its extent) lies in frame, as shapeOf measures it.
InkBox inkBoxIn(const Bitmap &glyph, const Extent &ink, const Frame &frame);

// The ink of a reference's extent as the glyph's resolution would draw it in
// an extent of width x height pixels; where bold, drawn a pixel narrower and
// again a pixel to the right (and, where shadowed, a pixel lower too).
Plane drawnAt(const Bitmap &ref, const Extent &refInk, int width, int height, int boldX, int boldY);

// The fine image of a plane's whole extent, standardised.
FineImage fineOf(const Plane &p);

// The ways a fine image's edges run, standardised: strokes that lie alike
// in two fonts though their widths and ends differ.
DirectionImage directionsOf(const FineImage &fine);

// The dot product of two standardised images: their correlation, -1 to 1.
// In eight lanes, summed at the end, so that the compiler may vectorise it
// with every sum the same.
template <std::size_t N>
float correlation(const std::array<float, N> &a, const std::array<float, N> &b)
{
    float lanes[8] = {};
    for (std::size_t k = 0; k < a.size(); k += 8)
        for (std::size_t j = 0; j < 8; ++j)
            lanes[j] += a[k + j] * b[k + j];
    float sum = 0;
    for (float l : lanes)
        sum += l;
    return sum;
}

// A direction image in blocks of two by two, standardised.
CoarseDirectionImage coarseDirectionsOf(const DirectionImage &directions);

// The correlation of two direction images, -1 to 1.
float directionLikeness(const DirectionImage &a, const DirectionImage &b);

// The correlation of two fine images, best over shifts of up to shift pixels, -1 to 1.
float fineLikeness(const FineImage &a, const FineImage &b, int shift);

// The same over the top right corner alone, where kana carry their voicing
// marks: 0 where alike in nothing, more the more alike.
float cornerLikeness(const FineImage &a, const FineImage &b);

// The correlation of the two corners alone, each less its own mean, best
// over shifts of a pixel: what the rest of the glyph holds counts for
// nothing there, a mark's few pixels for all. 0 where alike in nothing, to 1.
float cornerCorrelation(const FineImage &a, const FineImage &b);

// How far apart two shapes lie in their frames: 0 where alike. Here, so
// that the coarse pass over every reference need not call it.
inline float boxDistance(const InkBox &a, const InkBox &b)
{
    return std::fabs(a.width - b.width) + std::fabs(a.height - b.height) +
           (std::fabs(a.middleX - b.middleX) + std::fabs(a.middleY - b.middleY)) / 2;
}

#endif
