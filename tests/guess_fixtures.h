// The fixtures of the tests of keldor-tbl guess: fonts of known layout, images
// of held-out text in them, and the measures of the tables that guess writes.
#ifndef KELDORAX_TESTS_GUESS_FIXTURES_H
#define KELDORAX_TESTS_GUESS_FIXTURES_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "harness.h"

// Named: its helpers must not meet another test file's of the same name.
namespace guess_fixtures {

inline const std::u32string Digits = charRange(0xFF10, 0xFF19);
inline const std::u32string Punctuation = U"\u3000\u3001\u3002\u300C\u300D\uFF01\uFF1F\u2026\u30FB\u30FC";
inline constexpr char32_t Gap = 0; // a code that the font leaves unused

enum class Font { Kana, Gojuon, KatakanaFirst, Random, LongVowelOnFF, WiWeHiragana, MarksGojuon, MarksKana };

// The font's characters from code 09 on: the digits, then the kana in code
// page 932's order; or gojūon with a gap of four after ち and the voiced and
// small kana in runs of their own, hiragana first or katakana; or hiragana alone, gojūon with ゐ ゑ in
// the run and the small kana first; or a font of marks, with no voiced kana
// but ゛ ゜ after the hiragana, in gojūon or in code page 932's order; or a
// shuffle of the first, by seed.
std::u32string layout(Font font, std::uint64_t seed = 28);

std::map<char32_t, unsigned> codesOf(const std::u32string &chars);

// Text held out of the model: manual prose, game dialogue of another kind
// than the model's bulk, or a game's help pages, which no model and no
// constant of guess was chosen on.
inline const char *const Prose = KELDORAX_GUESS_TEXT;
inline const char *const Dialogue = KELDORAX_GUESS_DIALOGUE;
inline const char *const Simutrans = KELDORAX_GUESS_SIMUTRANS;

// The held-out text, a line of kana each.
std::vector<std::u32string> heldOut(const char *path = Prose);

// The line, or none where the font lacks a character of it: the lines
// without katakana, for a font without them.
std::u32string written(std::u32string line, const std::map<char32_t, unsigned> &font);

// An image of about size character codes of the held-out text in the font,
// lines ended by NewLine, every third by WindowClose, the three ranges filled in turn.
Image imageOf(const std::map<char32_t, unsigned> &font, std::size_t size);

// An image as a game holds its text, and how often the text uses each
// character code, filler and control codes left out.
struct GameImage {
    Image image;
    std::map<unsigned, std::size_t> uses;
    std::size_t filler = 0; // bytes after the messages
};

// The held-out lines, a game's number put into one in every few of them.
std::vector<std::u32string> withNumbers(std::vector<std::u32string> lines, std::uint64_t seed);

// About size character codes of the held-out text as a game lays it out:
// messages of one to four lines, a control code inside a line now and
// then, each range holding its share of the messages and then filler to
// its end. The font's codes that the text does not use stay unused.
GameImage gameImageOf(const std::map<char32_t, unsigned> &font, std::size_t size, char filler,
                      std::uint64_t seed = 5, const char *text = Prose, bool numbers = false,
                      bool again = false);

// How often the messages of an image packed by imageOf use each character code.
std::map<unsigned, std::size_t> usesOf(const Image &image);

// The entries of a text table in UTF-8, by code.
std::map<unsigned, std::string> entriesOf(const Bytes &table);

struct Accuracy {
    double occurrences; // the share of character codes in the messages read right, in percent
    double codes;       // of the codes used
    double sure;        // of the sure entries of the codes used
};

// The codes of a marker's list: "0C, 10-12" is 0C, 10, 11 and 12.
std::vector<unsigned> listedCodes(const std::string &list);

inline const std::string Marker = "# unsure, check these first: ";

std::vector<unsigned> unsureOf(const Bytes &table);

Accuracy accuracyOf(const Bytes &table, const std::map<char32_t, unsigned> &font,
                    const std::map<unsigned, std::size_t> &uses);

Accuracy accuracyOf(const Bytes &table, const std::map<char32_t, unsigned> &font, const Image &image);

// The runs of the built-in orders, by the name that guess's comments give
// them; order is the first comment from the order's name on.
// A font of marks has no voiced runs, and its ゛ and ゜ lines are marksLine's.
inline const std::string MarksVariant = "\xE3\x82\x9B\xE3\x82\x9C codes)"; // ゛゜

bool ofMarks(const std::string &order);

std::map<std::string, std::u32string> runsOf(const std::string &order);

std::u32string charsOf(const std::string &utf8);

// Each comment on a run of the order says where the entries written have
// its characters: "from HH" the whole run from code HH on, "X-Y from HH" or
// "X from HH" a piece of it; a code in a piece has the run's character or
// no entry. A placed run is whole: the search moves a run as a whole or not
// at all, so its pieces of one base follow each other in the run, each
// from where the last ended (two bases across a gap of the font); only its
// ends may be cut, where the font lacks its last characters. Gives the
// comments that name places.
std::size_t checkRunComments(const Bytes &table);

// What a table that guess wrote says of itself: entries for the codes of the
// text alone, no character on two codes,
// the coverage line's figures those of its sure entries over the text's
// uses (and what it says is on unsure codes no more than the rest), a code
// used once or twice unsure, and the comment on each filler code.
void checkTableOf(Bytes table, const std::map<unsigned, std::size_t> &uses,
                  const std::map<unsigned, std::size_t> &filler);

class Guess : public ToolTest {};

} // namespace guess_fixtures

#endif
