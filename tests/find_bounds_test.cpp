// keldor-tbl find: many words, many hits and long runs, its work and
// memory bounded all the same.
#include <random>

#include "find_fixtures.h"

namespace {

using namespace find_fixtures;

// Words as find is given them, in UTF-8, with its work bounded by seconds of
// processor time and, where kib is not 0, by that much memory: a search whose
// work outgrows its input is killed and fails its test. Sanitizers take many
// times the time and the memory, so there the bounds are left out.
RunOptions boundedRun(int seconds, long kib = 0)
{
    RunOptions o;
    o.env = {"LC_ALL=C.UTF-8"};
#ifndef __SANITIZE_ADDRESS__
    const std::string limits =
        "ulimit -t " + std::to_string(seconds) + (kib > 0 ? " && ulimit -v " + std::to_string(kib) : "");
    o.wrapper = {"sh", "-c", limits + " && exec \"$@\"", "sh"};
#else
    (void)seconds;
    (void)kib;
#endif
    return o;
}

// Sixty thousand different words, one given again: each is told from those
// before it at once, not against every one of them.
TEST_F(Find, ManyWordsTellTheirRepeatsAtOnce)
{
    if (targetIsWindows())
        GTEST_SKIP() << "a Windows command line holds 32,767 characters";
    writeFile("rom.smc", at1(inFont(Kougeki, 0)).data);
    std::vector<std::string> args = {"find", "rom.smc", KougekiWord};
    for (char32_t a = 0x3041; a <= 0x3093 && args.size() < 60003; ++a)
        for (char32_t b = 0x3041; b <= 0x3093 && args.size() < 60003; ++b)
            for (char32_t c = 0x3041; c <= 0x3093 && args.size() < 60003; ++c)
                if (a != b && b != c && a != c && utf8({a, b, c}) != KougekiWord.substr(0, 9))
                    args.push_back(utf8({a, b, c}));
    args.push_back(KougekiWord);
    const Result r = runTbl(args, boundedRun(5));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(
        r.err.find(message("keldor-tbl: warning: word '" + KougekiWord + "' given twice: searched once\n")),
        Bytes::npos);
    EXPECT_NE(r.out.find(native("\n# " + KougekiWord + ": 1 hit: 00080400 (hiragana from 09)\n")),
              Bytes::npos);
}

// Range 1 full of the character codes in rising order, again and again, as
// a glyph table holds them.
Image risingCodes()
{
    const std::vector<unsigned> codes = characterCodes();
    Bytes ramp;
    while (ramp.size() < Range1Last - Range1First + 1)
        ramp += static_cast<char>(codes[ramp.size() % codes.size()]);
    return at1(ramp);
}

// Every stretch of three to six letters of each run, shorter ones first.
std::vector<std::u32string> sideBySide(const std::vector<std::u32string> &runs)
{
    std::vector<std::u32string> words;
    for (std::size_t length = 3; length <= 6; ++length)
        for (const std::u32string &kana : runs)
            for (std::size_t at = 0; at + length <= kana.size(); ++at)
                words.push_back(kana.substr(at, length));
    return words;
}

// Every run of three to six kana that stand side by side in code page
// 932's order, on messages of the character codes in rising order again and
// again, as a glyph table holds them: each word hits at nearly every code,
// in several orders, and the work and memory stay small all the same.
TEST_F(FindFonts, ManyWordsOnRisingCodes)
{
    if (targetIsWindows())
        GTEST_SKIP() << "a Windows command line holds 32,767 characters";
    writeFile("rom.smc", risingCodes().data);
    const std::vector<std::u32string> words =
        sideBySide({charRange(0x3041, 0x3093), charRange(0x30A1, 0x30F6)});
    std::vector<std::string> args = {"find", "rom.smc"};
    for (const std::u32string &w : words)
        args.push_back(utf8(w));
    const Result r = runTbl(args, boundedRun(3, 200000));
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
    EXPECT_EQ(r.out.substr(0, 32), native("# keldor-tbl find rom.smc, order"));
    for (const std::u32string &w : words)
        EXPECT_NE(r.out.find(native("\n# " + utf8(w) + ": ")), Bytes::npos) << utf8(w);
    // ぁあぃ at every code but where the codes start again.
    EXPECT_NE(r.out.find(native("\n# " + utf8(U"\u3041\u3042\u3043") +
                                ": 31484 hits: 00080400 (hiragana from 09), 00080401 (hiragana from 0A), ")),
              Bytes::npos)
        << r.out.substr(0, 3000);
}

// The same words and messages in an order file of as many variants as one
// may hold, each the kana's runs: every variant's words hit at nearly every
// code, and the work and memory stay bounded all the same.
TEST_F(FindFonts, ManyWordsOnRisingCodesInEveryVariant)
{
    if (targetIsWindows())
        GTEST_SKIP() << "a Windows command line holds 32,767 characters";
    writeFile("rom.smc", risingCodes().data);
    const std::u32string runs[] = {charRange(0x3041, 0x3093), charRange(0x30A1, 0x30F6)};
    Bytes order;
    for (int v = 0; v < 64; ++v)
        order += "variant v" + std::to_string(v) + "\n" + utf8(runs[0]) + "\n" + utf8(runs[1]) + "\n";
    writeFile("order.txt", order);
    std::vector<std::string> args = {"find", "--order", "order.txt", "rom.smc"};
    for (const std::u32string &w : sideBySide({runs[0], runs[1]}))
        args.push_back(utf8(w));
    const Result r = runTbl(args, boundedRun(6, 300000));
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
    const Bytes first =
        native("# keldor-tbl find rom.smc, order order.txt (v0) (the most hits: order.txt (v0) "
               "648, order.txt (v1) 648, ");
    EXPECT_EQ(r.out.substr(0, first.size()), first);
    EXPECT_NE(r.out.find(native("\n# " + utf8(U"\u3041\u3042\u3043") +
                                ": 31484 hits: 00080400 (run 1 from 09), 00080401 (run 1 from 0A), ")),
              Bytes::npos)
        << r.out.substr(0, 3000);
}

// A run longer than the character codes: a word whose letters lie farther
// apart in it than the codes reach can have no hit, and is skipped as such.
TEST_F(FindFonts, LettersFartherApartThanTheCodes)
{
    std::u32string kanji;
    for (unsigned sjis = 0x889F; kanji.size() < 300; ++sjis)
        if (cp932Char(sjis) != NoCharacter)
            kanji += cp932Char(sjis);
    writeFile("order.txt", utf8(GojuonLetters + kanji + katakanaOf(GojuonLetters) + U"\n"));
    const std::u32string near = U"\u3042\u3044\u3046";      // あいう
    const std::u32string far = U"\u3042\u30A2\u30A4\u30A6"; // あアイウ: 0, 346 to 348
    // あい and the kanji 246 places after あ: one more than the codes hold.
    const std::u32string codesApart = U"\u3042\u3044" + kanji.substr(200, 1);
    writeFile("rom.smc", at1(bytes({0x30, 0x31, 0x32})).data);
    const Result r = find({"--order", "order.txt", "rom.smc"}, {far, near, codesApart});
    EXPECT_EQ(r.err, message("keldor-tbl: word '" + utf8(far) +
                             "' skipped: its letters lie 348 places apart in run 1 of the order order.txt, "
                             "more than the 246 character codes hold\n"
                             "keldor-tbl: word '" +
                             utf8(codesApart) +
                             "' skipped: its letters lie 246 places apart in run 1 of the order order.txt, "
                             "more than the 246 character codes hold\n"));
    EXPECT_NE(r.out.find(native("\n# " + utf8(near) + ": 1 hit: 00080400 (run 1 from 30)\n")), Bytes::npos);
    EXPECT_EQ(r.status, 0);

    // A word far along a long run: its letters lie near each other, wherever the run starts.
    const std::u32string program = U"\u30D7\u30ED\u30B0\u30E9\u30E0"; // プログラム
    const std::u32string run = charRange(0x3041, 0x3093) + kanji.substr(0, 100) + charRange(0x30A1, 0x30F6);
    writeFile("order.txt", utf8(run + U"\n"));
    const std::vector<unsigned> codes = characterCodes();
    Bytes written;
    for (char32_t c : program) // グ, at 198, on the first character code
        written += static_cast<char>(codes.at(run.find(c) - run.find(U'\u30B0')));
    writeFile("rom.smc", at1(written).data);
    const Result end = find({"--order", "order.txt", "rom.smc"}, {program});
    EXPECT_EQ(end.err, "");
    EXPECT_NE(end.out.find(native("\n# " + utf8(program) + ": 1 hit: 00080400 (run 1 from " +
                                  utf8(U"\u30B0") + "=09)\n")),
              Bytes::npos)
        << end.out;
    EXPECT_EQ(end.status, 0);
}

// Random messages in a font of each built-in order, from a random first
// code, with and without unused codes inside the first run: no entry that
// a hit shows is wrong, and without a gap two words read every message.
TEST_F(FindFonts, TwoWordsInEveryOrder)
{
    std::mt19937 random(26);
    const std::pair<const char *, std::u32string> orders[] = {
        {"kana", charRange(0x3041, 0x3093) + charRange(0x30A1, 0x30F6)},
        {"gojuon", GojuonLetters + VoicedKana + SmallKana + katakanaOf(GojuonLetters)},
    };
    for (const auto &[order, chars] : orders) {
        for (int gapLength : {0, 3}) {
            const std::size_t letters = std::string(order) == "kana" ? 83 : 46;
            Font font{chars, static_cast<int>(random() % 20)};
            const std::size_t gapAt = 10 + random() % 30;
            font.chars.insert(gapAt, std::u32string(static_cast<std::size_t>(gapLength), 0));
            std::u32string text;
            std::vector<std::u32string> messages;
            for (int m = 0; m < 12; ++m) {
                std::u32string message;
                for (int k = 0; k < 6 + static_cast<int>(random() % 10); ++k)
                    message += chars[random() % letters];
                messages.push_back(message);
                text += message + U"\n";
            }
            writeFile("rom.smc", at1(font.encode(text)).data);
            const Result r = find({"rom.smc"}, {messages[0].substr(0, 5), messages[5].substr(0, 5)});
            const std::string round = std::string(order) + " gap " + std::to_string(gapLength);
            // Across a gap a word has no hit, and where both words cross it none is found.
            ASSERT_EQ(r.status, gapLength > 0 && r.status == 1 ? 1 : 0) << round << r.err;
            const std::map<unsigned, Bytes> entries = entriesOf(r.out);
            const std::set<unsigned> inferred = inferredOf(r.out);
            for (unsigned code : wrongEntries(entries, font))
                EXPECT_EQ(inferred.count(code), 1U) << round << ": " << code;
            if (gapLength == 0) {
                EXPECT_EQ(utf8(unread(text, entries, font)), "") << round;
            }
        }
    }
}

} // namespace
