// keldor-tbl guess: the table it writes for images that the tests make
// from text held out of its model, in fonts whose layout the tests know,
// measured against the font.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

#include "harness.h"
#include "texttable/cp932.h"
#include "texttable/text_table.h"

namespace {

const std::u32string Digits = charRange(0xFF10, 0xFF19);
const std::u32string Punctuation = U"\u3000\u3001\u3002\u300C\u300D\uFF01\uFF1F\u2026\u30FB\u30FC";
constexpr char32_t Gap = 0; // a code that the font leaves unused

enum class Font { Kana, Gojuon, Random };

// The font's characters from code 09 on: the digits, then the kana in code
// page 932's order; or gojūon with a gap of four after ち and the voiced and
// small kana in runs of their own; or a shuffle of the first, by seed.
std::u32string layout(Font font, std::uint64_t seed = 28)
{
    std::u32string kana = Digits + charRange(0x3041, 0x3093) + charRange(0x30A1, 0x30F6) + Punctuation;
    if (font == Font::Gojuon)
        return Digits + GojuonLetters.substr(0, 18) + std::u32string(4, Gap) + GojuonLetters.substr(18) +
               Punctuation + katakanaOf(GojuonLetters) + VoicedKana + SmallKana + katakanaOf(VoicedKana) +
               U"\u30F4" + katakanaOf(SmallKana);
    if (font == Font::Kana)
        return kana;
    std::u32string shuffled = kana;
    std::uint64_t state = seed;
    for (std::size_t i = shuffled.size() - 1; i > 0; --i) { // Fisher-Yates with a generator of its own
        state = state * 6364136223846793005u + 1442695040888963407u;
        std::swap(shuffled[i], shuffled[(state >> 33) % (i + 1)]);
    }
    return shuffled;
}

std::map<char32_t, unsigned> codesOf(const std::u32string &chars)
{
    const std::vector<unsigned> codes = characterCodes();
    std::map<char32_t, unsigned> of;
    for (std::size_t i = 0; i < chars.size() && i < codes.size(); ++i)
        if (chars[i] != Gap)
            of[chars[i]] = codes[i];
    return of;
}

// The held-out text, a line of kana each.
std::vector<std::u32string> heldOut()
{
    std::ifstream in(KELDORAX_GUESS_TEXT);
    std::vector<std::u32string> lines;
    std::string line;
    while (std::getline(in, line)) {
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

// An image of about size character codes of the held-out text in the font,
// lines ended by NewLine, every third by WindowClose, the three ranges filled in turn.
Image imageOf(const std::map<char32_t, unsigned> &font, std::size_t size)
{
    Bytes messages;
    std::size_t characters = 0;
    std::size_t lines = 0;
    for (const std::u32string &line : heldOut()) {
        if (characters >= size)
            break;
        for (char32_t c : line) {
            messages += static_cast<char>(font.at(c));
            ++characters;
        }
        messages += static_cast<char>(++lines % 3 == 0 ? 0x00 : 0x01);
    }
    Image image;
    std::size_t at = 0;
    for (const MessageRange &r : MessageRanges) {
        const std::size_t room = r.last - r.first + 1;
        if (at < messages.size())
            image.put(r.first, messages.substr(at, room));
        at += room;
    }
    return image;
}

// The entries of a text table in UTF-8, by code.
std::map<unsigned, std::string> entriesOf(const Bytes &table)
{
    std::map<unsigned, std::string> entries;
    std::istringstream in(table);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 3 && line[0] != '#' && line[2] == '=')
            entries[static_cast<unsigned>(std::stoul(line.substr(0, 2), nullptr, 16))] = line.substr(3);
    }
    return entries;
}

struct Accuracy {
    double occurrences; // the share of character codes in the messages read right, in percent
    double codes;       // of the codes used
};

Accuracy accuracyOf(const Bytes &table, const std::map<char32_t, unsigned> &font, const Image &image)
{
    std::map<unsigned, std::string> truth;
    for (const auto &[c, code] : font) {
        std::string text;
        appendUtf8(text, c);
        truth[code] = text;
    }
    const std::map<unsigned, std::string> guessed = entriesOf(table);
    std::map<unsigned, std::size_t> uses;
    for (const MessageRange &r : MessageRanges)
        for (std::uint32_t o = r.first; o <= r.last; ++o) {
            const auto code = static_cast<unsigned char>(image.data[o]);
            if (code > 0x08 && code != 0x45)
                ++uses[code];
        }
    std::size_t all = 0, right = 0, rightCodes = 0;
    for (const auto &[code, n] : uses) {
        const auto g = guessed.find(code);
        const bool ok = g != guessed.end() && g->second == truth[code];
        all += n;
        right += ok ? n : 0;
        rightCodes += ok ? 1 : 0;
    }
    return {100.0 * static_cast<double>(right) / static_cast<double>(all),
            100.0 * static_cast<double>(rightCodes) / static_cast<double>(uses.size())};
}

struct AccuracyCase {
    std::string name;
    Font font;
    std::size_t size;
    std::vector<std::string> options;
    double leastOccurrences;
    double leastCodes;
    std::uint64_t seed = 28; // of a random order
};

void PrintTo(const AccuracyCase &c, std::ostream *os)
{
    *os << c.name;
}

class GuessAccuracy : public ToolTest, public ::testing::WithParamInterface<AccuracyCase> {};

// The share of the text read right: these are properties of the feature,
// not timings; a model or search that does worse fails them.
TEST_P(GuessAccuracy, ReadsTheHeldOutText)
{
    const AccuracyCase &c = GetParam();
    const std::map<char32_t, unsigned> font = codesOf(layout(c.font, c.seed));
    const Image image = imageOf(font, c.size);
    writeFile("rom.smc", image.data);
    std::vector<std::string> args = {"guess"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("rom.smc");
    const Result r = runTbl(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Accuracy a = accuracyOf(r.out, font, image);
    EXPECT_GE(a.occurrences, c.leastOccurrences);
    EXPECT_GE(a.codes, c.leastCodes);
    std::cout << c.name << ": " << a.occurrences << " % of the occurrences, " << a.codes
              << " % of the codes\n";
    writeFile("guessed.txt", r.out);
    EXPECT_EQ(runTbl({"build", "-o", "k.tbl", "guessed.txt"}).status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, GuessAccuracy,
    ::testing::Values(AccuracyCase{"kana_16000", Font::Kana, 16000, {}, 98, 90},
                      AccuracyCase{"kana_4000", Font::Kana, 4000, {}, 95, 75},
                      AccuracyCase{"gojuon_gap_16000", Font::Gojuon, 16000, {}, 98, 90},
                      AccuracyCase{
                          "gojuon_gap_named_16000", Font::Gojuon, 16000, {"--order", "gojuon"}, 98, 90}),
    CaseName());

// Fonts of random order, the test's own shuffle and two more.
INSTANTIATE_TEST_SUITE_P(RandomOrder, GuessAccuracy,
                         ::testing::Values(AccuracyCase{"random_16000", Font::Random, 16000, {}, 90, 50},
                                           AccuracyCase{"random7_16000", Font::Random, 16000, {}, 90, 50, 7},
                                           AccuracyCase{
                                               "random29_16000", Font::Random, 16000, {}, 90, 50, 29}),
                         CaseName());

class Guess : public ToolTest {};

// A table's entries are facts: written as they stand, a kanji one too, and the rest guessed around them.
TEST_F(Guess, KeepsTheTablesEntries)
{
    const std::map<char32_t, unsigned> font = codesOf(layout(Font::Gojuon));
    const Image image = imageOf(font, 16000);
    writeFile("rom.smc", image.data);
    // 日 on ヒ's code, ア on ン's: both kept as given.
    const unsigned hi = font.at(0x30D2), n = font.at(0x30F3), a = font.at(0x3042);
    writeFile("codes.txt", hexDigits(hi, 2) + "=\xE6\x97\xA5\n" + hexDigits(n, 2) + "=\xE3\x82\xA2\n" +
                               hexDigits(a, 2) + "=\xE3\x81\x82\n");
    const Result r = runTbl({"guess", "-t", "codes.txt", "rom.smc"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::map<unsigned, std::string> entries = entriesOf(r.out);
    EXPECT_EQ(entries.at(hi), "\xE6\x97\xA5");
    EXPECT_EQ(entries.at(n), "\xE3\x82\xA2");
    EXPECT_EQ(entries.at(a), "\xE3\x81\x82");
    EXPECT_NE(r.out.find("table codes.txt"), std::string::npos);
    EXPECT_GE(accuracyOf(r.out, font, image).occurrences, 95);
}

// A font whose katakana run past FF: ァ to ン stand on A8 to FA, and 、。「」ー,
// not ヴヵヶ, on the codes after them. The run's comment names the codes
// that its characters were written on, and no stretch that fell past the font.
TEST_F(Guess, RunCommentOfARunThatEndsPastTheFont)
{
    const std::vector<unsigned> codes = characterCodes();
    const auto a8 = static_cast<std::size_t>(std::find(codes.begin(), codes.end(), 0xA8U) - codes.begin());
    std::u32string font = Digits + charRange(0x3041, 0x3093) + U"\uFF01";
    font +=
        std::u32string(a8 - font.size(), Gap) + charRange(0x30A1, 0x30F3) + U"\u3001\u3002\u300C\u300D\u30FC";
    writeFile("rom.smc", imageOf(codesOf(font), 16000).data);
    const Result r = runTbl({"guess", "rom.smc"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t at = r.out.find(native("# katakana: "));
    ASSERT_NE(at, std::string::npos) << r.out.substr(0, 2000);
    // ァ-ン from A8
    EXPECT_EQ(r.out.substr(at, r.out.find('\n', at) + 1 - at),
              native("# katakana: \xE3\x82\xA1-\xE3\x83\xB3 from A8\n"));
    EXPECT_EQ(r.out.find("\xE3\x83\xB4"), std::string::npos); // ヴ, written nowhere
}

// The codes of a marker's list: "0C, 10-12" is 0C, 10, 11 and 12.
std::vector<unsigned> listedCodes(const std::string &list)
{
    std::vector<unsigned> codes;
    std::istringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item[0] == ' ')
            item.erase(0, 1);
        EXPECT_TRUE(item.size() == 2 || (item.size() == 5 && item[2] == '-')) << item;
        const unsigned first = static_cast<unsigned>(std::stoul(item.substr(0, 2), nullptr, 16));
        const unsigned last =
            item.size() == 5 ? static_cast<unsigned>(std::stoul(item.substr(3), nullptr, 16)) : first;
        EXPECT_EQ(hexDigits(first, 2) + (last > first ? "-" + hexDigits(last, 2) : ""), item);
        for (unsigned c = first; c <= last; ++c)
            codes.push_back(c);
    }
    return codes;
}

// Each group of unsure entries follows one comment that lists exactly its codes.
TEST_F(Guess, MarksEachGroupOfUnsureEntries)
{
    const std::map<char32_t, unsigned> font = codesOf(layout(Font::Kana));
    writeFile("rom.smc", imageOf(font, 4000).data);
    const Result r = runTbl({"guess", "rom.smc"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(!line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line);
    const std::string Marker = "# unsure, check these first: ";
    std::size_t groups = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].compare(0, Marker.size(), Marker) != 0)
            continue;
        ++groups;
        const std::vector<unsigned> codes = listedCodes(lines[i].substr(Marker.size()));
        ASSERT_LE(i + codes.size(), lines.size() - 1);
        for (std::size_t k = 0; k < codes.size(); ++k)
            EXPECT_EQ(lines[i + 1 + k].substr(0, 3), hexDigits(codes[k], 2) + "=") << lines[i];
    }
    EXPECT_GT(groups, 0U);
}

TEST_F(Guess, TooLittleText)
{
    const std::map<char32_t, unsigned> font = codesOf(layout(Font::Kana));
    for (const std::size_t size : {std::size_t{980}, std::size_t{1200}}) {
        Image image = imageOf(font, size);
        std::size_t characters = 0;
        for (const MessageRange &r : MessageRanges)
            for (std::uint32_t o = r.first; o <= r.last; ++o)
                characters += static_cast<unsigned char>(image.data[o]) > 0x08 && image.data[o] != 0x45;
        writeFile("rom.smc", image.data);
        const Result r = runTbl({"guess", "rom.smc"});
        if (characters >= 1000) {
            EXPECT_EQ(r.status, 0) << r.err;
            continue;
        }
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, message("keldor-tbl: rom.smc: only " + std::to_string(characters) +
                                 " character codes in the messages: too little text to guess from; "
                                 "`keldor-tbl find` places codes from a few words known to be there\n"));
    }
}

// Random bytes are no text: few sure entries, and the table says so.
TEST_F(Guess, RandomBytes)
{
    Image image;
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    for (char &b : image.data) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        b = static_cast<char>(state >> 24);
    }
    writeFile("rom.smc", image.data);
    const Result r = runTbl({"guess", "rom.smc"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(native(": poor; the messages may not be kana text, or the search went wrong\n")),
              std::string::npos)
        << r.out.substr(0, 2000);
}

TEST_F(Guess, BadCommandLines)
{
    for (const std::vector<std::string> &args : {std::vector<std::string>{"guess"},
                                                 {"guess", "a.smc", "b.smc"},
                                                 {"guess", "--order"},
                                                 {"guess", "-x", "a"}}) {
        const Result r = runTbl(args);
        EXPECT_EQ(r.status, 2) << args.size();
        EXPECT_EQ(r.out, "");
    }
    const Result missing = runTbl({"guess", "none.smc"});
    EXPECT_EQ(missing.status, 1);
}

// The same table from the same image on every platform.
TEST_F(Guess, SameTableOnEveryPlatform)
{
    if (!hasPeerTbl())
        GTEST_SKIP() << "no other build to compare with (--peer-tbl=)";
    for (const Font font : {Font::Gojuon, Font::Random}) {
        writeFile("rom.smc", imageOf(codesOf(layout(font)), 16000).data);
        const Result here = runTbl({"guess", "--sjis", "rom.smc"});
        const Result peer = runPeerTbl({"guess", "--sjis", "rom.smc"});
        EXPECT_EQ(here.status, 0);
        EXPECT_EQ(peer.status, 0);
        EXPECT_EQ(here.out, native(peer.out));
    }
}

} // namespace
