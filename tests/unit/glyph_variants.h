// Glyphs drawn otherwise than their font draws them, as game fonts do:
// scaled, moved, bold, shadowed, in a smaller square of their cell.
#ifndef KELDORAX_TESTS_GLYPH_VARIANTS_H
#define KELDORAX_TESTS_GLYPH_VARIANTS_H

#include <algorithm>
#include <cstddef>

#include "font/glyph_reader.h"

inline std::size_t pixel(int x, int y, int width)
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

inline bool inkAt(const Bitmap &g, int x, int y)
{
    return x >= 0 && y >= 0 && x < g.width && y < g.height && g.ink[pixel(x, y, g.width)] != 0;
}

// The whole cell scaled to width x height: a pixel is ink where the middle
// of an ink pixel falls on it, so that every stroke stays, a pixel wide,
// as one draws a small font by hand (strokes close together merge).
inline Bitmap scaledTo(const Bitmap &g, int width, int height)
{
    Bitmap out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height))};
    for (int v = 0; v < g.height; ++v)
        for (int u = 0; u < g.width; ++u)
            if (inkAt(g, u, v)) {
                const int x = (2 * u + 1) * width / (2 * g.width), y = (2 * v + 1) * height / (2 * g.height);
                out.ink[pixel(x, y, width)] = 1;
            }
    return out;
}

// What lies in frame of g, in a square about its middle, scaled to side x
// side as scaledTo scales: a font's characters drawn across a smaller cell,
// as a game fits a font to its own, not the cell's margins and descent too.
inline Bitmap frameScaledTo(const Bitmap &g, const Frame &frame, int side)
{
    const int square = std::max(frame.width, frame.height);
    const int left = frame.left - (square - frame.width) / 2, top = frame.top - (square - frame.height) / 2;
    Bitmap cut{square, square, std::vector<std::uint8_t>(static_cast<std::size_t>(square * square))};
    for (int y = 0; y < square; ++y)
        for (int x = 0; x < square; ++x)
            cut.ink[pixel(x, y, square)] = inkAt(g, left + x, top + y) ? 1 : 0;
    return scaledTo(cut, side, side);
}

// g drawn at (dx, dy) of a cell of width x height; what falls outside is lost.
inline Bitmap placed(const Bitmap &g, int width, int height, int dx, int dy)
{
    Bitmap out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height))};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.ink[pixel(x, y, width)] = inkAt(g, x - dx, y - dy) ? 1 : 0;
    return out;
}

// g with itself drawn again at (dx, dy): bold for (1, 0), a drop shadow for (1, 1).
inline Bitmap doubled(const Bitmap &g, int dx, int dy)
{
    Bitmap out = g;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (inkAt(g, x - dx, y - dy))
                out.ink[pixel(x, y, g.width)] = 1;
    return out;
}

#endif
