#include "glyph_shape.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr int Side = ShapeSide;
using Image = std::array<float, Side * Side>;

struct Extent {
    int left = 0;
    int top = 0;
    int right = 0; // past the last column of ink
    int bottom = 0;
};

bool inkExtent(const Bitmap &g, Extent &e)
{
    e = {g.width, g.height, 0, 0};
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.ink[static_cast<std::size_t>(y * g.width + x)] != 0) {
                e.left = std::min(e.left, x);
                e.top = std::min(e.top, y);
                e.right = std::max(e.right, x + 1);
                e.bottom = std::max(e.bottom, y + 1);
            }
    return e.right > e.left;
}

// Adds the share of [a, b) that falls on each cell of [0, Side) to weights.
template <typename Add> void spread(float a, float b, Add add)
{
    const int first = std::max(0, static_cast<int>(std::floor(a)));
    const int last = std::min(Side - 1, static_cast<int>(std::ceil(b)) - 1);
    for (int i = first; i <= last; ++i) {
        const float part = std::min(b, static_cast<float>(i + 1)) - std::max(a, static_cast<float>(i));
        if (part > 0)
            add(i, part);
    }
}

// The ink of e scaled, keeping its proportions, into the square less a
// pixel's border, its middle on the square's: each pixel's area shared out
// over the cells it covers.
Image scaled(const Bitmap &g, const Extent &e)
{
    Image out{};
    const float side = static_cast<float>(std::max(e.right - e.left, e.bottom - e.top));
    const float scale = static_cast<float>(Side - 2) / side;
    const float originX = (static_cast<float>(e.left + e.right) - side) / 2;
    const float originY = (static_cast<float>(e.top + e.bottom) - side) / 2;
    for (int y = e.top; y < e.bottom; ++y)
        for (int x = e.left; x < e.right; ++x) {
            if (g.ink[static_cast<std::size_t>(y * g.width + x)] == 0)
                continue;
            const float ax = (static_cast<float>(x) - originX) * scale + 1;
            const float ay = (static_cast<float>(y) - originY) * scale + 1;
            spread(ay, ay + scale, [&](int row, float h) {
                spread(ax, ax + scale, [&](int col, float w) { out[static_cast<std::size_t>(row * Side + col)] += h * w; });
            });
        }
    return out;
}

// A blur of about a pixel, across then down, by the binomial 1 4 6 4 1.
Image blurred(const Image &in)
{
    constexpr float Kernel[5] = {1 / 16.f, 4 / 16.f, 6 / 16.f, 4 / 16.f, 1 / 16.f};
    Image across{}, out{};
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            float sum = 0;
            for (int k = -2; k <= 2; ++k)
                if (x + k >= 0 && x + k < Side)
                    sum += Kernel[k + 2] * in[static_cast<std::size_t>(y * Side + x + k)];
            across[static_cast<std::size_t>(y * Side + x)] = sum;
        }
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            float sum = 0;
            for (int k = -2; k <= 2; ++k)
                if (y + k >= 0 && y + k < Side)
                    sum += Kernel[k + 2] * across[static_cast<std::size_t>((y + k) * Side + x)];
            out[static_cast<std::size_t>(y * Side + x)] = sum;
        }
    return out;
}

// Less its mean, to length 1, so that a dot product is a correlation.
template <std::size_t N> void standardise(std::array<float, N> &v)
{
    float mean = 0;
    for (float x : v)
        mean += x;
    mean /= static_cast<float>(N);
    float norm = 0;
    for (float &x : v) {
        x -= mean;
        norm += x * x;
    }
    norm = std::sqrt(norm);
    if (norm > 0)
        for (float &x : v)
            x /= norm;
}

InkBox boxIn(const Extent &e, const Bitmap &g, const Frame &frame)
{
    const bool whole = frame.width <= 0 || frame.height <= 0;
    const float left = whole ? 0.f : static_cast<float>(frame.left);
    const float top = whole ? 0.f : static_cast<float>(frame.top);
    const float width = static_cast<float>(whole ? g.width : frame.width);
    const float height = static_cast<float>(whole ? g.height : frame.height);
    InkBox b;
    b.width = static_cast<float>(e.right - e.left) / width;
    b.height = static_cast<float>(e.bottom - e.top) / height;
    b.middleX = (static_cast<float>(e.left + e.right) / 2 - left) / width;
    b.middleY = (static_cast<float>(e.top + e.bottom) / 2 - top) / height;
    return b;
}

} // namespace

bool shapeOf(const Bitmap &glyph, const Frame &frame, Shape &out)
{
    if (glyph.width <= 0 || glyph.height <= 0 ||
        glyph.ink.size() != static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height))
        return false;
    Extent e;
    if (!inkExtent(glyph, e))
        return false;
    out.fine = blurred(scaled(glyph, e));
    constexpr int Step = Side / CoarseSide;
    out.coarse.fill(0);
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x)
            out.coarse[static_cast<std::size_t>(y / Step * CoarseSide + x / Step)] +=
                out.fine[static_cast<std::size_t>(y * Side + x)];
    standardise(out.fine);
    standardise(out.coarse);
    out.box = boxIn(e, glyph, frame);
    return true;
}

float fineLikeness(const Shape &a, const Shape &b)
{
    float best = -1;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            float sum = 0;
            for (int y = std::max(0, -dy); y < std::min(Side, Side - dy); ++y)
                for (int x = std::max(0, -dx); x < std::min(Side, Side - dx); ++x)
                    sum += a.fine[static_cast<std::size_t>(y * Side + x)] *
                           b.fine[static_cast<std::size_t>((y + dy) * Side + x + dx)];
            best = std::max(best, sum);
        }
    return best;
}

float boxDistance(const InkBox &a, const InkBox &b)
{
    return std::fabs(a.width - b.width) + std::fabs(a.height - b.height) +
           (std::fabs(a.middleX - b.middleX) + std::fabs(a.middleY - b.middleY)) / 2;
}
