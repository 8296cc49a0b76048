// keldor-tbl find: runs of the font with gaps, weak or contradicted bases,
// ties between bases, and the codes that two runs fill.
#include <random>

#include "find_fixtures.h"

namespace {

using namespace find_fixtures;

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
