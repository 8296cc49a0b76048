// libFuzzer target for the font's locator and its formats' decoding: any
// image is searched, and a font taken at any offset in any format, within
// bounds and without fault. Byte 0 picks the format for the offset that
// bytes 1 and 2 give; the rest is the image.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "font/formats.h"
#include "font/locate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Each input is searched whole: a few dozen kilobytes keep it quick.
    if (size < 3 || size > (1U << 16))
        return 0;
    const std::vector<FontFormat> &formats = fontFormats();
    const FontFormat &format = formats[data[0] % formats.size()];
    const std::size_t offset = std::size_t{data[1]} << 8 | data[2];
    const std::uint8_t *image = data + 3;
    const std::size_t bytes = size - 3;
    LocateWork work;
    work.candidates = 2;
    work.sample = 8;
    work.mostGlyphs = 64;
    work.likely = 2;
    const std::vector<ByteRange> skip = {{bytes / 2, bytes / 2 + 15}};
    const LocateReport report = locateFont(image, bytes, skip, work);
    for (const LocatedFont &f : report.likely)
        if (!f.found || f.glyphs > work.mostGlyphs || f.offset >= bytes)
            std::abort();
    const LocatedFont at = fontAt(image, bytes, offset, (data[0] & 0x80) != 0 ? nullptr : &format, work);
    for (std::size_t i = 0; at.found && i < at.glyphs; ++i) {
        const Bitmap b = glyphOf(image, bytes, at, i);
        if (!b.ink.empty() && b.ink.size() != cellAt(0, b.height, b.width))
            std::abort();
    }
    Pixels p;
    if (glyphPixels(image, bytes, offset, format, p) &&
        p.colour.size() != cellAt(0, format.height, format.width))
        std::abort();
    return 0;
}
