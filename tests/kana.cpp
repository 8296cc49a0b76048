/*
 * Builds the kana strings that tests compare with or draw from, by arithmetic on code points, and
 * reads kana texts from a stream. The literals hold hiragana only, so katakana is reached by a
 * shift of 0x60. Both withMarks and withoutVoiced go through splitVoiced, which looks a character
 * up in VoicedKana, so they agree on what counts as voiced.
 */
#include "kana.h"

#include <utility>

#include "texttable/cp932.h"

std::u32string charRange(char32_t first, char32_t last)
{
    std::u32string s;
    for (char32_t c = first; c <= last; ++c)
        s += c;
    return s;
}

std::u32string katakanaOf(const std::u32string &hiragana)
{
    // Nothing checks the input: あ U+3042 gives ア U+30A2, but a space would give U+0080.
    std::u32string s;
    for (char32_t c : hiragana)
        s += static_cast<char32_t>(c + 0x60);
    return s;
}

const std::u32string GojuonLetters =
    U"\u3042\u3044\u3046\u3048\u304A\u304B\u304D\u304F\u3051\u3053\u3055\u3057\u3059"
    U"\u305B\u305D\u305F\u3061\u3064\u3066\u3068\u306A\u306B\u306C\u306D\u306E\u306F"
    U"\u3072\u3075\u3078\u307B\u307E\u307F\u3080\u3081\u3082\u3084\u3086\u3088\u3089"
    U"\u308A\u308B\u308C\u308D\u308F\u3092\u3093";
const std::u32string VoicedKana =
    U"\u304C\u304E\u3050\u3052\u3054\u3056\u3058\u305A\u305C\u305E\u3060\u3062\u3065"
    U"\u3067\u3069\u3070\u3073\u3076\u3079\u307C\u3071\u3074\u3077\u307A\u307D";
const std::u32string SmallKana = U"\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087";
// The first 44 letters end with わ. The initializer reads GojuonLetters, so it must stay below that
// definition.
const std::u32string WiWeLetters = GojuonLetters.substr(0, 44) + U"\u3090\u3091" + GojuonLetters.substr(44);

namespace {

// The letter and the mark of c, or c and 0: VoicedKana's first 20 take ゛, the rest ゜.
std::pair<char32_t, char32_t> splitVoiced(char32_t c)
{
    // Shift 0 finds hiragana, 0x60 katakana: ガ U+30AC less 0x60 is が, at index 0, which gives カ
    // U+30AB and ゛.
    for (const char32_t shift : {U'\0', U'\x60'}) {
        const std::size_t i = VoicedKana.find(static_cast<char32_t>(c - shift));
        if (i != std::u32string::npos)
            return i < 20 ? std::pair{c - 1, VoicedMark} : std::pair{c - 2, SemiVoicedMark};
    }
    // ヴ less 0x60 is U+3094, which VoicedKana lacks.
    return c == U'\u30F4' ? std::pair{U'\u30A6', VoicedMark} : std::pair{c, char32_t{0}};
}

} // namespace

std::u32string withMarks(const std::u32string &text)
{
    std::u32string out;
    for (const char32_t c : text) {
        const auto [letter, mark] = splitVoiced(c);
        out += letter;
        if (mark != 0)
            out += mark;
    }
    return out;
}

std::u32string withoutVoiced(const std::u32string &from)
{
    std::u32string out;
    for (const char32_t c : from)
        if (splitVoiced(c).second == 0)
            out += c;
    return out;
}

std::vector<std::u32string> kanaLines(std::istream &in)
{
    std::vector<std::u32string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::u32string text;
        std::size_t i = 0;
        char32_t c = 0;
        while (nextUtf8(line, i, c))
            text += c;
        lines.push_back(text);
    }
    return lines;
}
