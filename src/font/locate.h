// Where a font lies in an image: a run of glyphs in one of the formats,
// found by how much it looks like kana. Knows no files and says nothing.
#ifndef KELDORAX_FONT_LOCATE_H
#define KELDORAX_FONT_LOCATE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats.h"

// Bytes of the image that hold no font (the messages), inclusive at both ends.
struct ByteRange {
    std::size_t first = 0;
    std::size_t last = 0;
};

// The locator's work: what it looks at whatever the image's size. The
// cheap measures look at every offset once; these bound the rest.
struct LocateWork {
    std::size_t candidates = 4; // of each kind of row, by the cheap measures, read with the glyph reader
    std::size_t sample = 12;    // glyphs read of each candidate
    std::size_t mostGlyphs = 300;
    std::size_t likely = 6; // fonts given for the command to weigh with the messages
};

struct LocatedFont {
    bool found = false;
    std::size_t offset = 0; // of the first glyph
    FontFormat format;
    int ink = -1; // the colour read as ink; below 0 for every colour but the background
    int background = 0;
    std::size_t glyphs = 0; // in the run, blank ones within it counted
    double likeness = 0;    // the glyph reader's, on average over the sample
    double kana = 0;        // the share of the sample read as kana or kanji
    double sure = 0;        // the share of the sample read sure
};

// What the search looked at, for the command to say where nothing is found.
struct LocateReport {
    std::size_t offsets = 0;         // offsets measured, of each kind of row
    std::size_t candidates = 0;      // read with the glyph reader
    LocatedFont best;                // the best of them, found or not
    std::vector<LocatedFont> likely; // the best few that are found, best first, each extended
};

// The font of the image, found where best.found.
LocateReport locateFont(const std::uint8_t *data, std::size_t size, const std::vector<ByteRange> &skip,
                        const LocateWork &work = {});

// The font at a given offset, in a given format or the one that reads best
// there (format null). found is false where no glyph there reads as one.
LocatedFont fontAt(const std::uint8_t *data, std::size_t size, std::size_t offset, const FontFormat *format,
                   const LocateWork &work = {});

// The ink of glyph i of the font, as the reader takes it; empty where it lies past the image.
Bitmap glyphOf(const std::uint8_t *data, std::size_t size, const LocatedFont &font, std::size_t i);

// Whether a glyph has no ink.
bool blank(const Bitmap &b);

#endif
