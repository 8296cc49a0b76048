// keldor-tbl font: the image's font found, read glyph by glyph, tied to
// the codes, and the text table that it and the messages make.
#ifndef KELDORAX_TBL_FONT_H
#define KELDORAX_TBL_FONT_H

#include <cstddef>
#include <string>
#include <vector>

#include "font/glyph_reader.h"
#include "texttable/text_table.h"
#include "walk.h"

struct FontRequest {
    std::string image;
    std::string table; // -t: empty for none
    std::string out;   // -o: empty or "-" for standard output
    std::string sheet; // --sheet: empty for none
    bool atGiven = false;
    std::size_t at = 0; // --at
    std::string format; // --format: empty for any
    TextEncoding encoding = TextEncoding::Utf8;
};

// The formats' names, as --format takes them: "1bpp-8x8, ...".
std::string fontFormatList();
bool fontFormatKnown(const std::string &name);

// Writes the table (and the sheet, where asked). Gives the exit status: 0
// when written, 1 when no font is found or a file failed.
int fontTable(const FontRequest &request);

// The glyph of each code, 256 of them (empty where the font has none), of
// the font that the image's messages read best with, as font finds it with
// no option; false where the image holds none. Says nothing.
bool codeGlyphs(const std::string &image, const WalkedImage &walked, std::vector<Bitmap> &glyphs);

#endif
