// keldor-tbl scan: the codes that an image's messages use, end to end, and
// its agreement with keldorax's own listing and plain text.
#include <cstdio>
#include <map>
#include <random>
#include <sstream>

#include "harness.h"

namespace {

// Names with and without a name, an index past the name table, a character
// with an entry twice in range 1 and once in range 2, one without an entry.
Image scanned()
{
    // The codes are HeroName 00 at 00080400, then 41 42 41 from 00080402, HeroName 0E and 40,
    // NewLine at 00080409, Item, and 90 at 0008040B. With the 41 in range 2 that makes 5 character
    // codes of 3 kinds. The 00 in range 3 is the one WindowClose; the 00 after the first 04 is an
    // index and must not count as another.
    return at1(bytes({0x04, 0x00, 0x41, 0x42, 0x41, 0x04, 0x0E, 0x04, 0x40, 0x01, 0x07, 0x90}))
        .put(Range2First, bytes({0x41}))
        .put(Range3First, bytes({0x00}));
}

// 90 gets no entry, so that a scan with this table still has one code to report as lacking one.
const Bytes ScannedTable = binaryTable({{0x41, "\x82\xA0"}, {0x42, "B"}});

// What scan writes of that image, after its first line, in UTF-8. The
// context of 41 and 42 stops at the NewLine; 90's has only control codes
// around it, which show nothing.
Bytes scannedOutput(const Bytes &withoutEntry)
{
    // withoutEntry is empty for a scan with ScannedTable, else the words that follow the offset of
    // a code without an entry. It decides how neighbours show too: B turns into [42], あ into [41].
    // The code that a block is about stays in brackets even when it has an entry, hence the [41]
    // on both sides of B.
    const bool entries = withoutEntry.empty();
    const Bytes hal = "\xE3\x83\x8F\xE3\x83\xAB\xE3\x83\xA2"; // ハルモ
    const Bytes a = entries ? "\xE3\x81\x82" : "[41]";        // あ
    // The literals break off after the × because a hex escape takes in every hex digit that
    // follows: \x97 and 1 in one literal would be read as \x971, too large for a char.
    return "# control codes: WindowClose 00 \xC3\x97"
           "1, NewLine 01 \xC3\x97"
           "1, HeroName 04 \xC3\x97"
           "3, Item 07 \xC3\x97"
           "1\n"
           "# HeroName 00: 1 use, first at 00080400: \xE3\x83\x8F\xE3\x83\xAB\xE3\x83\xA2\n"
           "# HeroName 0E: 1 use, first at 00080405: no name\n"
           "# HeroName 40: 1 use, first at 00080407: no name\n"
           "# 41: 3 uses, first at 00080402" +
           withoutEntry + "\n#   " + hal + "[41]" + (entries ? "B" : "[42]") + "[41]\n" +
           (entries ? "41=\xE3\x81\x82\n" : "41=\n") + "# 42: 1 use, first at 00080403" + withoutEntry +
           "\n#   " + hal + a + "[42]" + a + "\n" + (entries ? "42=B\n" : "42=\n") +
           "# 90: 1 use, first at 0008040B: no entry\n"
           "#   [90]\n"
           "90=\n";
}

// One run of scan on the image of scanned(), with the whole standard output expected of it.
struct ScanCase {
    const char *name;
    std::vector<std::string> args; // before the image
    bool writeTable;               // keldor.tbl
    Bytes out;
};

void PrintTo(const ScanCase &c, std::ostream *os)
{
    *os << c.name;
}

class TblScan : public ToolTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(TblScan, WritesTheCodesUsed)
{
    const ScanCase &c = GetParam();
    writeFile("rom.smc", scanned().data);
    if (c.writeTable)
        writeFile("keldor.tbl", ScannedTable);
    // These three are written in every case, so a case that names none of them also shows that
    // scan does not pick one up. They hold the same entries as keldor.tbl, so in one output
    // encoding the form of the table changes just the first line.
    writeFile("other.tbl", ScannedTable);
    writeFile("other.txt", "# as find writes it\n41=\xE3\x81\x82\n42=B\n");
    writeFile("other.sjis", "41=\x82\xA0\n42=B\n");
    std::vector<std::string> args = {"scan"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("rom.smc");
    const Result r = runTbl(args);
    EXPECT_EQ(r.out, native(c.out));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// The bytes are 31744 of range 1, 31705 of range 2 and 2047 of range 3. Taking away the 12, 1 and
// 1 bytes that scanned() puts there leaves the 65482 of filler. The number of codes without an
// entry depends on the table, so each case adds it.
const Bytes Summary = "# 3 ranges, 65496 bytes: 5 character codes of 3 kinds, ";
// The image's code 03 around the messages, in runs of one code: filler, counted apart.
const Bytes Filler = "; filler, no text: 03 \xC3\x97"
                     "65482\n";

// Filler, and scannedOutput with the table's entries, in Shift-JIS.
const Bytes ShiftJisFiller = "; filler, no text: 03 \x81\x7E"
                             "65482\n";
// With --sjis the comments are in Shift-JIS as well as the entries: × is 81 7E here. Both cases
// that use this text have a table, so the form without entries is not needed.
const Bytes ShiftJisScan =
    "# control codes: WindowClose 00 \x81\x7E"
    "1, NewLine 01 \x81\x7E"
    "1, HeroName 04 \x81\x7E"
    "3, Item 07 \x81\x7E"
    "1\n"
    "# HeroName 00: 1 use, first at 00080400: \x83\x6E\x83\x8B\x83\x82\n"
    "# HeroName 0E: 1 use, first at 00080405: no name\n"
    "# HeroName 40: 1 use, first at 00080407: no name\n"
    "# 41: 3 uses, first at 00080402\n#   \x83\x6E\x83\x8B\x83\x82[41]B[41]\n41=\x82\xA0\n"
    "# 42: 1 use, first at 00080403\n#   \x83\x6E\x83\x8B\x83\x82\x82\xA0[42]\x82\xA0\n42=B\n"
    "# 90: 1 use, first at 0008040B: no entry\n#   [90]\n90=\n";

// With a table just 90 lacks an entry; without one all 3 kinds do, with their 5 uses. A missing
// keldor.tbl is no error.
INSTANTIATE_TEST_SUITE_P(
    Cases, TblScan,
    ::testing::Values(
        ScanCase{"WithTheTableHere",
                 {},
                 true,
                 "# keldor-tbl scan rom.smc, table keldor.tbl\n" + Summary +
                     "1 of them without an entry (1 use)" + Filler + scannedOutput("")},
        ScanCase{"WithATableNamed",
                 {"-t", "other.tbl"},
                 false,
                 "# keldor-tbl scan rom.smc, table other.tbl\n" + Summary +
                     "1 of them without an entry (1 use)" + Filler + scannedOutput("")},
        // A text table, as find and guess write it, goes straight back in.
        ScanCase{"WithATextTableNamed",
                 {"-t", "other.txt"},
                 false,
                 "# keldor-tbl scan rom.smc, text table other.txt\n" + Summary +
                     "1 of them without an entry (1 use)" + Filler + scannedOutput("")},
        ScanCase{"WithAShiftJisTextTable",
                 {"-t", "other.sjis", "--sjis"},
                 false,
                 "# keldor-tbl scan rom.smc, text table other.sjis\n" + Summary +
                     "1 of them without an entry (1 use)" + ShiftJisFiller + ShiftJisScan},
        ScanCase{"WithoutATable",
                 {},
                 false,
                 "# keldor-tbl scan rom.smc, no table (keldor.tbl not found): every entry empty\n" + Summary +
                     "3 of them without an entry (5 uses)" + Filler + scannedOutput(": no entry")},
        ScanCase{"ShiftJis",
                 {"--sjis"},
                 true,
                 "# keldor-tbl scan rom.smc, table keldor.tbl\n" + Summary +
                     "1 of them without an entry (1 use)" + ShiftJisFiller + ShiftJisScan}),
    CaseName());

// An image that scan warns about. A case gives the file name only where the name matters, and
// windowsErr only where the hint differs.
struct ScanWarningCase {
    const char *name;
    Image image;
    Bytes summary; // the second line
    Bytes err;
    std::string file = "rom.smc";
    Bytes windowsErr = ""; // where Windows says otherwise
};

void PrintTo(const ScanWarningCase &c, std::ostream *os)
{
    *os << c.name;
}

// Windows has no tail: the hint says what to do without one.
Bytes WindowsCopierHeader(const std::string &image)
{
    return "keldor-tbl: " + image +
           ": warning: may start with a 512-byte copier header, which keldorax does not skip: save a copy "
           "without its first 512 bytes (in a hex editor, say)\n";
}

class TblScanWarns : public ToolTest, public ::testing::WithParamInterface<ScanWarningCase> {};

// The scan is still written, and the status stays 0.
TEST_P(TblScanWarns, AndScansWhatThereIs)
{
    const ScanWarningCase &c = GetParam();
    writeFile(c.file, c.image.data);
    // The -- ends the options; without it -rom.smc would be taken for one.
    const Result r = runTbl({"scan", "--", c.file});
    // The hints in err are for a POSIX shell. tail -c +513 starts at byte 513 and so drops 512;
    // the quote in my game's.smc closes the quoted word, is escaped, and opens it again; -rom.smc
    // gets ./ in front.
    EXPECT_EQ(r.err, message(targetIsWindows() && !c.windowsErr.empty() ? c.windowsErr : c.err));
    EXPECT_EQ(r.status, 0);
    // Cuts out the second line with its line feed. The first, which names image and table, is left
    // to TblScan.
    const std::size_t second = r.out.find('\n') + 1;
    EXPECT_EQ(r.out.substr(second, r.out.find('\n', second) + 1 - second), native(c.summary));
}

// A short image is counted as far as it goes: cut at 00088400 it has 31744 bytes of range 1, 256
// of range 2 and 2047 of range 3, together 34047. Range 3 lies below the other two, so a cut at
// 00080000 spares it. A HeroName without its index byte is left out of the count: 31744 + 1 +
// 2047, less that one, is 33791. The copier header cases add their 512 bytes at the end, so the
// ranges keep their offsets and all 65496 bytes are filler.
INSTANTIATE_TEST_SUITE_P(
    Cases, TblScanWarns,
    ::testing::Values(
        ScanWarningCase{
            "EndsInsideRange2", Image().cut(Range2First + 0x100),
            "# 3 ranges, 34047 bytes: 0 character codes of 0 kinds, 0 of them without an entry (0 uses); "
            "filler, no text: 03 "
            "\xC3\x97"
            "34047\n",
            "keldor-tbl: rom.smc: warning: the image ends at 00088400, inside range 2 (00088300 to "
            "0008FED8)\n"},
        ScanWarningCase{
            "EndsBeforeTheEventRanges", Image().cut(0x80000),
            "# 3 ranges, 2047 bytes: 0 character codes of 0 kinds, 0 of them without an entry (0 uses); "
            "filler, no text: 03 "
            "\xC3\x97"
            "2047\n",
            "keldor-tbl: rom.smc: warning: the image ends at 00080000, before range 1 (00080400 to "
            "00087FFF)\n"
            "keldor-tbl: rom.smc: warning: the image ends at 00080000, before range 2 (00088300 to "
            "0008FED8)\n"},
        ScanWarningCase{
            "HeroNameIsTheLastByte", Image().cut(Range2First + 1).put(Range2First, bytes({0x04})),
            "# 3 ranges, 33791 bytes: 0 character codes of 0 kinds, 0 of them without an entry (0 uses); "
            "filler, no text: 03 "
            "\xC3\x97"
            "33791\n",
            "keldor-tbl: rom.smc: warning: the image ends at 00088301, inside the HeroName at 00088300 of "
            "range 2 (00088300 to 0008FED8): its index byte is cut off\n"},
        // The index of a HeroName at a range's last offset lies past it.
        ScanWarningCase{
            "HeroNameAtTheRangesEnd", Image().cut(Range2Last + 1).put(Range2Last, bytes({0x04})),
            "# 3 ranges, 65495 bytes: 0 character codes of 0 kinds, 0 of them without an entry (0 uses); "
            "filler, no text: 03 "
            "\xC3\x97"
            "65495\n",
            "keldor-tbl: rom.smc: warning: the image ends at 0008FED9, inside the HeroName at 0008FED8 of "
            "range 2 (00088300 to 0008FED8): its index byte is cut off\n"},
        ScanWarningCase{
            "TableGivenAsImage", Image().cut(512),
            "# 3 ranges, 0 bytes: 0 character codes of 0 kinds, 0 of them without an entry (0 uses)\n",
            "keldor-tbl: t.tbl: warning: the image ends at 00000200, before range 1 (00080400 to 00087FFF)\n"
            "keldor-tbl: t.tbl: warning: the image ends at 00000200, before range 2 (00088300 to 0008FED8)\n"
            "keldor-tbl: t.tbl: warning: the image ends at 00000200, before range 3 (00077374 to 00077B72)\n"
            "keldor-tbl: t.tbl: warning: is 512 bytes, the size of a character table: a table given as "
            "IMAGE?\n",
            "t.tbl"},
        ScanWarningCase{
            "CopierHeaderOfANameToQuote", Image().put(FullImageSize, Bytes(512, '\x03')),
            "# 3 ranges, 65496 bytes: 0 character codes of 0 kinds, 0 of them without an entry (0 uses); "
            "filler, no text: 03 "
            "\xC3\x97"
            "65496\n",
            "keldor-tbl: my game's.smc: warning: may start with a 512-byte copier header, which keldorax "
            "does "
            "not skip; `tail -c +513 'my game'\\''s.smc' > OUT` removes it\n",
            "my game's.smc", WindowsCopierHeader("my game's.smc")},
        ScanWarningCase{
            "CopierHeader", Image().put(FullImageSize, Bytes(512, '\x03')),
            "# 3 ranges, 65496 bytes: 0 character codes of 0 kinds, 0 of them without an entry (0 uses); "
            "filler, no text: 03 "
            "\xC3\x97"
            "65496\n",
            "keldor-tbl: rom.smc: warning: may start with a 512-byte copier header, which keldorax does "
            "not skip; `tail -c +513 rom.smc > OUT` removes it\n",
            "rom.smc", WindowsCopierHeader("rom.smc")},
        // A name that tail would take for an option.
        ScanWarningCase{
            "CopierHeaderOfADashedName", Image().put(FullImageSize, Bytes(512, '\x03')),
            "# 3 ranges, 65496 bytes: 0 character codes of 0 kinds, 0 of them without an entry (0 uses); "
            "filler, no text: 03 "
            "\xC3\x97"
            "65496\n",
            "keldor-tbl: -rom.smc: warning: may start with a 512-byte copier header, which keldorax does "
            "not skip; `tail -c +513 ./-rom.smc > OUT` removes it\n",
            "-rom.smc", WindowsCopierHeader("-rom.smc")}),
    CaseName());

// Runs of one code are filler: counted apart from the text's uses, in the
// header and in the line of a code that the text uses too.
TEST_F(ToolTest, TblScanCountsFillerApart)
{
    // Range 1 is filled to its last byte: 4 codes, 15 more of 42 and 31725 of FF make 31744. So 42
    // has 16 uses, one before the WindowClose and fifteen after it, and the contexts below stop at
    // that WindowClose.
    Image image;
    // 42 fifteen times over is text; seven 41 where range 3 ends are not.
    image.put(Range1First, bytes({0x41, 0xFF, 0x42, 0x00}) + Bytes(15, '\x42') +
                               Bytes(Range1Last - Range1First - 18, '\xFF'));
    image.put(Range3Last - 6, Bytes(7, '\x41'));
    Bytes names; // twenty of one hero name: filler too, and no use of the name
    for (int i = 0; i < 20; ++i)
        names += bytes({0x04, 0x05});
    // The 41, the 00 and the 40 bytes of names leave 31663 of range 2's 31705 bytes to fill. This
    // 41 is the code's second use, and the 00 after it the second WindowClose, apart from the run
    // that ends the range.
    image.put(Range2First, bytes({0x41, 0x00}) + names + Bytes(Range2Last - Range2First - 41, '\x00'));
    writeFile("rom.smc", image.data);
    const Result r = runTbl({"scan", "rom.smc"});
    // The twenty names count as 20 of code 04, not as 40 bytes, and bring no HeroName line. With
    // their index bytes it all adds up: 19 uses, 2 WindowClose and filler of 31663, 2040, 40, 7
    // and 31725 bytes are 65496.
    EXPECT_EQ(r.out,
              native("# keldor-tbl scan rom.smc, no table (keldor.tbl not found): every entry empty\n"
                     "# 3 ranges, 65496 bytes: 19 character codes of 3 kinds, 3 of them without an entry (19 "
                     "uses); filler, no text: 00 \xC3\x97"
                     "31663, 03 \xC3\x97"
                     "2040, 04 \xC3\x97"
                     "20, 41 \xC3\x97"
                     "7, FF \xC3\x97"
                     "31725\n"
                     "# control codes: WindowClose 00 \xC3\x97"
                     "2\n"
                     "# 41: 2 uses, first at 00080400: no entry; 7 more in runs of one code, as filler\n"
                     "#   [41][FF][42]\n41=\n"
                     "# 42: 16 uses, first at 00080402: no entry\n#   [41][FF][42]\n42=\n"
                     "# FF: 1 use, first at 00080401: no entry; 31725 more in runs of one code, as filler\n"
                     "#   [41][FF][42]\nFF=\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST_F(ToolTest, TblScanErrors)
{
    makeDir("dir");
    // With a folder of this name in place, scan without -t must fail, not go on without a table as
    // it does when keldor.tbl is not found.
    makeDir("keldor.tbl");
    writeFile("rom.smc", scanned().data);
    writeFile("bad.txt", "41=a\nx\n");
    struct {
        std::vector<std::string> args;
        Bytes errStart;
        int status;
    } const cases[] = {
        {{"scan", "missing.smc"}, "keldor-tbl: missing.smc: No such file or directory\n", 1},
        {{"scan", "dir"}, "keldor-tbl: dir: ", 1},
        {{"scan", "-t", "missing.tbl", "rom.smc"}, "keldor-tbl: missing.tbl: No such file or directory\n", 1},
        {{"scan", "-t", "dir", "rom.smc"}, "keldor-tbl: dir: ", 1},
        {{"scan", "rom.smc"}, "keldor-tbl: keldor.tbl: ", 1}, // a folder of that name
        {{"scan", "-t", "bad.txt", "rom.smc"},
         "keldor-tbl: bad.txt:2: not an entry (expected HH=TEXT): x\n",
         1},
        {{"scan"}, "keldor-tbl: missing file name\n", 2},
        {{"scan", "rom.smc", "-t"}, "keldor-tbl: option '-t' needs a file name\n", 2},
        {{"scan", "-o", "x", "rom.smc"}, "keldor-tbl: unknown option '-o'\n", 2},
        {{"scan", "--skip-unfit", "rom.smc"}, "keldor-tbl: unknown option '--skip-unfit'\n", 2},
    };
    // Status 1 is for a file that fails, 2 for a wrong command line. Only the start of the error
    // text is compared, so errStart can leave out the reason given for a folder. Standard output
    // must be empty each time: no part of a scan may come before the failure.
    for (const auto &c : cases) {
        const Result r = runTbl(c.args);
        EXPECT_EQ(r.err.substr(0, native(c.errStart).size()), native(c.errStart)) << c.args.back();
        EXPECT_EQ(r.out, "") << c.args.back();
        EXPECT_EQ(r.status, c.status) << c.args.back();
    }
}

// A pipe cannot be positioned, so its ranges cannot be walked, by any
// command that reads an image; none writes a file then.
TEST_F(ToolTest, TblScanOfAPipe)
{
    if (targetIsWindows())
        GTEST_SKIP() << "needs a FIFO";
    // find and guess name an output file, and view writes one unasked, so a file left behind would
    // show in listDir.
    const std::vector<std::string> commands[] = {
        {"scan", "rom.smc"},
        {"find", "-o", "t.txt", "rom.smc", "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86"}, // あいう
        {"guess", "-o", "t.txt", "rom.smc"},
        {"view", "rom.smc"},
    };
    for (const std::vector<std::string> &args : commands) {
        // Each round has its own writer and its own rom.smc, which is removed last so that the
        // next round starts from an empty folder.
        const pid_t writer = feedFifo("rom.smc", scanned().data);
        const Result r = runTbl(args);
        endFeed(writer);
        EXPECT_EQ(r.err, "keldor-tbl: rom.smc: cannot be read\n") << args[0];
        EXPECT_EQ(r.out, "") << args[0];
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(listDir(), std::vector<std::string>{"rom.smc"}) << args[0];
        std::remove((work + "/rom.smc").c_str());
    }
}

// A file name that Shift-JIS cannot write stays readable in the comment as escapes.
TEST_F(ToolTest, TblScanOfAnImageNamedBeyondShiftJis)
{
    if (targetIsWindows())
        GTEST_SKIP() << "file names beyond the ANSI code page";
    // The name is é in UTF-8, a letter that code page 932 lacks. The doubled backslashes below
    // stand for escapes written out as text, one for each byte of the letter.
    writeFile("\xC3\xA9.smc", scanned().data);
    const Result r = runTbl({"scan", "--sjis", "\xC3\xA9.smc"});
    EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
              "# keldor-tbl scan \\xC3\\xA9.smc, no table (keldor.tbl not found): every entry empty\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(ToolTest, TblScanToAFullDisk)
{
    writeFile("rom.smc", scanned().data);
    // Every write to /dev/full fails for lack of space, so the image is read without trouble and
    // the lost output alone must make the status 1.
    RunOptions toFullDisk;
    toFullDisk.stdoutPath = "/dev/full";
    const Result r = runTbl({"scan", "rom.smc"}, toFullDisk);
    EXPECT_EQ(r.err, message("keldor-tbl: error writing standard output\n"));
    EXPECT_EQ(r.status, 1);
}

// The number of listing lines of each code, the lines of HeroName indexes not counted.
std::map<unsigned, unsigned long> listingCounts(const Bytes &listing)
{
    std::map<unsigned, unsigned long> counts;
    std::istringstream lines(listing);
    std::string line;
    bool index = false;
    while (std::getline(lines, line)) {
        // Where lines end in CR LF, the CR would otherwise be one of the last two characters, from
        // which the code is read.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A listing line starts with eight digits of offset and a space, so its colon is at index
        // 9; other lines are passed over. The line after a HeroName is its index byte, which scan
        // does not count as a code, so it is passed over whatever its value, even 04.
        if (line.size() < 14 || line[9] != ':' || index) {
            index = false;
            continue;
        }
        const unsigned value = static_cast<unsigned>(std::stoul(line.substr(line.size() - 2), nullptr, 16));
        ++counts[value];
        index = value == 0x04 && line.find(" : HeroName 04") == 8;
    }
    return counts;
}

// The counts that scan gives, from its comment lines.
std::map<unsigned, unsigned long> scanCounts(const Bytes &scan)
{
    std::map<unsigned, unsigned long> counts;
    std::istringstream lines(scan);
    std::string line;
    while (std::getline(lines, line)) {
        // All control codes share one line, parted by commas. In "WindowClose 00 ×1" the × is at
        // index 15: the hex digits start 3 before it, at 12, and the count 2 after it, as × takes
        // two bytes in UTF-8. Output of --sjis could not be read this way by the same search.
        if (line.rfind("# control codes:", 0) == 0) {
            std::istringstream parts(line.substr(17));
            std::string part;
            while (std::getline(parts, part, ',')) {
                const std::size_t times = part.find("\xC3\x97");
                counts[static_cast<unsigned>(std::stoul(part.substr(times - 3, 2), nullptr, 16))] =
                    std::stoul(part.substr(times + 2));
            }
        } else if (line.size() > 6 && line[0] == '#' && line[4] == ':' &&
                   line.find(" use") != std::string::npos) {
            // The colon at index 4 tells "# 41: 3 uses" from the HeroName and context lines. stoul
            // stops at the first character that is no digit, so filler named later in the line is
            // not added.
            counts[static_cast<unsigned>(std::stoul(line.substr(2, 2), nullptr, 16))] =
                std::stoul(line.substr(6));
        }
    }
    return counts;
}

// On random images and tables: scan counts what the listing shows, and the
// table built from the scan gives the plain text that the table scanned gives.
TEST_F(ToolTest, TblScanAgreesWithKeldorax)
{
    // The seed is fixed, and % is used in place of a distribution, whose results the standard
    // leaves to the library, so every platform gets the same images.
    std::mt19937 random(17);
    for (int round = 0; round < 4; ++round) {
        Image image;
        // Steps of 1 to 8 bytes leave stretches of the image's own 03 between random codes from 00
        // to FF, control codes and HeroNames among them.
        for (const auto &r : {std::pair<std::uint32_t, std::uint32_t>{Range1First, Range1Last},
                              {Range2First, Range2Last},
                              {Range3First, Range3Last}})
            for (std::uint32_t at = r.first; at <= r.second;
                 at += 1 + static_cast<std::uint32_t>(random() % 8))
                image.put(at, Bytes(1, static_cast<char>(random() % 256)));
        // No line ends in the entries, which would split the listing's lines.
        Bytes table(512, '\0');
        for (char &b : table) {
            // About one byte in three is forced to 00, so that empty entries turn up too.
            b = static_cast<char>(random() % 3 == 0 ? 0 : random() % 256);
            if (b == '\n' || b == '\r')
                b = 'n';
        }
        writeFile("rom.smc", image.data);
        writeFile("keldor.tbl", table);
        // The scan goes to a file because build reads it below. Its status is asserted, as the
        // rest of the round means nothing without it.
        RunOptions toScan;
        toScan.stdoutPath = work + "/scan.txt";
        ASSERT_EQ(runTbl({"scan", "rom.smc"}, toScan).status, 0);
        const Result listing = run({"rom.smc", "-l"});
        std::map<unsigned, unsigned long> expected = listingCounts(listing.out);
        std::map<unsigned, unsigned long> counted = scanCounts(readFile("scan.txt"));
        counted.erase(0x03); // codes that leave no listing line
        counted.erase(0x05);
        EXPECT_EQ(counted, expected) << "round " << round;

        // The plain text must be taken before build writes over keldor.tbl. The scan has entry
        // lines just for the codes in use, so the new table may lack entries of the old one, and
        // the plain text must not show it.
        const Result plain = run({"rom.smc"});
        ASSERT_EQ(runTbl({"build", "-o", "keldor.tbl", "scan.txt"}).status, 0) << "round " << round;
        EXPECT_EQ(run({"rom.smc"}).out, plain.out) << "round " << round;
    }
}

} // namespace

namespace {

// The context of a code's first use stops at a message's end, WindowClose
// or NewLine, and at its range's edge; a code without an entry shows as [HH].
TEST_F(ToolTest, TblScanContextStopsAtMessageAndRangeEdges)
{
    // In range 2, 41 has nothing before it, and 42 is followed by a WindowClose. Range 3 ends with
    // a NewLine, 43 and, on its last byte 00077B72, 44: nothing before the NewLine or past the
    // range may show.
    writeFile("rom.smc", Image()
                             .put(Range2First, bytes({0x41, 0x42, 0x00}))
                             .put(Range3Last - 2, bytes({0x01, 0x43, 0x44}))
                             .data);
    // 42 gets no entry, so beside 41 it shows as [42], while 43 beside 44 shows as C.
    writeFile("keldor.tbl", binaryTable({{0x41, "A"}, {0x43, "C"}, {0x44, "D"}}));
    const Result r = runTbl({"scan", "rom.smc"});
    EXPECT_EQ(r.status, 0);
    // Each block is looked for in one piece, so its three lines must follow each other; the order
    // of the blocks is not checked.
    for (const Bytes &lines : {Bytes("# 41: 1 use, first at 00088300\n#   [41][42]\n41=A\n"),
                               Bytes("# 42: 1 use, first at 00088301: no entry\n#   A[42]\n42=\n"),
                               Bytes("# 43: 1 use, first at 00077B71\n#   [43]D\n43=C\n"),
                               Bytes("# 44: 1 use, first at 00077B72\n#   C[44]\n44=D\n")})
        EXPECT_NE(r.out.find(native(lines)), Bytes::npos) << lines << r.out;
}

} // namespace
