/*
 * Parses the text of a font into a map from character to glyph rows, stopping at the first
 * malformed line. The text is cut into lines, then one loop takes a block at a time: its heading,
 * its rows, and the blank line that closes it. On an error the glyphs read so far are dropped and
 * only the line number and reason are returned.
 */
#include "sample_font.h"

#include <vector>

#include "texttable/cp932.h"

namespace {

// The views point into text, which must outlive them. A final newline adds no empty last line.
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

// A row of pixels may also start with '#', so the space is what marks a comment: a stray "##.." is
// reported, not skipped.
bool isComment(std::string_view line)
{
    return line == "#" || line.rfind("# ", 0) == 0;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The character that a block's first line names, "U+XXXX C" with 4 to 6
// upper-case hex digits; 0 where the line is not one, or C is not U+XXXX.
char32_t blockCharacter(std::string_view line)
{
    if (line.rfind("U+", 0) != 0)
        return 0;
    std::size_t i = 2;
    char32_t code = 0;
    // Stopping at index 8 allows six digits at most; a seventh then fails the test for a space.
    for (; i < line.size() && hexDigit(line[i]) >= 0 && i < 8; ++i)
        code = code * 16 + static_cast<char32_t>(hexDigit(line[i]));
    if (i < 6 || i >= line.size() || line[i] != ' ')
        return 0;
    std::size_t at = i + 1;
    char32_t drawn = 0;
    if (!nextUtf8(line, at, drawn) || at != line.size() || drawn != code)
        return 0;
    return code;
}

// The bits of one row, or false where it is not 12 of '.' and '#'.
bool glyphRow(std::string_view line, std::uint16_t &bits)
{
    if (line.size() != SampleGlyphSize)
        return false;
    bits = 0;
    for (std::size_t x = 0; x < line.size(); ++x) {
        if (line[x] != '.' && line[x] != '#')
            return false;
        // Column 0 sets 0x8000 and column 11 sets 0x0010, so the low four bits stay 0.
        if (line[x] == '#')
            bits = static_cast<std::uint16_t>(bits | 0x8000U >> x);
    }
    return true;
}

SampleFont failed(std::size_t line, const char *why)
{
    SampleFont font;
    font.errorLine = line;
    font.error = why;
    return font;
}

} // namespace

SampleFont readSampleFont(std::string_view text)
{
    const auto lines = splitLines(text);
    SampleFont font;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty() || isComment(lines[i]))
            continue;
        const char32_t c = blockCharacter(lines[i]);
        if (c == 0)
            return failed(i + 1, "not a glyph's first line, \"U+XXXX\" and its character");
        if (font.glyphs.count(c) != 0)
            return failed(i + 1, "a second glyph for this character");
        SampleGlyph &glyph = font.glyphs[c];
        for (std::size_t y = 0; y < glyph.size(); ++y)
            if (i + 1 + y >= lines.size() || !glyphRow(lines[i + 1 + y], glyph[y]))
                return failed(i + 2 + y, "not a row of the glyph, 12 of '.' and '#'");
        // From a heading at index 0, i becomes 13, the line after the rows; the end of the text
        // also closes a block.
        i += glyph.size() + 1;
        if (i < lines.size() && !lines[i].empty())
            return failed(i + 1, "more than 12 rows, or no blank line after the glyph");
    }
    return font;
}
