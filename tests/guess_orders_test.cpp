// keldor-tbl guess: order files, their variants, and the bounds on them
// that keep the work small.
#include <algorithm>
#include <random>

#include "guess_fixtures.h"
#include "texttable/cp932.h"
#include "texttable/text_table.h"

namespace {

using namespace guess_fixtures;

// An order file of a run longer than the character codes and of many short
// runs, within the 1 MiB that an order file may hold: the long run and the
// runs past the first sixteen are not placed, with a warning, so that the
// work and the memory stay small.
TEST_F(Guess, LargeOrderFile)
{
    std::u32string longRun;
    while (longRun.size() < 10000)
        longRun += charRange(0x3041, 0x3093);
    longRun.resize(10000);
    Bytes order;
    for (char32_t c : longRun + U"\n")
        appendUtf8(order, c);
    for (int i = 0; i < 100000; ++i)
        order += "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\n"; // あいう
    writeFile("big.txt", order);
    writeFile("rom.smc", imageOf(codesOf(layout(Font::Kana)), 2000).data);
    RunOptions bounded;
#ifndef __SANITIZE_ADDRESS__ // whose shadow memory no such limit leaves room for
    if (!targetIsWindows())
        bounded.wrapper = {"sh", "-c", "ulimit -v 400000 && exec \"$@\"", "sh"};
#endif
    const Result r = runTbl({"guess", "--order", "big.txt", "rom.smc"}, bounded);
    EXPECT_EQ(r.status, 0);
    // Each line's characters repeat those before: the first ten lines said, the rest counted.
    Bytes twice =
        "keldor-tbl: big.txt:1: warning: U+3041 \xE3\x81\x81 is in this line already, and 9916 more "
        "of this line: taken as ? here, as a character has one place in an order\n";
    for (int line = 2; line <= 10; ++line)
        twice += "keldor-tbl: big.txt:" + std::to_string(line) +
                 ": warning: U+3042 \xE3\x81\x82 is in line 1 already, and 2 more of this line: taken as ? "
                 "here, as a character has one place in an order\n";
    twice += "keldor-tbl: big.txt: warning: ... and 99,991 more lines: lines of characters given before "
             "(lines 11, 12, 13, ...)\n";
    EXPECT_EQ(r.err,
              message(twice +
                      "keldor-tbl: big.txt: warning: not placed: run 1: 10000 characters, more than the "
                      "246 character codes\n"
                      "keldor-tbl: big.txt: warning: not placed: 99986 runs from run 16 on: guess places "
                      "16 runs at most\n"));
    // The digits' comment, then run 2's: run 1 has none.
    const Bytes head = native("# keldor-tbl guess rom.smc, order big.txt\n# digits: ");
    EXPECT_EQ(r.out.substr(0, head.size()), head);
    const std::size_t third = r.out.find('\n', head.size()) + 1;
    EXPECT_EQ(r.out.substr(third, 9), "# run 2: ");
    EXPECT_NE(r.out.find(native("\n# run 15: ")), Bytes::npos);
    EXPECT_EQ(r.out.find("# run 16: "), Bytes::npos);
}

// Each variant of an order file is tried, the one that reads best named;
// a run that a variant cannot place is a warning naming the variant.
TEST_F(Guess, VariantsOfAnOrderFile)
{
    std::u32string longRun; // of kanji, each once
    for (unsigned sjis = 0x889F; longRun.size() < 300; ++sjis)
        if (cp932Char(sjis) != NoCharacter)
            longRun += cp932Char(sjis);
    Bytes order = "variant long\n";
    for (char32_t c : longRun + U"\nvariant kana\n" + charRange(0x3041, 0x3093) + U"\n" +
                          charRange(0x30A1, 0x30F6) + U"\n")
        appendUtf8(order, c);
    writeFile("v.txt", order);
    writeFile("rom.smc", imageOf(codesOf(layout(Font::Kana)), 2000).data);
    const Result r = runTbl({"guess", "--order", "v.txt", "rom.smc"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, message("keldor-tbl: v.txt: warning: not placed: long: run 1: 300 characters, more than "
                             "the 246 character codes\n"));
    const Bytes head = native("# keldor-tbl guess rom.smc, order v.txt (kana)\n");
    EXPECT_EQ(r.out.substr(0, head.size()), head);
}

// As many variants as an order file may hold, each of as many runs as guess
// places, as long as the character codes: the variants past four orders' worth of runs are
// not tried, with a warning, so that the work stays small.
TEST_F(Guess, VariantsWithinABound)
{
    std::u32string kana = charRange(0x3041, 0x3093) + charRange(0x30A1, 0x30F6);
    std::mt19937 random(41);
    Bytes order;
    for (int v = 0; v < 64; ++v) {
        std::shuffle(kana.begin(), kana.end(), random);
        order += "variant " + std::to_string(v) + "\n";
        for (std::size_t r = 0; r < 15; ++r) { // and the digits: sixteen
            std::u32string run;
            for (std::size_t k = r; k < kana.size(); k += 15)
                run += kana[k];
            run.resize(246, U'?');
            for (char32_t c : run + U"\n")
                appendUtf8(order, c);
        }
    }
    writeFile("wide.txt", order);
    writeFile("rom.smc", imageOf(codesOf(layout(Font::Kana)), 2000).data);
    RunOptions bounded;
#ifndef __SANITIZE_ADDRESS__ // which takes many times the time
    if (!targetIsWindows())
        bounded.wrapper = {"sh", "-c", "ulimit -t 4 && exec \"$@\"", "sh"};
#endif
    const Result r = runTbl({"guess", "--order", "wide.txt", "rom.smc"}, bounded);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, message("keldor-tbl: wide.txt: warning: not tried: 60 variants from '4' on: their runs "
                             "pass the 15744 characters that guess places at most, as many as four orders of "
                             "16 runs of every character code\n"));
    const Bytes head = native("# keldor-tbl guess rom.smc, order wide.txt (");
    EXPECT_EQ(r.out.substr(0, head.size()), head);
}

// An order file whose every variant is of marks: the best is taken, the
// text's marks or not, with no word on orders of voiced letters, which were
// not tried; each mark's line names the codes that its entries have, or none.
TEST_F(Guess, OrderFileOfMarksAlone)
{
    Bytes order = "voiced as \xE3\x82\x9B\xE3\x82\x9C\n";
    for (char32_t c : GojuonLetters + U"\n" + katakanaOf(GojuonLetters) + U"\n")
        appendUtf8(order, c);
    writeFile("m.txt", order);
    for (const Font font : {Font::MarksGojuon, Font::Random}) {
        const std::map<char32_t, unsigned> codes = codesOf(layout(font));
        writeFile("rom.smc", gameImageOf(codes, 16000, '\xFF', 5, Dialogue).image.data);
        const Result r = runTbl({"guess", "--order", "m.txt", "rom.smc"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.find(native("# voiced kana written as")), std::string::npos);
        const std::map<unsigned, std::string> entries = entriesOf(r.out);
        for (const char32_t mark : {VoicedMark, SemiVoicedMark}) {
            std::vector<unsigned> on;
            for (const auto &[code, text] : entries)
                if (charsOf(text) == std::u32string(1, mark))
                    on.push_back(code);
            std::string line = "# " + utf8Of(mark) + ": ";
            for (std::size_t i = 0; i < on.size(); ++i)
                line += (i == 0 ? "on " : ", ") + hexDigits(on[i], 2);
            EXPECT_NE(r.out.find(native(line + (on.empty() ? "no code reads as it" : "") + "\n")),
                      std::string::npos)
                << line;
        }
        if (font == Font::MarksGojuon) {
            EXPECT_NE(r.out.find(native("# " + utf8Of(VoicedMark) + ": on " +
                                        hexDigits(codes.at(VoicedMark), 2) + "\n")),
                      std::string::npos);
        }
    }
}

} // namespace
