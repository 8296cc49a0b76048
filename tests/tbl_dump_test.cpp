// keldor-tbl dump, and the round trip through build and dump.
#include <filesystem>
#include <random>

#include "tbl_fixtures.h"
#include "texttable/cp932.h"
#include "texttable/text_table.h"

namespace {

using namespace tbl_fixtures;

// Checks what the table dumper prints, then feeds that text back to the builder to see that
// nothing keldorax would load gets lost. After the fixed cases come tests on random tables and
// texts from seeded generators, so that a failing round comes back on the next run. The text
// generators can put in characters or lines that do not build; the last tests use them to check
// the hint for --skip-unfit and to compare two builds of the tool.
struct DumpCase {
    const char *name;
    Bytes table;
    bool sjis;
    Bytes out;
};

void PrintTo(const DumpCase &c, std::ostream *os)
{
    *os << c.name;
}

class TblDump : public ToolTest, public ::testing::WithParamInterface<DumpCase> {};

TEST_P(TblDump, WritesTheTextTable)
{
    const DumpCase &c = GetParam();
    writeFile("k.tbl", c.table);
    const Result r = runTbl(c.sjis ? std::vector<std::string>{"dump", "--sjis", "k.tbl"}
                                   : std::vector<std::string>{"dump", "k.tbl"});
    EXPECT_EQ(r.out, native(c.out));
    const std::size_t size = c.table.size();
    // A table of another size is still dumped, with a warning and status 0: 1 byte reads as code
    // 00 alone, and 514 bytes as the first 512.
    EXPECT_EQ(r.err, size == 512 ? Bytes()
                                 : native("keldor-tbl: k.tbl: warning: " + std::to_string(size) +
                                          " bytes; a table is 512\n"));
    EXPECT_EQ(r.status, 0);
}

// Entries are two bytes each and end at a zero, so 0C shows b alone and 0D, which begins with
// zero, gets no line. 0A ends in the byte 5C, which is half of a character and must not be doubled
// as the real backslash of 0B is. ED 40, the lone lead byte 82 and the control bytes 7F and 1B
// come out as hex escapes in both encodings.
const Bytes Mixed = binaryTable({{0x00, "\n"},
                                 {0x09, "\x82\xA0"},
                                 {0x0A, "\x83\x5C"},
                                 {0x0B, "A\\"},
                                 {0x0C, bytes({'b', 0})},
                                 {0x0D, bytes({0, 'c'})},
                                 {0x0E, "\xED\x40"},
                                 {0x0F, "\x82"},
                                 {0x10, "\x7F\x1B"},
                                 {0xFF, "\xB1"}});

INSTANTIATE_TEST_SUITE_P(Cases, TblDump,
                         ::testing::Values(DumpCase{"Empty", "", false, ""},
                                           DumpCase{"Utf8", Mixed, false,
                                                    "00=\\n\n"
                                                    "09=\xE3\x81\x82\n"
                                                    "0A=\xE3\x82\xBD\n"
                                                    "0B=A\\\\\n"
                                                    "0C=b\n"
                                                    "0E=\\xED\\x40\n"
                                                    "0F=\\x82\n"
                                                    "10=\\x7F\\x1B\n"
                                                    "FF=\xEF\xBD\xB1\n"},
                                           DumpCase{"ShiftJis", Mixed, true,
                                                    "00=\\n\n"
                                                    "09=\x82\xA0\n"
                                                    "0A=\x83\x5C\n"
                                                    "0B=A\\\\\n"
                                                    "0C=b\n"
                                                    "0E=\\xED\\x40\n"
                                                    "0F=\\x82\n"
                                                    "10=\\x7F\\x1B\n"
                                                    "FF=\xB1\n"},
                                           DumpCase{"Space", binaryTable({{0x41, " "}, {0x42, "a "}}), false,
                                                    "41= \n42=a \n"},
                                           DumpCase{"ShortTableAndLongTable", "A", false, "00=A\n"},
                                           DumpCase{"TailIgnored", Bytes(512, '\0') + "AB", false, ""}),
                         CaseName());

TEST_F(ToolTest, TblDumpToAFullDisk)
{
    writeFile("k.tbl", Mixed);
    RunOptions toFullDisk;
    // Every write to /dev/full fails for lack of space. The output is short, so a program that
    // buffers it meets the error only when it flushes.
    toFullDisk.stdoutPath = "/dev/full";
    const Result r = runTbl({"dump", "k.tbl"}, toFullDisk);
    EXPECT_EQ(r.err, message("keldor-tbl: error writing standard output\n"));
    EXPECT_EQ(r.status, 1);
}

// Any table file: building its dump gives back what keldorax loads of it.
TEST_F(ToolTest, TblRoundTripOfRandomTables)
{
    std::mt19937 random(20261220);
    for (int round = 0; round < 6; ++round) {
        TableBytes file;
        for (unsigned char &b : file)
            b = static_cast<unsigned char>(random() % 4 == 0 ? 0 : random() % 256);
        char entries[256][3];
        // The expected table goes through the entries that keldorax keeps, because bytes after a
        // zero are lost: the pair 00 63 has no text, gets no line in the dump and comes back as 00
        // 00.
        toEntries(file, entries);
        const TableBytes back = fromEntries(entries);
        const Bytes table(file.begin(), file.end());
        const Bytes loaded(back.begin(), back.end());
        writeFile("k.tbl", table);
        for (const bool sjis : {false, true}) {
            const std::vector<std::string> flag =
                sjis ? std::vector<std::string>{"--sjis"} : std::vector<std::string>{};
            std::vector<std::string> dump = {"dump"};
            dump.insert(dump.end(), flag.begin(), flag.end());
            dump.push_back("k.tbl");
            RunOptions toText;
            toText.stdoutPath = work + "/t.txt";
            ASSERT_EQ(runTbl(dump, toText).status, 0);
            std::vector<std::string> build = {"build"};
            build.insert(build.end(), flag.begin(), flag.end());
            build.insert(build.end(), {"-o", "back.tbl", "t.txt"});
            const Result r = runTbl(build);
            // The messages are shown but not compared: random tables usually have entries for
            // control codes, and the build warns of them.
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(readFile("back.tbl"), loaded) << "round " << round << (sjis ? " sjis" : " utf-8");
        }
    }
}

// The sample's text table builds the table that keldorax then reads.
TEST_F(ToolTest, TblBuildsATableThatKeldoraxReads)
{
    // Code 01 has the text x, yet the expected output has none of it. The build names no output,
    // so it writes keldor.tbl.
    writeFile("t.txt", "41=\xE3\x81\x82\n01=x\n42=\\n\n");
    ASSERT_EQ(runTbl({"build", "t.txt"}).status, 0);
    writeFile("rom.smc", at1(bytes({0x41, 0x42, 0x01})).data);
    const Result r = run({"rom.smc"});
    EXPECT_EQ(r.out, native(fullOutput("\x82\xA0\n\n", "", "")));
    EXPECT_EQ(r.status, 0);
}

// What README shows to read the output on a UTF-8 terminal reads the
// characters that only code page 932 has, and ASCII's backslash as itself.
TEST_F(ToolTest, ReadmeViewingCommandShowsTheTable)
{
    // The pair 81 60 is U+FF5E in code page 932 but U+301C in JIS mappings, and JIS X 0208 lacks
    // the circled 1, so the name CP932 given to iconv matters. Code 43 holds two ASCII characters,
    // a backslash and a tilde.
    writeFile("t.txt", "41=\xE2\x91\xA0\n42=\xEF\xBD\x9E\n43=\\\\~\n");
    ASSERT_EQ(runTbl({"build", "t.txt"}).status, 0);
    writeFile("rom.smc", at1(bytes({0x41, 0x42, 0x43, 0x01})).data);
    RunOptions toFile;
    toFile.stdoutPath = work + "/out.txt";
    ASSERT_EQ(run({"rom.smc"}, toFile).status, 0);
    const Result r = runNative("iconv", {"-f", "CP932", "-t", "UTF-8", "out.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes frame = "\xEF\xBC\x9D\xEF\xBC\x9D\xEF\xBC\x9D\xEF\xBC\x9D\xEF\xBC\x9D"
                        "\xEF\xBC\x9D\xEF\xBC\x9D\xEF\xBC\x9D\xEF\xBC\x9D\xEF\xBC\x9D";
    const Bytes space = "\xE3\x80\x80";
    const Bytes messages =
        "\xE3\x83\xA1\xE3\x83\x83\xE3\x82\xBB\xE3\x83\xBC\xE3\x82\xB8\xE5\x87\xBA\xE5\x8A\x9B";
    const Bytes event = "\xE3\x82\xA4\xE3\x83\x99\xE3\x83\xB3\xE3\x83\x88";
    const Bytes battle = "\xE6\x88\xA6\xE9\x97\x98\xE4\xB8\xAD\xE3\x81\xAE";
    EXPECT_EQ(r.out, native(Banner + frame + space + event + messages + space + frame + "\n" +
                            "\xE2\x91\xA0\xEF\xBD\x9E\\~\n" + "\n\n\n" + frame + space + battle + messages +
                            space + frame + "\n"));
}

// A text table of random characters from where code page 932 has them, and
// from around that, some of which it lacks.
Bytes randomTextTable(std::mt19937 &random, bool withUnfit)
{
    // Kana, ASCII, half-width katakana, circled digits, private use and the JIS forms.
    static const unsigned Ranges[][2] = {
        {0x20, 0x7E},     {0x3041, 0x3093}, {0x30A1, 0x30F6}, {0xFF61, 0xFF9F}, {0x2460, 0x2473},
        {0x2014, 0x2014}, {0x2016, 0x2016}, {0x2212, 0x2212}, {0x301C, 0x301C}, {0xE000, 0xE757}};
    // Latin-1, where only some are there, kanji of which JIS lacks many, and what no table holds.
    static const unsigned Unfit[][2] = {{0xA0, 0xFF}, {0x4E00, 0x9FA0}, {0xF8F0, 0xF8F3}, {0x203E, 0x203E}};
    static const char Hex[] = "0123456789ABCDEF";
    Bytes text;
    for (unsigned code = 0; code < 256; ++code) {
        if (random() % 3 == 0)
            continue;
        // The moduli must match the array lengths, 4 and 10. A range is drawn regardless of its
        // size, so those of one character come up as often as the 1880 of private use.
        const auto &range = withUnfit && random() % 10 == 0 ? Unfit[random() % 4] : Ranges[random() % 10];
        // Both ends are included: for 2014 to 2014 the draw is modulo 1 and gives 2014, where
        // without the + 1 it would divide by zero.
        const unsigned c = range[0] + static_cast<unsigned>(random() % (range[1] - range[0] + 1));
        text += Hex[code >> 4];
        text += Hex[code & 0xF];
        text += '=';
        if (c == '\\')
            text += "\\\\";
        else
            appendUtf8(text, c);
        text += '\n';
    }
    return text;
}

// A random text table with random faults: lines that --skip-unfit skips,
// and others that it does not; at times every line with text is unfit.
Bytes faultyTextTable(std::mt19937 &random)
{
    // The order counts, as the draw below favours the first four, the lines that --skip-unfit
    // skips: codes of two bytes, a text of three bytes and a character that Shift-JIS lacks. Of
    // the rest, 44=a is a fault only where code 44 is given already.
    static const Bytes Faults[] = {"8140=x\n", "4141=\n",    "41=abc\n", "42=\xE2\x99\xA5\n",
                                   "zz\n",     "43=\\x00\n", "44=a\n",   "7=a\n"};
    // About one text in four begins empty, so that faults may be all it holds and skipping them
    // leaves no entry.
    Bytes text = random() % 4 == 0 ? "" : randomTextTable(random, random() % 2 == 0);
    const auto faults = random() % 4;
    for (unsigned i = 0; i < faults; ++i)
        text += Faults[random() % (random() % 3 == 0 ? 8 : 4)];
    return text;
}

// The hint to use --skip-unfit comes exactly when a build with it would
// succeed with at least one entry of text.
TEST_F(ToolTest, TblSkipUnfitHintWhenItWorks)
{
    std::mt19937 random(2112);
    for (int round = 0; round < 24; ++round) {
        writeFile("t.txt", faultyTextTable(random));
        const Result plain = runTbl({"build", "-o", "plain.tbl", "t.txt"});
        if (plain.status == 0)
            continue;
        const Result skipping = runTbl({"build", "--skip-unfit", "-o", "skip.tbl", "t.txt"});
        // Success alone is not enough: with 8140=x as the only line no text would be left, and a
        // table of 512 zero bytes does not count as working.
        const bool works = skipping.status == 0 && readFile("skip.tbl") != Bytes(512, '\0');
        const bool hinted = plain.err.find(native(OnlyUnfit)) != Bytes::npos;
        EXPECT_EQ(hinted, works) << "round " << round << ":\n"
                                 << readFile("t.txt") << plain.err << skipping.err;
        std::filesystem::remove(work + "/skip.tbl");
    }
}

// The other build, where there is one, makes the same tables of the same
// text and the same text of the same tables, byte for byte.
TEST_F(ToolTest, TblSameResultOnEveryPlatform)
{
    if (!hasPeerTbl())
        GTEST_SKIP() << "no other build to compare with (--peer-tbl=)";
    std::mt19937 random(932);
    for (int round = 0; round < 6; ++round) {
        writeFile("t.txt", randomTextTable(random, round % 2 == 1));
        const Result here = runTbl({"build", "-o", "out.tbl", "t.txt"});
        // Both builds write to the same name, because messages can name it and are compared; so
        // this table must be read and removed before the peer runs.
        const Bytes hereTable = readFile("out.tbl");
        std::filesystem::remove(work + "/out.tbl");
        const Result peer = runPeerTbl({"build", "-o", "out.tbl", "t.txt"});
        EXPECT_EQ(here.status, peer.status) << "round " << round;
        // Even rounds draw just from characters that code page 932 has, and must build. Odd rounds
        // must fail, which rests on the seed yielding at least one unfit character, so a change to
        // the seed, the ranges or the order of draws can break this line.
        EXPECT_EQ(here.status, round % 2 == 0 ? 0 : 1) << "round " << round;
        EXPECT_EQ(here.err, message(peer.err)) << "round " << round;
        EXPECT_EQ(hereTable, readFile("out.tbl")) << "round " << round;
        std::filesystem::remove(work + "/out.tbl");

        Bytes table(512, '\0');
        for (char &b : table)
            b = static_cast<char>(random() % 4 == 0 ? 0 : random() % 256);
        writeFile("k.tbl", table);
        for (const bool sjis : {false, true}) {
            const std::vector<std::string> args = sjis ? std::vector<std::string>{"dump", "--sjis", "k.tbl"}
                                                       : std::vector<std::string>{"dump", "k.tbl"};
            // The dumps do not depend on the builds above: both tools read the same k.tbl of
            // random bytes.
            const Result a = runTbl(args);
            const Result b = runPeerTbl(args);
            EXPECT_EQ(a.status, 0);
            EXPECT_EQ(b.status, 0);
            EXPECT_EQ(a.out, native(b.out)) << "round " << round << (sjis ? " sjis" : " utf-8");
        }
    }
}

} // namespace
