/*
 * Tallies the colour indices of a sample of glyph pixels and takes the most common as background.
 * Where two or more other colours are frequent enough, coloursOf weighs the two commonest by their
 * neighbours to tell ink from shadow or outline. Its result then goes to inkFor, which turns each
 * glyph into a bitmap of ink. No state is kept between calls, so every call counts its sample
 * afresh.
 */
#include "ink_colours.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

// Of the pixels of colour a, the share whose neighbour (dx, dy) away
// passes test, over the sample.
template <class Test>
double shareBeside(const std::vector<Pixels> &sample, int a, Test test)
{
    std::size_t n = 0, hits = 0;
    for (const Pixels &p : sample)
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                if (p.colour[cellAt(x, y, p.width)] != a)
                    continue;
                ++n;
                // Beyond the cell's edge the neighbour reads as -1, which equals no colour: it
                // never counts as a shadow's source, yet passes as "not background" when enclosure
                // is tested.
                const auto c = [&](int dx, int dy) {
                    const int nx = x + dx, ny = y + dy;
                    return nx < 0 || ny < 0 || nx >= p.width || ny >= p.height
                               ? -1
                               : int{p.colour[cellAt(nx, ny, p.width)]};
                };
                hits += test(c) ? 1U : 0U;
            }
    return n == 0 ? 0 : static_cast<double>(hits) / static_cast<double>(n);
}

// How many of the sample's pixels are of each colour.
std::array<std::size_t, 16> colourCounts(const std::vector<Pixels> &sample)
{
    std::array<std::size_t, 16> count{};
    for (const Pixels &p : sample)
        for (std::uint8_t c : p.colour)
            ++count[c];
    return count;
}

} // namespace

Colours coloursOf(const std::vector<Pixels> &sample, int bits)
{
    const std::array<std::size_t, 16> count = colourCounts(sample);
    Colours out;
    const int colours = 1 << bits;
    // A tie goes to the lowest colour, and an empty sample gives 0.
    out.background =
        static_cast<int>(std::max_element(count.begin(), count.begin() + colours) - count.begin());
    std::vector<int> used;
    std::size_t inked = 0;
    for (int c = 0; c < colours; ++c)
        inked += c == out.background ? 0 : count[static_cast<std::size_t>(c)];
    // Keeps colours with at least a twentieth of the inked pixels: of 200 inked, 10 suffice and 9
    // (180 < 200) do not. Without inked > 0, a blank sample would let in every unused colour, as 0
    // >= 0.
    for (int c = 0; c < colours; ++c)
        if (c != out.background && count[static_cast<std::size_t>(c)] * 20 >= inked && inked > 0)
            used.push_back(c);
    std::sort(used.begin(), used.end(), [&](int a, int b) {
        return count[static_cast<std::size_t>(a)] > count[static_cast<std::size_t>(b)];
    });
    if (used.size() == 1 && out.background == 0) {
        out.ink = bits == 1 ? 1 : used[0];
        return out;
    }
    // Reached only where nothing but background was seen; ink stays -1.
    if (used.empty())
        return out;
    if (used.size() == 1) {
        out.ink = used[0];
        return out;
    }
    const int a = used[0], b = used[1], bg = out.background;
    // A shadow lies below and to the right of the ink; an outline encloses it.
    const auto trails = [&](int x, int y) {
        return shareBeside(sample, x,
                           [&](auto c) { return c(-1, 0) == y || c(0, -1) == y || c(-1, -1) == y; });
    };
    const auto enclosed = [&](int x) {
        return shareBeside(sample, x, [&](auto c) {
            return c(-1, 0) != bg && c(1, 0) != bg && c(0, -1) != bg && c(0, 1) != bg;
        });
    };
    const double ea = enclosed(a), eb = enclosed(b);
    // The commoner colour a is the ink unless b is clearly enclosed while a is not, or a mostly
    // trails b but not the reverse, with a not clearly enclosed.
    const bool bInk =
        (eb > 0.6 && ea < 0.3) || (!(ea > 0.6 && eb < 0.3) && trails(a, b) > 0.8 && trails(b, a) < 0.5 &&
                                   !(trails(b, a) > 0.8 && trails(a, b) < 0.5));
    out.ink = bInk ? b : a;
    return out;
}

Bitmap inkFor(const Pixels &p, const Colours &c)
{
    if (c.ink >= 0)
        return inkOf(p, c.ink);
    Bitmap b{p.width, p.height, std::vector<std::uint8_t>(p.colour.size())};
    for (std::size_t i = 0; i < p.colour.size(); ++i)
        b.ink[i] = p.colour[i] != c.background;
    return b;
}

int backgroundOf(const std::vector<Pixels> &sample)
{
    const std::array<std::size_t, 16> count = colourCounts(sample);
    return static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
}

int colourCount(const std::vector<Pixels> &sample)
{
    const std::array<std::size_t, 16> count = colourCounts(sample);
    const auto background =
        static_cast<std::size_t>(std::max_element(count.begin(), count.end()) - count.begin());
    std::size_t inked = 0;
    for (std::size_t c = 0; c < 16; ++c)
        inked += c == background ? 0 : count[c];
    int colours = 0;
    // Of 200 inked pixels, 7 make a colour count (231) and 6 do not (198).
    for (std::size_t c = 0; c < 16; ++c)
        colours += c != background && count[c] > 0 && count[c] * 33 >= inked ? 1 : 0;
    return colours;
}
