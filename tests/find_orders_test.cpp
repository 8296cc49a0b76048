// keldor-tbl find: the orders of kana it searches in, built in, given in a
// file or shown, their variants, and the table given to start from.
#include "find_fixtures.h"

namespace {

using namespace find_fixtures;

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
        {utf8(U"\u3042\u3044") + "\x1B" + utf8(U"\u3046\n"),
         "order.txt:1: a control character, U+001B: a run holds characters only\n"},
        {utf8(U"\u3042\u3044\u3046\n") + Bytes(1, '\0'),
         "order.txt: holds zero bytes: an order file is text, a line a run\n"},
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
    makeDir("order.d");
    const Result folder = find({"--order", "order.d", "rom.smc"}, {word});
    EXPECT_EQ(folder.err.substr(0, message("keldor-tbl: order.d: ").size()),
              message("keldor-tbl: order.d: "));
    EXPECT_EQ(folder.err.back(), '\n');
    EXPECT_EQ(folder.status, 1);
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

} // namespace
