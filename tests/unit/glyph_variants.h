// Glyphs drawn otherwise than their font draws them, as game fonts do:
// scaled, moved, bold, shadowed, in a smaller square of their cell.
#ifndef KELDORAX_TESTS_GLYPH_VARIANTS_H
#define KELDORAX_TESTS_GLYPH_VARIANTS_H

#include <algorithm>
#include <cstddef>

#include "font/glyph_reader.h"

inline bool inkAt(const Bitmap &g, int x, int y)
{
    return x >= 0 && y >= 0 && x < g.width && y < g.height &&
           g.ink[static_cast<std::size_t>(y * g.width + x)] != 0;
}

// The whole cell scaled to width x height: a pixel is ink where ink covers
// at least a third of it.
inline Bitmap scaledTo(const Bitmap &g, int width, int height)
{
    Bitmap out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height))};
    const double sx = static_cast<double>(g.width) / width, sy = static_cast<double>(g.height) / height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double covered = 0;
            for (int v = 0; v < g.height; ++v)
                for (int u = 0; u < g.width; ++u) {
                    if (!inkAt(g, u, v))
                        continue;
                    const double w = std::min((x + 1) * sx, u + 1.0) - std::max(x * sx, static_cast<double>(u));
                    const double h = std::min((y + 1) * sy, v + 1.0) - std::max(y * sy, static_cast<double>(v));
                    if (w > 0 && h > 0)
                        covered += w * h;
                }
            out.ink[static_cast<std::size_t>(y * width + x)] = covered >= sx * sy / 3 ? 1 : 0;
        }
    return out;
}

// g drawn at (dx, dy) of a cell of width x height; what falls outside is lost.
inline Bitmap placed(const Bitmap &g, int width, int height, int dx, int dy)
{
    Bitmap out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height))};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.ink[static_cast<std::size_t>(y * width + x)] = inkAt(g, x - dx, y - dy) ? 1 : 0;
    return out;
}

// g with itself drawn again at (dx, dy): bold for (1, 0), a drop shadow for (1, 1).
inline Bitmap doubled(const Bitmap &g, int dx, int dy)
{
    Bitmap out = g;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (inkAt(g, x - dx, y - dy))
                out.ink[static_cast<std::size_t>(y * g.width + x)] = 1;
    return out;
}

#endif
