// keldor-tbl's files: which targets build writes, what a replaced table keeps,
// symlinks, signals, standard input and output, read errors, file names of
// any characters; and keldorax's table that fails to read.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "harness.h"

namespace {

const Bytes Table41a = binaryTable({{0x41, "a"}});

struct stat statOf(const std::string &path)
{
    struct stat st = {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

// The names in a folder that a build left behind it: none, when all went well.
std::vector<std::string> leftovers(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(".keldor-tbl", 0) == 0)
            names.push_back(entry.path().filename().string());
    return names;
}

class TblFiles : public ToolTest {
  protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        writeFile("t.txt", "41=a\n");
    }
};

// A folder, and on Windows the device NUL, on every platform.
TEST_F(TblFiles, RefusesAFolderOrADevice)
{
    makeDir("dir");
    std::vector<std::string> targets = {"dir"};
    if (targetIsWindows())
        targets.emplace_back("NUL");
    for (const std::string &target : targets) {
        const Result r = runTbl({"build", "-o", target, "t.txt"});
        EXPECT_EQ(r.err, message("keldor-tbl: " + target + ": not a regular file\n"));
        EXPECT_EQ(r.status, 1);
    }
    EXPECT_EQ(listDir(), (std::vector<std::string>{"dir", "t.txt"}));
    EXPECT_EQ(listDir("dir"), std::vector<std::string>{});
}

// Where the target is no regular file, nothing is written, and the target
// stays what it was.
TEST_F(TblFiles, RefusesTargetsThatAreNoFile)
{
    if (targetIsWindows())
        GTEST_SKIP() << "needs FIFOs and sockets";
    makeDir("dir");
    ASSERT_EQ(mkfifo((work + "/fifo").c_str(), 0644), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = work + "/sock";
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::copy(sockPath.begin(), sockPath.end(), addr.sun_path);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    close(sock);
    std::vector<std::pair<std::string, mode_t>> targets = {
        {"dir", S_IFDIR}, {"fifo", S_IFIFO}, {"sock", S_IFSOCK}};
    if (geteuid() == 0) {
        ASSERT_EQ(mknod((work + "/nul").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        targets.emplace_back("nul", S_IFCHR);
        targets.emplace_back("/dev/null", S_IFCHR);
    }
    for (const auto &[target, type] : targets) {
        const Result r = runTbl({"build", "-o", target, "t.txt"});
        EXPECT_EQ(r.err, "keldor-tbl: " + target + ": not a regular file\n");
        EXPECT_EQ(r.status, 1) << target;
        const std::string path = target[0] == '/' ? target : work + "/" + target;
        EXPECT_EQ(statOf(path).st_mode & S_IFMT, type) << target;
    }
    EXPECT_EQ(leftovers(work), std::vector<std::string>{});
    EXPECT_EQ(leftovers("/dev"), std::vector<std::string>{});
}

TEST_F(TblFiles, RefusesToWriteOverItsText)
{
    const Result r = runTbl({"build", "-o", "t.txt", "t.txt"});
    EXPECT_EQ(r.err, message("keldor-tbl: t.txt: is TEXT too: the table would overwrite its text table\n"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(readFile("t.txt"), "41=a\n");
    if (targetIsWindows())
        return;
    ASSERT_EQ(symlink("t.txt", (work + "/link.tbl").c_str()), 0);
    EXPECT_EQ(runTbl({"build", "-o", "link.tbl", "t.txt"}).status, 1);
    EXPECT_EQ(readFile("t.txt"), "41=a\n");
}

// TEXT from standard input may be the target all the same.
TEST_F(TblFiles, RefusesToWriteOverTheTextOnStandardInput)
{
    RunOptions fromText;
    fromText.stdinPath = work + "/t.txt";
    const Result r = runTbl({"build", "-o", "t.txt", "-"}, fromText);
    EXPECT_EQ(r.err, message("keldor-tbl: t.txt: is TEXT too: the table would overwrite its text table\n"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(readFile("t.txt"), "41=a\n");
}

TEST_F(TblFiles, KeepsModeAndOwner)
{
    if (targetIsWindows())
        GTEST_SKIP() << "POSIX modes and owners";
    writeFile("keldor.tbl", "old");
    const std::string table = work + "/keldor.tbl";
    ASSERT_EQ(chmod(table.c_str(), 0640), 0);
    const bool asRoot = geteuid() == 0;
    const uid_t owner = asRoot ? 65534 : geteuid();
    const gid_t group = asRoot ? 65534 : getegid();
    ASSERT_EQ(chown(table.c_str(), owner, group), 0);
    const Result r = runTbl({"build", "t.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    const struct stat st = statOf(table);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);
    EXPECT_EQ(readFile("keldor.tbl"), Table41a);
}

// Where the old owner cannot be kept, the group is kept if the caller is in
// it; where the group cannot be kept either, its permissions do not go to
// the caller's group.
TEST_F(TblFiles, GroupPermissionsOnlyForTheOldGroup)
{
    if (targetIsWindows())
        GTEST_SKIP() << "POSIX owners";
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a table to another user and group";
    if (!nobodyReaches())
        GTEST_SKIP() << "nobody cannot reach " << root << ": its temporary folder is private";
    struct Case {
        uid_t owner;
        gid_t group;
        mode_t mode; // of the new table, built by nobody from one of mode 0664
        Bytes err;
    };
    const Case cases[] = {
        {3001, 65534, 0664, ""}, // nobody is in the group
        {65534, 3000, 0604,
         "keldor-tbl: out/keldor.tbl: warning: its group 3000 could not be kept: the group permissions are "
         "cleared\n"},
    };
    makeDir("out");
    ASSERT_EQ(chmod((work + "/out").c_str(), 0777), 0);
    const std::string table = work + "/out/keldor.tbl";
    RunOptions asNobody;
    asNobody.unprivileged = true;
    for (const Case &c : cases) {
        writeFile("out/keldor.tbl", "old");
        ASSERT_EQ(chown(table.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(chmod(table.c_str(), 0664), 0);
        const Result r = runTbl({"build", "-o", "out/keldor.tbl", "t.txt"}, asNobody);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.status, 0);
        const struct stat st = statOf(table);
        EXPECT_EQ(st.st_mode & 07777, c.mode) << c.group;
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
        EXPECT_EQ(readFile("out/keldor.tbl"), Table41a);
    }
}

// A folder that its user may write but not read: the table is built there,
// the folder left unsynced, as it cannot be opened for that.
TEST_F(TblFiles, BuildsInAFolderThatCannotBeRead)
{
    if (targetIsWindows())
        GTEST_SKIP() << "POSIX modes";
    if (!nobodyReaches())
        GTEST_SKIP() << "nobody cannot reach " << root << ": its temporary folder is private";
    makeDir("out");
    writeFile("out/keldor.tbl", "old");
    const std::string out = work + "/out";
    RunOptions unprivileged;
    unprivileged.unprivileged = true;
    if (geteuid() == 0) {
        ASSERT_EQ(chown(out.c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown((out + "/keldor.tbl").c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(chmod(out.c_str(), 0300), 0);
    const Result r = runTbl({"build", "-o", "out/keldor.tbl", "t.txt"}, unprivileged);
    ASSERT_EQ(chmod(out.c_str(), 0755), 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readFile("out/keldor.tbl"), Table41a);
    EXPECT_EQ(leftovers(out), std::vector<std::string>{});
}

TEST_F(TblFiles, NewTableGetsTheUsualMode)
{
    if (targetIsWindows())
        GTEST_SKIP() << "POSIX modes";
    const mode_t mask = umask(022);
    const Result r = runTbl({"build", "t.txt"});
    umask(mask);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(statOf(work + "/keldor.tbl").st_mode & 07777, 0644u);
}

// The file that a link points to is replaced, beside itself; the link stays.
TEST_F(TblFiles, FollowsASymlink)
{
    if (targetIsWindows())
        GTEST_SKIP() << "POSIX symlinks";
    makeDir("real");
    writeFile("real/table.bin", "old");
    ASSERT_EQ(symlink("real/table.bin", (work + "/keldor.tbl").c_str()), 0);
    ASSERT_EQ(symlink("keldor.tbl", (work + "/second.tbl").c_str()), 0);
    const Result r = runTbl({"build", "-o", "second.tbl", "t.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(S_ISLNK(statOf(work + "/keldor.tbl").st_mode));
    EXPECT_TRUE(S_ISLNK(statOf(work + "/second.tbl").st_mode));
    EXPECT_EQ(readFile("real/table.bin"), Table41a);
    EXPECT_EQ(listDir("real"), std::vector<std::string>{"table.bin"});
    EXPECT_EQ(leftovers(work), std::vector<std::string>{});
}

// The links of /proc say they are 0 bytes long; they are read all the same.
TEST_F(TblFiles, FollowsALinkOfNoSize)
{
    if (targetIsWindows())
        GTEST_SKIP() << "POSIX symlinks";
    const std::string program = work + "/program";
    std::filesystem::copy_file("/bin/sleep", program);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program.c_str(), "program", "60", static_cast<char *>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
    std::error_code ignored;
    for (int tries = 0; tries < 1000 && std::filesystem::read_symlink(exe, ignored) != program; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(statOf(exe).st_size, 0);
    const Result r = runTbl({"build", "-o", exe, "t.txt"});
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readFile("program"), Table41a);
    EXPECT_EQ(leftovers(work), std::vector<std::string>{});
}

// Links that lead back to themselves: the system's reason, after as many
// hops as it would take, not a build that follows them for ever.
TEST_F(TblFiles, SymlinkLoop)
{
    if (targetIsWindows())
        GTEST_SKIP() << "POSIX symlinks";
    ASSERT_EQ(symlink("loop", (work + "/loop").c_str()), 0);
    ASSERT_EQ(symlink("b", (work + "/a").c_str()), 0);
    ASSERT_EQ(symlink("a", (work + "/b").c_str()), 0);
    RunOptions bounded;
    bounded.wrapper = {"timeout", "20"};
    for (const char *link : {"loop", "a"}) {
        const Result r = runTbl({"build", "-o", link, "t.txt"}, bounded);
        EXPECT_EQ(r.err, std::string("keldor-tbl: ") + link + ": Too many levels of symbolic links\n");
        EXPECT_EQ(r.status, 1);
    }
    EXPECT_EQ(listDir(), (std::vector<std::string>{"a", "b", "loop", "t.txt"}));
    EXPECT_TRUE(S_ISLNK(statOf(work + "/loop").st_mode));
}

// Every temporary name taken, as by other builds that hold them all: an
// interposer fails each new file of such a name. The build names the folder
// and writes nowhere else, not even to a standard input open for writing.
TEST_F(TblFiles, EveryTemporaryNameTaken)
{
    if (targetIsWindows())
        GTEST_SKIP() << "needs LD_PRELOAD";
    writeFile("keldor.tbl", "old");
    writeFile("in", "input");
    const mode_t mode = statOf(work + "/in").st_mode;
    RunOptions taken;
    taken.env = {"LD_PRELOAD=" KELDORAX_TAKEN_NAMES, "ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0"};
    taken.stdinPath = work + "/in";
    taken.stdinWritable = true;
    const Result r = runTbl({"build", "t.txt"}, taken);
    EXPECT_EQ(r.err,
              "keldor-tbl: cannot make a new table in '.' (it is written beside keldor.tbl, then renamed "
              "over it): File exists\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFile("keldor.tbl"), "old");
    EXPECT_EQ(readFile("in"), "input");
    EXPECT_EQ(statOf(work + "/in").st_mode, mode);
    EXPECT_EQ(listDir(), (std::vector<std::string>{"in", "keldor.tbl", "t.txt"}));
}

// A table that its user may not write is not replaced, as cp would not
// write it; root, whom cp lets write it, may. Each case runs cp on a copy
// beside it, as the same user, for what cp does.
TEST_F(TblFiles, ReadOnlyTableAsCpHasIt)
{
    if (targetIsWindows())
        GTEST_SKIP() << "POSIX modes";
    if (!nobodyReaches())
        GTEST_SKIP() << "nobody cannot reach " << root << ": its temporary folder is private";
    makeDir("out");
    ASSERT_EQ(chmod((work + "/out").c_str(), 0777), 0);
    for (const bool unprivileged : {true, false}) {
        RunOptions as;
        as.unprivileged = unprivileged;
        for (const char *name : {"out/keldor.tbl", "out/cp.tbl"}) {
            writeFile(name, "old");
            const std::string path = work + "/" + name;
            if (unprivileged && geteuid() == 0) {
                ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
            }
            ASSERT_EQ(chmod(path.c_str(), 0444), 0);
        }
        const Result cp = runNative("/bin/cp", {"t.txt", "out/cp.tbl"}, as);
        const Result r = runTbl({"build", "-o", "out/keldor.tbl", "t.txt"}, as);
        const bool refused = cp.status != 0;
        EXPECT_EQ(r.err, refused
                             ? "keldor-tbl: out/keldor.tbl: read-only: not replaced (make it writable, or "
                               "remove it first)\n"
                             : "")
            << "unprivileged: " << unprivileged;
        EXPECT_EQ(r.status, refused ? 1 : 0) << "unprivileged: " << unprivileged;
        EXPECT_EQ(readFile("out/keldor.tbl"), refused ? "old" : Table41a) << "unprivileged: " << unprivileged;
        EXPECT_EQ(statOf(work + "/out/keldor.tbl").st_mode & 07777, 0444u);
        EXPECT_EQ(listDir("out"), (std::vector<std::string>{"cp.tbl", "keldor.tbl"}));
    }
}

// Another user's link in a shared folder such as /tmp could point anywhere.
TEST_F(TblFiles, RefusesAnotherUsersLinkInASharedFolder)
{
    if (targetIsWindows())
        GTEST_SKIP() << "POSIX symlinks";
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a link to another user";
    makeDir("shared");
    ASSERT_EQ(chmod((work + "/shared").c_str(), 01777), 0);
    writeFile("victim", "old");
    const std::string link = work + "/shared/keldor.tbl";
    ASSERT_EQ(symlink((work + "/victim").c_str(), link.c_str()), 0);
    ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
    const Result r = runTbl({"build", "-o", "shared/keldor.tbl", "t.txt"});
    EXPECT_EQ(r.err, "keldor-tbl: shared/keldor.tbl: symlink not followed: it belongs to another user in a "
                     "shared folder\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(readFile("victim"), "old");
    EXPECT_TRUE(S_ISLNK(statOf(link).st_mode));
    // The caller's own link there is followed.
    ASSERT_EQ(lchown(link.c_str(), 0, 0), 0);
    EXPECT_EQ(runTbl({"build", "-o", "shared/keldor.tbl", "t.txt"}).status, 0);
    EXPECT_EQ(readFile("victim"), Table41a);
}

TEST_F(TblFiles, StandardInputAndOutput)
{
    RunOptions fromText;
    fromText.stdinPath = work + "/t.txt";
    const Result built = runTbl({"build", "-o", "-", "-"}, fromText);
    EXPECT_EQ(built.out, Table41a);
    EXPECT_EQ(built.err, "");
    EXPECT_EQ(built.status, 0);
    EXPECT_EQ(listDir(), std::vector<std::string>{"t.txt"});

    writeFile("k.tbl", Table41a);
    RunOptions fromTable;
    fromTable.stdinPath = work + "/k.tbl";
    const Result dumped = runTbl({"dump", "-"}, fromTable);
    EXPECT_EQ(dumped.out, native("41=a\n"));
    EXPECT_EQ(dumped.status, 0);

    writeFile("bad.txt", "zz\n");
    RunOptions fromBad;
    fromBad.stdinPath = work + "/bad.txt";
    const Result bad = runTbl({"build", "-"}, fromBad);
    EXPECT_EQ(bad.err, message("keldor-tbl: -:1: not an entry (expected HH=TEXT): zz\n"
                               "keldor-tbl: keldor.tbl not written: - has errors\n"));
    EXPECT_EQ(bad.status, 1);
}

TEST_F(TblFiles, RefusesATableToATerminal)
{
    if (targetIsWindows())
        GTEST_SKIP() << "needs a pseudo-terminal";
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    RunOptions toTerminal;
    toTerminal.stdoutPath = ptsname(master);
    const Result r = runTbl({"build", "-o", "-", "t.txt"}, toTerminal);
    close(master);
    EXPECT_EQ(r.err, "keldor-tbl: -: standard output is a terminal: redirect it, or name a file\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(TblFiles, DumpWarnsOfATableThatIsNot512Bytes)
{
    for (const std::size_t size : {std::size_t{0}, std::size_t{511}, std::size_t{600}, FullImageSize}) {
        Bytes table = Table41a;
        table.resize(size, '\0');
        writeFile("k.tbl", table);
        const Result r = runTbl({"dump", "k.tbl"});
        EXPECT_EQ(r.err,
                  native("keldor-tbl: k.tbl: warning: " + std::to_string(size) + " bytes; a table is 512\n"));
        EXPECT_EQ(r.out, native(size > 0x82 ? "41=a\n" : ""));
        EXPECT_EQ(r.status, 0);
    }
}

// text made 512 bytes long by a comment at its end.
Bytes ofATablesSize(const Bytes &text)
{
    return text + "#" + Bytes(512 - text.size() - 2, '-') + "\n";
}

// UTF-16 of ASCII text, with its byte-order mark.
Bytes utf16Of(const Bytes &ascii, bool bigEndian)
{
    Bytes out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : ascii)
        out += bigEndian ? Bytes(1, '\0') + c : Bytes(1, c) + '\0';
    return out;
}

// A -t table is a text table unless it is a binary one: 512 bytes with a
// zero byte, as every table of a font has in its empty entries 00 to 08,
// and no byte-order mark. The first comment says which was taken.
TEST_F(TblFiles, TableGivenWithTIsTextOrBinary)
{
    writeFile("rom.smc", at1(bytes({0x41})).data);
    const Bytes a = "\xE3\x81\x82"; // あ
    // What makes 41=あ in UTF-16 (16 bytes with its mark) 512 bytes long.
    const Bytes Comment = "\n#" + Bytes(248, '-') + "\n";
    // Lines of text, but with the zero bytes of a binary table's empty entries.
    Bytes linesWithZeros = "41=" + a + "\n" + Bytes(18, '\0');
    linesWithZeros += Bytes(512 - linesWithZeros.size() - 1, '-') + "\n";
    const struct {
        const char *name;
        Bytes table;
        bool sjis;
        bool binary;
        Bytes entry; // of 41, as scan writes it
        Bytes err;   // after "keldor-tbl: k.tbl"
    } cases[] = {
        {"a text table of 512 bytes", ofATablesSize("; ours\n\n41=" + a + "\n"), false, false, a, ""},
        {"in Shift-JIS", ofATablesSize("41=\x82\xA0\n"), true, false, "\x82\xA0", ""},
        {"in UTF-8 with its byte-order mark",
         ofATablesSize("\xEF\xBB\xBF"
                       "41=" +
                       a + "\n"),
         false, false, a, ""},
        {"in UTF-16", utf16Of("41=", false) + Bytes("\x42\x30", 2) + utf16Of(Comment, false).substr(2), false,
         false, a, ""},
        {"in UTF-16, big-endian",
         utf16Of("41=", true) + Bytes("\x30\x42", 2) + utf16Of(Comment, true).substr(2), false, false, a, ""},
        {"with a line that build skips", ofATablesSize("41=" + a + "\n*42\n"), false, false, a,
         ":2: warning: '*' line skipped: the table holds characters only\n"},
        {"of comments alone", ofATablesSize("# 41=" + a + "\n"), false, false, "",
         ": warning: no entry has any text: the table is all empty\n"},
        {"a binary table", Table41a, false, true, "a", ""},
        {"lines with zero bytes", linesWithZeros, false, true, "--", ""},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(c.table.size(), 512U) << c.name;
        writeFile("k.tbl", c.table);
        const Result r = runTbl(c.sjis ? std::vector<std::string>{"scan", "--sjis", "-t", "k.tbl", "rom.smc"}
                                       : std::vector<std::string>{"scan", "-t", "k.tbl", "rom.smc"});
        const Bytes first =
            native("# keldor-tbl scan rom.smc, " + Bytes(c.binary ? "table" : "text table") + " k.tbl\n");
        EXPECT_EQ(r.out.substr(0, first.size()), first) << c.name;
        EXPECT_NE(r.out.find(native("\n41=" + c.entry + "\n")), Bytes::npos) << c.name;
        EXPECT_EQ(r.err, c.err.empty() ? "" : message("keldor-tbl: k.tbl" + c.err)) << c.name;
        EXPECT_EQ(r.status, 0) << c.name;
    }
    // find and the grid take the 512-byte text table as a text table too.
    writeFile("k.tbl", cases[0].table);
    const Result found = runTbl({"find", "-t", "k.tbl", "rom.smc", "\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88"});
    EXPECT_NE(found.out.find(native(", text table k.tbl\n")), Bytes::npos) << found.out;
    const Result grid = runTbl({"dump", "--grid", "k.tbl"});
    EXPECT_NE(grid.out.find(native("\n4x   . " + a + " ")), Bytes::npos) << grid.out;
}

// A text table of 512 bytes with an error is no binary table: every command
// that reads one says the errors as build does, and why the file was read
// as text, and writes nothing.
TEST_F(TblFiles, TextTableOfATablesSizeWithErrors)
{
    writeFile("rom.smc", at1(bytes({0x41})).data);
    const Bytes sa = "\xE3\x81\x95"; // さ
    const Bytes readAsText = "keldor-tbl: k.tbl: 512 bytes, none of them zero: read as a text table, as a "
                             "binary table has zero bytes (its entries 00 to 08 are empty)\n";
    const struct {
        const char *name;
        Bytes table;
        Bytes err;
    } cases[] = {
        {"a code of a letter that is no digit", ofATablesSize("41=\xE3\x81\x82\n1G=" + sa + "\n"),
         "keldor-tbl: k.tbl:2: not an entry (expected HH=TEXT, with HH two hexadecimal digits): 1G=" + sa +
             "\n" + readAsText},
        {"a line that is no entry, first", ofATablesSize("A\n41=" + sa + "\n"),
         "keldor-tbl: k.tbl:1: not an entry (expected HH=TEXT): A\n" + readAsText},
        {"no line end in 512 bytes", Bytes(512, 'A'),
         "keldor-tbl: k.tbl:1: not an entry (expected HH=TEXT): AAAAAAAAAAAAAAAAAAAAAAAA...\n" + readAsText},
        // A byte-order mark says text, whatever follows it.
        {"a byte-order mark and zero bytes", "\xEF\xBB\xBF" + Table41a.substr(3),
         "keldor-tbl: k.tbl: holds zero bytes: a binary table? `keldor-tbl dump` reads those\n"},
    };
    const std::vector<std::vector<std::string>> commands = {
        {"scan", "-t", "k.tbl", "rom.smc"},
        {"find", "-t", "k.tbl", "rom.smc", "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86"}, // あいう
        {"guess", "-t", "k.tbl", "rom.smc"},
        {"dump", "--grid", "k.tbl"},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(c.table.size(), 512U) << c.name;
        writeFile("k.tbl", c.table);
        for (const std::vector<std::string> &args : commands) {
            const Result r = runTbl(args);
            EXPECT_EQ(r.err, message(c.err)) << c.name << ", " << args[0];
            EXPECT_EQ(r.out, "") << c.name << ", " << args[0];
            EXPECT_EQ(r.status, 1) << c.name << ", " << args[0];
        }
    }
}

// An order file under --sjis with bytes that are no Shift-JIS: its line
// says so, for find and guess alike, and nothing is written.
TEST_F(TblFiles, OrderFileThatIsNoShiftJis)
{
    writeFile("rom.smc", at1(bytes({0x41})).data);
    writeFile("order.sjis", "; kana\n\x82\xA0\x82\xFF\n");
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"find", "--sjis", "--order", "order.sjis", "rom.smc",
                                   "\x82\xA0\x82\xA2\x82\xA4"},
          {"guess", "--sjis", "--order", "order.sjis", "rom.smc"}}) {
        const Result r = runTbl(args);
        EXPECT_EQ(r.err, message("keldor-tbl: order.sjis:2: not valid Shift-JIS (code page 932)\n"))
            << args[0];
        EXPECT_EQ(r.out, "") << args[0];
        EXPECT_EQ(r.status, 1) << args[0];
    }
}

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

// A table in a folder that the user may not search cannot be opened: every
// command that reads one says so, writes nothing and ends with status 1.
TEST_F(TblFiles, TableInAFolderThatCannotBeSearched)
{
    if (targetIsWindows())
        GTEST_SKIP() << "needs POSIX permissions";
    if (!nobodyReaches())
        GTEST_SKIP() << "nobody cannot reach " << root << ": its temporary folder is private";
    makeDir("d");
    makeDir("d/e");
    writeFile("d/t.tbl", Table41a);
    writeFile("d/t.txt", "41=a\n");
    writeFile("rom.smc", at1(bytes({0x41})).data);
    ASSERT_EQ(chmod((work + "/d").c_str(), 0600), 0);
    RunOptions nobody; // root may search any folder
    nobody.unprivileged = true;
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"dump", "d/t.tbl"}, "d/t.tbl"},
        {{"dump", "--grid", "d/t.tbl"}, "d/t.tbl"},
        {{"scan", "-t", "d/t.tbl", "rom.smc"}, "d/t.tbl"},
        {{"find", "-t", "d/t.tbl", "rom.smc", "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86"}, "d/t.tbl"},
        {{"guess", "-t", "d/t.tbl", "rom.smc"}, "d/t.tbl"},
        {{"build", "-o", "out.tbl", "d/t.txt"}, "d/t.txt"},
    };
    for (const auto &[args, table] : cases) {
        const Result r = runTbl(args, nobody);
        EXPECT_EQ(r.err, "keldor-tbl: " + table + ": Permission denied\n") << args[0];
        EXPECT_EQ(r.out, "") << args[0];
        EXPECT_EQ(r.status, 1) << args[0];
    }
    // Nor can a table be made there, or in a folder inside it: the message
    // names the folder.
    for (const std::string folder : {"d", "d/e"}) {
        const Result r = runTbl({"build", "-o", folder + "/t.tbl", "t.txt"}, nobody);
        EXPECT_EQ(r.err, "keldor-tbl: cannot make a new table in '" + folder +
                             "' (it is written beside t.tbl, then renamed over it): Permission denied\n")
            << folder;
        EXPECT_EQ(r.status, 1) << folder;
    }
    ASSERT_EQ(chmod((work + "/d").c_str(), 0755), 0);
    EXPECT_EQ(listDir(), (std::vector<std::string>{"d", "rom.smc", "t.txt"}));
    EXPECT_EQ(listDir("d"), (std::vector<std::string>{"e", "t.tbl", "t.txt"}));
    EXPECT_EQ(readFile("d/t.tbl"), Table41a);
}

// Names beyond ASCII, for the folder, the text, the table and the image:
// on Windows they need the wide calls.
TEST_F(TblFiles, FileNamesOfAnyCharacters)
{
    const std::string folder = "\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80 \xC3\xA9"; // フォルダ é
    const std::string name = folder + "/\xE3\x83\x86\xE3\x83\xBC\xE3\x83\x96\xE3\x83\xAB";  // テーブル
    makeDir(folder);
    writeFile(name + ".txt", "41=\xE3\x81\x82\n");
    RunOptions utf8;
    utf8.env = {"LC_ALL=C.UTF-8"};
    const Result built = runTbl({"build", "-o", name + ".tbl", name + ".txt"}, utf8);
    EXPECT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(readFile(name + ".tbl").substr(0x82, 2), "\x82\xA0");
    const Result dumped = runTbl({"dump", name + ".tbl"}, utf8);
    EXPECT_EQ(dumped.out, native("41=\xE3\x81\x82\n"));

    const std::string image = folder + "/\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0 \xC3\xA9.smc"; // ゲーム é.smc
    writeFile(image, at1(bytes({0x41, 0x01})).data);
    writeFile("keldor.tbl", readFile(name + ".tbl"));
    const Result r = run({image}, utf8);
    EXPECT_EQ(r.out, native(fullOutput("\x82\xA0\n", "", "")));
    EXPECT_EQ(r.status, 0);
}

} // namespace

namespace {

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

namespace {

// A message names a file and quotes its text in one encoding: UTF-8 here;
// on Windows, redirected, the code page that the console would have, which
// under this Wine is the Western ANSI one, 1252.
TEST_F(TblFiles, MessageInOneEncoding)
{
    const std::string name = "\xC3\xA9.txt"; // é.txt
    writeFile(name, "\xC3\xA9\xC3\xA9\n");   // éé
    RunOptions utf8;
    utf8.env = {"LC_ALL=C.UTF-8"};
    const Result r = runTbl({"build", name}, utf8);
    const Bytes e = targetIsWindows() ? "\xE9" : "\xC3\xA9";
    EXPECT_EQ(r.err, native("keldor-tbl: " + e + ".txt:1: not an entry (expected HH=TEXT): " + e + e +
                            "\nkeldor-tbl: keldor.tbl not written: " + e + ".txt has errors\n"));
    EXPECT_EQ(r.err, message("keldor-tbl: \xC3\xA9.txt:1: not an entry (expected HH=TEXT): \xC3\xA9\xC3\xA9\n"
                             "keldor-tbl: keldor.tbl not written: \xC3\xA9.txt has errors\n"));
    EXPECT_EQ(r.status, 1);
}

} // namespace
