// The sample's font as its text file draws it: a block for each character,
// a line "U+3042 あ" (its code point, then the character itself) and then 12
// rows of 12 pixels, '.' for paper and '#' for ink; blank lines between
// blocks and "# " comment lines outside them. Knows no files and says
// nothing.
#ifndef KELDORAX_TOOLS_SAMPLE_FONT_H
#define KELDORAX_TOOLS_SAMPLE_FONT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

constexpr int SampleGlyphSize = 12;

// A glyph's rows, top first, each as the 16 bits of a 12 x 12 font's row in
// the image: the leftmost pixel in the highest bit.
using SampleGlyph = std::array<std::uint16_t, SampleGlyphSize>;

struct SampleFont {
    std::map<char32_t, SampleGlyph> glyphs;
    // Where the text is malformed: the line (from 1) and why; 0 and empty
    // where it is not, and then every block is in glyphs.
    std::size_t errorLine = 0;
    std::string error;
};

SampleFont readSampleFont(std::string_view text);

#endif
