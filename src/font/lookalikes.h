// Characters that fonts draw alike, which no glyph can tell apart and only
// the text around them can: katakana and the kanji or hiragana of the same
// shape, a circle and a zero, the dashes.
#ifndef KELDORAX_FONT_LOOKALIKES_H
#define KELDORAX_FONT_LOOKALIKES_H

#include <vector>

// The others drawn like c (none for most characters).
const std::vector<char32_t> &lookalikesOf(char32_t c);

// The kana without its voicing mark (か for が and か, は for ぱ), or c
// itself where c has none.
char32_t unmarked(char32_t c);

#endif
