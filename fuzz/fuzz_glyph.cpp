// libFuzzer target for the font reader: any glyph of up to 32 x 32 pixels,
// against either font's references or both, with or without a frame. Byte
// 0 gives the width (1 to 32), byte 1 the height, byte 2 the references
// (low two bits) and the number of readings (the next three), bytes 3 to 6
// a frame (left, top, width, height; a width of 0 is none); the rest is the
// ink, a bit a pixel, row by row, missing bits blank. The readings must be
// few enough, distinct, best first, with likenesses of 0 to 1, and none for
// a blank glyph.
#include <cstdlib>
#include <set>

#include "font/glyph_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 7)
        return 0;
    Bitmap g;
    g.width = data[0] % 32 + 1;
    g.height = data[1] % 32 + 1;
    const References refs[] = {References::Unifont, References::Efont, References::Both, References::Both};
    const References which = refs[data[2] & 3];
    const std::size_t most = (data[2] >> 2) & 7;
    const Frame frame{data[3] % 40 - 4, data[4] % 40 - 4, data[5] % 40, data[6] % 40};
    g.ink.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
    bool blank = true;
    for (std::size_t k = 0; k < g.ink.size(); ++k) {
        const std::size_t byte = 7 + k / 8;
        g.ink[k] = byte < size ? static_cast<std::uint8_t>((data[byte] >> (7 - k % 8)) & 1) : 0;
        blank = blank && g.ink[k] == 0;
    }
    const std::vector<Reading> r = readGlyph(g, which, most, frame);
    if (r.size() > most || (blank && !r.empty()) || (!blank && most > 0 && r.empty()))
        std::abort();
    std::set<char32_t> seen;
    for (std::size_t i = 0; i < r.size(); ++i)
        if (r[i].likeness < 0 || r[i].likeness > 1 || (i > 0 && r[i].likeness > r[i - 1].likeness) ||
            !seen.insert(r[i].character).second)
            std::abort();
    (void)isSure(r);
    const Frame f = fontFrame({g});
    if (!blank && (f.left < 0 || f.top < 0 || f.left + f.width > g.width || f.top + f.height > g.height))
        std::abort();
    return 0;
}
