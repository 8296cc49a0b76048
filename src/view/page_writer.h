// The page that keldor-tbl view writes: one self-contained HTML file that
// shows a table, the messages read through it and each code's uses. Knows
// no files and says nothing.
#ifndef KELDORAX_VIEW_PAGE_WRITER_H
#define KELDORAX_VIEW_PAGE_WRITER_H

#include <string>
#include <string_view>
#include <vector>

#include "font/glyph_reader.h"
#include "tbl/walk.h"

// What the page shows, each text in UTF-8 (any bytes are taken: what is no
// UTF-8 shows as U+FFFD).
struct PageInput {
    std::string image;           // the image's name, for the title and the saved table's name
    std::string table;           // what the entries come from ("text table first.txt")
    std::string key;             // the image's checksum: where the page keeps its edits
    std::string entries[256];    // each entry as a text table writes it
    unsigned char marks[256]{};  // 0 sure, 1 inferred from a run, 2 unsure
    const WalkedImage *walked{}; // the messages
    // A glyph for each code where a font was read from the image; null
    // where none was: the page then shows no glyph.
    const std::vector<Bitmap> *glyphs{};
};

// The page, whole.
std::string viewPage(const PageInput &in);

// text as a JSON string that no HTML parser can end early: quotes,
// backslashes and control characters escaped as JSON has them, and < > &
// U+2028 U+2029 as \u escapes too.
std::string jsonString(std::string_view text);

// A checksum of the bytes, as 16 hexadecimal digits.
std::string checksum(std::string_view bytes);

#endif
