// The sheet drawn in memory and written as PNG by stb_image_write.
#include "font_sheet.h"

#include <algorithm>

#include "replace_file.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace {

// Hex digits of 3 x 5 pixels, a row of three bits each, top first.
constexpr unsigned char Digits[16][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                         {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
                                         {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {7, 5, 7, 5, 5}, {6, 5, 6, 5, 6},
                                         {7, 4, 4, 4, 7}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4}};

// Each digit pixel becomes a 2 x 2 block, so a 3 x 5 digit covers 6 x 10 pixels.
constexpr int DigitScale = 2;
constexpr int Pad = 3;
constexpr int EntrySize = 16; // the references' height

struct Colour {
    unsigned char r, g, b;
};
constexpr Colour Ink{0, 0, 0}, Label{90, 90, 90}, EntryInk{0, 60, 160}, Doubt{220, 0, 0}, Rule{200, 200, 200};

// Points outside the picture are dropped, so the drawing functions above it need no clipping of
// their own. The pixel buffer must already have its full size.
void dot(Picture &p, int x, int y, Colour c)
{
    if (x < 0 || y < 0 || x >= p.width || y >= p.height)
        return;
    unsigned char *at = &p.rgb[cellAt(x, y, p.width) * 3];
    at[0] = c.r;
    at[1] = c.g;
    at[2] = c.b;
}

void block(Picture &p, int x, int y, int size, Colour c)
{
    for (int dy = 0; dy < size; ++dy)
        for (int dx = 0; dx < size; ++dx)
            dot(p, x + dx, y + dy, c);
}

// Paints inked pixels only, leaving the background as it was. Callers test for empty ink first,
// since the loops trust width and height.
void bitmap(Picture &p, const Bitmap &b, int x, int y, int scale, Colour c)
{
    for (int by = 0; by < b.height; ++by)
        for (int bx = 0; bx < b.width; ++bx)
            if (b.ink[cellAt(bx, by, b.width)] != 0)
                block(p, x + bx * scale, y + by * scale, scale, c);
}

// The code must be below 256, or its high digit would index past Digits. Bit 2 of a row is the
// left column: 6, binary 110, lights the left two. Digits advance by four columns, three of digit
// and one of gap, so the second starts 8 pixels to the right.
void hexCode(Picture &p, unsigned code, int x, int y)
{
    for (int d = 0; d < 2; ++d) {
        const unsigned char *rows = Digits[d == 0 ? code >> 4 : code & 15];
        for (int ry = 0; ry < 5; ++ry)
            for (int rx = 0; rx < 3; ++rx)
                if ((rows[ry] >> (2 - rx) & 1) != 0)
                    block(p, x + (d * 4 + rx) * DigitScale, y + ry * DigitScale, DigitScale, Label);
    }
}

// Width and height include the border, so the far sides lie at x + w - 1 and y + h - 1.
void frame(Picture &p, int x, int y, int w, int h, Colour c)
{
    for (int i = 0; i < w; ++i) {
        dot(p, x + i, y, c);
        dot(p, x + i, y + h - 1, c);
    }
    for (int i = 0; i < h; ++i) {
        dot(p, x, y + i, c);
        dot(p, x + w - 1, y + i, c);
    }
}

// Appends, so the PNG comes out whole however many pieces the writer hands over.
void toMemory(void *context, void *data, int size)
{
    auto *out = static_cast<std::string *>(context);
    out->append(static_cast<const char *>(data), static_cast<std::size_t>(size));
}

} // namespace

Picture fontSheet(const std::string &image, const LocatedFont &font, int base,
                  const std::vector<FontEntry> &entries)
{
    // Whole-number division: a height of 8 gives scale 3, while 16 gives 1, raised to 2.
    const int scale = std::max(2, 24 / font.format.height);
    const int glyphW = font.format.width * scale, glyphH = font.format.height * scale;
    // The left column fits the wider of glyph and label. An 8 x 8 font gives cells of 49 x 43
    // pixels and a picture of 785 x 689.
    const int cellW = Pad + std::max(glyphW, 8 * DigitScale) + Pad + EntrySize + Pad;
    const int cellH = Pad + 5 * DigitScale + Pad + std::max(glyphH, EntrySize) + Pad;
    // Neighbouring cells share a rule; the extra pixel holds the last one at the right and bottom.
    Picture p{cellW * 16 + 1, cellH * 16 + 1, {}};
    p.rgb.assign(cellAt(0, p.height, p.width) * 3, 255);
    const auto *data = reinterpret_cast<const std::uint8_t *>(image.data());
    for (unsigned code = 0; code < 256; ++code) {
        const int x = static_cast<int>(code % 16) * cellW, y = static_cast<int>(code / 16) * cellH;
        frame(p, x, y, cellW + 1, cellH + 1, Rule);
        hexCode(p, code, x + Pad, y + Pad);
        // Signed, because a code below the base has no glyph: with base 0x20, code 0x41 is glyph
        // 0x21 and code 0x10 gives -16.
        const long g = static_cast<long>(code) - base;
        const int top = y + Pad + 5 * DigitScale + Pad;
        if (g >= 0 && static_cast<std::size_t>(g) < font.glyphs) {
            const Bitmap b = glyphOf(data, image.size(), font, static_cast<std::size_t>(g));
            if (!b.ink.empty())
                bitmap(p, b, x + Pad, top, scale, Ink);
        }
        const auto e = std::find_if(entries.begin(), entries.end(),
                                    [code](const FontEntry &f) { return f.code == code; });
        // A code without an entry keeps its label and any glyph.
        if (e == entries.end())
            continue;
        const Bitmap ref = referenceGlyph(e->character, References::Unifont);
        if (!ref.ink.empty())
            bitmap(p, ref, x + Pad + std::max(glyphW, 8 * DigitScale) + Pad, top, 1, EntryInk);
        // Two nested frames make a red border two pixels thick, just inside the grey rules, so the
        // next cell's rule does not paint over it.
        if (!e->sure) {
            frame(p, x + 1, y + 1, cellW - 1, cellH - 1, Doubt);
            frame(p, x + 2, y + 2, cellW - 3, cellH - 3, Doubt);
        }
    }
    return p;
}

bool writeSheet(const std::string &path, const std::string &image, const LocatedFont &font, int base,
                const std::vector<FontEntry> &entries, std::string &why)
{
    const Picture p = fontSheet(image, font, base, entries);
    std::string png;
    // Encoded in memory first, so a failure here leaves the file at path untouched. Rows are
    // packed, hence the stride of three bytes a pixel.
    if (stbi_write_png_to_func(toMemory, &png, p.width, p.height, 3, p.rgb.data(), p.width * 3) == 0) {
        why = path + ": the picture could not be made";
        return false;
    }
    return replaceFile(path, png.data(), png.size(), why, "picture");
}
