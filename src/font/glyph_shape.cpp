/*
 * Turns a glyph's ink into small standardised images that compare by a dot product, whatever size
 * the glyph was drawn at. The ink is cropped to its extent, scaled about the middle of a square
 * and blurred; shapeOf sums that one blurred image into two smaller ones and standardises each of
 * the three, while the box, measured apart, keeps the size and place that the crop throws away. A
 * reference redrawn by drawnAt at the glyph's own size goes through fineOf, the same scaling and
 * blur, so that the two fine images can be set against each other. The edge images are derived
 * from a fine image, the coarser of them from the finer. The likeness functions rely on
 * standardised input, and nothing is kept between calls.
 */
#include "glyph_shape.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr int Side = ShapeSide;
using Image = FineImage;

std::size_t at(int x, int y, int width)
{
    // Widened before the product; nothing is checked, so x must lie in [0, width) and y within the
    // grid.
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

// Calls add(i, share) for each cell i of [0, limit) that [a, b) covers.
template <typename Add>
void spread(float a, float b, int limit, Add add)
{
    // The clamps let a range hang over either end. The range [1.25, 3.5) gives cell 1 a share of
    // 0.75, cell 2 of 1 and cell 3 of 0.5; one that ends exactly on 3 stops at cell 2.
    const int first = std::max(0, static_cast<int>(std::floor(a)));
    const int last = std::min(limit - 1, static_cast<int>(std::ceil(b)) - 1);
    for (int i = first; i <= last; ++i) {
        const float part = std::min(b, static_cast<float>(i + 1)) - std::max(a, static_cast<float>(i));
        // An empty share must not be passed on: axisFor would spend one of a cell's four places on
        // it.
        if (part > 0)
            add(i, part);
    }
}

// Along one axis: what share of each source pixel falls on each cell of
// the square, for a plane scaled, keeping its proportions, into the square
// less a pixel's border, its middle on the square's.
struct Axis {
    std::array<int, Side> first{}; // source pixels [first, first + count)
    std::array<int, Side> count{};
    // Four places are enough while a scaled source pixel is at least a third of a cell wide, that
    // is, while the plane's longer side is at most 3 * (Side - 2).
    std::array<std::array<float, 4>, Side> share{};
};

Axis axisFor(int length, int side)
{
    Axis a;
    // Both axes are scaled by the longer side, which keeps the proportions. The shorter axis gets
    // a negative origin: for length 4 and side 8 it is -2, so the ink starts two source pixels'
    // width inside the border.
    const float scale = static_cast<float>(Side - 2) / static_cast<float>(side);
    const float origin = (static_cast<float>(length) - static_cast<float>(side)) / 2;
    for (int i = 0; i < length; ++i) {
        const float from = (static_cast<float>(i) - origin) * scale + 1;
        spread(from, from + scale, Side, [&](int cell, float part) {
            const auto c = static_cast<std::size_t>(cell);
            // Source pixels come in rising order and touch one another, so the first to reach a
            // cell is its lowest and the k-th share belongs to pixel first + k.
            if (a.count[c] == 0)
                a.first[c] = i;
            // Shares past the fourth are dropped, not written beyond the array.
            if (a.count[c] < 4)
                a.share[c][static_cast<std::size_t>(a.count[c]++)] = part;
        });
    }
    return a;
}

// The plane scaled into the square: across, then down.
Image scaled(const Plane &p)
{
    const int side = std::max(p.width, p.height);
    const Axis across = axisFor(p.width, side), down = axisFor(p.height, side);
    // One row for each source row, already Side cells wide; the second pass then mixes whole rows.
    // A cell fully covered by ink comes to 1, since its shares along each axis add up to 1.
    std::vector<float> rows(static_cast<std::size_t>(p.height * Side));
    for (int y = 0; y < p.height; ++y)
        for (std::size_t x = 0; x < Side; ++x) {
            float sum = 0;
            for (int k = 0; k < across.count[x]; ++k)
                sum +=
                    across.share[x][static_cast<std::size_t>(k)] * p.ink[at(across.first[x] + k, y, p.width)];
            rows[at(static_cast<int>(x), y, Side)] = sum;
        }
    Image out{};
    for (std::size_t y = 0; y < Side; ++y)
        for (int k = 0; k < down.count[y]; ++k) {
            const float share = down.share[y][static_cast<std::size_t>(k)];
            const float *row = &rows[at(0, down.first[y] + k, Side)];
            float *into = &out[at(0, static_cast<int>(y), Side)];
            for (int x = 0; x < Side; ++x)
                into[x] += share * row[x];
        }
    return out;
}

// A blur of about a pixel, across then down, by the binomial 1 4 6 4 1.
Image blurred(const Image &in)
{
    // Neighbours beyond the edge count as 0 and the weights are not made up for them. The first
    // pass leaves its sums 16 times too large, and the second divides by 256 = 16 * 16 for both. A
    // lone pixel of 1 keeps 36 / 256 at its own place.
    Image across{}, out{};
    for (int y = 0; y < Side; ++y) {
        const float *r = &in[at(0, y, Side)];
        float *o = &across[at(0, y, Side)];
        for (int x = 0; x < Side; ++x)
            o[x] = 6 * r[x];
        for (int x = 1; x < Side; ++x)
            o[x] += 4 * r[x - 1];
        for (int x = 0; x + 1 < Side; ++x)
            o[x] += 4 * r[x + 1];
        for (int x = 2; x < Side; ++x)
            o[x] += r[x - 2];
        for (int x = 0; x + 2 < Side; ++x)
            o[x] += r[x + 2];
    }
    constexpr float Weights[5] = {1, 4, 6, 4, 1};
    for (int y = 0; y < Side; ++y) {
        float *o = &out[at(0, y, Side)];
        for (int k = -2; k <= 2; ++k) {
            if (y + k < 0 || y + k >= Side)
                continue;
            const float w = Weights[k + 2] / 256;
            const float *r = &across[at(0, y + k, Side)];
            for (int x = 0; x < Side; ++x)
                o[x] += w * r[x];
        }
    }
    return out;
}

// Less its mean, to length 1, so that a dot product is a correlation.
template <std::size_t N>
void standardise(std::array<float, N> &v)
{
    // The loops step by eight, so any other length would run past the end of the array.
    static_assert(N % 8 == 0);
    // Eight sums side by side, which the compiler can keep in one register.
    float lanes[8] = {};
    for (std::size_t k = 0; k < N; k += 8)
        for (std::size_t j = 0; j < 8; ++j)
            lanes[j] += v[k + j];
    float mean = 0;
    for (float l : lanes)
        mean += l;
    mean /= static_cast<float>(N);
    float squares[8] = {};
    for (std::size_t k = 0; k < N; k += 8)
        for (std::size_t j = 0; j < 8; ++j) {
            v[k + j] -= mean;
            squares[j] += v[k + j] * v[k + j];
        }
    float norm = 0;
    for (float l : squares)
        norm += l;
    norm = std::sqrt(norm);
    // An image whose deviations are all 0 stays all 0, and its dot product with any other is 0;
    // dividing would fill it with NaN.
    if (norm > 0)
        for (float &x : v)
            x /= norm;
}

// The image in blocks, each the sum of its pixels.
template <std::size_t N>
void pooled(const Image &in, std::array<float, N> &out)
{
    // The length of out picks the grid, 64 for 8 x 8 and 256 for 16 x 16; any other length stops
    // the build. Sums serve as well as means, because standardising afterwards removes the common
    // factor.
    constexpr int side = N == 64 ? 8 : N == 256 ? 16 : 0;
    static_assert(side > 0 && Side % side == 0);
    constexpr int step = Side / side;
    out.fill(0);
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x)
            out[at(x / step, y / step, side)] += in[at(x, y, Side)];
}

// Measures in fractions of the frame, or of the cell where the frame is empty. Ink from column 2
// to 14 in a 16-wide cell has width 0.75 and middle 0.5; in a frame with left 2 and width 12 it
// has width 1 and middle 0.5. Ink that overhangs the frame can give values above 1.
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

Plane planeOf(const Bitmap &g, const Extent &e)
{
    Plane p{e.right - e.left, e.bottom - e.top, {}};
    p.ink.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.ink[at(x, y, p.width)] = g.ink[at(e.left + x, e.top + y, g.width)] != 0 ? 1.f : 0.f;
    return p;
}

} // namespace

// On true, e holds a non-empty extent, right and bottom being one past the last ink. A grid whose
// ink does not match its size is refused here, which keeps the later lookups within bounds.
bool inkExtent(const Bitmap &g, Extent &e)
{
    if (g.width <= 0 || g.height <= 0 ||
        g.ink.size() != static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height))
        return false;
    // Starts inside out, so the first ink pixel sets all four edges; a blank glyph leaves right at
    // 0 and fails the last test.
    e = {g.width, g.height, 0, 0};
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.ink[at(x, y, g.width)] != 0) {
                e.left = std::min(e.left, x);
                e.top = std::min(e.top, y);
                e.right = std::max(e.right, x + 1);
                e.bottom = std::max(e.bottom, y + 1);
            }
    return e.right > e.left;
}

Plane inkOf(const Bitmap &glyph)
{
    Extent e;
    return inkExtent(glyph, e) ? planeOf(glyph, e) : Plane{};
}

// The plane must be at least one pixel each way, as the scale divides by its longer side.
FineImage fineOf(const Plane &p)
{
    Image fine = blurred(scaled(p));
    standardise(fine);
    return fine;
}

// Leaves out untouched for a glyph without ink. The directions are not filled in here: readGlyph
// sets them from the fine image before its passes read them.
bool shapeOf(const Bitmap &glyph, const Frame &frame, Shape &out)
{
    Extent e;
    if (!inkExtent(glyph, e))
        return false;
    out.fine = blurred(scaled(planeOf(glyph, e)));
    pooled(out.fine, out.middle);
    pooled(out.fine, out.coarse);
    // Each image needs its own standardising, as summing blocks changes the length.
    standardise(out.fine);
    standardise(out.middle);
    standardise(out.coarse);
    out.box = boxIn(e, glyph, frame);
    // The same test as boxIn's for an empty frame, so it tells placeWeight which of a reference's
    // two boxes was measured alike.
    out.framed = frame.width > 0 && frame.height > 0;
    return true;
}

InkBox inkBoxIn(const Bitmap &glyph, const Extent &ink, const Frame &frame)
{
    return boxIn(ink, glyph, frame);
}

// Stretches the reference's ink to the wanted size, across and down separately, so it takes on the
// glyph's proportions. The extent must hold ink. A bold drawing starts smaller by the offset: at
// width 12 and boldX 1 the thin one has 11 columns, and its shifted copy fills the twelfth.
Plane drawnAt(const Bitmap &ref, const Extent &e, int width, int height, int boldX, int boldY)
{
    const int w = std::max(1, width - boldX), h = std::max(1, height - boldY);
    Plane thin{w, h, std::vector<float>(static_cast<std::size_t>(w * h))};
    const float sx = static_cast<float>(w) / static_cast<float>(e.right - e.left);
    const float sy = static_cast<float>(h) / static_cast<float>(e.bottom - e.top);
    for (int y = e.top; y < e.bottom; ++y)
        for (int x = e.left; x < e.right; ++x) {
            if (ref.ink[at(x, y, ref.width)] == 0)
                continue;
            const float ax = static_cast<float>(x - e.left) * sx, ay = static_cast<float>(y - e.top) * sy;
            // Each source pixel adds the area it covers in every cell. At sx 1.5 the second pixel
            // spans 1.5 to 3, half of column 1 and all of column 2.
            spread(ay, ay + sy, h, [&](int row, float dh) {
                spread(ax, ax + sx, w, [&](int col, float dw) { thin.ink[at(col, row, w)] += dh * dw; });
            });
        }
    if (boldX == 0 && boldY == 0)
        return thin;
    Plane out{width, height, std::vector<float>(static_cast<std::size_t>(width * height))};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float ink = thin.ink[at(x, y, w)];
            float &here = out.ink[at(x, y, width)];
            // One copy moved by both offsets at once: (1, 0) widens strokes to the right, (1, 1)
            // lays a shadow down and to the right. Taking the larger ink, not the sum, keeps
            // overlaps from growing darker than the strokes.
            float &there =
                out.ink[at(std::min(x + boldX, width - 1), std::min(y + boldY, height - 1), width)];
            here = std::max(here, ink);
            there = std::max(there, ink);
        }
    return out;
}

DirectionImage directionsOf(const FineImage &f)
{
    constexpr int Block = Side / CoarseSide;
    constexpr std::size_t Plane = static_cast<std::size_t>(CoarseSide) * CoarseSide;
    DirectionImage out{};
    // A row's ways first, every pixel alike, which the compiler can do
    // several at a time; where a pixel has no edge its ways are 0 / 0, which
    // std::max takes as 0, so that adding them adds nothing.
    std::array<std::array<float, Side>, DirectionWays> row{};
    for (int y = 1; y + 1 < Side; ++y) {
        for (int x = 1; x + 1 < Side; ++x) {
            // The outermost pixels are left out, since a slope needs a neighbour on both sides.
            // Dividing by length once leaves strong edges counting more: gx 3 and gy 4 give length
            // 5, c -1.4 and s 4.8, so way 1 gets 4.8 and way 2 gets 1.4.
            const float gx = f[at(x + 1, y, Side)] - f[at(x - 1, y, Side)];
            const float gy = f[at(x, y + 1, Side)] - f[at(x, y - 1, Side)];
            const float length = std::sqrt(gx * gx + gy * gy);
            // The doubled angle, so that an edge and its opposite count alike.
            const float c = (gx * gx - gy * gy) / length, s = 2 * gx * gy / length;
            const auto i = static_cast<std::size_t>(x);
            // The 0 must stay the first argument: std::max returns its first when the comparison
            // with NaN fails, and swapped it would let the NaN into the sums.
            row[0][i] = std::max(0.f, c);
            row[1][i] = std::max(0.f, s);
            row[2][i] = std::max(0.f, -c);
            row[3][i] = std::max(0.f, -s);
        }
        // Into each block's sum in the order of its pixels, eight blocks at
        // a time; the row's ends are 0, which adds nothing.
        for (std::size_t way = 0; way < DirectionWays; ++way) {
            float *into = &out[way * Plane + at(0, y / Block, CoarseSide)];
            for (std::size_t k = 0; k < Block; ++k)
                for (std::size_t b = 0; b < CoarseSide; ++b)
                    into[b] += row[way][b * Block + k];
        }
    }
    standardise(out);
    return out;
}

// Sums blocks within each way's plane, never across ways. The indices stay in their plane as long
// as CoarseDirectionSide divides CoarseSide.
CoarseDirectionImage coarseDirectionsOf(const DirectionImage &d)
{
    constexpr int Ways = DirectionWays, From = CoarseSide, To = CoarseDirectionSide, Block = From / To;
    CoarseDirectionImage out{};
    for (int way = 0; way < Ways; ++way)
        for (int y = 0; y < From; ++y)
            for (int x = 0; x < From; ++x)
                out[static_cast<std::size_t>(way * To * To) + at(x / Block, y / Block, To)] +=
                    d[static_cast<std::size_t>(way * From * From) + at(x, y, From)];
    standardise(out);
    return out;
}

float directionLikeness(const DirectionImage &a, const DirectionImage &b)
{
    return correlation(a, b);
}

// The best dot product over all moves of b by up to shift pixels each way, nine of them for shift
// 1. Pixels moved off the square drop out and the rest are not standardised again, so a move can
// lose likeness at the edges.
float fineLikeness(const FineImage &a, const FineImage &b, int shift)
{
    // Each shift's sums in eight lanes, which the compiler can keep in one
    // register, added up row by row in the same order as one shift after
    // another would; but the shifts row by row side by side, so that their
    // chains of additions run at once.
    const int across = 2 * shift + 1;
    std::vector<std::array<float, 8>> lanes(static_cast<std::size_t>(across * across));
    for (int y = 0; y < Side; ++y) {
        const float *ra = &a[at(0, y, Side)];
        for (int dy = -shift; dy <= shift; ++dy) {
            if (y < -dy || y >= Side - dy)
                continue;
            const float *rb = &b[at(0, y + dy, Side)];
            for (int dx = -shift; dx <= shift; ++dx) {
                const int which = (dy + shift) * across + dx + shift;
                std::array<float, 8> &l = lanes[static_cast<std::size_t>(which)];
                // Keeps both x and x + dx inside the row. A move by one pixel leaves Side - 1
                // columns, so the last seven go through the single steps below.
                const int x0 = std::max(0, -dx), x1 = std::min(Side, Side - dx);
                int x = x0;
                for (; x + 8 <= x1; x += 8)
                    for (std::size_t k = 0; k < 8; ++k)
                        l[k] += ra[x + static_cast<int>(k)] * rb[x + static_cast<int>(k) + dx];
                for (; x < x1; ++x)
                    l[0] += ra[x] * rb[x + dx];
            }
        }
    }
    float best = -1;
    for (const std::array<float, 8> &l : lanes) {
        float sum = 0;
        for (float v : l)
            sum += v;
        best = std::max(best, sum);
    }
    return best;
}

// Sums only the top right corner, in the standard of the whole glyph, so the result is that
// corner's part of the full dot product. It starts from 0 and cannot be negative, which weighMarks
// needs: there -1 marks a candidate outside the family.
float cornerLikeness(const FineImage &a, const FineImage &b)
{
    constexpr int Left = Side * 5 / 8, Bottom = Side * 7 / 16;
    float best = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            float sum = 0;
            for (int y = std::max(0, -dy); y < std::min(Bottom, Side - dy); ++y)
                for (int x = Left; x < std::min(Side, Side - dx); ++x)
                    sum += a[at(x, y, Side)] * b[at(x + dx, y + dy, Side)];
            best = std::max(best, sum);
        }
    return best;
}

// Takes the same corner and moves as cornerLikeness, but measures each window against its own mean
// and spread, so ink elsewhere in the glyph does not set the scale.
float cornerCorrelation(const FineImage &a, const FineImage &b)
{
    constexpr int Left = Side * 5 / 8, Bottom = Side * 7 / 16;
    float best = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
            int n = 0;
            for (int y = std::max(0, -dy); y < std::min(Bottom, Side - dy); ++y)
                for (int x = Left; x < std::min(Side, Side - dx); ++x) {
                    const double va = a[at(x, y, Side)], vb = b[at(x + dx, y + dy, Side)];
                    sa += va;
                    sb += vb;
                    saa += va * va;
                    sbb += vb * vb;
                    sab += va * vb;
                    ++n;
                }
            // Each factor is n times a window's variance. For a = 0, 2 and b = 1, 3 both are 2 and
            // the covariance term is 6 - 2 * 4 / 2 = 2, so the correlation is 2 / 2 = 1. A flat
            // window makes the product 0 and is passed over, leaving best as it was.
            const double spread = (saa - sa * sa / n) * (sbb - sb * sb / n);
            if (spread > 0)
                best = std::max(best, static_cast<float>((sab - sa * sb / n) / std::sqrt(spread)));
        }
    return best;
}
