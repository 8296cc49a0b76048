// The font reader's time a glyph: every reference glyph of one font, as it
// is and at 8 pixels, read against the other font's references (and
// against both), after a first reading that builds the references' shapes.
//
//   bench_glyph [EVERY]   (reads every EVERY-th character, 1 unless given)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "font/glyph_reader.h"
#include "font/glyph_refs.h"

namespace {

std::size_t pixel(int x, int y, int width)
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

// The whole cell scaled to side x side, a pixel inked where an ink pixel's middle falls.
Bitmap shrunk(const Bitmap &g, int side)
{
    Bitmap out{side, side, std::vector<std::uint8_t>(pixel(0, side, side))};
    for (int v = 0; v < g.height; ++v)
        for (int u = 0; u < g.width; ++u)
            if (g.ink[pixel(u, v, g.width)] != 0)
                out.ink[pixel((2 * u + 1) * side / (2 * g.width), (2 * v + 1) * side / (2 * g.height),
                              side)] = 1;
    return out;
}

double millisecondsEach(const std::vector<Bitmap> &glyphs, References refs)
{
    const auto start = std::chrono::steady_clock::now();
    std::size_t readings = 0;
    for (const Bitmap &g : glyphs)
        readings += readGlyph(g, refs, 5).size();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (readings == 0)
        std::exit(1);
    return took.count() / static_cast<double>(glyphs.size());
}

} // namespace

int main(int argc, char *argv[])
{
    const std::size_t every = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1;
    const auto startup = std::chrono::steady_clock::now();
    (void)readGlyph(referenceGlyph(0x3042, References::Efont), References::Both, 1);
    const std::chrono::duration<double, std::milli> built = std::chrono::steady_clock::now() - startup;
    std::printf("font reader: references' shapes built in %.0f ms\n\n", built.count());
    std::printf("| glyphs | references | ms a glyph |\n|---|---|---:|\n");
    struct Run {
        const char *name;
        References drawnBy;
        int side;
        References readBy;
        const char *readName;
    };
    const Run runs[] = {
        {"efont 16", References::Efont, 0, References::Unifont, "Unifont"},
        {"Unifont 16", References::Unifont, 0, References::Efont, "efont"},
        {"Unifont at 8", References::Unifont, 8, References::Efont, "efont"},
        {"Unifont 16", References::Unifont, 0, References::Both, "both"},
    };
    for (const Run &r : runs) {
        std::vector<Bitmap> glyphs;
        for (std::size_t i = 0; i < GlyphRefCount; i += every == 0 ? 1 : every) {
            const Bitmap g = referenceGlyph(GlyphRefChars[i], r.drawnBy);
            if (g.width > 0)
                glyphs.push_back(r.side == 0 ? g : shrunk(g, r.side));
        }
        std::printf("| %zu of %s | %s | %.3f |\n", glyphs.size(), r.name, r.readName,
                    millisecondsEach(glyphs, r.readBy));
    }
    return 0;
}
