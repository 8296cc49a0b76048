// keldor-tbl find: relative search for known words in images whose tables
// the tests lay out, and the table it writes, built and read by keldorax.
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "harness.h"
#include "texttable/cp932.h"

namespace {

// The number of a character code in that order: 09 is 0.
int numberOf(unsigned code)
{
    const std::vector<unsigned> codes = characterCodes();
    return static_cast<int>(std::find(codes.begin(), codes.end(), code) - codes.begin());
}

// The codes of a text of hiragana (code page 932, two bytes each) in a font
// that has them in code page 932's order (82 9F upward), ぁ at the character
// code numbered first, which is below 0 where its first letters have none.
Bytes inFont(const Bytes &sjis, int first)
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
const Bytes Kougeki = "\x82\xB1\x82\xA4\x82\xB0\x82\xAB";
const Bytes Ponkan = "\x82\xDB\x82\xF1\x82\xA9\x82\xF1";
const Bytes Nohara = "\x82\xCC\x82\xCD\x82\xE7";
const Bytes Small = "\x82\x9F\x82\xA0\x82\xA1"; // ぁあぃ
// The same in UTF-8, as words are given.
const std::string KougekiWord = "\xE3\x81\x93\xE3\x81\x86\xE3\x81\x92\xE3\x81\x8D";
const std::string NoharaWord = "\xE3\x81\xAE\xE3\x81\xAF\xE3\x82\x89";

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

// Code page 932's order with the gap at 45: one word fixes every hiragana,
// those past the gap included, and the table reads the messages.
TEST_F(Find, KanaOrderAcrossTheControlCodes)
{
    writeFile("rom.smc", at1(inFont(Kougeki, 0) + bytes({0x01}) + inFont(Ponkan, 0) + bytes({0x00})).data);
    const Result r = find({"rom.smc", KougekiWord});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Bytes head = "# keldor-tbl find rom.smc, order kana (the most hits: kana 1, the 5 others 0)\n"
                       "# " +
                       KougekiWord +
                       ": 1 hit: 00080400 (hiragana from 09)\n"
                       "# taken: hiragana from 09 (1 hit)\n"
                       "# from the run, not seen in a hit: 09-0D\n"
                       "09=\xE3\x81\x81\n"; // ぁ
    EXPECT_EQ(r.out.substr(0, native(head).size()), native(head));
    EXPECT_NE(r.out.find(native("44=\xE3\x81\xBC\n46=\xE3\x81\xBD\n")), Bytes::npos); // ぼ at 44, ぽ at 46
    EXPECT_EQ(builtAndRead(r.out), native(fullOutput(Kougeki + "\n" + Ponkan + "\n", "", "")));
}

// The gojūon order, with wildcards: a small kana that it lacks, ー, and ?.
TEST_F(Find, GojuonOrderWithWildcards)
{
    // か ゃ ? き く in a font of the gojūon order from 20: か is its sixth letter.
    writeFile("rom.smc", at1(bytes({0x25, 0x90, 0x91, 0x26, 0x27, 0x01, 0x25, 0x99, 0x26, 0x27})).data);
    const std::string word = "\xE3\x81\x8B\xE3\x82\x83?\xE3\x81\x8D\xE3\x81\x8F"; // かゃ?きく
    const std::string dash = "\xE3\x81\x8B\xE3\x83\xBC\xE3\x81\x8D\xE3\x81\x8F";  // かーきく
    const Result r = find({"--order", "gojuon", "rom.smc", word, dash});
    EXPECT_EQ(r.status, 0) << r.err;
    // The letters that the word's run lacks are filled where its hit has them.
    EXPECT_NE(r.out.find(native("# " + word + ": 1 hit: 00080400 (hiragana from 20); \xE3\x82\x83 on 90\n")),
              Bytes::npos);
    EXPECT_NE(r.out.find(native("# " + dash + ": 1 hit: 00080406 (hiragana from 20); \xE3\x83\xBC on 99\n")),
              Bytes::npos);
    EXPECT_NE(
        r.out.find(native("# from the run, not seen in a hit: 20-24\n20=\xE3\x81\x82\n21=\xE3\x81\x84\n")),
        Bytes::npos);                                                  // あ い
    EXPECT_NE(r.out.find(native("\n90=\xE3\x82\x83\n")), Bytes::npos); // ゃ, seen in the hit
    EXPECT_NE(r.out.find(native("\n99=\xE3\x83\xBC\n")), Bytes::npos); // ー
    EXPECT_NE(r.out.find(native("4E=\xE3\x82\x93\n")), Bytes::npos);   // ん, the 46th, past the gap
}

// An order of one's own: ? places fill nothing.
TEST_F(Find, OrderFromAFile)
{
    writeFile("order.txt",
              "# the font's first row\n\xE3\x81\x82\xE3\x81\x84?\xE3\x81\x88\xE3\x81\x8A\n"); // あい?えお
    writeFile("rom.smc", at1(bytes({0x30, 0x31, 0x33})).data);
    const Result r = find({"--order", "order.txt", "rom.smc", "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x88"});
    EXPECT_EQ(r.status, 0) << r.err;
    const Bytes expected = "# keldor-tbl find rom.smc, order order.txt\n"
                           "# \xE3\x81\x82\xE3\x81\x84\xE3\x81\x88: 1 hit: 00080400 (run 1 from 30)\n"
                           "# taken: run 1 from 30 (1 hit)\n"
                           "30=\xE3\x81\x82\n31=\xE3\x81\x84\n33=\xE3\x81\x88\n"
                           "# from the run, not seen in a hit: 34\n"
                           "34=\xE3\x81\x8A\n";
    EXPECT_EQ(r.out, native(expected));

    writeFile("empty.txt", "# no run\n\n");
    const Result none = find({"--order", "empty.txt", "rom.smc", "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x88"});
    EXPECT_EQ(none.err,
              message("keldor-tbl: empty.txt: no run: give a line of characters in the font's order\n"));
    EXPECT_EQ(none.status, 1);
}

// Hits at two bases that cannot both hold: the one with more hits is taken,
// the other dropped; as many, neither, with a warning that names both.
TEST_F(Find, TheBaseWithTheMostHits)
{
    writeFile("rom.smc", at1(inFont(Kougeki, numberOf(0x10)) + bytes({0x01}) +
                             inFont(Nohara, numberOf(0x10)) + bytes({0x01}) + inFont(Kougeki, numberOf(0x20)))
                             .data);
    const Result most = find({"rom.smc", KougekiWord, NoharaWord});
    EXPECT_EQ(most.status, 0);
    EXPECT_EQ(most.err,
              message("keldor-tbl: warning: hiragana from 20 (at 00080409) dropped: 1 hit, against "
                      "hiragana from 10 (at 00080400), of more hits, which it contradicts; a longer "
                      "word of that run tells\n"));
    EXPECT_NE(most.out.find(native("# " + KougekiWord +
                                   ": 2 hits: 00080400 (hiragana from 10), 00080409 (hiragana from 20); "
                                   "hiragana from 20 dropped: it contradicts hiragana from 10, of more hits\n"
                                   "# " +
                                   NoharaWord +
                                   ": 1 hit: 00080405 (hiragana from 10)\n"
                                   "# taken: hiragana from 10 (2 hits)\n")),
              Bytes::npos);

    const Result tie = find({"--order", "kana", "rom.smc", KougekiWord});
    EXPECT_EQ(tie.err,
              message("keldor-tbl: warning: hiragana left unfilled: as many hits (1) for hiragana from "
                      "10 (at 00080400), hiragana from 20 (at 00080409), which cannot both hold: give "
                      "a longer word, or another word of that run\n"));
    EXPECT_EQ(tie.out,
              native("# keldor-tbl find rom.smc, order kana (the most hits: kana 1, the other 0)\n# " +
                     KougekiWord +
                     ": 2 hits: 00080400 (hiragana from 10), 00080409 (hiragana from 20); hiragana left "
                     "unfilled: a tie\n"));
    EXPECT_EQ(tie.status, 0);
}

// A word without a hit is said so; with no word found, the status is 1.
TEST_F(Find, WordsWithoutAHit)
{
    writeFile("rom.smc", at1(inFont(Kougeki, 0)).data);
    const Result one = find({"rom.smc", NoharaWord, KougekiWord});
    EXPECT_EQ(one.status, 0);
    EXPECT_NE(one.out.find(native("# " + NoharaWord + ": no hit\n")), Bytes::npos);

    const Result none = find({"rom.smc", NoharaWord});
    EXPECT_EQ(none.out,
              native("# keldor-tbl find rom.smc, order kana (the most hits: kana 0, the 5 others 0)\n# " +
                     NoharaWord + ": no hit\n"));
    EXPECT_EQ(none.err, message("keldor-tbl: rom.smc: no word was found\n"));
    EXPECT_EQ(none.status, 1);
}

// A word of fewer than three different letters of a run cannot tell one
// base from another: it is skipped, and the others are searched. Where
// every word is refused, nothing is searched.
TEST_F(Find, RefusesWordsThatCannotTell)
{
    writeFile("rom.smc", at1(inFont(Kougeki, 0)).data);
    const Bytes fewer = "fewer than three different letters of one run of the order kana: give a longer word";
    struct Case {
        std::string word;
        Bytes shown; // as messages quote it
        Bytes why;
    };
    const Case cases[] = {
        {"\xE3\x81\x93\xE3\x81\x86", "\xE3\x81\x93\xE3\x81\x86", fewer},                         // こう
        {"\xE3\x81\x93?\xE3\x83\xBC", "\xE3\x81\x93?\xE3\x83\xBC", fewer},                       // こ?ー
        {"\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82", "\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82", fewer}, // あああ
        {"\xE6\x94\xBB\xE6\x92\x83", "\xE6\x94\xBB\xE6\x92\x83",
         "it holds no letter of the order kana"}, // 攻撃
        {"\xE3\x81\x93\xE3\x81\x86\n\xE3\x81\x8D", "\xE3\x81\x93\xE3\x81\x86\\x0A\xE3\x81\x8D",
         "it holds a control character or a line end, which no message shows"},
        {"\xE3\x81\x93\xE2\x80\xA8\xE3\x81\x8D", "\xE3\x81\x93\\xE2\\x80\\xA8\xE3\x81\x8D",
         "it holds a control character or a line end, which no message shows"},
        {"\xE3\x81\x93\xFF\xE3\x81\x8D", "\xE3\x81\x93\\xFF\xE3\x81\x8D", "not valid UTF-8"},
    };
    for (const Case &c : cases) {
        // Windows gives the arguments as UTF-16, in which no byte of that kind survives.
        if (targetIsWindows() && c.why == "not valid UTF-8")
            continue;
        const Result r = find({"--order", "kana", "rom.smc", c.word, KougekiWord});
        EXPECT_EQ(r.err, message("keldor-tbl: word '" + c.shown + "' skipped: " + c.why + "\n")) << c.shown;
        EXPECT_NE(r.out.find(native("\n# " + c.shown + ": skipped: " + c.why + "\n# " + KougekiWord +
                                    ": 1 hit: 00080400 (hiragana from 09)\n")),
                  Bytes::npos);
        EXPECT_EQ(r.status, 0);
        writeFile("found.txt", r.out);
        EXPECT_EQ(runTbl({"build", "-o", "found.tbl", "found.txt"}).status, 0); // comments that build reads

        const Result alone = find({"rom.smc", c.word});
        EXPECT_EQ(alone.err, message("keldor-tbl: word '" + c.shown + "' skipped: " + c.why + "\n"));
        EXPECT_EQ(alone.out, "");
        EXPECT_EQ(alone.status, 2);
    }
    const Result missing = find({"rom.smc"});
    EXPECT_EQ(missing.status, 2);
}

// A word given twice is searched once.
TEST_F(Find, WordGivenTwice)
{
    writeFile("rom.smc", at1(inFont(Kougeki, 0)).data);
    const Result r = find({"--order", "kana", "rom.smc", KougekiWord, KougekiWord});
    EXPECT_EQ(r.err, message("keldor-tbl: warning: word '" + KougekiWord + "' given twice: searched once\n"));
    EXPECT_NE(r.out.find(native("# taken: hiragana from 09 (1 hit)\n")), Bytes::npos);
    EXPECT_EQ(r.status, 0);
}

// Where the run's first letters have no code, the base is named by the
// first that has one.
TEST_F(Find, BaseBeforeTheFirstCode)
{
    writeFile("rom.smc", at1(inFont(Nohara, -(0x82C8 - 0x829F))).data); // な at 09
    const Result r = find({"rom.smc", NoharaWord});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(native("# taken: hiragana from \xE3\x81\xAA=09 (1 hit)\n")), Bytes::npos);
    EXPECT_NE(r.out.find(native("\n09=\xE3\x81\xAA\n")), Bytes::npos);
    EXPECT_EQ(builtAndRead(r.out), native(fullOutput(Nohara, "", "")));
}

// With -t, the table's entries stand, and a run's other character is noted.
TEST_F(Find, TableEntriesWin)
{
    // ぁ at 30, あ at 31, ぃ at 32; the table has あ at 31, い at 32.
    writeFile("rom.smc", at1(inFont(Small, numberOf(0x30))).data);
    writeFile("t.tbl", binaryTable({{0x31, "\x82\xA0"}, {0x32, "\x82\xA2"}, {0xF0, "HP"}}));
    const Result r = find({"-t", "t.tbl", "rom.smc", "\xE3\x81\x81\xE3\x81\x82\xE3\x81\x83"}); // ぁあぃ
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(native("30=\xE3\x81\x81\n31=\xE3\x81\x82\n"
                                "# 32: hiragana would put \xE3\x81\x83 here; the table's entry is kept\n"
                                "32=\xE3\x81\x84\n")),
              Bytes::npos);
    EXPECT_NE(r.out.find(native("F0=HP\n")), Bytes::npos);
    // A word without voiced letters hits the font of marks alike: the plain order is taken.
    const Bytes head = "# keldor-tbl find rom.smc, order kana (the most hits: kana 1, kana "
                       "(\xE3\x82\x9B\xE3\x82\x9C codes) 1, the 4 others 0), table t.tbl\n";
    EXPECT_EQ(r.out.substr(0, native(head).size()), native(head));
}

TEST_F(Find, ShiftJisOutput)
{
    writeFile("rom.smc", at1(inFont(Kougeki, 0)).data);
    const Result r = find({"--sjis", "rom.smc", KougekiWord});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(native("# " + Kougeki + ": 1 hit: 00080400 (hiragana from 09)\n")), Bytes::npos);
    EXPECT_NE(r.out.find(native("0A=\x82\xA0\n")), Bytes::npos);
}

// A short image is searched as far as it goes, with scan's warning.
TEST_F(Find, ShortImage)
{
    writeFile("rom.smc", at1(inFont(Kougeki, 0)).cut(Range1First + 0x10).data);
    const Result r = find({"rom.smc", KougekiWord});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(
        r.err.substr(
            0, native("keldor-tbl: rom.smc: warning: the image ends at 00080410, inside range 1").size()),
        native("keldor-tbl: rom.smc: warning: the image ends at 00080410, inside range 1"));
    EXPECT_NE(r.out.find(native(": 1 hit: 00080400 (hiragana from 09)\n")), Bytes::npos);
}

// On random messages of hiragana in a font of random base, the table from
// two words of the text reads every message as it was written.
TEST_F(Find, TwoWordsReadEveryMessage)
{
    std::mt19937 random(46);
    for (int round = 0; round < 4; ++round) {
        const int first = static_cast<int>(random() % 40);
        Bytes codes;
        Bytes text;
        std::vector<Bytes> messages;
        for (int m = 0; m < 12; ++m) {
            Bytes message;
            for (int k = 0; k < 6 + static_cast<int>(random() % 10); ++k) {
                const unsigned p = static_cast<unsigned>(random() % 83);
                message += static_cast<char>(0x82);
                message += static_cast<char>(0x9F + p);
            }
            messages.push_back(message);
            codes += inFont(message, first) + bytes({0x01});
            text += message + "\n";
        }
        writeFile("rom.smc", at1(codes).data);
        // Words of five letters from two messages, as UTF-8.
        std::vector<std::string> args = {"rom.smc"};
        for (const Bytes &from : {messages[0], messages[5]}) {
            const Result utf8 = [&] {
                writeFile("word.sjis", from.substr(0, 10));
                return runNative("iconv", {"-f", "CP932", "-t", "UTF-8", "word.sjis"});
            }();
            ASSERT_EQ(utf8.status, 0);
            args.push_back(utf8.out);
        }
        const Result found = find(args);
        ASSERT_EQ(found.status, 0) << found.err;
        EXPECT_EQ(builtAndRead(found.out), native(fullOutput(text, "", ""))) << "round " << round;
    }
}

} // namespace

namespace {

// Two runs on one code: a letter that a hit shows there keeps it; else the
// run with more hits, the first of as many.
TEST_F(Find, RunsThatMeet)
{
    // あいうえお and かきくけこ; あうお at 30 32 34 puts run 1 from 30, かけき at 32 35 33 run 2 from 32.
    writeFile("order.txt", "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A\n"
                           "\xE3\x81\x8B\xE3\x81\x8D\xE3\x81\x8F\xE3\x81\x91\xE3\x81\x93\n");
    const std::string first = "\xE3\x81\x82\xE3\x81\x86\xE3\x81\x8A";  // あうお
    const std::string second = "\xE3\x81\x8B\xE3\x81\x91\xE3\x81\x8D"; // かけき
    const auto warnings = [](const char *keeper, const char *why) {
        return message(
            "keldor-tbl: warning: code 32: both run 1 and run 2 fill it: " + Bytes(keeper) +
            " keeps it, with " + why +
            "\n"
            "keldor-tbl: warning: code 33: both run 1 and run 2 fill it: run 2 keeps it, seen in a hit\n"
            "keldor-tbl: warning: code 34: both run 1 and run 2 fill it: run 1 keeps it, seen in a "
            "hit\n");
    };
    writeFile("rom.smc", at1(bytes({0x30, 0x32, 0x34, 0x01, 0x32, 0x35, 0x33})).data);
    const Result tie = find({"--order", "order.txt", "rom.smc", first, second});
    EXPECT_EQ(tie.status, 0);
    EXPECT_EQ(tie.err, warnings("run 1", "as many hits and first"));
    EXPECT_NE(tie.out.find(native("32=\xE3\x81\x86\n")), Bytes::npos); // う, run 1's

    // A repeat of one code string counts once; こけか at 36 35 32 is a second hit.
    writeFile("rom.smc", at1(bytes({0x30, 0x32, 0x34, 0x01, 0x32, 0x35, 0x33, 0x01, 0x32, 0x35, 0x33})).data);
    const Result repeat = find({"--order", "order.txt", "rom.smc", first, second});
    EXPECT_EQ(repeat.err, warnings("run 1", "as many hits and first"));
    EXPECT_NE(repeat.out.find(native("# taken: run 2 from 32 (1 hit, 2 with repeats)\n")), Bytes::npos);
    writeFile("rom.smc", at1(bytes({0x30, 0x32, 0x34, 0x01, 0x32, 0x35, 0x33, 0x01, 0x36, 0x35, 0x32})).data);
    const Result more =
        find({"--order", "order.txt", "rom.smc", first, second, "\xE3\x81\x93\xE3\x81\x91\xE3\x81\x8B"});
    EXPECT_EQ(more.err, warnings("run 2", "more hits"));
    EXPECT_NE(more.out.find(native("32=\xE3\x81\x8B\n")), Bytes::npos); // か, run 2's
}

} // namespace

namespace {

std::string utf8(const std::u32string &text)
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
Font gojuonFont()
{
    return {charRange(0xFF10, 0xFF19) + GojuonLetters + VoicedKana + SmallKana + katakanaOf(GojuonLetters) +
                katakanaOf(VoicedKana) + U"\u30F4" + katakanaOf(SmallKana) + U"\u30FC",
            0};
}

// Code page 932's order, hiragana then katakana, from 09.
Font kanaFont()
{
    return {charRange(0x3041, 0x3093) + charRange(0x30A1, 0x30F6), 0};
}

// Code page 932's order with four unused codes after ぢ.
Font gapFont()
{
    return {charRange(0x3041, 0x3062) + std::u32string(4, 0) + charRange(0x3063, 0x3093) +
                charRange(0x30A1, 0x30F6),
            0};
}

// The entries of a text table that find wrote: code, text in UTF-8.
std::map<unsigned, Bytes> entriesOf(const Bytes &out)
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
std::set<unsigned> inferredOf(const Bytes &out)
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
std::vector<unsigned> wrongEntries(const std::map<unsigned, Bytes> &entries, const Font &font)
{
    std::vector<unsigned> wrong;
    for (const auto &[code, text] : entries)
        if (font.at(code) == 0 || text != utf8({font.at(code)}))
            wrong.push_back(code);
    return wrong;
}

// The characters of the text that the entries do not give right.
std::u32string unread(const std::u32string &text, const std::map<unsigned, Bytes> &entries, const Font &font)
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

const std::u32string Kougeki32 = U"\u3053\u3046\u3052\u304D";            // こうげき
const std::u32string Daijoubu = U"\u3060\u3044\u3058\u3087\u3046\u3076"; // だいじょうぶ
const std::u32string Ryoushuu = U"\u308A\u3087\u3046\u3057\u3085\u3046"; // りょうしゅう
const std::u32string Item32 = U"\u30A2\u30A4\u30C6\u30E0";               // アイテム
const std::u32string Damage = U"\u30C0\u30E1\u30FC\u30B8";               // ダメージ
const std::u32string Hinamatsuri = U"\u3072\u306A\u307E\u3064\u308A";    // ひなまつり
const std::u32string Nohara32 = U"\u306E\u306F\u3089";                   // のはら

// A gojūon font, its voiced and small kana in runs of their own, found
// with no --order: the letters that a word's run lacks place those runs,
// and the word that no run of gojūon can take is skipped.
TEST_F(FindFonts, GojuonWithoutAnOrder)
{
    const Font font = gojuonFont();
    const std::u32string text =
        Kougeki32 + U"\n" + Daijoubu + U"\n" + Ryoushuu + U"\n" + Item32 + U"\n" + Damage;
    writeFile("rom.smc", at1(font.encode(text)).data);
    const Result r = find({"rom.smc"}, {Kougeki32, Daijoubu, Ryoushuu, Item32, Damage});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, message("keldor-tbl: word '" + utf8(Damage) +
                             "' skipped: fewer than three different letters of one run of the order gojuon: "
                             "give a longer word\n"));
    EXPECT_EQ(
        r.out.substr(0, r.out.find('\n') + 1),
        native("# keldor-tbl find rom.smc, order gojuon (the most hits: gojuon 4, gojuon "
               "(\xE3\x82\x90\xE3\x82\x91 in the run) 4, gojuon (\xE3\x82\x9B\xE3\x82\x9C codes) 2, gojuon "
               "(\xE3\x82\x90\xE3\x82\x91 in the run, \xE3\x82\x9B\xE3\x82\x9C codes) 2, the 2 others 0)\n"));
    EXPECT_NE(r.out.find(native("# " + utf8(Kougeki32) + ": 1 hit: 00080400 (hiragana from 13); " +
                                utf8(U"\u3052") + " on 44\n")),
              Bytes::npos);
    EXPECT_NE(r.out.find(native("# taken: voiced hiragana from 41 (2 hits)\n")), Bytes::npos);
    EXPECT_NE(r.out.find(native("# taken: small hiragana from 5B (3 hits)\n")), Bytes::npos);
    const std::map<unsigned, Bytes> entries = entriesOf(r.out);
    EXPECT_EQ(wrongEntries(entries, font), std::vector<unsigned>{});
    EXPECT_EQ(utf8(unread(text, entries, font)), utf8(U"\u30C0\u30FC\u30B8")); // ダ ー ジ
    EXPECT_EQ(inferredOf(r.out).count(0x44), 0U);                              // げ, seen in the hit
    EXPECT_EQ(inferredOf(r.out).count(0x43), 1U);
    writeFile("found.txt", r.out);
    EXPECT_EQ(runTbl({"build", "-o", "found.tbl", "found.txt"}).status, 0);
}

// A hiragana-only font of the gojūon order that keeps ゐ ゑ in the run, its
// small kana before the letters, from the first code.
Font wiWeFont()
{
    return {charRange(0xFF10, 0xFF19) + SmallKana + WiWeLetters + VoicedKana + U"\u3000\uFF01\u30FC", 0};
}

const std::u32string Mahou = U"\u307E\u307B\u3046";                // まほう
const std::u32string Arimasen = U"\u3042\u308A\u307E\u305B\u3093"; // ありません

// Messages of the test's own in the font, a control code inside some, the
// range's rest FF: ありません in twelve of them.
Bytes wiWeMessages(const Font &font, std::u32string &text)
{
    const std::u32string lines[] = {
        U"\u3053\u3053\u306B\u306F\u3000\u306A\u306B\u3082\u3000",             // ここには なにも
        U"\u3082\u3046\u3000\u307E\u307B\u3046\u306F\u3000",                   // もう まほうは
        U"\u305D\u306E\u3000\u3069\u3046\u3050\u306F\u3000",                   // その どうぐは
        U"\u3078\u3093\u3058\u304C\u3000",                                     // へんじが
        U"\u3053\u306E\u3000\u3055\u304D\u306B\u3000\u307F\u3061\u306F\u3000", // この さきに みちは
        U"\u306B\u3052\u308B\u3000\u3070\u3057\u3087\u304C\u3000",             // にげる ばしょが
        U"\u3044\u307E\u306F\u3000\u3088\u3046\u304C\u3000",                   // いまは ようが
        U"\u304B\u304E\u304C\u3000",                                           // かぎが
        U"\u304A\u304B\u306D\u304C\u3000",                                     // おかねが
        U"\u3061\u304B\u3089\u304C\u3000",                                     // ちからが
        U"\u3066\u304D\u306E\u3000\u3059\u304C\u305F\u306F\u3000",             // てきの すがたは
        U"\u3082\u3046\u3000\u3053\u3046\u3052\u304D\u3059\u308B\u3000",       // もう こうげきする
    };
    text.clear();
    Bytes messages;
    unsigned n = 0;
    for (const std::u32string &line : lines) {
        text += line + Arimasen + U"\uFF01\n";
        messages += font.encode(line) + (n++ % 3 == 0 ? "\x04\x02" : "") + font.encode(Arimasen + U"\uFF01") +
                    Bytes(1, '\x00');
    }
    const std::u32string more[] = {
        U"\u307E\u307B\u3046\u3092\u3000\u3068\u306A\u3048\u305F\uFF01", // まほうを となえた！
        U"\u3053\u3046\u3052\u304D\u3092\u3000\u304B\u308F\u3057\u305F", // こうげきを かわした
        U"\u308F\u305F\u3057\u3092\u3000\u304A\u307C\u3048\u3066\u3000\u3044\u307E\u3059\u304B"
        U"\u30FC", // わたしを おぼえて いますかー
    };
    for (const std::u32string &line : more) {
        text += line + U"\n";
        messages += font.encode(line) + Bytes(1, '\x00');
    }
    return messages + Bytes(2000, '\xFF');
}

// The issue's font: a hiragana-only font with ゐ ゑ in the run and the small
// kana first. gojuon's variant with ゐ ゑ is taken, with or without --order:
// を and ん on their own codes, ありません found in its twelve messages, and
// every entry the font's. Each hit's code string counts once.
TEST_F(FindFonts, WiWeInTheRun)
{
    const Font font = wiWeFont();
    std::u32string text;
    writeFile("rom.smc", at1(wiWeMessages(font, text)).data);
    const Bytes wiWe = "\xE3\x82\x90\xE3\x82\x91", marks = "\xE3\x82\x9B\xE3\x82\x9C"; // ゐゑ, ゛゜
    const Bytes hits = "order gojuon (" + wiWe + " in the run) (the most hits: gojuon 2, gojuon (" + wiWe +
                       " in the run) 3, gojuon (" + marks + " codes) 1, gojuon (" + wiWe + " in the run, " +
                       marks + " codes) 2";
    const struct {
        std::vector<std::string> args;
        Bytes head;
    } cases[] = {
        {{}, hits + ", the 2 others 0)"},
        {{"--order", "gojuon"}, hits + ")"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("rom.smc");
        const Result r = find(args, {Kougeki32, Mahou, Arimasen});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
                  native("# keldor-tbl find rom.smc, " + c.head + "\n"));
        EXPECT_NE(r.out.find(native("# " + utf8(Arimasen) + ": 12 hits: ")), Bytes::npos);
        const std::map<unsigned, Bytes> entries = entriesOf(r.out);
        EXPECT_EQ(wrongEntries(entries, font), std::vector<unsigned>{});
        // no word has ー, the punctuation or a small kana and a letter
        EXPECT_EQ(utf8(unread(text, entries, font)), utf8(U"\u3000\uFF01\u3087\u30FC"));
    }
    // --sjis writes the variant's name too.
    const Result sjis = find({"--sjis", "--order", "gojuon", "rom.smc"}, {Arimasen});
    EXPECT_EQ(sjis.out.substr(0, sjis.out.find(" (the")),
              native("# keldor-tbl find rom.smc, order gojuon (\x82\xEE\x82\xEF in the run)"));
}

// A gojūon font of marks: digits, the letters and small kana of hiragana and
// of katakana, three unused codes, ゛ ゜, ー and punctuation.
Font gojuonMarksFont()
{
    return {charRange(0xFF10, 0xFF19) + GojuonLetters + SmallKana + katakanaOf(GojuonLetters) +
                katakanaOf(SmallKana) + std::u32string(3, 0) + VoicedMark + SemiVoicedMark +
                U"\u30FC\uFF01\u3000",
            0};
}

// Code page 932's order without the voiced kana, then ー and punctuation;
// ゛ and ゜ far off, on the codes numbered 200 and 206.
Font kanaMarksFont()
{
    std::u32string chars =
        withoutVoiced(charRange(0x3041, 0x3093) + charRange(0x30A1, 0x30F6)) + U"\u30FC\uFF01\u3000";
    chars.resize(200, 0);
    chars += VoicedMark + std::u32string(5, 0) + SemiVoicedMark;
    return {chars, 0};
}

const std::u32string Kudasai = U"\u304F\u3060\u3055\u3044";       // ください
const std::u32string Deshou = U"\u3067\u3057\u3087\u3046";        // でしょう
const std::u32string Potion = U"\u30DD\u30FC\u30B7\u30E7\u30F3";  // ポーション
const std::u32string Dungeon = U"\u30C0\u30F3\u30B8\u30E7\u30F3"; // ダンジョン
const std::u32string Party = U"\u30D1\u30FC\u30C6\u30A3";         // パーティ

// Dialogue in a font of marks, the hero's name (04 02) inside every other
// line, the range's rest FF; with absent, こうげき is nowhere, but こうのき
// and こうてき stand where it would. text is what the font holds, a line a message.
Bytes marksMessages(const Font &font, bool absent, std::u32string &text)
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

// Words with voiced letters in a font of marks, with no --order: each voiced
// letter is searched as its letter and ゛ or ゜, whose codes the hits fix,
// and the variant of marks is taken. Every entry is the font's; only the
// punctuation, in no word, is left unread.
TEST_F(FindFonts, WordsInAFontOfMarks)
{
    const Bytes marks = "(" + utf8(U"\u309B\u309C") + " codes)";
    const Bytes dakuten = utf8({VoicedMark}), handakuten = utf8({SemiVoicedMark});
    const struct {
        const char *name;
        Font font;
        std::vector<std::u32string> words;
        Bytes head;
        std::vector<Bytes> lines; // of each word, after it
        unsigned dakuten, handakuten;
    } cases[] = {
        {"gojuon",
         gojuonMarksFont(),
         {Kudasai, Deshou, Kougeki32, Potion, Dungeon},
         "order gojuon " + marks + " (the most hits: gojuon " + marks + " 5, gojuon (" +
             utf8(U"\u3090\u3091") + " in the run, " + utf8(U"\u309B\u309C") + " codes) 3, the 4 others 0)",
         {": 3 hits: 00080409 (hiragana from 13), 00080436 (hiragana from 13), 00080496 (hiragana from "
          "13); " +
              dakuten + " on 85\n",
          ": 2 hits: 00080417 (hiragana from 13), 00080461 (hiragana from 13); " + dakuten + " on 85; " +
              utf8(U"\u3087") + " on 4A\n",
          ": 2 hits: 00080424 (hiragana from 13), 00080468 (hiragana from 13); " + dakuten + " on 85\n",
          ": 2 hits: 0008044C (katakana from 4B), 0008048C (katakana from 4B); " + handakuten + " on 86; " +
              utf8(U"\u30FC") + " on 87; " + utf8(U"\u30E7") + " on 81\n",
          ": 2 hits: 0008043C (katakana from 4B), 0008049C (katakana from 4B); " + dakuten + " on 85; " +
              utf8(U"\u30E7") + " on 81\n"},
         0x85,
         0x86},
        {"kana",
         kanaMarksFont(),
         {Kudasai, Deshou, Kougeki32, Party, Dungeon},
         "order kana " + marks + " (the most hits: kana " + marks + " 5, the 5 others 0)",
         {": 3 hits: 00080409 (hiragana from 09), 00080436 (hiragana from 09), 00080496 (hiragana from "
          "09); " +
              dakuten + " on D2\n",
          ": 2 hits: 00080417 (hiragana from 09), 00080461 (hiragana from 09); " + dakuten + " on D2\n",
          ": 2 hits: 00080424 (hiragana from 09), 00080468 (hiragana from 09); " + dakuten + " on D2\n",
          ": 1 hit: 0008047D (katakana from 43); " + handakuten + " on D8; " + utf8(U"\u30FC") + " on 80\n",
          ": 2 hits: 0008043C (katakana from 43), 0008049C (katakana from 43); " + dakuten + " on D2\n"},
         0xD2,
         0xD8},
    };
    for (const auto &c : cases) {
        std::u32string text;
        writeFile("rom.smc", at1(marksMessages(c.font, false, text)).data);
        const Result r = find({"rom.smc"}, c.words);
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
        EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
                  native("# keldor-tbl find rom.smc, " + c.head + "\n"));
        for (std::size_t w = 0; w < c.words.size(); ++w)
            EXPECT_NE(r.out.find(native("\n# " + utf8(c.words[w]) + c.lines[w])), Bytes::npos)
                << c.name << ": " << r.out;
        const std::map<unsigned, Bytes> entries = entriesOf(r.out);
        EXPECT_EQ(entries.at(c.dakuten), dakuten) << c.name;
        EXPECT_EQ(entries.at(c.handakuten), handakuten) << c.name;
        EXPECT_EQ(inferredOf(r.out).count(c.dakuten) + inferredOf(r.out).count(c.handakuten), 0U) << c.name;
        EXPECT_EQ(wrongEntries(entries, c.font), std::vector<unsigned>{}) << c.name;
        EXPECT_EQ(utf8(unread(text, entries, c.font)), utf8(U"\u3000\uFF01")) << c.name;
        writeFile("found.txt", r.out);
        EXPECT_EQ(runTbl({"build", "-o", "found.tbl", "found.txt"}).status, 0) << c.name;
    }
}

// In a font of marks, こうげき is こ う け ゛ き: where the text holds こうのき
// and こうてき but never that, no order finds it, and the table from the other
// words is still the font's.
TEST_F(FindFonts, NoFalseHitsInAFontOfMarks)
{
    for (const Font &font : {gojuonMarksFont(), kanaMarksFont()}) {
        std::u32string text;
        writeFile("rom.smc", at1(marksMessages(font, true, text)).data);
        const Result alone = find({"rom.smc"}, {Kougeki32});
        EXPECT_EQ(alone.out,
                  native("# keldor-tbl find rom.smc, order kana (the most hits: kana 0, the 5 others "
                         "0)\n# " +
                         utf8(Kougeki32) + ": no hit\n"));
        EXPECT_EQ(alone.err, message("keldor-tbl: rom.smc: no word was found\n"));
        EXPECT_EQ(alone.status, 1);

        const Result others = find({"rom.smc"}, {Kudasai, Kougeki32, Dungeon});
        EXPECT_EQ(others.status, 0);
        EXPECT_NE(others.out.find(native("\n# " + utf8(Kougeki32) + ": no hit\n# ")), Bytes::npos)
            << others.out;
        EXPECT_EQ(wrongEntries(entriesOf(others.out), font), std::vector<unsigned>{});
    }
}

// ヴ in a font of marks is ウ and ゛: ヴァイオリン hits the variant of marks,
// which shows ゛'s code, and not plain gojuon with ヴ on that code.
TEST_F(FindFonts, VuInAFontOfMarks)
{
    const Font font = gojuonMarksFont();
    const std::u32string violin = U"\u30F4\u30A1\u30A4\u30AA\u30EA\u30F3"; // ヴァイオリン
    writeFile("rom.smc", at1(font.encode(withMarks(violin))).data);
    const Result r = find({"rom.smc"}, {violin});
    EXPECT_EQ(r.status, 0);
    const Bytes marks = utf8(U"\u309B\u309C") + " codes";
    EXPECT_EQ(r.out.substr(0, r.out.find(" (the most")),
              native("# keldor-tbl find rom.smc, order gojuon (" + marks + ")"));
    EXPECT_EQ(entriesOf(r.out).at(0x85), utf8({VoicedMark}));
}

// A word without voiced letters hits a font of marks and its plain twin
// alike: of as many hits the plain order is taken, unless a hit shows the
// code of ゛ or ゜.
TEST_F(FindFonts, TiesWithAFontOfMarks)
{
    const Font font = gojuonMarksFont();
    const Bytes wiWe = "(" + utf8(U"\u3090\u3091") + " in the run", marks = utf8(U"\u309B\u309C") + " codes)";
    std::u32string text;
    const struct {
        const char *name;
        Bytes codes;
        std::vector<std::u32string> words;
        Bytes head;
    } cases[] = {
        {"no mark shown",
         marksMessages(font, true, text),
         {U"\u307B\u3093\u3068\u3046", U"\u307F\u3064\u3051\u305F"}, // ほんとう, みつけた
         "order gojuon (the most hits: gojuon 2, gojuon " + wiWe + ") 1, gojuon (" + marks + " 2, gojuon " +
             wiWe + ", " + marks + " 1, the 2 others 0)"},
        // ください in the font, and a stray こ う ゛ き that the plain order reads as こうげき
        {"a mark shown",
         font.encode(withMarks(Kudasai) + U"\n\u3053\u3046" + VoicedMark + U"\u304D"),
         {Kudasai, Kougeki32},
         "order gojuon (" + marks + " (the most hits: gojuon 1, gojuon " + wiWe + ") 1, gojuon (" + marks +
             " 1, gojuon " + wiWe + ", " + marks + " 1, the 2 others 0)"},
    };
    for (const auto &c : cases) {
        writeFile("rom.smc", at1(c.codes).data);
        const Result r = find({"rom.smc"}, c.words);
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
                  native("# keldor-tbl find rom.smc, " + c.head + "\n"))
            << c.name;
        EXPECT_EQ(wrongEntries(entriesOf(r.out), font), std::vector<unsigned>{}) << c.name;
    }
}

// The Shift-JIS of text, as code page 932 has it.
Bytes sjisOf(const std::u32string &text)
{
    Bytes out;
    for (char32_t c : text) {
        const unsigned code = c < 0x80 ? c : cp932Code(c);
        if (code > 0xFF)
            out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
    }
    return out;
}

// An order file's line "voiced as ゛゜" makes its order one of marks, in
// UTF-8 and in Shift-JIS; without it, neither word is one of the font's.
TEST_F(FindFonts, OrderFileOfMarks)
{
    std::u32string text;
    writeFile("rom.smc", at1(marksMessages(gojuonMarksFont(), false, text)).data);
    const std::u32string runs = GojuonLetters + U"\n" + SmallKana + U"\n";
    const std::u32string order = U"# hiragana of a font of marks\nvoiced as \u309B\u309C\n" + runs;
    writeFile("order.txt", utf8(order));
    writeFile("order.sjis", sjisOf(order));
    writeFile("plain.txt", utf8(runs));
    // Before the first variant line, the marks line is every variant's.
    writeFile("variants.txt",
              utf8(U"voiced as \u309B\u309C\nvariant one\n" + runs + U"variant two\n" + runs));
    const std::u32string found =
        U"\n# " + Kougeki32 + U": 2 hits: 00080424 (run 1 from 13), 00080468 (run 1 from 13); \u309B on 85\n";
    const struct {
        std::vector<std::string> args;
        Bytes kougeki;
        Bytes dakuten; // 85's entry, empty for none
        int status;
    } cases[] = {
        {{"--order", "order.txt"}, utf8(found), utf8({VoicedMark}), 0},
        {{"--sjis", "--order", "order.sjis"}, sjisOf(found), sjisOf({VoicedMark}), 0},
        {{"--order", "variants.txt"}, utf8(found), utf8({VoicedMark}), 0},
        {{"--order", "plain.txt"}, "\n# " + utf8(Kougeki32) + ": no hit\n", "", 1},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("rom.smc");
        const Result r = find(args, {Kudasai, Kougeki32});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.out.find(native(c.kougeki)), Bytes::npos) << r.out;
        EXPECT_EQ(entriesOf(r.out)[0x85], c.dakuten);
    }
}

// The first line of find's output, the order's name there as order.txt's: its account of the orders.
Bytes accountAs(const Bytes &out, const Bytes &order)
{
    const Bytes file = "order.txt";
    Bytes line = out.substr(0, out.find('\n'));
    for (std::size_t at = line.find(order); at != Bytes::npos; at = line.find(order, at + file.size()))
        line.replace(at, order.size(), file);
    return line;
}

// --show-order writes an order file that gives the same search, in fonts of
// marks too: the same entries, and the same variant taken on as many hits.
TEST_F(FindFonts, ShownOrderReadBack)
{
    std::u32string text;
    const struct {
        const char *order;
        Bytes codes;
        std::vector<std::u32string> words;
    } cases[] = {
        {"gojuon",
         gojuonFont().encode(Kougeki32 + U"\n" + Daijoubu + U"\n" + Item32),
         {Kougeki32, Daijoubu, Item32}},
        {"gojuon", marksMessages(gojuonMarksFont(), false, text), {Kudasai, Kougeki32, Dungeon}},
        {"kana",
         kanaFont().encode(Kougeki32 + U"\n" + Daijoubu + U"\n" + Item32),
         {Kougeki32, Daijoubu, Item32}},
        {"kana", marksMessages(kanaMarksFont(), false, text), {Kudasai, Kougeki32, Party}},
    };
    for (const auto &c : cases) {
        writeFile("rom.smc", at1(c.codes).data);
        for (const char *encoding : {"", "--sjis"}) {
            std::vector<std::string> flags;
            if (encoding[0] != '\0')
                flags.push_back(encoding);
            std::vector<std::string> show = {"find", "--show-order", c.order};
            show.insert(show.begin() + 1, flags.begin(), flags.end());
            const Result shown = runTbl(show);
            ASSERT_EQ(shown.status, 0) << shown.err;
            writeFile("order.txt", shown.out);
            std::vector<std::string> builtIn = flags, fromFile = flags;
            builtIn.insert(builtIn.end(), {"--order", c.order, "rom.smc"});
            fromFile.insert(fromFile.end(), {"--order", "order.txt", "rom.smc"});
            const Result a = find(builtIn, c.words);
            const Result b = find(fromFile, c.words);
            EXPECT_EQ(a.status, 0);
            EXPECT_EQ(b.status, 0) << b.err;
            EXPECT_EQ(accountAs(a.out, c.order), b.out.substr(0, b.out.find('\n')));
            EXPECT_EQ(entriesOf(a.out), entriesOf(b.out));
            EXPECT_EQ(inferredOf(a.out), inferredOf(b.out));
            EXPECT_FALSE(entriesOf(a.out).empty());
        }
    }
    // The variant with ゐ ゑ, read back from its "variant" line, finds what the built-in one finds.
    writeFile("rom.smc", at1(wiWeMessages(wiWeFont(), text)).data);
    const Result shown = runTbl({"find", "--show-order", "gojuon"});
    EXPECT_NE(shown.out.find(native("\xE3\x83\xA7\nvariant \xE3\x82\x90\xE3\x82\x91 in the run\n")),
              Bytes::npos); // after ョ
    writeFile("gojuon.txt", shown.out);
    const Result builtIn = find({"--order", "gojuon", "rom.smc"}, {Kougeki32, Mahou, Arimasen});
    const Result fromFile = find({"--order", "gojuon.txt", "rom.smc"}, {Kougeki32, Mahou, Arimasen});
    EXPECT_EQ(fromFile.out.substr(0, fromFile.out.find(" (the")),
              native("# keldor-tbl find rom.smc, order gojuon.txt (\xE3\x82\x90\xE3\x82\x91 in the run)"));
    EXPECT_EQ(entriesOf(builtIn.out), entriesOf(fromFile.out));
    const Result hiragana = runTbl({"find", "--show-order", "kana"});
    EXPECT_EQ(
        hiragana.out.substr(0, hiragana.out.find('\n', hiragana.out.find('\n') + 1) + 1),
        native("# keldor-tbl order kana: a run a line, its characters in the order of the font's codes; each "
               "variant after its \"variant\" line\n"
               "# hiragana, 83 characters\n"));
    const Result unknown = runTbl({"find", "--show-order", "iroha"});
    EXPECT_EQ(unknown.err,
              message("keldor-tbl: order 'iroha' is no built-in order: they are kana, gojuon\n"));
    EXPECT_EQ(unknown.status, 2);
}

// Four unused codes after ぢ: a word on either side, and the letters between
// written as a comment, not as entries.
TEST_F(FindFonts, GapInTheFont)
{
    const Font font = gapFont();
    const std::u32string text = Kougeki32 + U"\n" + Hinamatsuri;
    writeFile("rom.smc", at1(font.encode(text)).data);
    const Result r = find({"rom.smc"}, {Kougeki32, Hinamatsuri});
    EXPECT_EQ(r.status, 0);
    const Bytes gap = utf8(U"\u3054-\u3063") +
                      ": between hiragana from 09 and hiragana from 0D: a gap in the "
                      "font? a word with these letters tells";
    EXPECT_EQ(r.err, message("keldor-tbl: warning: " + gap + "\n"));
    EXPECT_NE(r.out.find(native("\n# " + gap + "\n30=" + utf8(U"\u3064") + "\n")), Bytes::npos); // つ
    const std::map<unsigned, Bytes> entries = entriesOf(r.out);
    EXPECT_EQ(wrongEntries(entries, font), std::vector<unsigned>{});
    for (unsigned code = 0x1C; code < 0x30; ++code)
        EXPECT_EQ(entries.count(code), 0U) << code;
    EXPECT_EQ(utf8(unread(text, entries, font)), "");
}

// A gojuon font with three unused codes after の: こうげき's one hit before the
// gap is dropped as chance against the base of まわり and よるは past it. That
// base then fills its own side of the gap only: the codes of the letters
// before it, which こうげき's base holds otherwise, stay unfilled.
TEST_F(FindFonts, DroppedBaseStaysUnfilled)
{
    Font font = gojuonFont();
    font.chars.insert(font.chars.find(U'\u306E') + 1, std::u32string(3, 0));
    const std::u32string mawari = U"\u307E\u308F\u308A", yoruha = U"\u3088\u308B\u306F";
    const std::u32string text = Kougeki32 + U"\n" + mawari + U"\n" + yoruha;
    writeFile("rom.smc", at1(font.encode(text)).data);
    const Result r = find({"--order", "gojuon", "rom.smc"}, {Kougeki32, mawari, yoruha});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find(message("keldor-tbl: warning: hiragana from 13 (at 00080400) dropped: 1 hit of 3 "
                                 "letters of the run, as likely to be chance as a gap in the font")),
              Bytes::npos)
        << r.err;
    const std::map<unsigned, Bytes> entries = entriesOf(r.out);
    EXPECT_EQ(wrongEntries(entries, font), std::vector<unsigned>{}) << r.out;
    EXPECT_EQ(entries.at(0x2F), utf8(U"\u306F")); // は, the first letter past the gap
    EXPECT_EQ(utf8(unread(mawari + yoruha, entries, font)), "");
}

// A '?' of a word matches any code: on the code of ー, which another word
// fixes, or of a letter of its run, its hits stay, and so does ー's code.
TEST_F(FindFonts, WildcardOnAnyCode)
{
    const Font font = {charRange(0x3041, 0x3093) + charRange(0x30A1, 0x30F6) + U"\u30FC", 0};
    const std::u32string package = U"\u30D1\u30C3\u30B1\u30FC\u30B8"; // パッケージ
    const std::u32string wildcard = U"\u30D1\u30C3\u30B1?\u30B8";     // パッケ?ジ
    writeFile("rom.smc", at1(font.encode(package + U"\n" + package)).data);
    const Result r = find({"--order", "kana", "rom.smc"}, {package, wildcard});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (const std::u32string &word : {package, wildcard})
        EXPECT_NE(r.out.find(native("\n# " + utf8(word) +
                                    ": 2 hits: 00080400 (katakana from 5D), 00080406 "
                                    "(katakana from 5D)")),
                  Bytes::npos)
            << r.out;
    EXPECT_EQ(entriesOf(r.out).at(0xB3), utf8(U"\u30FC"));
    // A '?' on the code of a letter of the run, which is no letter that the run lacks.
    const std::u32string ko = U"\u3053?\u3052\u304D"; // こ?げき
    writeFile("rom.smc", at1(font.encode(Kougeki32)).data);
    const Result own = find({"--order", "kana", "rom.smc"}, {ko});
    EXPECT_EQ(own.status, 0);
    EXPECT_NE(own.out.find(native("\n# " + utf8(ko) + ": 1 hit: 00080400 (hiragana from 09)\n")), Bytes::npos)
        << own.out;
}

// One letter between the letters of two bases is named alone: ず, not ず-ず.
TEST_F(FindFonts, GapOfOneLetter)
{
    Font font = kanaFont();
    font.chars.insert(font.chars.find(U'\u305A') + 1, std::u32string(2, 0)); // after ず
    const std::u32string low = U"\u304B\u304D\u3055\u3059", high = U"\u305B\u305D\u305F\u3061";
    writeFile("rom.smc", at1(font.encode(low + U"\n" + high)).data);
    const Result r = find({"--order", "kana", "rom.smc"}, {low, high});
    EXPECT_EQ(r.status, 0);
    const Bytes gap = utf8(U"\u305A") +
                      ": between hiragana from 09 and hiragana from 0B: a gap in the font? a "
                      "word with these letters tells";
    EXPECT_EQ(r.err, message("keldor-tbl: warning: " + gap + "\n"));
    EXPECT_NE(r.out.find(native("\n# " + gap + "\n")), Bytes::npos) << r.out;
    EXPECT_EQ(wrongEntries(entriesOf(r.out), font), std::vector<unsigned>{});
}

// One hit of a three-letter word past the gap is as likely to be chance: dropped,
// with a warning, and nothing written from it.
TEST_F(FindFonts, WeakBaseBeyondTheGap)
{
    const Font font = gapFont();
    writeFile("rom.smc", at1(font.encode(Kougeki32 + U"\n" + Nohara32)).data);
    const Result r = find({"--order", "kana", "rom.smc"}, {Kougeki32, Nohara32});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              message("keldor-tbl: warning: hiragana from 0D (at 00080405) dropped: 1 hit of 3 letters of "
                      "the run, as likely to be chance as a gap in the font; a second hit, or one of a word "
                      "of four letters of the run, tells\n"));
    EXPECT_NE(r.out.find(native("# " + utf8(Nohara32) +
                                ": 1 hit: 00080405 (hiragana from 0D); hiragana from 0D dropped: as likely "
                                "to be chance as a gap\n")),
              Bytes::npos);
    EXPECT_NE(r.out.find(native("# taken: hiragana from 09 (1 hit)\n# from")), Bytes::npos);
}

// A three-letter word that also hits by chance in noise is a tie, and fills
// nothing; a longer word at one of the bases settles it.
TEST_F(FindFonts, NoiseAndALongerWord)
{
    const Font font = {charRange(0x3041, 0x3093) + charRange(0x30A1, 0x30F6), 0};
    std::mt19937 random(7);
    Bytes noise;
    for (int i = 0; i < 40; ++i)
        noise += static_cast<char>(0x46 + random() % 0xB0);
    const Font shifted = {font.chars, font.first + 0x30};
    const Bytes codes =
        font.encode(Nohara32 + U"\n" + Kougeki32) + bytes({0x01}) + noise + shifted.encode(Nohara32) + noise;
    writeFile("rom.smc", at1(codes).data);
    const Result tie = find({"--order", "kana", "rom.smc"}, {Nohara32});
    EXPECT_EQ(tie.status, 0);
    EXPECT_NE(
        tie.err.find(message("hiragana left unfilled: as many hits (1) for hiragana from 09 (at 00080400), "
                             "hiragana from 39 (at 00080431), which cannot both hold")),
        Bytes::npos)
        << tie.err;
    EXPECT_TRUE(entriesOf(tie.out).empty());

    const Result longer = find({"--order", "kana", "rom.smc"}, {Nohara32, Kougeki32});
    EXPECT_EQ(longer.err,
              message("keldor-tbl: warning: hiragana from 39 (at 00080431) dropped: 1 hit, against "
                      "hiragana from 09 (at 00080400), of more hits, which it contradicts; a longer "
                      "word of that run tells\n"));
    EXPECT_NE(longer.out.find("hiragana from 39 dropped: it contradicts hiragana from 09, of more hits"),
              Bytes::npos);
    EXPECT_EQ(wrongEntries(entriesOf(longer.out), font), std::vector<unsigned>{});
}

// The character code numbered n, as two hex digits.
std::string codeHex(int n)
{
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", characterCodes().at(static_cast<std::size_t>(n)));
    return hex;
}

// With --order left out, a tie is said as with the order given: the order
// of the tie is taken, and the status is 0.
TEST_F(FindFonts, TieWithoutAnOrder)
{
    const Font font = gojuonFont();
    const std::u32string word = U"\u3042\u3044\u3046\u3048\u304A"; // あいうえお
    writeFile("rom.smc", at1(font.encode(word) + bytes({0x01}) + Font{font.chars, 60}.encode(word)).data);
    const Result left = find({"rom.smc"}, {word});
    const Result given = find({"--order", "gojuon", "rom.smc"}, {word});
    EXPECT_EQ(left.status, 0);
    EXPECT_EQ(given.status, 0);
    EXPECT_EQ(left.err,
              message("keldor-tbl: warning: hiragana left unfilled: as many hits (1) for hiragana from "
                      "13 (at 00080400), hiragana from 50 (at 00080406), which cannot both hold: give "
                      "a longer word, or another word of that run\n"));
    EXPECT_EQ(left.err, given.err);
    const std::size_t head = left.out.find('\n') + 1;
    EXPECT_EQ(
        left.out.substr(0, head),
        native("# keldor-tbl find rom.smc, order gojuon (the most hits: gojuon 1, gojuon "
               "(\xE3\x82\x90\xE3\x82\x91 in the run) 1, gojuon (\xE3\x82\x9B\xE3\x82\x9C codes) 1, gojuon "
               "(\xE3\x82\x90\xE3\x82\x91 in the run, \xE3\x82\x9B\xE3\x82\x9C codes) 1, the 2 others 0)\n"));
    EXPECT_EQ(left.out.substr(head), given.out.substr(given.out.find('\n') + 1));
}

// Below the strongest base, two that contradict each other: of as many hits
// of words as long, neither is taken; else the one of the longer word.
TEST_F(FindFonts, ContradictionsBelowTheStrongestBase)
{
    const Font font = kanaFont();
    // あいう and かさた at 09 are the strongest base; なにぬね at 13 and a word on some of its letters
    // at 1D contradict each other. No word's spacing is another's, so that none hits by chance.
    const Bytes strongest = font.encode(U"\u3042\u3044\u3046\n\u304B\u3055\u305F\n");
    const std::u32string four = U"\u306A\u306B\u306C\u306D"; // なにぬね
    struct Case {
        std::u32string other;
        Bytes err;
        Bytes line; // in the comment of なにぬね
        Bytes taken;
    };
    const Case cases[] = {
        {U"\u306B\u306D\u306E\u306F", // にねのは
         "keldor-tbl: warning: hiragana from 13 (at 00080408) and hiragana from 1D (at 0008040D) dropped: as "
         "many hits (1), which cannot both hold; a longer word of that run tells\n",
         ": 1 hit: 00080408 (hiragana from 13); hiragana from 13 dropped: a tie with hiragana from 1D\n",
         "# taken: hiragana from 09 (2 hits)\n# from"},
        {U"\u306C\u306E\u306F\u3072\u3075", // ぬのはひふ
         "keldor-tbl: warning: hiragana from 13 (at 00080408) dropped: 1 hit, against hiragana from 1D (at "
         "0008040D), of as many hits and a longer word, which it contradicts; a longer word of that run "
         "tells\nkeldor-tbl: warning: " +
             utf8(U"\u3060-\u306B") +
             ": between hiragana from 09 and hiragana from 1D: a gap in the font? a word with these letters "
             "tells\n",
         ": 1 hit: 00080408 (hiragana from 13); hiragana from 13 dropped: it contradicts hiragana from 1D, "
         "of "
         "as many hits and a longer word\n",
         "# taken: hiragana from 09 (2 hits)\n# taken: hiragana from 1D (1 hit)\n"},
    };
    for (const Case &c : cases) {
        Bytes codes = strongest;
        codes += Font{font.chars, 10}.encode(four + U"\n");
        codes += Font{font.chars, 20}.encode(c.other);
        writeFile("rom.smc", at1(codes).data);
        const Result r = find({"--order", "kana", "rom.smc"},
                              {U"\u3042\u3044\u3046", U"\u304B\u3055\u305F", four, c.other});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, message(c.err));
        EXPECT_NE(r.out.find(native("\n# " + utf8(four) + c.line)), Bytes::npos) << r.out;
        EXPECT_NE(r.out.find(native(c.taken)), Bytes::npos) << r.out;
        EXPECT_EQ(entriesOf(r.out).at(0x27), utf8(U"\u305F")); // た, seen at the strongest base
    }
}

// Three bases of one run: the strongest; one that contradicts it, dropped;
// and a third that agrees with the strongest but not with the dropped one,
// which is taken: a dropped base contradicts nothing.
TEST_F(FindFonts, BaseAgainstADroppedOneIsTaken)
{
    const Font font = kanaFont();
    const std::u32string sashisuseso = U"\u3055\u3057\u3059\u305B\u305D",
                         naninune = U"\u306A\u306B\u306C\u306D";
    // あいう and かさた at 09; さしすせそ at 3B contradicts them on さ; なにぬね at 1D comes
    // after た with a gap before it, but its letters stand below さしすせそ's codes there.
    const Bytes codes = font.encode(U"\u3042\u3044\u3046\n\u304B\u3055\u305F\n") +
                        Font{font.chars, 50}.encode(sashisuseso + U"\n") +
                        Font{font.chars, 20}.encode(naninune);
    writeFile("rom.smc", at1(codes).data);
    const Result r = find({"--order", "kana", "rom.smc"},
                          {U"\u3042\u3044\u3046", U"\u304B\u3055\u305F", sashisuseso, naninune});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(native("# taken: hiragana from 09 (2 hits)\n# taken: hiragana from 1D (1 hit)\n")),
              Bytes::npos)
        << r.out;
    EXPECT_NE(r.out.find(native("\n# " + utf8(sashisuseso) +
                                ": 1 hit: 00080408 (hiragana from 3B); hiragana from 3B dropped: it "
                                "contradicts hiragana from 09, of more hits\n")),
              Bytes::npos)
        << r.out;
    const std::map<unsigned, Bytes> entries = entriesOf(r.out);
    EXPECT_EQ(entries.at(0x47), utf8(U"\u306A")); // な, at 1D's base
}

// A tie of the strongest bases leaves the run unfilled, a base that agrees
// with them too; the warning names the tying ones with their count.
TEST_F(FindFonts, TieLeavesTheRunUnfilled)
{
    const Font font = kanaFont();
    const std::u32string two = U"\u3042\u3044\u3046\n\u304B\u3055\u305F\n"; // あいう, かさた
    const std::u32string four = U"\u306A\u306B\u306C\u306D";                // なにぬね
    Bytes codes = font.encode(two);
    codes += Font{font.chars, 5}.encode(two);
    codes += Font{font.chars, 10}.encode(four);
    writeFile("rom.smc", at1(codes).data);
    const Result r =
        find({"--order", "kana", "rom.smc"}, {U"\u3042\u3044\u3046", U"\u304B\u3055\u305F", four});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              message("keldor-tbl: warning: hiragana left unfilled: as many hits (2) for hiragana from 09 "
                      "(at 00080400), hiragana from 0E (at 00080408), which cannot both hold: give a "
                      "longer word, or another word of that run\n"));
    EXPECT_NE(r.out.find(native("\n# " + utf8(four) +
                                ": 1 hit: 00080410 (hiragana from 13); hiragana left "
                                "unfilled: a tie\n")),
              Bytes::npos)
        << r.out;
    EXPECT_TRUE(entriesOf(r.out).empty());
}

// A tie in a run after the first is said too, eleven bases as ten and the rest counted.
TEST_F(FindFonts, TieOfElevenBasesInTheSecondRun)
{
    const Font font = kanaFont();
    const std::u32string aiu = U"\u30A2\u30A4\u30A6"; // アイウ
    Bytes codes = font.encode(Kougeki32 + U"\n");
    Bytes tied;
    for (int k = 0; k < 11; ++k) {
        codes += Font{font.chars, k}.encode(aiu + U"\n");
        if (k < 10) {
            char at[9];
            std::snprintf(at, sizeof at, "%08X", 0x80405 + 4 * k);
            tied += "katakana from " + codeHex(83 + k) + " (at " + at + "), ";
        }
    }
    writeFile("rom.smc", at1(codes).data);
    const Result r = find({"rom.smc"}, {Kougeki32, aiu});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              message("keldor-tbl: warning: katakana left unfilled: as many hits (1) for " + tied +
                      "..., which cannot both hold: give a longer word, or another word of that run\n"));
    EXPECT_NE(r.out.find(native("# taken: hiragana from 09 (1 hit)\n")), Bytes::npos);
    EXPECT_EQ(inferredOf(r.out).count(0x5D), 0U); // no katakana written
    EXPECT_EQ(entriesOf(r.out).count(0x5D), 0U);
}

// A one-byte character of a word is filled as any letter that its run lacks.
TEST_F(FindFonts, OneByteCharacterFilled)
{
    const Font font = {kanaFont().chars + U"!", 0};
    const std::u32string word = Kougeki32 + U"!";
    writeFile("rom.smc", at1(font.encode(word)).data);
    const Result r = find({"--order", "kana", "rom.smc"}, {word});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(native("# " + utf8(word) + ": 1 hit: 00080400 (hiragana from 09); ! on " +
                                codeHex(169) + "\n")),
              Bytes::npos)
        << r.out;
    EXPECT_NE(r.out.find(native("\n" + codeHex(169) + "=!\n")), Bytes::npos);
}

// The letters of a hit that its run lacks must be the word's: on no code
// that the run gives another letter, on the one code that the hits agree on,
// and no code for two of them; a hit where they are not is none.
TEST_F(FindFonts, HitsThatAreTheWord)
{
    const Font font = {kanaFont().chars + U"\u30FC\u30FB", 0};   // ー on B3, ・ on B4
    const std::u32string dash = U"\u30A2\u30A4\u30FC\u30A6";     // アイーウ
    const std::u32string dot = U"\u30A2\u30A4\u30FB\u30A6";      // アイ・ウ
    const std::u32string other = U"\u30AB\u30AF\u30FC\u30B3";    // カクーコ, spaced unlike the others
    const std::u32string otherDot = U"\u30AB\u30AF\u30FB\u30B3"; // カク・コ
    const Bytes ai = font.encode(U"\u30A2\u30A4"), u = font.encode(U"\u30A6\n");
    const Bytes dropped =
        "; 1 place not the word: a letter that its run lacks stands on a code that the other "
        "hits or the run contradict";
    const Bytes onB3 = "; " + utf8(U"\u30FC") + " on B3", onB4 = "; " + utf8(U"\u30FB") + " on B4";
    struct Case {
        const char *name;
        Bytes codes;
        std::vector<std::u32string> words;
        std::vector<Bytes> lines; // of each word, after it
        unsigned filled;          // the code filled, 0 for none
    };
    const Case cases[] = {
        {"on a code of the run",
         ai + font.encode(U"\u30A8") + u + font.encode(other),
         {dash, other},
         {": no hit" + dropped, ": 1 hit: 00080405 (katakana from 5D)" + onB3},
         0xB3},
        {"on two codes",
         font.encode(dash + U"\n" + other + U"\n") + ai + "\xFE" + u,
         {dash, other},
         {": 1 hit: 00080400 (katakana from 5D)" + dropped + onB3,
          ": 1 hit: 00080405 (katakana from 5D)" + onB3},
         0xB3},
        {"two on one code",
         font.encode(dash),
         {dash, dot},
         {": 1 hit: 00080400 (katakana from 5D)\n", ": 1 hit: 00080400 (katakana from 5D)\n"},
         0},
        {"two on one code, one of more hits",
         font.encode(dash + U"\n" + other),
         {dash, dot, other},
         {": 1 hit: 00080400 (katakana from 5D)" + onB3, ": no hit" + dropped,
          ": 1 hit: 00080405 (katakana from 5D)" + onB3},
         0xB3},
        {"on two codes of as many hits",
         font.encode(dash + U"\n") + ai + "\xFE" + u,
         {dash},
         {": 2 hits: 00080400 (katakana from 5D), 00080405 (katakana from 5D)\n"},
         0},
        {"two on one code, the first of more hits",
         font.encode(dot + U"\n" + otherDot),
         {dash, dot, otherDot},
         {": no hit" + dropped, ": 1 hit: 00080400 (katakana from 5D)" + onB4,
          ": 1 hit: 00080405 (katakana from 5D)" + onB4},
         0xB4},
    };
    for (const Case &c : cases) {
        writeFile("rom.smc", at1(c.codes).data);
        const Result r = find({"--order", "kana", "rom.smc"}, c.words);
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
        for (std::size_t w = 0; w < c.words.size(); ++w)
            EXPECT_NE(r.out.find(native("\n# " + utf8(c.words[w]) + c.lines[w])), Bytes::npos)
                << c.name << ": " << r.out;
        EXPECT_EQ(entriesOf(r.out).count(0xB3), c.filled == 0xB3 ? 1U : 0U) << c.name;
        EXPECT_EQ(entriesOf(r.out).count(0xB4), c.filled == 0xB4 ? 1U : 0U) << c.name;
        EXPECT_EQ(wrongEntries(entriesOf(r.out), font), std::vector<unsigned>{}) << c.name;
    }
}

// Repeats of one code string count once: four of a three-letter word that
// is not there do not outweigh one hit of a word that is.
TEST_F(FindFonts, RepeatsCountOnce)
{
    const Font font = kanaFont();
    const std::u32string chikara = U"\u3061\u304B\u3089"; // ちから
    const std::u32string mahou = U"\u307E\u307B\u3046";   // まほう, absent
    // A string that lies as まほう does 20 codes on, written four times.
    Bytes repeated;
    for (int i = 0; i < 4; ++i)
        repeated += Font{font.chars, 20}.encode(mahou + U"\n");
    writeFile("rom.smc", at1(font.encode(chikara + U"\n") + repeated).data);
    const Result r = find({"--order", "kana", "rom.smc"}, {mahou, chikara});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              message("keldor-tbl: warning: hiragana left unfilled: as many hits (1) for hiragana from 09 "
                      "(at 00080400), hiragana from 1D (at 00080404), which cannot both hold: give a "
                      "longer word, or another word of that run\n"));
    EXPECT_TRUE(entriesOf(r.out).empty());
}

// A word with no hit, all of whose letters but one lie as the run says
// somewhere: a comment names the letter and the codes, so that a gap or a
// letter out of place shows. A word of three letters of its run has none:
// two letters alike are everywhere.
TEST_F(FindFonts, NearHits)
{
    // ん two codes later than the order puts it.
    const Font font = {
        charRange(0x3041, 0x3092) + std::u32string(2, 0) + U"\u3093" + charRange(0x30A1, 0x30F6), 0};
    const std::u32string arimasen = U"\u3042\u308A\u307E\u305B\u3093"; // ありません
    const std::u32string ken = U"\u3051\u3093\u304B";                  // けんか
    writeFile("rom.smc",
              at1(font.encode(Kougeki32 + U"\n" + arimasen + U"\n" + arimasen + U"\n" + ken)).data);
    const Result r = find({"--order", "kana", "rom.smc"}, {Kougeki32, arimasen, ken});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(native("\n# " + utf8(arimasen) +
                                ": no hit\n# near hit at 00080405 (hiragana from 09): " + utf8(U"\u3093") +
                                " on " + codeHex(84) + ", where the run has it on " + codeHex(82) +
                                " (2 places)\n# " + utf8(ken) + ": no hit\n# taken:")),
              Bytes::npos)
        << r.out;

    // The run from ten codes before 09: あ has no code, and FE stands where it would.
    const Font early = {charRange(0x3041, 0x3093), -10};
    writeFile("rom.smc", at1("\xFE" + early.encode(U"\u308A\u307E\u305B\u3093")).data);
    const Result none = find({"--order", "kana", "rom.smc"}, {arimasen});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.out.find(native("\n# near hit at 00080400 (hiragana from " + utf8(U"\u304B") + "=09): " +
                                   utf8(U"\u3042") + " on FE, where the run has no code for it (1 place)\n")),
              Bytes::npos)
        << none.out;
}

// ー, which no run of kana holds, takes the code that the hit has under it.
TEST_F(FindFonts, WildcardLetterFilled)
{
    Font font = {charRange(0x3041, 0x3093) + charRange(0x30A1, 0x30F6) + U"\u30FC", 0};
    writeFile("rom.smc", at1(font.encode(Damage)).data);
    const Result r = find({"rom.smc"}, {Damage});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(native("# " + utf8(Damage) + ": 1 hit: 00080400 (katakana from 5D); " +
                                utf8(U"\u30FC") + " on B3\n")),
              Bytes::npos);
    EXPECT_EQ(entriesOf(r.out).at(0xB3), utf8(U"\u30FC"));
    EXPECT_EQ(inferredOf(r.out).count(0xB3), 0U);
    EXPECT_EQ(inferredOf(r.out).count(0x7B), 1U); // タ, beside ダ
    EXPECT_EQ(wrongEntries(entriesOf(r.out), font), std::vector<unsigned>{});
}

// -t takes a text table too, as build reads it; a binary table is 512 bytes.
TEST_F(FindFonts, TextTableGiven)
{
    writeFile("rom.smc", at1(inFont(Small, numberOf(0x30))).data);
    const std::u32string word = U"\u3041\u3042\u3043";
    writeFile("codes.txt", "# being edited\n31=" + utf8(U"\u3042") + "\n32=" + utf8(U"\u3044") + "\nF0=HP\n");
    const Result r = find({"--order", "kana", "-t", "codes.txt", "rom.smc"}, {word});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(native("# keldor-tbl find rom.smc, order kana (the most hits: kana 1, kana "
                                "(\xE3\x82\x9B\xE3\x82\x9C codes) 1), text table codes.txt\n")),
              Bytes::npos);
    EXPECT_NE(r.out.find(native("# 32: hiragana would put " + utf8(U"\u3043") +
                                " here; the table's entry is kept\n32=" + utf8(U"\u3044") + "\n")),
              Bytes::npos);
    EXPECT_NE(r.out.find(native("\nF0=HP\n")), Bytes::npos);

    writeFile("codes.sjis", "31=\x82\xA0\nF0=HP\n");
    const Result sjis = find({"--sjis", "--order", "kana", "-t", "codes.sjis", "rom.smc"}, {word});
    EXPECT_EQ(sjis.status, 0) << sjis.err;
    EXPECT_NE(sjis.out.find(native("\nF0=HP\n")), Bytes::npos);

    const std::pair<Bytes, Bytes> bad[] = {
        {Bytes(600, '\0'),
         "t.tbl: 600 bytes with zero bytes among them: no text table, and a binary table is "
         "512 bytes exactly\n"},
        {"31=\xE3\x81\x82\nxyz\n", "t.tbl:2: not an entry (expected HH=TEXT): xyz\n"},
        {Bytes("3\0"
               "1\0=\0B\0\n\0",
               10),
         "t.tbl: looks like UTF-16 without a byte-order mark: save it as UTF-8, or as UTF-16 with the "
         "mark\n"},
        {"31=\x82\xA0\n", "t.tbl:1: not valid UTF-8 (for a Shift-JIS file, use --sjis)\n"
                          "keldor-tbl: t.tbl: reads as Shift-JIS: use --sjis\n"},
    };
    for (const auto &[content, err] : bad) {
        writeFile("t.tbl", content);
        const Result failed = find({"-t", "t.tbl", "rom.smc"}, {word});
        EXPECT_EQ(failed.err, message("keldor-tbl: " + err));
        EXPECT_EQ(failed.out, "");
        EXPECT_EQ(failed.status, 1);
    }
}

// An order file is read as build reads a text table: Shift-JIS with
// --sjis, ';' and '//' comments, and a blank inside a line an error.
TEST_F(FindFonts, OrderFiles)
{
    writeFile("rom.smc", at1(bytes({0x30, 0x31, 0x33})).data);
    const std::u32string word = U"\u3042\u3044\u3048"; // あいえ
    writeFile("order.sjis",
              "; the first row\r\n// of the font\r\n  \r\n\x82\xA0\x82\xA2?\x82\xA6\x82\xA8\r\n");
    const Result sjis = find({"--sjis", "--order", "order.sjis", "rom.smc"}, {word});
    EXPECT_EQ(sjis.status, 0) << sjis.err;
    EXPECT_NE(sjis.out.find(native("\n31=\x82\xA2\n33=\x82\xA6\n")), Bytes::npos);

    std::vector<std::pair<Bytes, Bytes>> bad = {
        {utf8(U"\u3042\u3044\u3046 \n"), "order.txt:1: a space, a tab or a carriage return in the run: its "
                                         "characters stand side by side (an ideographic space is U+3000)\n"},
        {utf8(U"#\n\u3042\t\u3044\u3046\n"),
         "order.txt:2: a space, a tab or a carriage return in the run: its "
         "characters stand side by side (an ideographic space is U+3000)\n"},
        {utf8(U"\u3042\u3044") + "\r" + utf8(U"\u3046\n"),
         "order.txt:1: a space, a tab or a carriage return in the run: its characters stand side by side (an "
         "ideographic space is U+3000)\n"},
        {utf8(U"\u3042\u3044\u3046\n") + "\xF0\x9F\x98\x80\n",
         "order.txt:2: U+1F600 \xF0\x9F\x98\x80 has no code in Shift-JIS\n"},
        {"\x82\xA0\x82\xA2\n", "order.txt:1: not valid UTF-8 (for a Shift-JIS file, use --sjis)\n"},
        {Bytes((1 << 20) + 1, '#'), "order.txt: more than 1 MiB: an order file is a line a run\n"},
        {"; nothing\n", "order.txt: no run: give a line of characters in the font's order\n"},
        {utf8(U"\u3042\u3044\u3046\nvariant \n\u3042\n"),
         "order.txt:2: a variant line without a name: \"variant NAME\"\n"},
        {utf8(U"variant a\n\u3042\nvariant a\n\u3044\n"), "order.txt:3: variant 'a' given twice\n"},
        {utf8(U"\u3042\nvariant ") + "\xF0\x9F\x98\x80\n" + utf8(U"\u3044\n"),
         "order.txt:2: U+1F600 \xF0\x9F\x98\x80 has no code in Shift-JIS\n"},
        {"variant a\n\xE3\x81\x82\nvariant b\n",
         "order.txt: a variant without a run: give a line of characters in the font's order after it\n"},
        {utf8(U"voiced as \u309B\u309C\n\u3042\u3044\u3046\nvoiced as \u309B\u309C\n"),
         utf8(U"order.txt:3: \"voiced as \u309B\u309C\" given twice for the order\n")},
        {utf8(U"voiced as \u309B\u309C\n\u3042\nvariant a\nvoiced as \u309B\u309C\n\u3044\nvoiced as "
              U"\u309B\u309C\n"),
         utf8(U"order.txt:6: \"voiced as \u309B\u309C\" given twice for variant 'a'\n")},
    };
    Bytes manyVariants;
    for (int v = 0; v < 65; ++v)
        manyVariants += "variant " + std::to_string(v) + "\n" + utf8(U"\u3042\n");
    manyVariants += "variant 65\n";
    bad.emplace_back(manyVariants,
                     "order.txt:129: a variant past the first 64: an order file holds that many at most\n");
    for (const auto &[content, err] : bad) {
        writeFile("order.txt", content);
        const Result r = find({"--order", "order.txt", "rom.smc"}, {word});
        EXPECT_EQ(r.err, message("keldor-tbl: " + err));
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.status, 1);
    }
    writeFile("order.sjis", "variant \x82\r\n\x82\xA0\x82\xA2\x82\xA4\r\n");
    const Result badName = find({"--sjis", "--order", "order.sjis", "rom.smc"}, {word});
    EXPECT_EQ(badName.err, message("keldor-tbl: order.sjis:1: not valid Shift-JIS (code page 932)\n"));
    EXPECT_EQ(badName.status, 1);
    // Exactly 1 MiB is read: the bound is on what is more.
    Bytes full = utf8(U"\u3042\u3044\u3046\u3048\u304A\n");
    full += "#" + Bytes((1 << 20) - full.size() - 2, 'x') + "\n";
    writeFile("order.txt", full);
    const Result mebibyte = find({"--order", "order.txt", "rom.smc"}, {word});
    EXPECT_EQ(mebibyte.err, "");
    EXPECT_EQ(mebibyte.status, 0);
    // The ideographic space is a character of a run.
    writeFile("order.txt", utf8(U"\u3042\u3044\u3000\u3048\u304A\n"));
    const Result space = find({"--order", "order.txt", "rom.smc"}, {word});
    EXPECT_EQ(space.status, 0) << space.err;
    EXPECT_NE(space.out.find(native("\n32=" + utf8(U"\u3000") + "\n")), Bytes::npos);
}

// A character that a variant's runs give again has its first place only:
// the later one is read as '?', with a warning, and gets no entry.
TEST_F(FindFonts, CharacterGivenTwiceInAnOrder)
{
    const struct {
        std::u32string order;
        Bytes codes; // of かきく
        Bytes err;
        std::map<unsigned, Bytes> entries;
    } cases[] = {
        {U"\u3042\u3044\u3046\n#\n\u304B\u3042\u304D\u304F\n",
         bytes({0x30, 0x32, 0x33}),
         "order.txt:3: warning: U+3042 \xE3\x81\x82 is in line 1 already: taken as ? here, as a character "
         "has "
         "one place in an order\n",
         {{0x30, utf8(U"\u304B")}, {0x32, utf8(U"\u304D")}, {0x33, utf8(U"\u304F")}}},
        {U"\u304B\u304B\u304D\u304B\u304F\nvariant b\n\u304B\u304D\u304F\u3042\u3044\n",
         bytes({0x30, 0x32, 0x34}),
         "order.txt:1: warning: U+304B \xE3\x81\x8B is in this line already, and 1 more of this line: taken "
         "as ? here, as a character has one place in an order\n",
         {{0x30, utf8(U"\u304B")}, {0x32, utf8(U"\u304D")}, {0x34, utf8(U"\u304F")}}},
    };
    for (const auto &c : cases) {
        writeFile("order.txt", utf8(c.order));
        writeFile("rom.smc", at1(c.codes).data);
        const Result r = find({"--order", "order.txt", "rom.smc"}, {U"\u304B\u304D\u304F"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, message("keldor-tbl: " + c.err));
        EXPECT_EQ(entriesOf(r.out), c.entries) << r.out;
    }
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

namespace {

// Past ten codes that two runs fill, one line counts the rest.
TEST_F(FindFonts, ManyCodesThatTwoRunsFill)
{
    writeFile("order.txt",
              utf8(U"\u3042\u3044\u3046\u3048\u304A\u304B\u304D\u304F\u3051\u3053\u3055\u3057\u3059"
                   U"\u305B\u305D\n\u305F\u3061\u3064\u3066\u3068\u306A\u306B\u306C\u306D\u306E"
                   U"\u306F\u3072\u3075\u3078\u307B\n"));
    // あうお at 30 32 34 puts run 1 from 30; はひへ at 3C 3D 3F run 2 from 32.
    writeFile("rom.smc", at1(bytes({0x30, 0x32, 0x34, 0x01, 0x3C, 0x3D, 0x3F})).data);
    const Result r =
        find({"--order", "order.txt", "rom.smc"}, {U"\u3042\u3046\u304A", U"\u306F\u3072\u3078"});
    EXPECT_EQ(r.status, 0);
    Bytes err;
    for (const char *code : {"32", "33", "34", "35", "36", "37", "38", "39", "3A", "3B"})
        err += "keldor-tbl: warning: code " + Bytes(code) +
               ": both run 1 and run 2 fill it: run 1 keeps it, " +
               (code[1] == '2' || code[1] == '4' ? "seen in a hit\n" : "with as many hits and first\n");
    err += "keldor-tbl: warning: ... and 3 more: codes that two runs fill (codes 3C, 3D, 3E)\n";
    EXPECT_EQ(r.err, message(err));
    EXPECT_NE(r.out.find(native("\n3C=" + utf8(U"\u306F") + "\n")), Bytes::npos); // は, seen in its hit
}

} // namespace
