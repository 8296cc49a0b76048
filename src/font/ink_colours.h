// The colours of a font's glyphs over a sample: which is the background,
// which the ink, as a shadow or an outline beside it tells. Knows no files
// and says nothing.
#ifndef KELDORAX_FONT_INK_COLOURS_H
#define KELDORAX_FONT_INK_COLOURS_H

#include <vector>

#include "formats.h"

// How the font's colours are used over a sample: the background (the most
// common colour) and the ink, as the shadow or outline beside it tells.
struct Colours {
    int background = 0;
    int ink = -1;
};

// The background and the ink of a sample of glyphs of bits a pixel.
Colours coloursOf(const std::vector<Pixels> &sample, int bits);

// A glyph's ink as the colours take it: the ink colour, or every colour
// but the background where the ink is below 0.
Bitmap inkFor(const Pixels &p, const Colours &c);

// The most common colour of the sample.
int backgroundOf(const std::vector<Pixels> &sample);

// The colours that each colour at least 1 in 33 of the pixels not of the background.
int colourCount(const std::vector<Pixels> &sample);

#endif
