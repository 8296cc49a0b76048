#include "tile_checks.h"

double seamJoin(const std::vector<Pixels> &sample, int background)
{
    std::size_t inked = 0, joined = 0;
    for (const Pixels &p : sample) {
        const auto ink = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < p.width && y < p.height &&
                   p.colour[cellAt(x, y, p.width)] != background;
        };
        // (x, y) beside a seam whose other side lies (dx, dy) away: ink on its three neighbours there.
        const auto count = [&](int x, int y, int dx, int dy) {
            if (!ink(x, y))
                return;
            joined += ink(x + dx, y + dy) || ink(x + dx - dy, y + dy - dx) || ink(x + dx + dy, y + dy + dx)
                          ? 1U
                          : 0U;
        };
        for (std::uint8_t c : p.colour)
            inked += c != background ? 1U : 0U;
        for (int seam = 8; seam < p.height; seam += 8)
            for (int x = 0; x < p.width; ++x) {
                count(x, seam - 1, 0, 1);
                count(x, seam, 0, -1);
            }
        for (int seam = 8; seam < p.width; seam += 8)
            for (int y = 0; y < p.height; ++y) {
                count(seam - 1, y, 1, 0);
                count(seam, y, -1, 0);
            }
    }
    return inked == 0 ? 0 : static_cast<double>(joined) / static_cast<double>(inked);
}

bool upperPlanesOnly(const std::uint8_t *data, std::size_t size, std::size_t offset, const FontFormat &f,
                     std::size_t count)
{
    if (f.bits != 4)
        return false;
    std::size_t inked = 0, upper = 0;
    Pixels p;
    for (std::size_t i = 0; i < count; ++i) {
        if (!glyphPixels(data, size, offset + glyphOffset(f, i), f, p))
            break;
        unsigned used = 0;
        for (std::uint8_t c : p.colour)
            used |= c;
        inked += used != 0 ? 1U : 0U;
        upper += used != 0 && (used & 3U) == 0 ? 1U : 0U;
    }
    return inked > 0 && upper * 10 >= inked * 9;
}

namespace {

// Whether every pixel of a lies on or beside a pixel of b: of one picture,
// as a shadow or an outline lies beside the ink it trails.
bool besideAll(const std::vector<bool> &a, const std::vector<bool> &b)
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            if (!a[cellAt(x, y, 8)])
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = x + dx >= 0 && x + dx < 8 && y + dy >= 0 && y + dy < 8 &&
                           b[cellAt(x + dx, y + dy, 8)];
            if (!near)
                return false;
        }
    return true;
}

// The pixels of a 4-bit tile's planes 0 and 1 (high false) or 2 and 3 that are not 0.
bool planePair(const std::uint8_t *data, std::size_t size, std::size_t at, bool high, std::vector<bool> &out)
{
    Pixels p;
    if (!glyphPixels(data, size, at, {4, 8, 8, Layout::Tiles}, p))
        return false;
    out.assign(p.colour.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < p.colour.size(); ++i) {
        out[i] = (p.colour[i] & (high ? 12U : 3U)) != 0;
        any = any || out[i];
    }
    return any;
}

} // namespace

bool wholeTiles(const std::uint8_t *data, std::size_t size, std::size_t offset, std::size_t bytes)
{
    std::size_t same = 0, shifted = 0, both = 0, inked = 0, tiles = 0;
    std::size_t count[16] = {};
    std::vector<bool> low, high, next;
    for (std::size_t at = offset; at + 64 <= offset + bytes; at += 32) {
        Pixels p;
        if (!glyphPixels(data, size, at, {4, 8, 8, Layout::Tiles}, p))
            break;
        const std::size_t before = inked;
        for (std::uint8_t c : p.colour) {
            ++count[c];
            inked += c != 0 ? 1U : 0U;
        }
        tiles += inked > before ? 1U : 0U;
        if (!planePair(data, size, at, false, low) || !planePair(data, size, at, true, high))
            continue;
        ++both;
        same += besideAll(high, low) || besideAll(low, high) ? 1U : 0U;
        if (planePair(data, size, at + 32, true, next))
            shifted += besideAll(next, low) || besideAll(low, next) ? 1U : 0U;
    }
    // An ink and a shadow or outline: two colours at most of any weight
    // (1 in 33 of the ink, as the locator counts them), where two tiles
    // read as one mix their colours in three or more.
    int colours = 0;
    for (std::size_t c = 1; c < 16; ++c)
        colours += count[c] > 0 && count[c] * 33 >= inked ? 1 : 0;
    return colours <= 2 && both * 2 > tiles && same * 2 > both && same > shifted;
}
