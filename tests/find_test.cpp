// keldor-tbl find: relative search for known words in images whose tables
// the tests lay out, and the table it writes, built and read by keldorax.
#include <random>

#include "find_fixtures.h"

namespace {

using namespace find_fixtures;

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
        {"first of all",
         font.encode(U"\u30FC\u30A2\u30A4\u30A6"),
         {U"\u30FC\u30A2\u30A4\u30A6"},
         {": 1 hit: 00080400 (katakana from 5D)" + onB3},
         0xB3},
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

    // Of two near hits the one of more places, of as many the first.
    const Font kana = {charRange(0x3041, 0x3093), 0};
    const Bytes maOnFE = kana.encode(U"\u3042\u308A") + "\xFE" + kana.encode(U"\u305B\u3093\n");
    const Bytes seOnFD = kana.encode(U"\u3042\u308A\u307E") + "\xFD" + kana.encode(U"\u3093\n");
    const struct {
        Bytes codes;
        Bytes line;
    } twoNear[] = {
        {maOnFE + seOnFD + seOnFD, "near hit at 00080406 (hiragana from 09): " + utf8(U"\u305B") +
                                       " on FD, where the run has it on " + codeHex(0x305B - 0x3041) +
                                       " (2 places)"},
        {maOnFE + seOnFD, "near hit at 00080400 (hiragana from 09): " + utf8(U"\u307E") +
                              " on FE, where the run has it on " + codeHex(0x307E - 0x3041) + " (1 place)"},
    };
    for (const auto &c : twoNear) {
        writeFile("rom.smc", at1(c.codes).data);
        const Result near = find({"--order", "kana", "rom.smc"}, {arimasen});
        EXPECT_EQ(near.status, 1);
        EXPECT_NE(near.out.find(native("\n# " + c.line + "\n")), Bytes::npos) << near.out;
    }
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

} // namespace
