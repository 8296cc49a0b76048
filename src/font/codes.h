// Which code each glyph of a font stands for: code = glyph + base, the
// base found where the messages read best with the glyphs' readings.
// Knows no files and says nothing.
#ifndef KELDORAX_FONT_CODES_H
#define KELDORAX_FONT_CODES_H

#include <cstdint>
#include <functional>
#include <vector>

#include "glyph_reader.h"

// A unit of the messages: a code 0 to 255, or 256 for an edge (a control code, a line's end).
constexpr unsigned MessageEdge = 256;

// log2 P(b then c) of text, in eighths of a bit, for two characters; 0 for an edge.
using PairScore = std::function<int(char32_t b, char32_t c)>;

struct BaseChoice {
    int base = 0;
    bool told = false;       // where the messages told anything
    std::int64_t margin = 0; // how much better than the next base, in eighths of a bit
    int next = 0;            // that next base
    std::size_t characters = 0;
    std::int64_t score = 0; // of the messages at the base, in eighths of a bit
};

// The base that the messages read best at with each glyph's best reading,
// the codes of known characters (known[code], 0 for none) agreeing with the
// glyphs' readings weighing too.
BaseChoice chooseBase(const std::vector<std::vector<Reading>> &glyphs, const std::vector<unsigned> &units,
                      const char32_t (&known)[256], const PairScore &score);

#endif
