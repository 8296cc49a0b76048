// keldor-tbl: its command line, build and dump, the atomic write, and the
// round trip through both.
#include <filesystem>
#include <random>

#include "harness.h"
#include "texttable/cp932.h"
#include "texttable/text_table.h"

namespace {

const Bytes TblUsage =
    "usage: keldor-tbl build [--sjis] [--skip-unfit] [-o TABLE] TEXT\n"
    "       keldor-tbl dump [--sjis] [--grid] TABLE\n"
    "       keldor-tbl scan [--sjis] [-t TABLE] IMAGE\n"
    "       keldor-tbl find [--sjis] [--order kana | gojuon | FILE] [-t TABLE] [-o TEXT] IMAGE WORD ...\n"
    "       keldor-tbl find [--sjis] --show-order kana | gojuon\n"
    "       keldor-tbl guess [--sjis] [--order kana | gojuon | FILE] [-t TABLE] [-o TEXT] IMAGE\n"
    "       keldor-tbl font [--sjis] [-t TABLE] [-o OUT] [--sheet PNG] [--at OFFSET] [--format FORMAT] "
    "IMAGE\n"
    "       keldor-tbl view [--sjis] [-t TABLE] [-o PAGE] IMAGE\n"
    "       keldor-tbl help [COMMAND]\n"
    "       keldor-tbl -h | --help | --version\n";

// What a usage error of a command prints after its reason: the command's
// lines of the usage and where its options are told. Of no command, or of
// help, the whole usage.
Bytes usageOf(const std::vector<std::string> &args)
{
    const std::pair<const char *, Bytes> commands[] = {
        {"build", "usage: keldor-tbl build [--sjis] [--skip-unfit] [-o TABLE] TEXT\n"},
        {"dump", "usage: keldor-tbl dump [--sjis] [--grid] TABLE\n"},
        {"scan", "usage: keldor-tbl scan [--sjis] [-t TABLE] IMAGE\n"},
        {"find", "usage: keldor-tbl find [--sjis] [--order kana | gojuon | FILE] [-t TABLE] [-o TEXT] IMAGE "
                 "WORD ...\n"
                 "       keldor-tbl find [--sjis] --show-order kana | gojuon\n"},
        {"guess",
         "usage: keldor-tbl guess [--sjis] [--order kana | gojuon | FILE] [-t TABLE] [-o TEXT] IMAGE\n"},
        {"view", "usage: keldor-tbl view [--sjis] [-t TABLE] [-o PAGE] IMAGE\n"},
        {"font", "usage: keldor-tbl font [--sjis] [-t TABLE] [-o OUT] [--sheet PNG] [--at OFFSET] [--format "
                 "FORMAT] IMAGE\n"},
    };
    for (const auto &[command, usage] : commands)
        if (!args.empty() && args[0] == command)
            return usage + "`keldor-tbl help " + command + "` shows its options and what they do\n";
    return TblUsage;
}

struct UsageCase {
    const char *name;
    std::vector<std::string> args;
    Bytes why;
};

void PrintTo(const UsageCase &c, std::ostream *os)
{
    *os << c.name;
}

class TblUsageError : public ToolTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(TblUsageError, PrintsWhyAndUsageWithStatusTwo)
{
    const Result r = runTbl(GetParam().args);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, message("keldor-tbl: " + GetParam().why + "\n" + usageOf(GetParam().args)));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(listDir(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TblUsageError,
    ::testing::Values(
        UsageCase{"NoArgument", {}, "missing command"},
        UsageCase{"UnknownCommand", {"make", "t.txt"}, "unknown command 'make'"},
        UsageCase{"HelpWithMore", {"--help", "x"}, "unknown command '--help'"},
        UsageCase{"UnknownOption", {"build", "-x", "t.txt"}, "unknown option '-x'"},
        UsageCase{"OutputForDump", {"dump", "-o", "a", "t.tbl"}, "unknown option '-o'"},
        UsageCase{"GridForBuild", {"build", "--grid", "t.txt"}, "unknown option '--grid'"},
        UsageCase{"OutputWithoutName", {"build", "t.txt", "-o"}, "option '-o' needs a file name"},
        UsageCase{"EmptyTableName", {"build", "-o", "", "t.txt"}, "empty file name after '-o'"},
        UsageCase{"EmptyScanTableName", {"scan", "-t", "", "rom.smc"}, "empty file name after '-t'"},
        UsageCase{"EmptyOrder", {"find", "--order", "", "rom.smc", "x"}, "empty order after '--order'"},
        UsageCase{"EmptyTextName", {"build", ""}, "empty file name for TEXT"},
        UsageCase{"BuildWithoutText", {"build", "--sjis"}, "missing file name"},
        UsageCase{"TwoTexts", {"build", "a.txt", "b.txt"}, "too many file names"},
        UsageCase{"DumpWithoutTable", {"dump"}, "missing file name"},
        // Every option given twice, flags too: the last would win without a word.
        UsageCase{"OrderTwice",
                  {"find", "--order", "kana", "--order", "gojuon", "rom.smc", "x"},
                  "option '--order' given twice"},
        UsageCase{"TableTwice", {"scan", "-t", "a", "-t", "b", "rom.smc"}, "option '-t' given twice"},
        UsageCase{"ShowOrderTwice",
                  {"find", "--show-order", "kana", "--show-order", "gojuon"},
                  "option '--show-order' given twice"},
        UsageCase{"OutputTwice", {"build", "-o", "a", "t.txt", "-o", "a"}, "option '-o' given twice"},
        UsageCase{"SjisTwice", {"guess", "--sjis", "rom.smc", "--sjis"}, "option '--sjis' given twice"},
        UsageCase{"GridTwice", {"dump", "--grid", "--grid", "t.tbl"}, "option '--grid' given twice"},
        UsageCase{"SkipUnfitTwice",
                  {"build", "--skip-unfit", "--sjis", "--skip-unfit", "t.txt"},
                  "option '--skip-unfit' given twice"},
        UsageCase{"ViewWithoutImage", {"view", "-o", "p.html"}, "missing file name"},
        UsageCase{"ViewOfTwoImages", {"view", "a.smc", "b.smc"}, "too many file names"},
        UsageCase{"OrderForView", {"view", "--order", "kana", "rom.smc"}, "unknown option '--order'"},
        UsageCase{"PageTwice", {"view", "-o", "a", "-o", "b", "rom.smc"}, "option '-o' given twice"},
        UsageCase{"EmptyPageName", {"view", "-o", "", "rom.smc"}, "empty file name after '-o'"},
        UsageCase{"HelpOfNoCommand", {"help", "make"}, "unknown command 'make'"},
        UsageCase{"HelpOfTwoCommands", {"help", "find", "guess"}, "help takes one command at most"},
        UsageCase{"HelpAfterABadOption", {"dump", "-x", "--help"}, "unknown option '-x'"},
        UsageCase{"OrderInOtherCase",
                  {"find", "--order", "KANA", "rom.smc", "x"},
                  "order 'KANA' is no built-in order: they are kana, gojuon (a file of that "
                  "name: ./KANA)"},
        UsageCase{"OrderWithoutName", {"find", "rom.smc", "x", "--order"}, "option '--order' needs an order"},
        UsageCase{"ShowOrderWithImage",
                  {"find", "--show-order", "kana", "rom.smc"},
                  "--show-order takes no other option than --sjis, and no IMAGE or WORD"},
        UsageCase{"FontOffsetNoNumber",
                  {"font", "--at", "0x4g", "rom.smc"},
                  "offset '0x4g' is no number: decimal, or hexadecimal after 0x"},
        UsageCase{"FontOffsetMissing", {"font", "rom.smc", "--at"}, "option '--at' needs an offset"},
        UsageCase{"FontFormatEmpty", {"font", "--format", "", "rom.smc"}, "empty format after '--format'"},
        UsageCase{"FontFormatUnknown",
                  {"font", "--format", "3bpp-8x8", "rom.smc"},
                  "format '3bpp-8x8' unknown: the formats are 1bpp-8x8, 1bpp-8x16, 1bpp-12x12, 1bpp-16x16, "
                  "2bpp-8x8, 2bpp-8x16, 2bpp-16x16, 2bpp-8x16-sheet, 2bpp-16x16-sheet, 4bpp-8x8, 4bpp-8x16, "
                  "4bpp-16x16, 4bpp-8x16-sheet, 4bpp-16x16-sheet"},
        UsageCase{"FontSheetTwice",
                  {"font", "--sheet", "a.png", "--sheet", "b.png", "rom.smc"},
                  "option '--sheet' given twice"},
        UsageCase{"FontTwoImages", {"font", "a.smc", "b.smc"}, "too many file names"},
        UsageCase{"ShowOrderWithOrder",
                  {"find", "--order", "kana", "--show-order", "kana"},
                  "--show-order takes no other option than --sjis, and no IMAGE or WORD"},
        UsageCase{"ShowOrderWithTable",
                  {"find", "--show-order", "kana", "-t", "t.tbl"},
                  "--show-order takes no other option than --sjis, and no IMAGE or WORD"}),
    CaseName());

TEST_F(ToolTest, TblHelpAndVersion)
{
    const Result help = runTbl({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.substr(0, native(TblUsage).size()), native(TblUsage));
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(runTbl({"-h"}).out, help.out);
    EXPECT_EQ(runTbl({"help"}).out, help.out);
    const Result version = runTbl({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, native("keldor-tbl " KELDORAX_VERSION "\n"));
}

// A command's help: its lines of the usage, then a line for each of its
// options, however it is asked for; the rest of the command line is not
// looked at, and nothing is read or written.
TEST_F(ToolTest, TblHelpOfACommand)
{
    const struct {
        const char *command;
        Bytes usage;
        std::vector<Bytes> options;
    } cases[] = {
        {"build",
         "usage: keldor-tbl build [--sjis] [--skip-unfit] [-o TABLE] TEXT\n",
         {"--sjis", "--skip-unfit", "-o TABLE"}},
        {"dump", "usage: keldor-tbl dump [--sjis] [--grid] TABLE\n", {"--sjis", "--grid"}},
        {"scan", "usage: keldor-tbl scan [--sjis] [-t TABLE] IMAGE\n", {"--sjis", "-t TABLE"}},
        {"find",
         "usage: keldor-tbl find [--sjis] [--order kana | gojuon | FILE] [-t TABLE] [-o TEXT] IMAGE WORD "
         "...\n"
         "       keldor-tbl find [--sjis] --show-order kana | gojuon\n",
         {"--sjis", "--order ORDER", "-t TABLE", "-o TEXT", "--show-order ORDER"}},
        {"guess",
         "usage: keldor-tbl guess [--sjis] [--order kana | gojuon | FILE] [-t TABLE] [-o TEXT] IMAGE\n",
         {"--sjis", "--order ORDER", "-t TABLE", "-o TEXT"}},
        {"view",
         "usage: keldor-tbl view [--sjis] [-t TABLE] [-o PAGE] IMAGE\n",
         {"--sjis", "-t TABLE", "-o PAGE"}},
    };
    std::vector<Bytes> seen;
    for (const auto &c : cases) {
        const Result help = runTbl({"help", c.command});
        EXPECT_EQ(help.status, 0) << c.command;
        EXPECT_EQ(help.err, "") << c.command;
        EXPECT_EQ(help.out.substr(0, native(c.usage).size()), native(c.usage)) << c.command;
        for (const Bytes &option : c.options) {
            const std::size_t at = help.out.find("\n  " + option);
            const Bytes after = at == Bytes::npos ? "" : help.out.substr(at + 3 + option.size(), 1);
            EXPECT_TRUE(after == " " || after == native("\n").substr(0, 1)) << c.command << " " << option;
        }
        EXPECT_NE(help.out.find("\n  -h, --help "), Bytes::npos) << c.command;
        for (const std::vector<std::string> &args : {std::vector<std::string>{c.command, "--help"},
                                                     {c.command, "-h"},
                                                     {c.command, "--sjis", "rom.smc", "--help", "-x"}}) {
            const Result r = runTbl(args);
            EXPECT_EQ(r.out, help.out) << c.command << " " << args[1];
            EXPECT_EQ(r.err, "") << c.command;
            EXPECT_EQ(r.status, 0) << c.command;
        }
        EXPECT_EQ(std::find(seen.begin(), seen.end(), help.out), seen.end()) << c.command;
        seen.push_back(help.out);
    }
    // After "--", --help is a file name.
    const Result operand = runTbl({"dump", "--", "--help"});
    EXPECT_EQ(operand.err, message("keldor-tbl: --help: No such file or directory\n"));
    EXPECT_EQ(operand.status, 1);
    EXPECT_EQ(listDir(), std::vector<std::string>{});
}

const Bytes AllEmpty = "keldor-tbl: t.txt: warning: no entry has any text: the table is all empty\n";

// build with flags, of the text table t.txt.
std::vector<std::string> buildOf(const std::vector<std::string> &flags)
{
    std::vector<std::string> args = {"build"};
    args.insert(args.end(), flags.begin(), flags.end());
    args.push_back("t.txt");
    return args;
}

struct BuildCase {
    const char *name;
    Bytes text;
    std::vector<std::string> flags;
    Bytes table; // what keldor.tbl holds afterwards
    Bytes err;   // the warnings
};

void PrintTo(const BuildCase &c, std::ostream *os)
{
    *os << c.name;
}

class TblBuild : public ToolTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(TblBuild, WritesTheTable)
{
    const BuildCase &c = GetParam();
    writeFile("t.txt", c.text);
    const Result r = runTbl(buildOf(c.flags));
    EXPECT_EQ(r.err, message(c.err));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readFile("keldor.tbl"), c.table);
    EXPECT_EQ(listDir(), (std::vector<std::string>{"keldor.tbl", "t.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TblBuild,
    ::testing::Values(
        BuildCase{"EmptyFile", "", {}, binaryTable({}), AllEmpty},
        BuildCase{"OnlyComments", "# a table\n\n   \n#41=a\n", {}, binaryTable({}), AllEmpty},
        BuildCase{
            "Utf8WithBomCrLfAndNoFinalLineEnd",
            "\xEF\xBB\xBF"
            "41=\xE3\x81\x82\r\n3D==\r\n30= t\r\n5C=\\\\\r\n0A=\\n\\x41\r\nFf=\\q",
            {},
            binaryTable(
                {{0x41, "\x82\xA0"}, {0x3D, "="}, {0x30, " t"}, {0x5C, "\\"}, {0x0A, "\nA"}, {0xFF, "\\q"}}),
            ""},
        BuildCase{"ShiftJisInput",
                  "41=\x82\xA0\n42=\x83\x5C\n43=\xB1\xB2\n",
                  {"--sjis"},
                  binaryTable({{0x41, "\x82\xA0"}, {0x42, "\x83\x5C"}, {0x43, "\xB1\xB2"}}),
                  ""},
        BuildCase{"Warnings",
                  "*00=<end>\n/01\n04=x\n45=y\n(foo)\n",
                  {},
                  binaryTable({{0x04, "x"}, {0x45, "y"}}),
                  "keldor-tbl: t.txt:1: warning: '*' line skipped: the table holds characters only\n"
                  "keldor-tbl: t.txt:2: warning: '/' line skipped: the table holds characters only\n"
                  "keldor-tbl: t.txt: warning: 2 entries of control codes, which keldorax never shows "
                  "(codes 04, 45)\n"
                  "keldor-tbl: t.txt:5: warning: '(' line skipped: the table holds characters only\n"},
        BuildCase{
            "OneControlCode",
            "45=y\n",
            {},
            binaryTable({{0x45, "y"}}),
            "keldor-tbl: t.txt:1: warning: code 45 is a control code: keldorax never shows its entry\n"}),
    CaseName());

// Every error is reported in one run, and the existing table is left as it was.
TEST_F(ToolTest, TblBuildReportsEveryErrorAndKeepsTheTable)
{
    writeFile("t.txt", "41=a\n"
                       "41=b\n"
                       "8899=x\n"
                       "zz\n"
                       "4=a\n"
                       "42=\\x00\n"
                       "43=abc\n"
                       "44=\xF0\x9F\x98\x80\n"
                       "46=\x82\xA0\n"
                       "47=ok\n");
    writeFile("keldor.tbl", "old");
    const Result r = runTbl({"build", "t.txt"});
    EXPECT_EQ(
        r.err,
        message(
            "keldor-tbl: t.txt:2: code 41 given twice: first on line 1\n"
            "keldor-tbl: t.txt:3: code 8899 is more than one byte: the table holds single-byte codes only\n"
            "keldor-tbl: t.txt:4: not an entry (expected HH=TEXT): zz\n"
            "keldor-tbl: t.txt:5: code 4 has one digit: write 04\n"
            "keldor-tbl: t.txt:6: the text of code 42 holds a zero byte, which would end the entry\n"
            "keldor-tbl: t.txt:7: the text of code 43 is 3 bytes in Shift-JIS: an entry holds at most 2\n"
            "keldor-tbl: t.txt:8: the text of code 44 has a character that Shift-JIS cannot encode: "
            "U+1F600 \xF0\x9F\x98\x80\n"
            "keldor-tbl: t.txt:9: not valid UTF-8 (for a Shift-JIS file, use --sjis)\n"
            "keldor-tbl: keldor.tbl not written: t.txt has errors\n"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(readFile("keldor.tbl"), "old");
    EXPECT_EQ(listDir(), (std::vector<std::string>{"keldor.tbl", "t.txt"}));
}

// Text tables as other tools keep them, end to end: what build makes of each
// and what it says; a table that builds comes back the same through dump.
struct FormCase {
    const char *name;
    Bytes text;
    std::vector<std::string> flags;
    int status;
    Bytes table; // when the status is 0
    Bytes err;
};

void PrintTo(const FormCase &c, std::ostream *os)
{
    *os << c.name;
}

class TblTextForms : public ToolTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(TblTextForms, BuildSaysWhatToFix)
{
    const FormCase &c = GetParam();
    writeFile("t.txt", c.text);
    const Result r = runTbl(buildOf(c.flags));
    EXPECT_EQ(r.err, message(c.err));
    EXPECT_EQ(r.status, c.status);
    if (c.status != 0) {
        EXPECT_EQ(listDir(), std::vector<std::string>{"t.txt"});
        return;
    }
    EXPECT_EQ(readFile("keldor.tbl"), c.table);
    RunOptions toText;
    toText.stdoutPath = work + "/back.txt";
    ASSERT_EQ(runTbl({"dump", "keldor.tbl"}, toText).status, 0);
    ASSERT_EQ(runTbl({"build", "-o", "back.tbl", "back.txt"}).status, 0);
    EXPECT_EQ(readFile("back.tbl"), c.table);
}

const Bytes UnfitLines = "8140=\xE3\x80\x80\n"
                         "8141=\xE3\x80\x81\n"
                         "41=the\n"
                         "8142=\xE3\x80\x82\n"
                         "42=\xE2\x99\xA5\n"
                         "8143=x\n"
                         "43=ok\n"
                         "41=a\n";
const Bytes NotWritten = "keldor-tbl: keldor.tbl not written: t.txt has errors\n";

// n entries from code 40 on, each of the text after its code.
Bytes linesOf(int n, const Bytes &text)
{
    Bytes lines;
    for (int i = 0; i < n; ++i)
        lines += hexTable().substr(2 * static_cast<std::size_t>(0x40 + i), 2) + text + "\n";
    return lines;
}

// The message of each of the n lines of linesOf, CC standing for its code.
Bytes eachLine(int n, const Bytes &why)
{
    Bytes out;
    for (int i = 0; i < n; ++i) {
        Bytes line = why;
        const std::size_t at = line.find("CC");
        if (at != Bytes::npos)
            line.replace(at, 2, hexTable().substr(2 * static_cast<std::size_t>(0x40 + i), 2));
        out += "keldor-tbl: t.txt:" + std::to_string(i + 1) + ": " + line + "\n";
    }
    return out;
}

// A text of `lines` lines that are no entry, and the ten messages that are
// given in full before the rest are summed up.
Bytes notEntries(int lines)
{
    Bytes text;
    for (int i = 0; i < lines; ++i)
        text += "zz\n";
    return text;
}

Bytes firstTenNotEntries()
{
    Bytes err;
    for (int line = 1; line <= 10; ++line)
        err += "keldor-tbl: t.txt:" + std::to_string(line) + ": not an entry (expected HH=TEXT): zz\n";
    return err;
}
const Bytes NoMark =
    "keldor-tbl: t.txt: looks like UTF-16 without a byte-order mark: save it as UTF-8, or as "
    "UTF-16 with the mark\n";
const Bytes OnlyUnfit = "keldor-tbl: every error is a line that the table cannot hold: --skip-unfit skips "
                        "those and builds the rest\n";

// UTF-16 of ASCII text, with its byte-order mark.
Bytes utf16(const Bytes &ascii, bool bigEndian)
{
    Bytes out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii)
        out += bigEndian ? Bytes(1, '\0') + c : Bytes(1, c) + '\0';
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TblTextForms,
    ::testing::Values(
        FormCase{
            "SkipUnfit",
            UnfitLines,
            {"--skip-unfit"},
            0,
            binaryTable({{0x41, "a"}, {0x43, "ok"}}),
            "keldor-tbl: t.txt: warning: 4 lines skipped: code of more than one byte (lines 1, 2, 4, ...)\n"
            "keldor-tbl: t.txt: warning: 1 line skipped: text of more than two bytes in Shift-JIS (line 3)\n"
            "keldor-tbl: t.txt: warning: 1 line skipped: a character that Shift-JIS cannot encode (line "
            "5)\n"},
        FormCase{
            "UnfitWithoutTheOption",
            UnfitLines,
            {},
            1,
            "",
            "keldor-tbl: t.txt:1: code 8140 is more than one byte: the table holds single-byte codes only\n"
            "keldor-tbl: t.txt:2: code 8141 is more than one byte: the table holds single-byte codes only\n"
            "keldor-tbl: t.txt:3: the text of code 41 is 3 bytes in Shift-JIS: an entry holds at most 2\n"
            "keldor-tbl: t.txt:4: code 8142 is more than one byte: the table holds single-byte codes only\n"
            "keldor-tbl: t.txt:5: the text of code 42 has a character that Shift-JIS cannot encode: "
            "U+2665 \xE2\x99\xA5\n"
            "keldor-tbl: t.txt:6: code 8143 is more than one byte: the table holds single-byte codes only\n"
            "keldor-tbl: t.txt:8: code 41 given twice: first on line 3\n" +
                NotWritten + OnlyUnfit},
        FormCase{
            "OnlyUnfitErrorsPointToTheOption",
            "41=abc\n42=b\n",
            {},
            1,
            "",
            "keldor-tbl: t.txt:1: the text of code 41 is 3 bytes in Shift-JIS: an entry holds at most 2\n" +
                NotWritten +
                "keldor-tbl: every error is a line that the table cannot hold: --skip-unfit skips those and "
                "builds the rest\n"},
        FormCase{"SkipUnfitKeepsOtherErrors",
                 "8140=x\nzz\n",
                 {"--skip-unfit"},
                 1,
                 "",
                 "keldor-tbl: t.txt:2: not an entry (expected HH=TEXT): zz\n"
                 "keldor-tbl: t.txt: warning: 1 line skipped: code of more than one byte (line 1)\n" +
                     NotWritten},
        FormCase{"CommentForms", "; a\n// b\n# c\n41=a\n", {}, 0, binaryTable({{0x41, "a"}}), ""},
        // Codes of two bytes only: --skip-unfit would leave nothing, so it is
        // not suggested, and refuses to build an empty table.
        FormCase{
            "OnlyTwoByteCodes",
            "8140=a\n8141=b\n",
            {},
            1,
            "",
            "keldor-tbl: t.txt:1: code 8140 is more than one byte: the table holds single-byte codes only\n"
            "keldor-tbl: t.txt:2: code 8141 is more than one byte: the table holds single-byte codes only\n" +
                NotWritten},
        FormCase{"OnlyTwoByteCodesSkipped",
                 "8140=a\n8141=b\n",
                 {"--skip-unfit"},
                 1,
                 "",
                 "keldor-tbl: t.txt: warning: 2 lines skipped: code of more than one byte (lines 1, 2)\n"
                 "keldor-tbl: t.txt: every line with text was skipped: nothing to build\n" +
                     NotWritten},
        // A first scan's table, of empty entries, is built all the same.
        FormCase{"OnlyEmptyEntriesSkipped", "41=\n42=\n", {"--skip-unfit"}, 0, binaryTable({}), AllEmpty},
        // The option skips what it names: a zero byte stays an error.
        FormCase{"ZeroByteUnderSkipUnfit",
                 "41=\\x00ABC\n42=b\n",
                 {"--skip-unfit"},
                 1,
                 "",
                 "keldor-tbl: t.txt:1: the text of code 41 holds a zero byte, which would end the entry\n" +
                     NotWritten},
        FormCase{"FortyLinesOfOneFault",
                 notEntries(40),
                 {},
                 1,
                 "",
                 firstTenNotEntries() +
                     "keldor-tbl: t.txt: ... and 30 more lines: not an entry (lines 11, 12, 13, ...)\n" +
                     NotWritten},
        FormCase{"ElevenLinesOfOneFault",
                 notEntries(11),
                 {},
                 1,
                 "",
                 firstTenNotEntries() + "keldor-tbl: t.txt: ... and 1 more line: not an entry (line 11)\n" +
                     NotWritten},
        // The line's one byte is the last of the file.
        FormCase{"LoneStarAsTheLastLineWithoutItsEnd",
                 "41=a\n*",
                 {},
                 0,
                 binaryTable({{0x41, "a"}}),
                 "keldor-tbl: t.txt:2: warning: '*' line skipped: the table holds characters only\n"},
        FormCase{"ManySpecialLinesOfOnePrefix",
                 "@a\n@b\n@c\n@d\n41=a\n",
                 {},
                 0,
                 binaryTable({{0x41, "a"}}),
                 "keldor-tbl: t.txt: warning: 4 '@' lines skipped: the table holds characters only (lines 1, "
                 "2, 3, "
                 "...)\n"},
        FormCase{"ShiftJisReadAsUtf8",
                 [] {
                     Bytes text;
                     for (int code = 0x40; code < 0x60; ++code)
                         text += hexTable().substr(2 * static_cast<std::size_t>(code), 2) + "=\x82\xA0\n";
                     return text + "# 32 entries\n";
                 }(),
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt: not valid UTF-8 on 32 of 33 lines: a Shift-JIS file? use --sjis\n" +
                     NotWritten + "keldor-tbl: t.txt: reads as Shift-JIS: use --sjis\n"},
        // Ten lines that fail are each named, with the hint at the end;
        // past ten, one line for the file gives it.
        FormCase{"TenShiftJisLinesReadAsUtf8",
                 linesOf(10, "=\x82\xA0"),
                 {},
                 1,
                 "",
                 eachLine(10, "not valid UTF-8 (for a Shift-JIS file, use --sjis)") + NotWritten +
                     "keldor-tbl: t.txt: reads as Shift-JIS: use --sjis\n"},
        FormCase{"ElevenShiftJisLinesReadAsUtf8",
                 linesOf(11, "=\x82\xA0"),
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt: not valid UTF-8 on 11 of 11 lines: a Shift-JIS file? use --sjis\n" +
                     NotWritten + "keldor-tbl: t.txt: reads as Shift-JIS: use --sjis\n"},
        FormCase{"TenUtf8LinesGivenAsShiftJis",
                 linesOf(10, "=\xE3\x81\x82\xE3\x81\x84"), // あい
                 {"--sjis"},
                 1,
                 "",
                 "keldor-tbl: t.txt: warning: reads as UTF-8: --sjis may be wrong\n" +
                     eachLine(10, "the text of code CC is 6 bytes in Shift-JIS: an entry holds at most 2") +
                     NotWritten + "keldor-tbl: t.txt: reads as UTF-8: leave out --sjis\n"},
        FormCase{"OneUtf8LineGivenAsShiftJis",
                 linesOf(1, "=\xE3\x81\x82\xE3\x81\x84"), // あい
                 {"--sjis"},
                 1,
                 "",
                 "keldor-tbl: t.txt: warning: reads as UTF-8: --sjis may be wrong\n" +
                     eachLine(1, "the text of code CC is 6 bytes in Shift-JIS: an entry holds at most 2") +
                     NotWritten + "keldor-tbl: t.txt: reads as UTF-8: leave out --sjis\n"},
        FormCase{
            "ElevenUtf8LinesGivenAsShiftJis",
            linesOf(11, "=\xE3\x81\x82\xE3\x81\x84"), // あい
            {"--sjis"},
            1,
            "",
            "keldor-tbl: t.txt: reads as UTF-8, and 11 of its 11 lines beyond ASCII fail as Shift-JIS: a "
            "UTF-8 file? leave out --sjis\n" +
                NotWritten + "keldor-tbl: t.txt: reads as UTF-8: leave out --sjis\n"},
        // UTF-8 whose bytes are no Shift-JIS at all (あ's last byte leads a
        // pair that the line end cuts): the same hints, of lines not valid.
        FormCase{"TenUtf8LinesThatAreNoShiftJis",
                 linesOf(10, "=\xE3\x81\x82"), // あ
                 {"--sjis"},
                 1,
                 "",
                 "keldor-tbl: t.txt: warning: reads as UTF-8: --sjis may be wrong\n" +
                     eachLine(10, "not valid Shift-JIS (code page 932)") + NotWritten +
                     "keldor-tbl: t.txt: reads as UTF-8: leave out --sjis\n"},
        FormCase{"ElevenUtf8LinesThatAreNoShiftJis",
                 linesOf(11, "=\xE3\x81\x82"), // あ
                 {"--sjis"},
                 1,
                 "",
                 "keldor-tbl: t.txt: not valid Shift-JIS on 11 of 11 lines: a UTF-8 file? leave out --sjis\n"
                 "keldor-tbl: t.txt: warning: reads as UTF-8: --sjis may be wrong\n" +
                     NotWritten + "keldor-tbl: t.txt: reads as UTF-8: leave out --sjis\n"},
        // DEL is ASCII: no sign of UTF-8.
        FormCase{"DeleteUnderShiftJis", "41=\x7F\n", {"--sjis"}, 0, binaryTable({{0x41, "\x7F"}}), ""},
        // The encoding hints at their thresholds: no hint where the bytes
        // are no Shift-JIS either, nor where only half of the lines fail.
        FormCase{"BadBytesOfNoEncoding",
                 "41=\xFF\n42=\xFE\n",
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt:1: not valid UTF-8 (for a Shift-JIS file, use --sjis)\n"
                 "keldor-tbl: t.txt:2: not valid UTF-8 (for a Shift-JIS file, use --sjis)\n" +
                     NotWritten},
        FormCase{"HalfTheLinesShiftJis",
                 "41=\x82\xA0\n42=a\n",
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt:1: not valid UTF-8 (for a Shift-JIS file, use --sjis)\n" + NotWritten},
        FormCase{"HalfTheLinesBeyondAsciiFailAsShiftJis",
                 "41=\xE3\x81\x82\n42=\xC2\xBB\n",
                 {"--sjis"},
                 1,
                 "",
                 "keldor-tbl: t.txt: warning: reads as UTF-8: --sjis may be wrong\n"
                 "keldor-tbl: t.txt:1: not valid Shift-JIS (code page 932)\n" +
                     NotWritten},
        FormCase{"Utf8GivenAsShiftJis",
                 [] {
                     Bytes text;
                     for (int code = 0x40; code < 0x60; ++code)
                         text += hexTable().substr(2 * static_cast<std::size_t>(code), 2) +
                                 "=\xE3\x81\x82\xE3\x81\x84\n"; // あい
                     return text;
                 }(),
                 {"--sjis"},
                 1,
                 "",
                 "keldor-tbl: t.txt: reads as UTF-8, and 32 of its 32 lines beyond ASCII fail as Shift-JIS: "
                 "a UTF-8 file? leave out --sjis\n" +
                     NotWritten + "keldor-tbl: t.txt: reads as UTF-8: leave out --sjis\n"},
        FormCase{"Utf16WithoutItsMarkHoldingKana",
                 Bytes("4\0"
                       "1\0=\0\x42\x30\n\0",
                       10),
                 {},
                 1,
                 "",
                 NoMark + NotWritten},
        FormCase{"Utf16BigEndianWithoutItsMark",
                 Bytes("\0"
                       "4\0"
                       "1\0=\x30\x42\0\n",
                       10),
                 {},
                 1,
                 "",
                 NoMark + NotWritten},
        FormCase{"Utf16WithoutItsMarkLowerCaseCode",
                 utf16("4a=X\n", false).substr(2),
                 {},
                 1,
                 "",
                 NoMark + NotWritten},
        FormCase{"Utf16WithoutItsMarkCommentFirst",
                 Bytes("#\0 \0\x4B\x30\x6A\x30\n\0", 10) + utf16("41=X\n", false).substr(2), // # かな
                 {},
                 1,
                 "",
                 NoMark + NotWritten},
        FormCase{"Utf16HoldingZero",
                 utf16("41=a\n", false).insert(8, Bytes(2, '\0')),
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt: holds zero characters (U+0000), which no entry can hold\n" + NotWritten},
        FormCase{"Utf16WithCrOnlyLineEnds",
                 utf16("41=a\r42=b\r", false),
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt: line ends are CR only: save the file with LF or CR LF\n" + NotWritten},
        FormCase{"Utf16LittleEndian",
                 utf16("41=a\r\n42=\\t\r\n", false),
                 {},
                 0,
                 binaryTable({{0x41, "a"}, {0x42, "\t"}}),
                 ""},
        FormCase{"Utf16BigEndian", utf16("41=a\n", true), {}, 0, binaryTable({{0x41, "a"}}), ""},
        FormCase{
            "Utf16WithoutAMark",
            utf16("41=a\n", false).substr(2),
            {},
            1,
            "",
            "keldor-tbl: t.txt: looks like UTF-16 without a byte-order mark: save it as UTF-8, or as UTF-16 "
            "with the mark\n" +
                NotWritten},
        FormCase{"Utf32",
                 Bytes("\xFF\xFE\0\0", 4) + "4",
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt: a UTF-32 file: save it as UTF-8 or UTF-16\n" + NotWritten},
        FormCase{"CarriageReturnAndTabEscapes",
                 "09=\\t\n0D=\\r\\n\n",
                 {},
                 0,
                 binaryTable({{0x09, "\t"}, {0x0D, "\r\n"}}),
                 ""},
        FormCase{"OneDigit",
                 "a=x\n",
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt:1: code a has one digit: write 0a\n" + NotWritten},
        FormCase{"WrongShiftJis",
                 "62=\xC2\xBB\n",
                 {"--sjis"},
                 0,
                 binaryTable({{0x62, "\xC2\xBB"}}),
                 "keldor-tbl: t.txt: warning: reads as UTF-8: --sjis may be wrong\n"},
        FormCase{"Utf8MarkWithShiftJis",
                 "\xEF\xBB\xBF"
                 "41=a\n",
                 {"--sjis"},
                 1,
                 "",
                 "keldor-tbl: t.txt: a UTF-8 file: leave out --sjis\n" + NotWritten},
        FormCase{"CarriageReturnsOnly",
                 "41=a\r42=b\r",
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt: line ends are CR only: save the file with LF or CR LF\n" + NotWritten},
        FormCase{"CarriageReturnLeftInALine",
                 "41=a\r\r\n",
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt:1: a carriage return inside the line: write \\r for one in a text\n" +
                     NotWritten},
        FormCase{"BadHexEscape",
                 "13=\\xZZ\n",
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt:1: \\x in the text of a code must be followed by two hexadecimal digits: "
                 "\\xZZ\n" +
                     NotWritten},
        FormCase{"BinaryTableGiven",
                 Bytes("A\0\x82\xA0", 4) + Bytes(508, '\0'),
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt: holds zero bytes: a binary table? `keldor-tbl dump` reads those\n" +
                     NotWritten},
        FormCase{
            "LongLineQuotedShort",
            "41" + Bytes(100000, '4') + "=\x1B[31m\n",
            {},
            1,
            "",
            "keldor-tbl: t.txt:1: code 414444444444444444444444... is more than one byte: the table holds "
            "single-byte codes only\n" +
                NotWritten}),
    CaseName());

TEST_F(ToolTest, TblUnknownArgumentsQuotedShort)
{
    const Result r = runTbl({"build", "-\x1B[2J" + Bytes(50, 'x'), "t.txt"});
    EXPECT_EQ(r.err,
              message("keldor-tbl: unknown option '-\\x1B[2Jxxxxxxxxxxxxxxxx...'\n" + usageOf({"build"})));
    EXPECT_EQ(r.status, 2);
}

TEST_F(ToolTest, TblBuildInvalidShiftJis)
{
    writeFile("t.txt", "41=\x82\n42=\x81\x40\n");
    const Result r = runTbl({"build", "--sjis", "-o", "out.tbl", "t.txt"});
    EXPECT_EQ(r.err, message("keldor-tbl: t.txt:1: not valid Shift-JIS (code page 932)\n"
                             "keldor-tbl: out.tbl not written: t.txt has errors\n"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(listDir(), std::vector<std::string>{"t.txt"});
}

TEST_F(ToolTest, TblInputsThatCannotBeRead)
{
    makeDir("dir");
    for (const std::vector<std::string> &args : {std::vector<std::string>{"build", "missing.txt"},
                                                 {"dump", "missing.tbl"},
                                                 {"dump", "--grid", "missing.tbl"}}) {
        const Result r = runTbl(args);
        EXPECT_EQ(r.err, message("keldor-tbl: " + args.back() + ": No such file or directory\n"));
        EXPECT_EQ(r.status, 1);
    }
    for (const char *command : {"build", "dump"}) {
        const Result r = runTbl({command, "dir"});
        EXPECT_EQ(r.err.substr(0, 17), "keldor-tbl: dir: ") << command;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.status, 1);
    }
    EXPECT_EQ(listDir(), std::vector<std::string>{"dir"});
}

// The new table is written beside the old and renamed over it: whatever
// fails, the old one stays and nothing else is left behind.
struct ReplaceCase {
    const char *name;
    const char *output; // -o
    RunOptions options;
    bool posixOnly;
    const char *err; // after "keldor-tbl: "
};

void PrintTo(const ReplaceCase &c, std::ostream *os)
{
    *os << c.name;
}

class TblAtomicWrite : public ToolTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(TblAtomicWrite, FailureLosesNothing)
{
    const ReplaceCase &c = GetParam();
    if (c.posixOnly && targetIsWindows())
        GTEST_SKIP() << "needs POSIX limits and users";
    if (c.options.unprivileged && !nobodyReaches())
        GTEST_SKIP() << "nobody cannot reach " << root << ": its temporary folder is private";
    writeFile("t.txt", "41=a\n");
    makeDir("out");
    writeFile("out/keldor.tbl", "old");
    makeDir("out/dir.tbl");
    if (c.options.unprivileged) {
        // The table is the user's, and writable: only the folder is not.
        if (geteuid() == 0) {
            ASSERT_EQ(chown((work + "/out/keldor.tbl").c_str(), 65534, 65534), 0);
        }
        ASSERT_EQ(chmod((work + "/out").c_str(), 0555), 0);
    }
    const Result r = runTbl({"build", "-o", c.output, "t.txt"}, c.options);
    ASSERT_EQ(chmod((work + "/out").c_str(), 0755), 0);
    EXPECT_EQ(r.err, message("keldor-tbl: " + std::string(c.err) + "\n"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(readFile("out/keldor.tbl"), "old");
    EXPECT_EQ(listDir("out"), (std::vector<std::string>{"dir.tbl", "keldor.tbl"}));
    EXPECT_EQ(listDir("out/dir.tbl"), std::vector<std::string>{});
}

RunOptions fullDisk()
{
    RunOptions o;
    o.fileSizeLimit = 100;
    return o;
}

RunOptions readOnlyFolder()
{
    RunOptions o;
    o.unprivileged = true;
    return o;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TblAtomicWrite,
    ::testing::Values(
        ReplaceCase{"FullDisk", "out/keldor.tbl", fullDisk(), true, "out/keldor.tbl: File too large"},
        ReplaceCase{"ReadOnlyFolder", "out/keldor.tbl", readOnlyFolder(), true,
                    "cannot make a new table in 'out' (it is written beside "
                    "keldor.tbl, then renamed over it): Permission denied"},
        ReplaceCase{"NoSuchFolder",
                    "out/none/keldor.tbl",
                    {},
                    true,
                    "cannot make a new table in 'out/none' (it is written "
                    "beside keldor.tbl, then renamed over it): No such file "
                    "or directory"},
        ReplaceCase{"SlashAfterAFile", "out/keldor.tbl/", {}, true, "out/keldor.tbl/: Not a directory"},
        ReplaceCase{"SlashAfterNothing", "out/none/", {}, true, "out/none/: No such file or directory"},
        ReplaceCase{"TableIsADirectory", "out/dir.tbl", {}, false, "out/dir.tbl: not a regular file"}),
    CaseName());

TEST_F(ToolTest, TblBuildReplacesAnExistingTable)
{
    writeFile("t.txt", "41=a\n");
    writeFile("keldor.tbl", "old");
    const Result r = runTbl({"build", "t.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readFile("keldor.tbl"), binaryTable({{0x41, "a"}}));
    EXPECT_EQ(listDir(), (std::vector<std::string>{"keldor.tbl", "t.txt"}));
}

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
    EXPECT_EQ(r.err, size == 512 ? Bytes()
                                 : native("keldor-tbl: k.tbl: warning: " + std::to_string(size) +
                                          " bytes; a table is 512\n"));
    EXPECT_EQ(r.status, 0);
}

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
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(readFile("back.tbl"), loaded) << "round " << round << (sjis ? " sjis" : " utf-8");
        }
    }
}

// The sample's text table builds the table that keldorax then reads.
TEST_F(ToolTest, TblBuildsATableThatKeldoraxReads)
{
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
        const auto &range = withUnfit && random() % 10 == 0 ? Unfit[random() % 4] : Ranges[random() % 10];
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
    static const Bytes Faults[] = {"8140=x\n", "4141=\n",    "41=abc\n", "42=\xE2\x99\xA5\n",
                                   "zz\n",     "43=\\x00\n", "44=a\n",   "7=a\n"};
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
        const Bytes hereTable = readFile("out.tbl");
        std::filesystem::remove(work + "/out.tbl");
        const Result peer = runPeerTbl({"build", "-o", "out.tbl", "t.txt"});
        EXPECT_EQ(here.status, peer.status) << "round " << round;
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
            const Result a = runTbl(args);
            const Result b = runPeerTbl(args);
            EXPECT_EQ(a.status, 0);
            EXPECT_EQ(b.status, 0);
            EXPECT_EQ(a.out, native(b.out)) << "round " << round << (sjis ? " sjis" : " utf-8");
        }
    }
}

} // namespace
