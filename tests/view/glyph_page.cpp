// Writes a page of keldor-tbl view with glyphs, as the view will once a
// font is read from the image: a 3 x 2 glyph for code 0A (ink 101 / 011), a
// blank one for 0B, none for the rest. The browser test checks the drawing.
#include <cstdio>
#include <vector>

#include "view/page_writer.h"

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: glyph_page PAGE\n", stderr);
        return 2;
    }
    std::vector<Bitmap> glyphs(12);
    glyphs[0x0A] = {3, 2, {1, 0, 1, 0, 1, 1}};
    glyphs[0x0B] = {2, 2, {0, 0, 0, 0}};
    WalkedImage walked;
    walked.ranges[0] = {{0x80400, 0x0A, 0}, {0x80401, 0x0B, 0}, {0x80402, 0x00, 0}};
    PageInput in;
    in.image = "glyphs.smc";
    in.table = "a table of two entries";
    in.key = "glyphs";
    in.entries[0x0A] = "\xE3\x81\x82"; // あ
    in.entries[0x0B] = "\xE3\x81\x84"; // い
    in.walked = &walked;
    in.glyphs = &glyphs;
    const std::string page = viewPage(in);
    std::FILE *f = std::fopen(argv[1], "wb");
    const bool written = f != nullptr && std::fwrite(page.data(), 1, page.size(), f) == page.size();
    return f != nullptr && std::fclose(f) == 0 && written ? 0 : 1;
}
