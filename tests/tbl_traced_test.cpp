// keldor-tbl under strace: signals while a build is held at a system call,
// a folder that cannot be synced, and reads that fail midway; and keldorax's
// table that fails to read.
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tbl_files_fixtures.h"

namespace {

using namespace tbl_files_fixtures;

// A system call that strace can hold a build at.
struct Hold {
    const char *call;
    long number;
};
const Hold AtWrite = {"write", SYS_write};
// The new file's sync, the last call before its rename: a signal held off
// there comes after it.
const Hold AtSync = {"fsync", SYS_fsync};

// Runs under strace, for what only the system calls can give: a fault at
// one call, or a build held at one while the test signals it.
class Traced : public ToolTest {
  protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        if (targetIsWindows())
            GTEST_SKIP() << "needs strace";
        const Result probe = runNative("strace", {"-o", "/dev/null", "true"});
        if (probe.status != 0)
            GTEST_SKIP() << "strace cannot trace here: " << probe.err;
    }

    // strace with these arguments in front of the program. With -D the
    // program itself is the child that the test starts and reaps.
    static RunOptions traced(std::initializer_list<std::string> args)
    {
        RunOptions o;
        o.wrapper = {"strace", "-D", "-o", "/dev/null"};
        o.wrapper.insert(o.wrapper.end(), args);
        o.env = {"ASAN_OPTIONS=detect_leaks=0"}; // LeakSanitizer cannot work under ptrace
        return o;
    }

    RunOptions failingSecondRead(const std::string &name) const
    {
        return traced({"-P", work + "/" + name, "-e", "trace=read", "-e", "inject=read:error=EIO:when=2"});
    }

    // A build of t.txt that strace holds for two seconds as it enters its
    // first call of hold, started and seen held there; -1 on failure.
    pid_t startHeldAt(const Hold &hold, RunOptions o) const
    {
        const std::string call = hold.call;
        const RunOptions held =
            traced({"-e", "trace=" + call, "-e", "inject=" + call + ":delay_enter=2000000:when=1"});
        o.wrapper = held.wrapper;
        o.env = held.env;
        const pid_t pid = startTbl({"build", "t.txt"}, o);
        const std::string syscall = "/proc/" + std::to_string(pid) + "/syscall";
        for (int tries = 0; pid > 0 && tries < 10000; ++tries) { // ten seconds, for a slow machine
            std::ifstream f(syscall);
            long number = -1;
            if (f >> number && number == hold.number)
                return pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "the build was not seen held at " << call;
        return -1;
    }
};

// A signal while the new table exists removes it, whether it comes during
// the write or just before the rename, and the old table stays.
TEST_F(Traced, SignalLeavesNothingBehind)
{
    const std::pair<int, Hold> cases[] = {
        {SIGINT, AtWrite}, {SIGINT, AtSync}, {SIGTERM, AtSync}, {SIGHUP, AtSync}};
    writeFile("t.txt", "41=a\n");
    for (const auto &[sig, hold] : cases) {
        writeFile("keldor.tbl", "old");
        const pid_t pid = startHeldAt(hold, {});
        ASSERT_GT(pid, 0);
        EXPECT_EQ(leftovers(work).size(), 1u) << "the new table while held";
        ASSERT_EQ(kill(pid, sig), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig)
            << "signal " << sig << " at " << hold.call;
        EXPECT_EQ(leftovers(work), std::vector<std::string>{}) << "signal " << sig << " at " << hold.call;
        EXPECT_EQ(readFile("keldor.tbl"), "old") << "signal " << sig << " at " << hold.call;
    }
}

// Under nohup a hangup is ignored, and the build goes on to the end.
TEST_F(Traced, AnIgnoredSignalStaysIgnored)
{
    writeFile("t.txt", "41=a\n");
    writeFile("keldor.tbl", "old");
    RunOptions nohup;
    nohup.ignoredSignals = {SIGHUP};
    const pid_t pid = startHeldAt(AtWrite, nohup);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGHUP), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readFile("keldor.tbl"), Table41a);
    EXPECT_EQ(leftovers(work), std::vector<std::string>{});
}

// The folder's sync comes after the rename: the table is new either way, and
// only a real fault, not a file system that cannot sync a folder, fails the run.
TEST_F(Traced, FolderThatCannotBeSynced)
{
    const std::pair<const char *, int> cases[] = {{"EIO", 1}, {"EINVAL", 0}};
    writeFile("t.txt", "41=a\n");
    for (const auto &[error, status] : cases) {
        writeFile("keldor.tbl", "old");
        const Result r = runTbl(
            {"build", "t.txt"},
            traced({"-e", "trace=fsync", "-e", std::string("inject=fsync:error=") + error + ":when=2"}));
        EXPECT_EQ(r.err, status == 0 ? ""
                                     : "keldor-tbl: keldor.tbl: written, but its folder could not be synced: "
                                       "Input/output error\n")
            << error;
        EXPECT_EQ(r.status, status) << error;
        EXPECT_EQ(readFile("keldor.tbl"), Table41a) << error;
        EXPECT_EQ(leftovers(work), std::vector<std::string>{}) << error;
    }
}

// A read that fails midway, as a bad disk gives it: strace injects EIO into
// the second read of the file, which comes through a pipe in two parts.
using ReadErrors = Traced;

TEST_F(ReadErrors, KeldoraxTableIsAnError)
{
    writeFile("rom.smc", at1(bytes({0x41})).data);
    const pid_t writer = feedFifo("keldor.tbl", hexTable(), 100);
    const Result r = run({"rom.smc"}, failingSecondRead("keldor.tbl"));
    endFeed(writer);
    EXPECT_EQ(r.out, Banner + "table data [KELDOR.TBL] cannot be read.\n");
    EXPECT_EQ(r.status, 1);
}

// An image whose read fails: find and scan name the system's reason.
TEST_F(ReadErrors, ImageReadNamesTheReason)
{
    writeFile("rom.smc", at1(bytes({0x1B, 0x0E, 0x1A, 0x15})).data);
    const RunOptions failing =
        traced({"-P", work + "/rom.smc", "-e", "trace=read", "-e", "inject=read:error=EIO:when=1"});
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"find", "rom.smc", "\xE3\x81\x93\xE3\x81\x86\xE3\x81\x8D"},
          std::vector<std::string>{"scan", "rom.smc"}}) {
        const Result r = runTbl(args, failing);
        EXPECT_EQ(r.err, "keldor-tbl: rom.smc: Input/output error\n") << args[0];
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.status, 1);
    }
}

TEST_F(ReadErrors, DumpAndBuildStopWithTheReason)
{
    const pid_t tableWriter = feedFifo("k.tbl", Table41a, 100);
    const Result dumped = runTbl({"dump", "k.tbl"}, failingSecondRead("k.tbl"));
    endFeed(tableWriter);
    EXPECT_EQ(dumped.err, "keldor-tbl: k.tbl: Input/output error\n");
    EXPECT_EQ(dumped.out, "");
    EXPECT_EQ(dumped.status, 1);

    Bytes text;
    for (int code = 0x40; code < 0x80; ++code)
        text += "# line\n";
    const pid_t textWriter = feedFifo("t.txt", text + "41=a\n", 100);
    const Result built = runTbl({"build", "t.txt"}, failingSecondRead("t.txt"));
    endFeed(textWriter);
    EXPECT_EQ(built.err, "keldor-tbl: t.txt: Input/output error\n");
    EXPECT_EQ(built.status, 1);
    EXPECT_EQ(listDir(), (std::vector<std::string>{"k.tbl", "t.txt"})); // no keldor.tbl
}

// A -t table whose read fails midway, or scan's keldor.tbl: no scan and no
// table is written.
TEST_F(ReadErrors, TableGivenWithTStopsTheRun)
{
    writeFile("rom.smc", at1(bytes({0x41})).data);
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"scan", "-t", "scan.tbl", "rom.smc"}, "scan.tbl"}, // a FIFO of its own
        {{"find", "-t", "find.tbl", "rom.smc", "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86"}, "find.tbl"}, // あいう
        {{"guess", "-t", "guess.tbl", "rom.smc"}, "guess.tbl"},
        {{"scan", "rom.smc"}, "keldor.tbl"},
    };
    for (const auto &[args, table] : cases) {
        const pid_t writer = feedFifo(table, Table41a, 100);
        const Result r = runTbl(args, failingSecondRead(table));
        endFeed(writer);
        EXPECT_EQ(r.err, "keldor-tbl: " + table + ": Input/output error\n") << table;
        EXPECT_EQ(r.out, "") << table;
        EXPECT_EQ(r.status, 1) << table;
    }
}

} // namespace
