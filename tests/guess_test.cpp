// keldor-tbl guess: the table it writes for images that the tests make
// from text held out of its model: digits, the entries of a table given
// and its unsure lines, too little text, poor tables and its command line.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "guess_fixtures.h"
#include "texttable/cp932.h"
#include "texttable/text_table.h"

namespace {

using namespace guess_fixtures;

// A table's entries are facts: written as they stand, a kanji one too, and the rest guessed around them.
struct DigitCase {
    const char *name;
    Font font;
    std::size_t size;
    std::uint64_t seed;
};

void PrintTo(const DigitCase &c, std::ostream *os)
{
    *os << c.name;
}

class GuessDigits : public ToolTest, public ::testing::WithParamInterface<DigitCase> {};

// Numbers in the text as games have them: every digit's entry right, or
// listed as unsure.
TEST_P(GuessDigits, PlacesTheDigitsByTheirNumbers)
{
    const DigitCase &c = GetParam();
    const std::map<char32_t, unsigned> font = codesOf(layout(c.font, c.seed));
    const GameImage game = gameImageOf(font, c.size, '\xFF', 5, Dialogue, true);
    writeFile("rom.smc", game.image.data);
    const Result r = runTbl({"guess", "rom.smc"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::map<unsigned, std::string> guessed = entriesOf(r.out);
    const std::vector<unsigned> unsure = unsureOf(r.out);
    std::size_t right = 0, open = 0, wrong = 0;
    for (const char32_t d : Digits) {
        const unsigned code = font.at(d);
        if (game.uses.count(code) == 0)
            continue;
        std::string text;
        appendUtf8(text, d);
        const auto g = guessed.find(code);
        const bool ok = g != guessed.end() && g->second == native(text);
        const bool isUnsure = std::count(unsure.begin(), unsure.end(), code) > 0;
        right += ok ? 1 : 0;
        open += !ok && isUnsure ? 1 : 0;
        wrong += !ok && !isUnsure ? 1 : 0;
    }
    std::cout << c.name << ": digits " << right << " right, " << open << " unsure, " << wrong << " wrong\n";
    EXPECT_EQ(wrong, 0U);
    if (c.font != Font::Random) { // numbers enough to tell the order: no word that they cannot
        EXPECT_EQ(r.out.find("too few numbers"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Numbers, GuessDigits,
                         ::testing::Values(DigitCase{"kana_16000", Font::Kana, 16000, 28},
                                           DigitCase{"kana_4000", Font::Kana, 4000, 28},
                                           DigitCase{"gojuon_16000", Font::Gojuon, 16000, 28},
                                           DigitCase{"gojuon_4000", Font::Gojuon, 4000, 28},
                                           DigitCase{"random7_16000", Font::Random, 16000, 7}));

// Too few numbers to tell the digits' order: the run's comment says so,
// and every digit that the text uses is unsure, though read right: with
// nothing to tell one base from the next, the first is taken.
TEST_F(Guess, DigitsOfTooFewNumbers)
{
    const std::map<char32_t, unsigned> font = codesOf(layout(Font::Kana));
    const GameImage game = gameImageOf(font, 4000, '\xFF', 5, Dialogue);
    writeFile("rom.smc", game.image.data);
    const Result r = runTbl({"guess", "rom.smc"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t at = r.out.find(native("# digits: "));
    ASSERT_NE(at, std::string::npos);
    const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
    EXPECT_NE(line.find(" (too few numbers to tell their order or no run of ten)"), std::string::npos)
        << line;
    const std::vector<unsigned> unsure = unsureOf(r.out);
    const std::map<unsigned, std::string> entries = entriesOf(r.out);
    std::size_t used = 0;
    for (const char32_t d : Digits) {
        const unsigned code = font.at(d);
        if (game.uses.count(code) == 0)
            continue;
        ++used;
        EXPECT_EQ(std::count(unsure.begin(), unsure.end(), code), 1) << hexDigits(code, 2);
        EXPECT_EQ(entries.count(code) == 1 ? entries.at(code) : "", utf8Of(d)) << hexDigits(code, 2);
    }
    EXPECT_GT(used, 0U);
}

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

// Entries that put a run in two places: the run stands where most of them
// put it, and the warning names one entry of each place.
TEST_F(Guess, EntriesThatDisagreeOnARun)
{
    const std::map<char32_t, unsigned> font = codesOf(layout(Font::Kana));
    const Image image = imageOf(font, 16000);
    writeFile("rom.smc", image.data);
    Bytes table;
    for (const char32_t c : {U'\u3044', U'\u3046', U'\u3048', U'\u304A', U'\u304B'}) // い う え お か
        table += hexDigits(font.at(c), 2) + "=" + utf8Of(c) + "\n";
    const unsigned far = font.at(U'\u3091'); // け on the code of ゑ, which the text does not use
    table += hexDigits(far, 2) + "=\xE3\x81\x91\n";
    writeFile("codes.txt", table);
    const Result r = runTbl({"guess", "-t", "codes.txt", "rom.smc"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, message("keldor-tbl: codes.txt: warning: hiragana: the entries " +
                             hexDigits(font.at(U'\u3044'), 2) + "=\xE3\x81\x84 and " + hexDigits(far, 2) +
                             "=\xE3\x81\x91 put the run in different places; it stands where most of its "
                             "entries put it\n"));
    EXPECT_EQ(r.out.find(native("# hiragana: not placed")), std::string::npos);
    EXPECT_EQ(entriesOf(r.out).at(far), "\xE3\x81\x91");
    EXPECT_GE(accuracyOf(r.out, font, image).occurrences, 98);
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

// The table that guess wrote, given back whole with two entries changed:
// the one still listed as unsure stays open to the search, the sure one is
// a fact.
TEST_F(Guess, TakesItsTableBack)
{
    const std::map<char32_t, unsigned> font = codesOf(layout(Font::Kana));
    writeFile("rom.smc", gameImageOf(font, 4000, '\xFF').image.data);
    const Result first = runTbl({"guess", "rom.smc"});
    ASSERT_EQ(first.status, 0) << first.err;
    const std::vector<unsigned> unsure = unsureOf(first.out);
    const std::map<unsigned, std::string> entries = entriesOf(first.out);
    ASSERT_FALSE(unsure.empty());
    const unsigned open = unsure[0];
    const auto sure = std::find_if(entries.begin(), entries.end(), [&](const auto &e) {
        return std::count(unsure.begin(), unsure.end(), e.first) == 0;
    });
    ASSERT_NE(sure, entries.end());
    // With CR LF line ends, and a line of the unsure comment's wording that
    // lists no codes, as one of its items is of another form.
    Bytes edited = Marker + hexDigits(sure->first, 2) + ", 1G\r\n";
    for (const std::string &line : splitLines(first.out)) {
        const bool entry = line.size() > 3 && line[2] == '=';
        const unsigned code = entry ? static_cast<unsigned>(std::stoul(line.substr(0, 2), nullptr, 16)) : 256;
        edited += code == open          ? hexDigits(open, 2) + "=\xE6\x97\xA5\r\n" // 日
                  : code == sure->first ? hexDigits(code, 2) + "=\xE6\x9C\x88\r\n" // 月
                                        : line + "\r\n";
    }
    writeFile("codes.txt", edited);
    const Result again = runTbl({"guess", "-t", "codes.txt", "rom.smc"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err, "");
    const std::map<unsigned, std::string> next = entriesOf(again.out);
    EXPECT_EQ(next.at(sure->first), "\xE6\x9C\x88");
    EXPECT_NE(next.count(open) == 1 ? next.at(open) : "", "\xE6\x97\xA5");
}

// UTF-8 text as UTF-16 with its byte-order mark, of characters below U+10000.
Bytes utf16Of(const Bytes &utf8, bool bigEndian)
{
    Bytes out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = nextUtf8Char(utf8, i);
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        out += bigEndian ? Bytes{high, low} : Bytes{low, high};
    }
    return out;
}

// The codes that a table's unsure lines list stay open to the search, in
// every encoding of the table and wherever the lines stand; the other
// entries are facts. Six codes of kana that the text uses are given 日,
// which the search never places: an open one loses it, a fact keeps it.
TEST_F(Guess, UnsureLinesOfTheTableGiven)
{
    const std::map<char32_t, unsigned> font = codesOf(layout(Font::Kana));
    const GameImage game = gameImageOf(font, 4000, '\xFF');
    writeFile("rom.smc", game.image.data);
    std::vector<unsigned> k; // お to く, on six codes in a row
    for (char32_t c = U'\u304A'; c <= U'\u304F'; ++c)
        k.push_back(font.at(c));
    ASSERT_EQ(k.back(), k.front() + 5);
    for (const unsigned code : k)
        ASSERT_GT(game.uses.count(code), 0U) << hexDigits(code, 2);
    const auto hh = [&](std::size_t i) { return hexDigits(k[i], 2); };
    Bytes entries;
    for (std::size_t i = 0; i < k.size(); ++i)
        entries += hh(i) + "=\xE6\x97\xA5\n"; // 日
    enum Form { Utf8, Utf16, Utf16BigEndian, ShiftJis };
    const struct {
        const char *name;
        Bytes before, after;           // the lines before the entries and after them
        std::vector<std::size_t> open; // of k
        Form form;
    } cases[] = {
        {"a range, after the entries", "", Marker + hh(0) + "-" + hh(3) + "\n", {0, 1, 2, 3}, Utf8},
        {"several items, as the first line",
         Marker + hh(0) + ", " + hh(2) + "-" + hh(3) + ", " + hh(5) + "\n",
         "",
         {0, 2, 3, 5},
         Utf8},
        {"a line on either side", Marker + hh(1) + "\n", Marker + hh(4) + "\n", {1, 4}, Utf8},
        {"items of other forms",
         Marker + hh(0) + ", " + hh(1) + "x\n",
         Marker + hh(2) + "+" + hh(4) + "\n",
         {},
         Utf8},
        {"a range backwards", Marker + hh(3) + "-" + hh(0) + "\n", "", {}, Utf8},
        {"in UTF-16",
         Marker + hh(0) + ", " + hh(2) + "-" + hh(3) + "\n",
         Marker + hh(5) + "\n",
         {0, 2, 3, 5},
         Utf16},
        {"in UTF-16, big-endian",
         Marker + hh(0) + ", " + hh(2) + "-" + hh(3) + "\n",
         Marker + hh(5) + "\n",
         {0, 2, 3, 5},
         Utf16BigEndian},
        {"in Shift-JIS", Marker + hh(1) + "-" + hh(2) + "\n", "", {1, 2}, ShiftJis},
    };
    for (const auto &c : cases) {
        Bytes table = c.before + entries + c.after;
        std::vector<std::string> args = {"guess", "-t", "codes.txt", "rom.smc"};
        if (c.form == Utf16 || c.form == Utf16BigEndian) {
            table = utf16Of(table, c.form == Utf16BigEndian);
        } else if (c.form == ShiftJis) {
            for (std::size_t at; (at = table.find("\xE6\x97\xA5")) != Bytes::npos;)
                table.replace(at, 3, "\x93\xFA");
            args.insert(args.begin() + 1, "--sjis");
        }
        writeFile("codes.txt", table);
        const Result r = runTbl(args);
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.err, "") << c.name;
        const std::map<unsigned, std::string> next = entriesOf(r.out);
        for (std::size_t i = 0; i < k.size(); ++i) {
            const bool open = std::count(c.open.begin(), c.open.end(), i) == 1;
            const Bytes hi = c.form == ShiftJis ? "\x93\xFA" : "\xE6\x97\xA5";
            const Bytes entry = next.count(k[i]) == 1 ? next.at(k[i]) : "";
            if (open)
                EXPECT_NE(entry, hi) << c.name << ": " << hh(i);
            else
                EXPECT_EQ(entry, hi) << c.name << ": " << hh(i);
        }
    }
}

// Entries on control codes are refused: no entry is written for them and the
// characters stay the search's to place.
TEST_F(Guess, RefusesEntriesOnControlCodes)
{
    const std::map<char32_t, unsigned> font = codesOf(layout(Font::Kana));
    writeFile("rom.smc", gameImageOf(font, 4000, '\xFF').image.data);
    writeFile("codes.txt", "00=\xE3\x81\x84\n04=\xE3\x81\xAE\n"); // い, の
    const Result r = runTbl({"guess", "-t", "codes.txt", "rom.smc"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              message("keldor-tbl: codes.txt: warning: 2 entries of control codes, which keldorax never "
                      "shows (codes 00, 04)\n"
                      "keldor-tbl: codes.txt: warning: entries on the control codes 00, 04 ignored: "
                      "keldorax never reads those codes as text\n"));
    const std::map<unsigned, std::string> entries = entriesOf(r.out);
    EXPECT_EQ(entries.count(0x00) + entries.count(0x04), 0U);
    EXPECT_EQ(entries.at(font.at(U'\u3044')), "\xE3\x81\x84");
    EXPECT_EQ(entries.at(font.at(U'\u306E')), "\xE3\x81\xAE");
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
    std::size_t groups = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].compare(0, Marker.size(), Marker) != 0)
            continue;
        ++groups;
        const std::vector<unsigned> codes = listedCodes(lines[i].substr(Marker.size()));
        ASSERT_LE(i + codes.size(), lines.size() - 1);
        for (std::size_t k = 0; k < codes.size(); ++k)
            EXPECT_EQ(lines[i + 1 + k].substr(0, 3), hexDigits(codes[k], 2) + "=") << lines[i];
        // After the coverage line or a sure entry, and a group as long as it goes.
        EXPECT_TRUE(lines[i - 1].compare(0, 21, "# sure entries cover ") == 0 || lines[i - 1][2] == '=')
            << lines[i];
        const std::size_t after = i + 1 + codes.size();
        EXPECT_TRUE(after == lines.size() || lines[after].compare(0, Marker.size(), Marker) != 0) << lines[i];
    }
    EXPECT_GT(groups, 1U);
}

// Exactly count character codes of the held-out text in range 1, the rest
// of it FF: filler, which is no text.
Image exactImage(const std::map<char32_t, unsigned> &font, std::size_t count)
{
    Bytes messages;
    for (const std::u32string &line : heldOut()) {
        for (std::size_t i = 0; i < line.size() && count > 0; ++i, --count)
            messages += static_cast<char>(font.at(line[i]));
        messages += '\x01';
        if (count == 0)
            break;
    }
    Image image;
    image.put(Range1First, messages + Bytes(Range1Last + 1 - Range1First - messages.size(), '\xFF'));
    return image;
}

// Fewer than 1,000 character codes of text are too little, whatever filler
// the ranges hold; 1,000 are enough.
TEST_F(Guess, TooLittleText)
{
    const std::map<char32_t, unsigned> font = codesOf(layout(Font::Kana));
    writeFile("rom.smc", exactImage(font, 999).data);
    const Result few = runTbl({"guess", "rom.smc"});
    EXPECT_EQ(few.status, 1);
    EXPECT_EQ(few.out, "");
    EXPECT_EQ(few.err,
              message("keldor-tbl: rom.smc: only 999 character codes in the messages: too little text to "
                      "guess from; `keldor-tbl find` places codes from a few words known to be there\n"));
    writeFile("rom.smc", exactImage(font, 1000).data);
    const Result enough = runTbl({"guess", "rom.smc"});
    EXPECT_EQ(enough.status, 0) << enough.err;
    EXPECT_NE(enough.out.find(native("% of the 1000 character codes of the messages")), std::string::npos);
}

// Tables that read no kana are poor: one code repeated (in runs too short
// for filler), every code as often as every other.
TEST_F(Guess, PoorTables)
{
    Bytes repeated, cycled;
    for (int i = 0; i < 150; ++i)
        repeated += Bytes(10, '\x41') + '\x01';
    for (int round = 0; round < 6; ++round)
        for (const unsigned code : characterCodes())
            cycled += static_cast<char>(code);
    for (const Bytes &messages : {repeated, cycled}) {
        Image image;
        image.put(Range1First, messages);
        writeFile("rom.smc", image.data);
        const Result r = runTbl({"guess", "rom.smc"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(native(": poor; the messages may not be kana text, or the search went wrong\n")),
                  std::string::npos)
            << r.out.substr(0, 2000);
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
    for (const Font font : {Font::Gojuon, Font::Random, Font::MarksGojuon}) {
        writeFile("rom.smc", imageOf(codesOf(layout(font)), 16000).data);
        const Result here = runTbl({"guess", "--sjis", "rom.smc"});
        const Result peer = runPeerTbl({"guess", "--sjis", "rom.smc"});
        EXPECT_EQ(here.status, 0);
        EXPECT_EQ(peer.status, 0);
        EXPECT_EQ(here.out, native(peer.out));
    }
}

} // namespace
