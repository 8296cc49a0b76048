// keldor-tbl: its command line: usage, help and version, and inputs that
// cannot be read.
#include "tbl_fixtures.h"

namespace {

using namespace tbl_fixtures;

// Kept with plain line ends, so each comparison first passes it through native() or message(). The
// lines of single commands are repeated in usageOf and in the cases of TblHelpOfACommand, so a
// changed option has to be changed in each place that holds that command.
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
    // Each text stands alone: its first line starts with "usage: ", and a second line, which only
    // find has, is indented by seven spaces to stand under it as in TblUsage.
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
    // Only the first argument picks the text, by an exact match, so {"build", "-x", "t.txt"} gives
    // the lines of build. The test for empty comes before args[0], as the case without arguments
    // would otherwise read past the end of the vector.
    for (const auto &[command, usage] : commands)
        if (!args.empty() && args[0] == command)
            return usage + "`keldor-tbl help " + command + "` shows its options and what they do\n";
    // Reached with no arguments, with an unknown command such as "make", and with "help" or
    // "--help", which have no entry in the table. Here no line about `keldor-tbl help` is added.
    return TblUsage;
}

// One command line that must be turned down, and the reason it must give.
struct UsageCase {
    const char *name;
    std::vector<std::string> args;
    // The reason alone: the test puts "keldor-tbl: " before it and the line end and usage after
    // it.
    Bytes why;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// UsageCase. Without it a failed case would be shown as the raw bytes of the struct.
void PrintTo(const UsageCase &c, std::ostream *os)
{
    *os << c.name;
}

// ToolTest is already a googletest fixture, so only WithParamInterface is added; TestWithParam
// would bring in testing::Test a second time as a base.
class TblUsageError : public ToolTest, public ::testing::WithParamInterface<UsageCase> {};

// Status 2 is for a command line that is wrong in itself; a file that cannot be read gives 1. The
// test makes none of the files its cases name, so a run that tried to open one before judging the
// command line would give another message and fail here.
TEST_P(TblUsageError, PrintsWhyAndUsageWithStatusTwo)
{
    const Result r = runTbl(GetParam().args);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, message("keldor-tbl: " + GetParam().why + "\n" + usageOf(GetParam().args)));
    EXPECT_EQ(r.status, 2);
    // The folder starts empty and must stay so: cases such as OutputTwice name an output, and no
    // part of it may be left.
    EXPECT_EQ(listDir(), std::vector<std::string>{});
}

// The order of the arguments matters in some cases. HelpAfterABadOption has -x before --help and
// expects the error, while TblHelpOfACommand has --help before -x and expects the help: whichever
// comes first decides. The names become part of the test names, so googletest needs them to be
// unique and without spaces or hyphens.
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
        UsageCase{"EmptyTableToDump", {"dump", "--grid", ""}, "empty file name for TABLE"},
        UsageCase{"EmptyImageName", {"scan", ""}, "empty file name for IMAGE"},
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
        // Thirteen digits are past any image, and past what an offset holds in hexadecimal.
        UsageCase{"FontOffsetTooLong",
                  {"font", "--at", "0x1000000000000", "rom.smc"},
                  "offset '0x1000000000000' is no number: decimal, or hexadecimal after 0x"},
        UsageCase{"FontOffsetOfAMinus",
                  {"font", "--at", "-1", "rom.smc"},
                  "offset '-1' is no number: decimal, or hexadecimal after 0x"},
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
    // Only the start is compared, as the help may go on after the usage. The length is taken after
    // native(), which may change the number of bytes in a line end.
    EXPECT_EQ(help.out.substr(0, native(TblUsage).size()), native(TblUsage));
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(runTbl({"-h"}).out, help.out);
    EXPECT_EQ(runTbl({"help"}).out, help.out);
    const Result version = runTbl({"--version"});
    EXPECT_EQ(version.status, 0);
    // The preprocessor's macro is joined to the literals beside it, so KELDORAX_VERSION has to be
    // a string literal itself.
    EXPECT_EQ(version.out, native("keldor-tbl " KELDORAX_VERSION "\n"));
}

// A command's help: its lines of the usage, then a line for each of its
// options, however it is asked for; the rest of the command line is not
// looked at, and nothing is read or written.
TEST_F(ToolTest, TblHelpOfACommand)
{
    // The options are written as the help's own lines show them, with the name of their value: "-o
    // TABLE" for build, but "-o TEXT" for find.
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
    // Holds the help of the commands already run, to show that no two commands print the same one.
    std::vector<Bytes> seen;
    for (const auto &c : cases) {
        const Result help = runTbl({"help", c.command});
        EXPECT_EQ(help.status, 0) << c.command;
        EXPECT_EQ(help.err, "") << c.command;
        EXPECT_EQ(help.out.substr(0, native(c.usage).size()), native(c.usage)) << c.command;
        for (const Bytes &option : c.options) {
            // The line end and two spaces tie the match to the start of an option's line, so that
            // the same words in the usage or in a description do not count.
            const std::size_t at = help.out.find("\n  " + option);
            // The 3 is the length of "\n  ", so this takes the one character after the option.
            // When nothing was found the sum would wrap round: for --sjis, npos + 3 + 6 is 8, a
            // character of the usage. The empty string makes the check below fail instead.
            const Bytes after = at == Bytes::npos ? "" : help.out.substr(at + 3 + option.size(), 1);
            // A space or a line end must follow, or a longer option that starts with the same
            // letters would pass for this one.
            EXPECT_TRUE(after == " " || after == native("\n").substr(0, 1)) << c.command << " " << option;
        }
        EXPECT_NE(help.out.find("\n  -h, --help "), Bytes::npos) << c.command;
        // The last command line names an image that does not exist and ends in an unknown option;
        // neither may matter once --help is met.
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
    // Status 1 and the system's reason show that --help was taken as a table to open, not as an
    // option.
    EXPECT_EQ(operand.err, message("keldor-tbl: --help: No such file or directory\n"));
    EXPECT_EQ(operand.status, 1);
    EXPECT_EQ(listDir(), std::vector<std::string>{});
}

TEST_F(ToolTest, TblUnknownArgumentsQuotedShort)
{
    // An escape sequence that clears a terminal, then 50 letters: 55 bytes in all. The message
    // must show the escape byte as \x1B and cut the rest.
    const Result r = runTbl({"build", "-\x1B[2J" + Bytes(50, 'x'), "t.txt"});
    // The cut counts characters as written: "-" is 1, "\x1B" 4, "[2J" 3 and the letters 16, which
    // makes 24 before the dots. usageOf needs only the command, as it looks at no other argument.
    EXPECT_EQ(r.err,
              message("keldor-tbl: unknown option '-\\x1B[2Jxxxxxxxxxxxxxxxx...'\n" + usageOf({"build"})));
    EXPECT_EQ(r.status, 2);
}

TEST_F(ToolTest, TblInputsThatCannotBeRead)
{
    makeDir("dir");
    // The file name has to be the last argument of each command line, since the expected message
    // is made from args.back().
    for (const std::vector<std::string> &args : {std::vector<std::string>{"build", "missing.txt"},
                                                 {"dump", "missing.tbl"},
                                                 {"dump", "--grid", "missing.tbl"}}) {
        const Result r = runTbl(args);
        EXPECT_EQ(r.err, message("keldor-tbl: " + args.back() + ": No such file or directory\n"));
        EXPECT_EQ(r.status, 1);
    }
    for (const char *command : {"build", "dump"}) {
        const Result r = runTbl({command, "dir"});
        // The 17 characters are "keldor-tbl: dir: " with its last space. The reason after them is
        // left open, as systems word the reading of a folder differently.
        EXPECT_EQ(r.err.substr(0, 17), "keldor-tbl: dir: ") << command;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.status, 1);
    }
    // Only the folder made above is there: the failed builds, given no -o, left no keldor.tbl.
    EXPECT_EQ(listDir(), std::vector<std::string>{"dir"});
}

} // namespace
