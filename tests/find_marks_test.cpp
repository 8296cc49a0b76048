// keldor-tbl find: fonts of marks, whose voiced kana are a letter and
// ゛ or ゜ on codes of their own.
#include "find_fixtures.h"

namespace {

using namespace find_fixtures;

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

} // namespace
