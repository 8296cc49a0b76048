// The entries of keldor-tbl font's table: each code's glyph readings, the
// messages' reading and the facts of -t, weighed together.
#ifndef KELDORAX_TBL_FONT_ENTRIES_H
#define KELDORAX_TBL_FONT_ENTRIES_H

#include <cstdint>
#include <string>
#include <vector>

#include "font/glyph_reader.h"

// Where an entry came from, for its comment.
enum class Source { Fact, Glyph, GlyphAndMessages, Messages, Blank };

struct FontEntry {
    unsigned code = 0;
    char32_t character = 0;
    bool sure = false;
    Source source = Source::Glyph;
    std::vector<char32_t> others; // the glyph's other candidates
};

// What is known of each code.
struct CodeEvidence {
    const std::vector<Reading> *glyph = nullptr; // null where the code has no glyph with ink
    std::uint32_t uses = 0;
    char32_t fact = 0;     // -t's
    char32_t messages = 0; // guess's reading, 0 for none
    bool messagesSure = false;
    bool blankInFont = false; // the code's glyph lies in the font and has no ink
};

// A glyph reading is sure at this likeness and this far ahead of the next.
bool sureGlyph(const std::vector<Reading> &r);

// The entry of one code, or none (character 0).
FontEntry entryFor(unsigned code, const CodeEvidence &e);

#endif
