// The kana as fonts of old games order them, and the texts of kana lines
// that the tests and tools/guess_images make images from.
#ifndef KELDORAX_TESTS_KANA_H
#define KELDORAX_TESTS_KANA_H

#include <istream>
#include <string>
#include <vector>

// The characters from first to last, as code page 932 and Unicode order them.
std::u32string charRange(char32_t first, char32_t last);

// The katakana of hiragana, which stand 0x60 above them.
std::u32string katakanaOf(const std::u32string &hiragana);

// The hiragana as old fonts keep them apart: the 46 gojuon letters, the 25
// voiced and half-voiced, the 9 small.
extern const std::u32string GojuonLetters;
extern const std::u32string VoicedKana;
extern const std::u32string SmallKana;
// The gojuon letters with ゐ ゑ after わ, as some old fonts keep them.
extern const std::u32string WiWeLetters;
constexpr char32_t VoicedMark = 0x309B, SemiVoicedMark = 0x309C; // ゛ ゜

// The text as a font without voiced kana writes it: が as か ゛, ぱ as は ゜, ヴ as ウ ゛.
std::u32string withMarks(const std::u32string &text);

// The characters of from that are no voiced kana.
std::u32string withoutVoiced(const std::u32string &from);

// The lines of UTF-8 text, comments (#) and empty lines left out.
std::vector<std::u32string> kanaLines(std::istream &in);

#endif
