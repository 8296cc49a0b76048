// The command line: banner, usage, the open failures and their exit statuses.
#include <gtest/gtest-spi.h>

#include "harness.h"

namespace {

// A false image or table leaves that file out, which sets up its open failure.
struct CliCase {
    const char *name;
    std::vector<std::string> args;
    bool image;     // write rom.smc
    bool table;     // write keldor.tbl
    Bytes expected; // after the banner
    int status;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name for a
// parameter, where it would otherwise dump the struct's bytes.
void PrintTo(const CliCase &c, std::ostream *os)
{
    *os << c.name;
}

// The TEST_F cases below share this fixture with the TEST_P one. They have no parameter, so they
// must not call GetParam.
class CommandLine : public ToolTest, public ::testing::WithParamInterface<CliCase> {};

TEST_P(CommandLine, WritesBannerThenItsLine)
{
    const CliCase &c = GetParam();
    if (c.image)
        writeFile("rom.smc", Image().data);
    if (c.table)
        writeFile("keldor.tbl", hexTable());
    const Result r = run(c.args);
    EXPECT_EQ(r.out, native(Banner + c.expected));
    EXPECT_EQ(r.status, c.status);
    // The not-found messages belong on standard output, so standard error stays empty even where
    // the status is 1.
    EXPECT_EQ(r.err, "");
}

// With both files missing, the image is the one reported. EmptyPath expects two spaces, since
// nothing stands between them, and PercentInPath expects the name printed as it is, not read as a
// printf format.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        CliCase{"NoArgument", {}, true, true, UsageLine, 0},
        CliCase{"MissingImageAndTable", {"nope.smc"}, false, false, "file nope.smc not found.\n", 1},
        CliCase{"MissingImageWithTable", {"nope.smc", "-l"}, false, true, "file nope.smc not found.\n", 1},
        CliCase{"PathWithSpaces", {"my rom.smc"}, false, true, "file my rom.smc not found.\n", 1},
        CliCase{"EmptyPath", {""}, false, true, "file  not found.\n", 1},
        CliCase{"PercentInPath", {"%s%n.smc"}, false, true, "file %s%n.smc not found.\n", 1},
        CliCase{"MissingTable", {"rom.smc"}, true, false, TableMissing, 1},
        CliCase{"MissingTableInListing", {"rom.smc", "x"}, true, false, TableMissing, 1}),
    CaseName());

// On some systems fopen opens a directory for reading and only the read fails. The result must be
// the same as for a file that is not there.
TEST_F(CommandLine, DirectoryAsImageFailsToOpen)
{
    makeDir("rom.smc");
    writeFile("keldor.tbl", hexTable());
    const Result r = run({"rom.smc"});
    EXPECT_EQ(r.out, native(Banner + "file rom.smc not found.\n"));
    EXPECT_EQ(r.status, 1);
}

TEST_F(CommandLine, DirectoryAsTableFailsToOpen)
{
    writeFile("rom.smc", Image().data);
    makeDir("keldor.tbl");
    const Result r = run({"rom.smc"});
    EXPECT_EQ(r.out, native(Banner + TableMissing));
    EXPECT_EQ(r.status, 1);
}

TEST_F(CommandLine, TableIsLookedForInTheWorkingDirectoryOnly)
{
    writeFile("rom.smc", Image().data);
    makeDir("sub");
    writeFile("sub/keldor.tbl", hexTable());
    const Result r = run({"rom.smc"});
    EXPECT_EQ(r.out, native(Banner + TableMissing));
    EXPECT_EQ(r.status, 1);
}

TEST_F(CommandLine, UpperCaseTableNameIsNotTried)
{
    // There the upper-case file would open as keldor.tbl, and the missing-table message would not
    // come.
    if (targetIsWindows())
        GTEST_SKIP() << "Windows file names ignore case";
    writeFile("rom.smc", Image().data);
    writeFile("KELDOR.TBL", hexTable());
    const Result r = run({"rom.smc"});
    EXPECT_EQ(r.out, native(Banner + TableMissing));
    EXPECT_EQ(r.status, 1);
}

TEST_F(CommandLine, ImageInAnotherDirectoryByRelativePath)
{
    makeDir("roms");
    writeFile("roms/game one.smc", Image().put(Range1First, "\x41").data);
    // The table lies in the working directory, not beside the image, and must still be found.
    writeFile("keldor.tbl", hexTable());
    const Result r = run({"roms/game one.smc"});
    EXPECT_EQ(r.out, native(fullOutput("41", "", "")));
    EXPECT_EQ(r.status, 0);
}

// One argument gives the plain text; any second one, even empty, the listing;
// a third changes nothing more.
TEST_F(CommandLine, FurtherArgumentsOnlySwitchToTheListing)
{
    writeFile("rom.smc", Image().put(Range1First, bytes({0x41, 0x01})).data);
    writeFile("keldor.tbl", hexTable());
    // Byte 0x01 ends the line in the plain text, while the listing gives each byte a line with its
    // address, 0x80400 and then 0x80401.
    const Bytes plain = native(fullOutput("41\n", "", ""));
    const Bytes listing = native(fullOutput("00080400 : 41 41\n00080401 : NewLine 01\n", "", ""));
    EXPECT_EQ(run({"rom.smc"}).out, plain);
    EXPECT_EQ(run({"rom.smc", ""}).out, listing);
    EXPECT_EQ(run({"rom.smc", "-l"}).out, listing);
    EXPECT_EQ(run({"rom.smc", "a", "b", "c"}).out, listing);
}

struct FullCase {
    const char *name;
    std::vector<std::string> args;
    bool files;
    bool busy = false; // output far past what one buffer holds
};

void PrintTo(const FullCase &c, std::ostream *os)
{
    *os << c.name;
}

class WriteFailure : public ToolTest, public ::testing::WithParamInterface<FullCase> {};

// Output that cannot be written never ends in success, on any path.
TEST_P(WriteFailure, EndsWithStatusOne)
{
    const FullCase &c = GetParam();
    if (c.files) {
        writeFile("rom.smc", (c.busy ? busyImage() : Image().put(Range1First, "\x41")).data);
        writeFile("keldor.tbl", hexTable());
    }
    RunOptions toFullDisk;
    // Linux's /dev/full opens normally and fails each write with a no-space error.
    toFullDisk.stdoutPath = "/dev/full";
    const Result r = run(c.args, toFullDisk);
    EXPECT_EQ(r.status, 1);
    // ImageMissing ends with 1 even when its output can be written, so there only this message
    // shows that the write failure was noticed.
    EXPECT_EQ(r.err, native("keldorax: error writing standard output\n"));
}

// Short output may stay in a buffer until the final flush, so its error shows only then;
// ManyBuffersOfListing makes writes fail while the listing is still being produced.
INSTANTIATE_TEST_SUITE_P(Paths, WriteFailure,
                         ::testing::Values(FullCase{"Usage", {}, false},
                                           FullCase{"ImageMissing", {"nope.smc"}, false},
                                           FullCase{"Plain", {"rom.smc"}, true},
                                           FullCase{"Listing", {"rom.smc", "-l"}, true},
                                           FullCase{"ManyBuffersOfListing", {"rom.smc", "-l"}, true, true}),
                         CaseName());

} // namespace

namespace {

// A program that writes without end fails its test once it reaches the cap,
// instead of filling the disk.
TEST_F(ToolTest, HarnessEndsARunawayProgram)
{
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        runNative("yes", {});
    }
    // The reporter's scope has ended here, so these checks report to the real test result again
    // and are not captured themselves.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_STREQ(failures.GetTestPartResult(0).message(), "Failed\nthe tool did not exit normally");
    EXPECT_EQ(readFile("../stdout").size(), OutputCap);
}

} // namespace
