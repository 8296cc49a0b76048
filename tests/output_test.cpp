// Both programs' writes when standard output fails: to a full disk, or
// closed. A write that fails ends in status 1 with one line on standard
// error; a run that writes nothing there succeeds whatever standard output
// is. Either way the files a run leaves are those of an ordinary run.
#include <filesystem>
#include <map>

#include "harness.h"

namespace {

const Bytes KeldoraxFails = "keldorax: error writing standard output\n";
const Bytes TblFails = "keldor-tbl: error writing standard output\n";

struct WriteCase {
    const char *name;
    bool tbl; // keldor-tbl, else keldorax
    std::vector<std::string> args;
    bool closed; // standard output closed, else /dev/full
    int status;
    Bytes err;
    // Where Wine shows /dev/full as a console, to which build writes no table.
    bool notUnderWine = false;
};

void PrintTo(const WriteCase &c, std::ostream *os)
{
    *os << c.name;
}

class OutputFails : public ToolTest, public ::testing::WithParamInterface<WriteCase> {
  protected:
    // こうげき in code page 932's kana order from 09, and a code of no entry.
    void writeInputs() const
    {
        writeFile("rom.smc", at1(bytes({0x1B, 0x0E, 0x1A, 0x15, 0x60, 0x00})).data);
        writeFile("keldor.tbl", hexTable());
        writeFile("t.txt", "1B=\xE3\x81\x93\n0E=\xE3\x81\x86\n"); // こ, う
    }

    // Every file of the working folder, by name, with its bytes.
    std::map<std::string, Bytes> files() const
    {
        std::map<std::string, Bytes> all;
        for (const std::string &name : listDir())
            all[name] = readFile(name);
        return all;
    }

    void clear() const
    {
        for (const std::string &name : listDir())
            std::filesystem::remove_all(work + "/" + name);
    }

    Result runCase(const WriteCase &c, const RunOptions &options) const
    {
        return c.tbl ? runTbl(c.args, options) : run(c.args, options);
    }
};

TEST_P(OutputFails, StatusAndFilesAsTheyShouldBe)
{
    const WriteCase &c = GetParam();
    if ((c.closed || c.notUnderWine) && targetIsWindows())
        GTEST_SKIP() << "a closed standard output, or a device that Wine takes for a console";
    writeInputs();
    RunOptions failing;
    failing.stdoutPath = "/dev/full";
    failing.stdoutClosed = c.closed;
    const Result r = runCase(c, failing);
    EXPECT_EQ(r.err, c.tbl ? message(c.err) : native(c.err));
    EXPECT_EQ(r.status, c.status);
    const std::map<std::string, Bytes> left = files();
    clear();
    writeInputs();
    const Result ordinary = runCase(c, {});
    EXPECT_EQ(ordinary.status, 0);
    EXPECT_EQ(left, files());
}

const std::vector<std::string> Find = {"find", "--order", "kana", "rom.smc",
                                       "\xE3\x81\x93\xE3\x81\x86\xE3\x81\x92\xE3\x81\x8D"}; // こうげき;

// The same words, where the table goes to a file.
std::vector<std::string> findTo(const std::string &file)
{
    std::vector<std::string> args = Find;
    args.insert(args.begin() + 1, {"-o", file});
    return args;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, OutputFails,
    ::testing::Values(
        WriteCase{"KeldoraxUsageToAClosedOutput", false, {}, true, 1, KeldoraxFails},
        WriteCase{"KeldoraxListingToAClosedOutput", false, {"rom.smc", "-l"}, true, 1, KeldoraxFails},
        WriteCase{"BuildToAFullDisk", true, {"build", "-o", "-", "t.txt"}, false, 1, TblFails, true},
        WriteCase{"BuildToAClosedOutput", true, {"build", "-o", "-", "t.txt"}, true, 1, TblFails},
        WriteCase{"BuildToAFile", true, {"build", "t.txt"}, true, 0, ""},
        WriteCase{"BuildToAFileNamed", true, {"build", "-o", "new.tbl", "t.txt"}, true, 0, ""},
        WriteCase{"DumpToAClosedOutput", true, {"dump", "keldor.tbl"}, true, 1, TblFails},
        WriteCase{"GridToAFullDisk", true, {"dump", "--grid", "t.txt"}, false, 1, TblFails},
        WriteCase{"ScanToAClosedOutput", true, {"scan", "rom.smc"}, true, 1, TblFails},
        WriteCase{"FindToAFullDisk", true, Find, false, 1, TblFails},
        WriteCase{"FindToAFile", true, findTo("found.txt"), true, 0, ""},
        WriteCase{"FindToAFileBesideAFullDisk", true, findTo("t.txt"), false, 0, ""},
        WriteCase{"ShowOrderToAFullDisk", true, {"find", "--show-order", "gojuon"}, false, 1, TblFails},
        WriteCase{"ViewToAFullDisk", true, {"view", "-o", "-", "rom.smc"}, false, 1, TblFails},
        WriteCase{"ViewToAFile", true, {"view", "rom.smc"}, true, 0, ""},
        WriteCase{"ViewToAFileNamed", true, {"view", "-t", "t.txt", "-o", "p.html", "rom.smc"}, true, 0, ""},
        WriteCase{"HelpToAFullDisk", true, {"help"}, false, 1, TblFails},
        WriteCase{"HelpOfACommandToAClosedOutput", true, {"help", "guess"}, true, 1, TblFails},
        WriteCase{"CommandHelpToAFullDisk", true, {"font", "--help"}, false, 1, TblFails},
        WriteCase{"VersionToAFullDisk", true, {"--version"}, false, 1, TblFails}),
    CaseName());

} // namespace
