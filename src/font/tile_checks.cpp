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
