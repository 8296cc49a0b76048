// The fixtures of the tests of keldor-tbl find: fonts laid out as games
// hold them, the words searched for, and the reading of what find wrote.
#ifndef KELDORAX_TESTS_FIND_FIXTURES_H
#define KELDORAX_TESTS_FIND_FIXTURES_H

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "texttable/cp932.h"

// Named: its inline helpers must not meet another test file's of the same name.
namespace find_fixtures {

// The number of a character code in that order: 09 is 0.
inline int numberOf(unsigned code)
{
    const std::vector<unsigned> codes = characterCodes();
    return static_cast<int>(std::find(codes.begin(), codes.end(), code) - codes.begin());
}

// The codes of a text of hiragana (code page 932, two bytes each) in a font
// that has them in code page 932's order (82 9F upward), ぁ at the character
// code numbered first, which is below 0 where its first letters have none.
inline Bytes inFont(const Bytes &sjis, int first)
{
    const std::vector<unsigned> codes = characterCodes();
    Bytes out;
    for (std::size_t i = 0; i + 1 < sjis.size(); i += 2) {
        const int p =
            (static_cast<unsigned char>(sjis[i]) << 8 | static_cast<unsigned char>(sjis[i + 1])) - 0x829F;
        const int at = first + p;
        out += static_cast<char>(codes.at(static_cast<std::size_t>(at)));
    }
    return out;
}

// こうげき, ぽんかん (ぽ lies past the gap at 45 when ぁ is at 09), のはら, あいう
inline const Bytes Kougeki = "\x82\xB1\x82\xA4\x82\xB0\x82\xAB";
inline const Bytes Ponkan = "\x82\xDB\x82\xF1\x82\xA9\x82\xF1";
inline const Bytes Nohara = "\x82\xCC\x82\xCD\x82\xE7";
inline const Bytes Small = "\x82\x9F\x82\xA0\x82\xA1"; // ぁあぃ
// The same in UTF-8, as words are given.
inline const std::string KougekiWord = "\xE3\x81\x93\xE3\x81\x86\xE3\x81\x92\xE3\x81\x8D";
inline const std::string NoharaWord = "\xE3\x81\xAE\xE3\x81\xAF\xE3\x82\x89";

class Find : public ToolTest {
  protected:
    // A run of find with its words given as UTF-8 on any platform.
    Result find(std::vector<std::string> args) const
    {
        args.insert(args.begin(), "find");
        RunOptions utf8;
        utf8.env = {"LC_ALL=C.UTF-8"};
        return runTbl(args, utf8);
    }

    // The table that find wrote, built, and keldorax's plain text with it.
    Bytes builtAndRead(const Bytes &found) const
    {
        writeFile("found.txt", found);
        const Result built = runTbl({"build", "found.txt"});
        EXPECT_EQ(built.status, 0) << built.err;
        return run({"rom.smc"}).out;
    }
};

inline std::string utf8(const std::u32string &text)
{
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A font: the character of each character code from the first upward (45
// skipped), 0 for a code without one.
struct Font {
    std::u32string chars;
    int first = 0; // the number of the character code that the first character has

    char32_t at(unsigned code) const
    {
        const int i = numberOf(code) - first;
        return i >= 0 && i < static_cast<int>(chars.size()) ? chars[static_cast<std::size_t>(i)] : 0;
    }
    // The codes of a text, a line a message.
    Bytes encode(const std::u32string &text) const
    {
        const std::vector<unsigned> codes = characterCodes();
        Bytes out;
        for (char32_t c : text) {
            const std::size_t i = c == U'\n' ? 0 : chars.find(c);
            EXPECT_NE(i, std::u32string::npos) << "not in the font: " << utf8({c});
            out += c == U'\n' ? '\x01' : static_cast<char>(codes.at(i + static_cast<std::size_t>(first)));
        }
        return out;
    }
};

// Digits, then the letters, voiced and small kana of hiragana, then of katakana (ヴ after ポ), and ー.
inline Font gojuonFont()
{
    return {charRange(0xFF10, 0xFF19) + GojuonLetters + VoicedKana + SmallKana + katakanaOf(GojuonLetters) +
                katakanaOf(VoicedKana) + U"\u30F4" + katakanaOf(SmallKana) + U"\u30FC",
            0};
}

// Code page 932's order, hiragana then katakana, from 09.
inline Font kanaFont()
{
    return {charRange(0x3041, 0x3093) + charRange(0x30A1, 0x30F6), 0};
}

// Code page 932's order with four unused codes after ぢ.
inline Font gapFont()
{
    return {charRange(0x3041, 0x3062) + std::u32string(4, 0) + charRange(0x3063, 0x3093) +
                charRange(0x30A1, 0x30F6),
            0};
}

// The entries of a text table that find wrote: code, text in UTF-8.
inline std::map<unsigned, Bytes> entriesOf(const Bytes &out)
{
    std::map<unsigned, Bytes> entries;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 3 && line[2] == '=')
            entries[static_cast<unsigned>(std::stoul(line.substr(0, 2), nullptr, 16))] = line.substr(3);
    }
    return entries;
}

// The codes that find lists as seen in no hit.
inline std::set<unsigned> inferredOf(const Bytes &out)
{
    std::set<unsigned> codes;
    const std::string mark = "# from the run, not seen in a hit: ";
    for (std::size_t at = out.find(mark); at != Bytes::npos; at = out.find(mark, at + 1)) {
        std::istringstream list(out.substr(at + mark.size(), out.find('\n', at) - at - mark.size()));
        std::string item;
        while (std::getline(list, item, ',')) {
            const std::size_t start = item.find_first_not_of(' ');
            const unsigned low = static_cast<unsigned>(std::stoul(item.substr(start, 2), nullptr, 16));
            const unsigned high =
                item.size() > start + 3
                    ? static_cast<unsigned>(std::stoul(item.substr(start + 3, 2), nullptr, 16))
                    : low;
            for (unsigned c = low; c <= high; ++c)
                codes.insert(c);
        }
    }
    return codes;
}

// The codes whose entry is not the font's character.
inline std::vector<unsigned> wrongEntries(const std::map<unsigned, Bytes> &entries, const Font &font)
{
    std::vector<unsigned> wrong;
    for (const auto &[code, text] : entries)
        if (font.at(code) == 0 || text != utf8({font.at(code)}))
            wrong.push_back(code);
    return wrong;
}

// The characters of the text that the entries do not give right.
inline std::u32string unread(const std::u32string &text, const std::map<unsigned, Bytes> &entries,
                             const Font &font)
{
    std::u32string missing;
    for (char32_t c : text) {
        const auto entry =
            std::find_if(entries.begin(), entries.end(), [&](const std::pair<const unsigned, Bytes> &e) {
                return font.at(e.first) == c && e.second == utf8({c});
            });
        if (c != U'\n' && entry == entries.end() && missing.find(c) == std::u32string::npos)
            missing += c;
    }
    return missing;
}

class FindFonts : public ToolTest {
  protected:
    Result find(std::vector<std::string> args, const std::vector<std::u32string> &words) const
    {
        args.insert(args.begin(), "find");
        for (const std::u32string &w : words)
            args.push_back(utf8(w));
        RunOptions utf8Env;
        utf8Env.env = {"LC_ALL=C.UTF-8"};
        return runTbl(args, utf8Env);
    }
};

inline const std::u32string Kougeki32 = U"\u3053\u3046\u3052\u304D";            // こうげき
inline const std::u32string Daijoubu = U"\u3060\u3044\u3058\u3087\u3046\u3076"; // だいじょうぶ
inline const std::u32string Ryoushuu = U"\u308A\u3087\u3046\u3057\u3085\u3046"; // りょうしゅう
inline const std::u32string Item32 = U"\u30A2\u30A4\u30C6\u30E0";               // アイテム
inline const std::u32string Damage = U"\u30C0\u30E1\u30FC\u30B8";               // ダメージ
inline const std::u32string Hinamatsuri = U"\u3072\u306A\u307E\u3064\u308A";    // ひなまつり
inline const std::u32string Nohara32 = U"\u306E\u306F\u3089";                   // のはら

// A gojūon font of marks: digits, the letters and small kana of hiragana and
// of katakana, three unused codes, ゛ ゜, ー and punctuation.
inline Font gojuonMarksFont()
{
    return {charRange(0xFF10, 0xFF19) + GojuonLetters + SmallKana + katakanaOf(GojuonLetters) +
                katakanaOf(SmallKana) + std::u32string(3, 0) + VoicedMark + SemiVoicedMark +
                U"\u30FC\uFF01\u3000",
            0};
}

// Code page 932's order without the voiced kana, then ー and punctuation;
// ゛ and ゜ far off, on the codes numbered 200 and 206.
inline Font kanaMarksFont()
{
    std::u32string chars =
        withoutVoiced(charRange(0x3041, 0x3093) + charRange(0x30A1, 0x30F6)) + U"\u30FC\uFF01\u3000";
    chars.resize(200, 0);
    chars += VoicedMark + std::u32string(5, 0) + SemiVoicedMark;
    return {chars, 0};
}

inline const std::u32string Kudasai = U"\u304F\u3060\u3055\u3044";       // ください
inline const std::u32string Deshou = U"\u3067\u3057\u3087\u3046";        // でしょう
inline const std::u32string Potion = U"\u30DD\u30FC\u30B7\u30E7\u30F3";  // ポーション
inline const std::u32string Dungeon = U"\u30C0\u30F3\u30B8\u30E7\u30F3"; // ダンジョン
inline const std::u32string Party = U"\u30D1\u30FC\u30C6\u30A3";         // パーティ

// Dialogue in a font of marks, the hero's name (04 02) inside every other
// line, the range's rest FF; with absent, こうげき is nowhere, but こうのき
// and こうてき stand where it would. text is what the font holds, a line a message.
inline Bytes marksMessages(const Font &font, bool absent, std::u32string &text)
{
    const std::u32string lines[] = {
        U"\u3069\u3046\u3050\u3092\u3000\u304F\u3060\u3055\u3044\uFF01", // どうぐを　ください！
        U"\u3042\u3057\u305F\u306F\u3000\u306F\u308C\u3067\u3057\u3087\u3046", // あしたは　はれでしょう
        absent ? U"\u307E\u3082\u306E\u306E\u3000\u3053\u3046\u306E\u304D\uFF01" // まものの　こうのき！
               : U"\u307E\u3082\u306E\u306E\u3000\u3053\u3046\u3052\u304D\uFF01", // まものの　こうげき！
        U"\u3053\u3053\u3067\u3000\u3084\u3059\u3093\u3067\u3000\u304F\u3060\u3055\u3044", // ここで　やすんで　ください
        std::u32string(U"\u30C0\u30F3\u30B8\u30E7\u30F3\u306E\u3000\u304A\u304F\u3067\u3000\u30DD\u30FC\u30B7"
                       U"\u30E7\u30F3") +
            U"\u3092\u3000\u307F\u3064\u3051\u305F", // ダンジョンの　おくで　ポーションを　みつけた
        U"\u305D\u308C\u306F\u3000\u307B\u3093\u3068\u3046\u3067\u3057\u3087\u3046\u304B", // それは　ほんとうでしょうか
        absent
            ? U"\u3053\u3046\u3066\u304D\u3092\u3000\u304B\u308F\u3057\u305F\uFF01" // こうてきを　かわした！
            : U"\u3053\u3046\u3052\u304D\u3092\u3000\u304B\u308F\u3057\u305F\uFF01", // こうげきを　かわした！
        std::u32string(U"\u3086\u3046\u3057\u3083\u306E\u3000\u30D1\u30FC\u30C6\u30A3\u306F\u3000\u305C\u3093"
                       U"\u3081\u3064") +
            U"\u3057\u305F", // ゆうしゃの　パーティは　ぜんめつした
        U"\u30DD\u30FC\u30B7\u30E7\u30F3\u3092\u3000\u304F\u3060\u3055\u3044", // ポーションを　ください
        U"\u30C0\u30F3\u30B8\u30E7\u30F3\u306B\u3000\u306F\u3044\u308A\u307E\u3059\u304B", // ダンジョンに　はいりますか
    };
    text.clear();
    Bytes messages;
    unsigned n = 0;
    for (const std::u32string &line : lines) {
        const std::u32string written = withMarks(line);
        const std::size_t name = n++ % 2 == 0 ? written.find(U'\u3000') + 1 : written.size();
        text += written + U"\n";
        messages += font.encode(written.substr(0, name)) + (name < written.size() ? "\x04\x02" : "") +
                    font.encode(written.substr(name)) + Bytes(1, '\x00');
    }
    return messages + Bytes(2000, '\xFF');
}

// The character code numbered n, as two hex digits.
inline std::string codeHex(int n)
{
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", characterCodes().at(static_cast<std::size_t>(n)));
    return hex;
}

} // namespace find_fixtures

#endif
