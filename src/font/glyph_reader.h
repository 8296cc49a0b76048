// Reading one glyph of a game's font: which characters it looks like, by
// reference glyphs of free fonts built into the tool. Knows no files and
// says nothing.
#ifndef KELDORAX_FONT_GLYPH_READER_H
#define KELDORAX_FONT_GLYPH_READER_H

#include <cstddef>
#include <cstdint>
#include <vector>

// A glyph as ink on a grid: width * height cells, row by row, 1 for ink.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> ink;
};

// Which fonts' references a reading compares with.
enum class References { Unifont, Efont, Both };

// Where a font draws its full-size characters in its cells: the extent of
// their ink. A glyph's ink is measured against it, to tell a small kana from
// a large one in a font that leaves a margin round its glyphs (12 pixels of
// 16, say). An empty frame is the whole cell.
struct Frame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The frame of a font from its glyphs: where most of their ink lies (the
// tenth and ninetieth percentiles of their extents' edges); empty where
// no glyph has ink.
Frame fontFrame(const std::vector<Bitmap> &glyphs);

// A character that a glyph may be, and how near the glyph is to its
// reference: 0 (nothing alike) to 1 (the same).
struct Reading {
    char32_t character = 0;
    double likeness = 0;
};

// The characters the glyph is likeliest to be, best first, at most most of
// them; none for a blank glyph. By each font's first drawing of each
// character: a glance at a glyph, as one outside any font takes.
std::vector<Reading> readGlyph(const Bitmap &glyph, References refs, std::size_t most = 5);
// The same with the glyph's ink measured against the font's frame, and,
// for glyphs of 10 pixels or more, by a font's other drawings too.
std::vector<Reading> readGlyph(const Bitmap &glyph, References refs, std::size_t most, const Frame &frame);

// What readGlyph's answer for the glyph in frame depends on: its ink
// within its extent and where that lies in the frame. Glyphs of one key
// read alike, as a font's glyphs do when it is taken a row earlier or a
// glyph later; empty for a glyph without ink.
std::vector<std::uint8_t> readingKey(const Bitmap &glyph, const Frame &frame);

// True where a reading (readGlyph's answer, of two readings or more) is
// sure: its best likeness at least 0.7 and 0.15 above the next character's,
// and the best no character that fonts draw like others (カ 力, ロ 口, へ ヘ,
// ○ 〇...), which only the text around it can tell.
bool isSure(const std::vector<Reading> &readings);

// The reference glyph of c in one font (not Both), at its own size, as the
// font first draws it; an empty Bitmap where that font has none.
Bitmap referenceGlyph(char32_t c, References font);
// The same at one size of the font (its cell's height), empty where the
// font has none of that size; referenceSizes gives them, largest first.
Bitmap referenceGlyph(char32_t c, References font, int size);
std::vector<int> referenceSizes(References font);

#endif
