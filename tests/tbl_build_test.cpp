// keldor-tbl build: the tables it writes, its errors, and the atomic write.
#include "tbl_fixtures.h"

namespace {

using namespace tbl_fixtures;

// Runs the table builder as a program and compares its messages, status, output file and the
// listing of the folder with what is expected. The case structs feed two parameterized tests: one
// list holds builds that succeed, the other holds replacements that must fail. The plain tests
// between them give it texts with errors, which must leave an existing table alone. Each test
// lists the folder at its end, since a forgotten temporary file would show only there.
struct BuildCase {
    const char *name;
    Bytes text;
    std::vector<std::string> flags;
    Bytes table; // what keldor.tbl holds afterwards
    Bytes err;   // the warnings
};

// GoogleTest finds this overload by the argument's type and prints the name for a failed case,
// where it would otherwise dump the struct's raw bytes.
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

TEST_F(ToolTest, TblBuildInvalidShiftJis)
{
    writeFile("t.txt", "41=\x82\n42=\x81\x40\n");
    const Result r = runTbl({"build", "--sjis", "-o", "out.tbl", "t.txt"});
    EXPECT_EQ(r.err, message("keldor-tbl: t.txt:1: not valid Shift-JIS (code page 932)\n"
                             "keldor-tbl: out.tbl not written: t.txt has errors\n"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(listDir(), std::vector<std::string>{"t.txt"});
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
            // Run by root, the test made the table as root, so it is handed to uid 65534, the user
            // of the unprivileged run; otherwise the caller owns it already.
            ASSERT_EQ(chown((work + "/out/keldor.tbl").c_str(), 65534, 65534), 0);
        }
        ASSERT_EQ(chmod((work + "/out").c_str(), 0555), 0);
    }
    const Result r = runTbl({"build", "-o", c.output, "t.txt"}, c.options);
    // Restored straight after the run: a user other than root could not delete the files in a
    // folder of mode 0555.
    ASSERT_EQ(chmod((work + "/out").c_str(), 0755), 0);
    EXPECT_EQ(r.err, message("keldor-tbl: " + std::string(c.err) + "\n"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(readFile("out/keldor.tbl"), "old");
    EXPECT_EQ(listDir("out"), (std::vector<std::string>{"dir.tbl", "keldor.tbl"}));
    EXPECT_EQ(listDir("out/dir.tbl"), std::vector<std::string>{});
}

// Stands in for a full disk by a size limit: 100 is less than a table's 512 bytes, so the new file
// can be made but not filled, and the write fails with "File too large".
RunOptions fullDisk()
{
    RunOptions o;
    o.fileSizeLimit = 100;
    return o;
}

// The flag does two jobs: it makes the run unprivileged, and the test reads it to close the folder
// first.
RunOptions readOnlyFolder()
{
    RunOptions o;
    o.unprivileged = true;
    return o;
}

// The two cases with a trailing slash differ in what stands before it: a file gives "Not a
// directory", a missing name gives "No such file or directory". TableIsADirectory is the one case
// that also runs for a Windows target.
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

} // namespace
