// keldor-tbl's files: which targets build writes, what a replaced table keeps,
// symlinks, standard input and output, folders that cannot be searched, file
// names of any characters and the messages that name them.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tbl_files_fixtures.h"

namespace {

using namespace tbl_files_fixtures;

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
