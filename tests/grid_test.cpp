// keldor-tbl dump --grid: a binary or a text table as a 16 x 16 grid, its
// marks, its errors, and the width of every row.
#include <random>

#include "harness.h"

namespace {

// A grid row: its label, then each cell after a space; the cells not given
// are empty.
Bytes gridRow(const Bytes &label, std::vector<Bytes> cells)
{
    cells.resize(16, "  .");
    Bytes row = label;
    for (const Bytes &cell : cells)
        row += " " + cell;
    return row + "\n";
}

const Bytes GridHeading = "   0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F  \n";
const Bytes Control = "  ^";
const std::vector<Bytes> ControlRow0 = {Control, Control, Control, Control, Control,
                                        Control, Control, Control, Control};

// The rows of a grid from row first to before row end, where none of them
// holds an entry (45 is a control code).
Bytes emptyRows(int first, int end = 16)
{
    Bytes rows;
    for (int row = first; row < end; ++row) {
        const Bytes label = Bytes(1, "0123456789ABCDEF"[row]) + "x";
        rows += row == 4 ? gridRow(label, {"  .", "  .", "  .", "  .", "  .", Control}) : gridRow(label, {});
    }
    return rows;
}

// Every kind of cell: characters of each width, a backslash, an entry that
// is no text, one on a control code.
const Bytes KnownTable = binaryTable({{0x04, "x"},
                                      {0x09, "\x82\xA0"},
                                      {0x0A, "HP"},
                                      {0x0B, "\xB1"},
                                      {0x0C, "\\"},
                                      {0x0D, "\x81\x40"},
                                      {0x0E, "\x82"},
                                      {0x0F, "\n"},
                                      {0x10, "\xED\x40"},
                                      {0x11, "A\xB1"},
                                      {0x12, "\xB1\xB2"},
                                      {0x45, "\x82\xA2"},
                                      {0xFF, " "}});

Bytes knownGrid(bool sjis)
{
    const Bytes a = sjis ? "\x82\xA0" : "\xE3\x81\x82";     // あ
    const Bytes ka1 = sjis ? "\xB1" : "\xEF\xBD\xB1";       // half-width ア
    const Bytes ka2 = sjis ? "\xB2" : "\xEF\xBD\xB2";       // half-width イ
    const Bytes space = sjis ? "\x81\x40" : "\xE3\x80\x80"; // full-width space
    std::vector<Bytes> row0 = ControlRow0;
    row0.insert(row0.end(), {a + " ", "HP ", ka1 + "  ", "\\  ", space + " ", "  #", "  #"});
    Bytes rowF = gridRow("Fx", {"  .", "  .", "  .", "  .", "  .", "  .", "  .", "  .", "  .", "  .", "  .",
                                "  .", "  .", "  .", "  .", "   "});
    return GridHeading + gridRow("0x", row0) + gridRow("1x", {"  #", "A" + ka1 + " ", ka1 + ka2 + " "}) +
           emptyRows(2, 15) + rowF;
}

TEST_F(ToolTest, GridOfABinaryTable)
{
    writeFile("k.tbl", KnownTable);
    for (const bool sjis : {false, true}) {
        const Result r = runTbl(sjis ? std::vector<std::string>{"dump", "--sjis", "--grid", "k.tbl"}
                                     : std::vector<std::string>{"dump", "--grid", "k.tbl"});
        EXPECT_EQ(r.out, native(knownGrid(sjis))) << (sjis ? "sjis" : "utf-8");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

// 512 bytes with a zero byte are a binary table, whatever else they hold
// (a table of a font has its zero bytes in the empty entries 00 to 08); any
// other file is a text table, read as build reads it.
TEST_F(ToolTest, GridTakesA512ByteFileAsABinaryTable)
{
    writeFile("k.tbl", Bytes(18, '\0') + Bytes(512 - 18, 'A'));
    Result r = runTbl({"dump", "--grid", "k.tbl"});
    const std::vector<Bytes> allA(16, "AA ");
    std::vector<Bytes> row0 = ControlRow0;
    row0.resize(16, "AA ");
    std::vector<Bytes> row4 = allA;
    row4[5] = Control;
    Bytes grid = GridHeading + gridRow("0x", row0);
    for (int row = 1; row < 16; ++row)
        grid += gridRow(Bytes(1, "0123456789ABCDEF"[row]) + "x", row == 4 ? row4 : allA);
    EXPECT_EQ(r.out, native(grid));
    EXPECT_EQ(r.status, 0);

    writeFile("k.tbl", binaryTable({{0x41, "A"}}).substr(0, 200));
    r = runTbl({"dump", "--grid", "k.tbl"});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(
        r.err,
        message("keldor-tbl: k.tbl: holds zero bytes: a binary table? `keldor-tbl dump` reads those\n"));
    EXPECT_EQ(r.status, 1);
}

// A text table's messages are build's, less the lines about the table that
// build would write; with an error, no grid.
struct GridTextCase {
    const char *name;
    Bytes text;
    bool sjis;
    Bytes err;
    bool grid; // the grid written, status 0; else nothing, status 1
};

void PrintTo(const GridTextCase &c, std::ostream *os)
{
    *os << c.name;
}

class GridOfAText : public ToolTest, public ::testing::WithParamInterface<GridTextCase> {};

TEST_P(GridOfAText, SaysWhatBuildSays)
{
    const GridTextCase &c = GetParam();
    writeFile("t.txt", c.text);
    std::vector<std::string> args = {"dump", "--grid", "t.txt"};
    if (c.sjis)
        args.insert(args.begin() + 1, "--sjis");
    const Result r = runTbl(args);
    EXPECT_EQ(r.err, message(c.err));
    std::vector<Bytes> row4(16, "  .");
    row4[1] = "a  ";
    row4[5] = Control;
    EXPECT_EQ(r.out, c.grid ? native(GridHeading + gridRow("0x", ControlRow0) + emptyRows(1, 4) +
                                     gridRow("4x", row4) + emptyRows(5))
                            : "");
    EXPECT_EQ(r.status, c.grid ? 0 : 1);
    args[0] = "build";
    args.erase(std::find(args.begin(), args.end(), "--grid"));
    const Result built = runTbl(args);
    const Bytes notWritten = message("keldor-tbl: keldor.tbl not written: t.txt has errors\n");
    Bytes builtErr = built.err;
    if (!c.grid)
        builtErr.erase(builtErr.find(notWritten), notWritten.size());
    EXPECT_EQ(builtErr, r.err);
    EXPECT_EQ(built.status, r.status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridOfAText,
    ::testing::Values(GridTextCase{"Warnings", "41=a\n04=x\n*00=end\n", false,
                                   "keldor-tbl: t.txt:2: warning: code 04 is a control code: keldorax never "
                                   "shows its entry\n"
                                   "keldor-tbl: t.txt:3: warning: '*' line skipped: the table holds "
                                   "characters only\n",
                                   true},
                      GridTextCase{
                          "Errors", "41=abc\nzz\n41=a\n", false,
                          "keldor-tbl: t.txt:1: the text of code 41 is 3 bytes in Shift-JIS: an entry "
                          "holds at most 2\n"
                          "keldor-tbl: t.txt:2: not an entry (expected HH=TEXT): zz\n"
                          "keldor-tbl: t.txt:3: code 41 given twice: first on line 1\n",
                          false},
                      GridTextCase{"ShiftJisWithoutTheFlag", "41=\x82\xA0\x82\xA0\n42=\x82\xA0\n", false,
                                   "keldor-tbl: t.txt:1: not valid UTF-8 (for a Shift-JIS file, use --sjis)\n"
                                   "keldor-tbl: t.txt:2: not valid UTF-8 (for a Shift-JIS file, use --sjis)\n"
                                   "keldor-tbl: t.txt: reads as Shift-JIS: use --sjis\n",
                                   false},
                      GridTextCase{"ShiftJis", "41=a\n", true, "", true}),
    CaseName());

// The marks that find and guess write, in a comment line of exactly their
// form before the entries; a line of any other form marks nothing.
const Bytes MarkedText = "# from the run, not seen in a hit: 09-0B, 10, 04\n"
                         "# unsure, check these first: 0B, 0D, 16\n"
                         "# unsure, check these first: 0e\n"
                         "# unsure, check these first: 0F\xE2\x80\x93"
                         "11\n"
                         "# unsure, check these first: 13-12\n"
                         "# unsure, check these first: 13,14\n"
                         "#unsure, check these first: 15\n"
                         "# unsure, check these first: 17, zz\n"
                         "# unsure, check these first: 17-\n"
                         "# Unsure, check these first: 18\n"
                         "09=a\n0A=b\n0B=c\n0C=d\n0D=e\n0E=f\n0F=g\n10=h\n"
                         "11=i\n12=j\n13=k\n14=l\n15=m\n17=n\n18=o\n";

Bytes utf16le(const Bytes &ascii)
{
    Bytes out = "\xFF\xFE";
    for (const char c : ascii)
        out += (c == '\n' ? Bytes("\r\0\n\0", 4) : Bytes(1, c) + '\0');
    return out;
}

TEST_F(ToolTest, GridShowsTheMarksOfFindAndGuess)
{
    std::vector<Bytes> row0 = ControlRow0;
    row0.insert(row0.end(), {"a +", "b +", "c ?", "d  ", "e ?", "f  ", "g  "});
    const Bytes grid = GridHeading + gridRow("0x", row0) +
                       gridRow("1x", {"h +", "i  ", "j  ", "k  ", "l  ", "m  ", "  .", "n  ", "o  "}) +
                       emptyRows(2);
    // The marks' text is ASCII, the same in every encoding but UTF-16.
    const Bytes sjisText = MarkedText.substr(0, MarkedText.find('\xE2')) + "\x81\x60" +
                           MarkedText.substr(MarkedText.find('\xE2') + 3);
    for (const auto &[text, flag] : {std::pair<Bytes, const char *>{MarkedText, "--grid"},
                                     {utf16le(MarkedText.substr(0, MarkedText.find('\xE2'))) +
                                          utf16le(MarkedText.substr(MarkedText.find('\xE2') + 3)).substr(2),
                                      "--grid"},
                                     {sjisText, "--sjis"}}) {
        writeFile("t.txt", text);
        std::vector<std::string> args = {"dump", "--grid", "t.txt"};
        if (Bytes(flag) == "--sjis")
            args.insert(args.begin() + 1, "--sjis");
        const Result r = runTbl(args);
        EXPECT_EQ(r.out, native(grid)) << flag;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

// The columns that a terminal of East Asian width gives a line of UTF-8:
// ASCII and the half-width katakana one, every other character two.
std::size_t displayWidth(const Bytes &line)
{
    std::size_t width = 0;
    for (std::size_t i = 0; i < line.size();) {
        const char32_t c = nextUtf8Char(line, i);
        width += c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) ? 1 : 2;
    }
    return width;
}

// In Shift-JIS a character takes as many columns as it has bytes.
std::vector<std::size_t> rowWidths(const Bytes &grid, bool sjis)
{
    std::vector<std::size_t> widths;
    for (std::size_t at = 0; at < grid.size();) {
        std::size_t end = grid.find('\n', at);
        if (end == Bytes::npos)
            end = grid.size();
        Bytes line = grid.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        widths.push_back(sjis ? line.size() : displayWidth(line));
        at = end + 1;
    }
    return widths;
}

TEST_F(ToolTest, GridRowsAreOfOneWidth)
{
    std::mt19937 random(1616);
    for (int round = 0; round < 6; ++round) {
        Bytes table(512, '\0');
        for (char &b : table)
            b = static_cast<char>(random() % 3 == 0 ? 0 : random() % 256);
        writeFile("k.tbl", table);
        for (const bool sjis : {false, true}) {
            const Result r = runTbl(sjis ? std::vector<std::string>{"dump", "--sjis", "--grid", "k.tbl"}
                                         : std::vector<std::string>{"dump", "--grid", "k.tbl"});
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(rowWidths(r.out, sjis), std::vector<std::size_t>(17, 66))
                << "round " << round << (sjis ? " sjis" : " utf-8");
        }
    }
}

} // namespace
