// keldor-tbl's files on Windows: the system's reasons, read-only tables,
// names of folders, a failed flush and drive-relative targets.
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "tbl_files_fixtures.h"

namespace {

using namespace tbl_files_fixtures;

class WindowsFiles : public TblFiles {
  protected:
    void SetUp() override
    {
        TblFiles::SetUp();
        if (!targetIsWindows())
            GTEST_SKIP() << "Windows paths";
    }
};

// A name the system refuses, or a folder that is not there: the system's
// reason, whole.
TEST_F(WindowsFiles, SaysTheSystemsReason)
{
    const std::pair<std::string, Bytes> cases[] = {
        {"a<b.tbl", "a<b.tbl: Invalid name"},
        {"a|b.tbl", "a|b.tbl: Invalid name"},
        {"none/keldor.tbl", "cannot make a new table in '" + windowsPath("none") +
                                "' (it is written beside keldor.tbl, then renamed over it): Path not found"},
    };
    for (const auto &[target, err] : cases) {
        const Result r = runTbl({"build", "-o", target, "t.txt"});
        EXPECT_EQ(r.err, message("keldor-tbl: " + err + "\n"));
        EXPECT_EQ(r.status, 1);
    }
    EXPECT_EQ(listDir(), std::vector<std::string>{"t.txt"});
}

// A read-only table (Wine's attribute for a file that no one may write)
// stays, attribute and all; a name that ends in a slash names a folder,
// and where there is no folder of that name, the system says why.
TEST_F(WindowsFiles, ReadOnlyTableAndNamesOfFolders)
{
    writeFile("keldor.tbl", "old");
    writeFile("f", "file");
    const std::string table = work + "/keldor.tbl";
    ASSERT_EQ(chmod(table.c_str(), 0444), 0);
    const std::pair<std::string, Bytes> cases[] = {
        {"keldor.tbl", "keldor.tbl: read-only: not replaced (make it writable, or remove it first)"},
        {"f/", "f/: Directory name invalid"},
        {"none/", "none/: File not found"},
    };
    for (const auto &[target, err] : cases) {
        const Result r = runTbl({"build", "-o", target, "t.txt"});
        EXPECT_EQ(r.err, message("keldor-tbl: " + err + "\n"));
        EXPECT_EQ(r.status, 1);
    }
    EXPECT_EQ(readFile("keldor.tbl"), "old");
    EXPECT_EQ(statOf(table).st_mode & 07777, 0444u);
    EXPECT_EQ(readFile("f"), "file");
    EXPECT_EQ(listDir(), (std::vector<std::string>{"f", "keldor.tbl", "t.txt"}));
}

// A new table that fails to reach the disk leaves the old one: strace fails
// the sync that FlushFileBuffers is under Wine. (Wine reports a write past
// a file size limit as whole, so a failing WriteFile cannot be made here.)
TEST_F(WindowsFiles, FailedFlushKeepsTheOldTable)
{
    const Result probe = runNative("strace", {"-o", "/dev/null", "true"});
    if (probe.status != 0)
        GTEST_SKIP() << "strace cannot trace here: " << probe.err;
    writeFile("keldor.tbl", "old");
    RunOptions failingSync;
    failingSync.wrapper = {"strace", "-f",          "-o", "/dev/null",
                           "-e",     "trace=fsync", "-e", "inject=fsync:error=ENOSPC"};
    const Result r = runTbl({"build", "t.txt"}, failingSync);
    EXPECT_EQ(r.err, message("keldor-tbl: keldor.tbl: Disk full\n"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(readFile("keldor.tbl"), "old");
    EXPECT_EQ(listDir(), (std::vector<std::string>{"keldor.tbl", "t.txt"}));
}

// Y:x.tbl is x.tbl in drive Y's own current folder, its root here: the new
// table is made there, not in this folder, from which a move to another
// drive fails. Y: is a folder of another file system, as another drive is.
TEST_F(WindowsFiles, DriveRelativeTarget)
{
    if (winePrefixPath().empty())
        GTEST_SKIP() << "no --wine-prefix= given";
    std::string drive = "/dev/shm/keldorax-test-XXXXXX";
    if (mkdtemp(drive.data()) == nullptr)
        GTEST_SKIP() << "no /dev/shm to be another drive";
    struct stat there = {};
    ASSERT_EQ(stat(drive.c_str(), &there), 0);
    if (there.st_dev == statOf(work).st_dev) {
        std::filesystem::remove_all(drive);
        GTEST_SKIP() << "/dev/shm is on the file system of " << work;
    }
    const std::string letter = winePrefixPath() + "/dosdevices/y:";
    std::filesystem::remove(letter);
    ASSERT_EQ(symlink(drive.c_str(), letter.c_str()), 0);
    const Result r = runTbl({"build", "-o", "Y:x.tbl", "t.txt"});
    std::filesystem::remove(letter);
    std::ifstream f(drive + "/x.tbl", std::ios::binary);
    const Bytes table((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(drive);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(table, Table41a);
    EXPECT_EQ(listDir(), std::vector<std::string>{"t.txt"});
}

} // namespace
