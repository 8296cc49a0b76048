// keldor-tbl font --sheet: the font as a picture, a cell for each code in a
// grid of 16 by 16 as dump --grid lays it out.
#ifndef KELDORAX_TBL_FONT_SHEET_H
#define KELDORAX_TBL_FONT_SHEET_H

#include <string>
#include <vector>

#include "font/locate.h"
#include "font_entries.h"

// The sheet's picture, RGB, width by height.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// Each code's glyph enlarged, its hex code above, its entry beside it
// (drawn from the reference glyphs), a red frame for an unsure entry.
Picture fontSheet(const std::string &image, const LocatedFont &font, int base,
                  const std::vector<FontEntry> &entries);

// Writes the sheet as PNG to path; false with why set where it fails.
bool writeSheet(const std::string &path, const std::string &image, const LocatedFont &font, int base,
                const std::vector<FontEntry> &entries, std::string &why);

#endif
