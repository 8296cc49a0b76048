/*
 * Runs command-line programs in a scratch folder made for each test, captures what they write, and
 * builds the input files and the output expected from them. main stores the program paths in
 * file-level variables, which the ToolTest methods read later, so it has to parse the arguments
 * before RUN_ALL_TESTS. A run goes through startProgram, which forks, redirects the standard
 * streams, applies limits and execs; runProgram then waits for the child and reads the captured
 * files back. Paths hang off root and work, so SetUp must have succeeded first. The image, table
 * and text builders start no process and can be used on their own.
 */
#include "harness.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Takes ints so that values above 7F can stand in braces without a narrowing error; each is cut to
// its low byte, so 0x83 becomes the single byte 83.
Bytes bytes(std::initializer_list<int> values)
{
    Bytes b;
    for (int v : values)
        b += static_cast<char>(v);
    return b;
}

// Must stay above the headings: initialisers run from top to bottom within a file, so a heading
// placed earlier would be joined from strings not yet constructed.
static const Bytes Frame = Bytes(20, '\x81');
static const Bytes Space = "\x81\x40";

const Bytes Banner = "-- SuperFamicom [Orvane] message convert test --\n";
const Bytes UsageLine = " usage:KELDORAX.EXE {Orvane ROM IMAGE(*.SMC)}\n";
const Bytes TableMissing = "table data [KELDOR.TBL] not found.\n";
const Bytes EventHeading = Frame + Space +
                           bytes({0x83, 0x43, 0x83, 0x78, 0x83, 0x93, 0x83, 0x67, 0x83, 0x81, 0x83,
                                  0x62, 0x83, 0x5A, 0x81, 0x5B, 0x83, 0x57, 0x8F, 0x6F, 0x97, 0xCD}) +
                           Space + Frame + "\n";
const Bytes BattleHeading = "\n\n\n" + Frame + Space +
                            bytes({0x90, 0xED, 0x93, 0xAC, 0x92, 0x86, 0x82, 0xCC, 0x83, 0x81, 0x83,
                                   0x62, 0x83, 0x5A, 0x81, 0x5B, 0x83, 0x57, 0x8F, 0x6F, 0x97, 0xCD}) +
                            Space + Frame + "\n";

Image &Image::put(std::uint32_t offset, const Bytes &b)
{
    // Writing past the end grows the image and pads the gap with 03: two bytes put at 0x20 of a
    // 0x10-byte image give 0x22 bytes, with 03 from 0x10 to 0x1F.
    if (data.size() < offset + b.size())
        data.resize(offset + b.size(), '\x03');
    data.replace(offset, b.size(), b);
    return *this;
}

Image &Image::cut(std::size_t size)
{
    // A size above the present one lengthens the image with 03 instead of cutting it.
    data.resize(size, '\x03');
    return *this;
}

Bytes binaryTable(std::initializer_list<std::pair<int, Bytes>> entries)
{
    // 256 entries of two bytes, so code 51 lies at offset A2. An entry overwrites as many bytes as
    // it holds: one longer than two would run into the next code's slot, and at code FF would
    // lengthen the table.
    Bytes t(512, '\0');
    for (const auto &e : entries)
        t.replace(2 * static_cast<std::size_t>(e.first), e.second.size(), e.second);
    return t;
}

Bytes hexTable()
{
    static const char hex[] = "0123456789ABCDEF";
    Bytes t;
    for (int i = 0; i < 256; ++i) {
        // The high digit goes first: i = 0x5A appends '5', then 'A'.
        t += hex[i >> 4];
        t += hex[i & 0xF];
    }
    return t;
}

Bytes tableWith(std::initializer_list<std::pair<int, Bytes>> entries)
{
    Bytes t = hexTable();
    for (const auto &e : entries)
        t.replace(2 * static_cast<std::size_t>(e.first), e.second.size(), e.second);
    return t;
}

Bytes fullOutput(const Bytes &r1, const Bytes &r2, const Bytes &r3)
{
    // Range 3 has the lowest offsets of the three but is written last, under a heading of its own.
    return Banner + EventHeading + r1 + r2 + BattleHeading + r3;
}

static std::string env(const char *name)
{
    // An unset variable and an empty one look the same to the caller.
    const char *v = std::getenv(name);
    return v == nullptr ? "" : v;
}

// The tools under test, from the command line (see main below).
static std::string toolPath;
static std::string tblPath;
static std::string peerTblPath; // a keldor-tbl built for this machine, when the tool is not
static std::string launcher;    // runs the tool, for one built for another system
static std::string winePrefix;  // the Wine prefix that the launcher runs in
static bool crlf;               // the tool writes CR LF line ends

// In a child: become nobody, when the tests run as root.
static bool dropToNobody();

// Whether nobody may search the folder at path; anyone may, unless the tests run as root.
static bool nobodySearches(const std::string &path)
{
    if (geteuid() != 0)
        return true;
    std::fflush(nullptr);
    // The check needs a child because giving up root cannot be undone, and the tests must stay
    // root. access goes by the real user id, which setuid called as root changes too. _exit keeps
    // the child from flushing copied stdio buffers or running the test program's exit handlers.
    const pid_t pid = fork();
    if (pid == 0)
        _exit(dropToNobody() && access(path.c_str(), X_OK) == 0 ? 0 : 1);
    int status = 0;
    // A fork or wait that fails counts as "cannot search".
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Where the scratch folders go: TMPDIR, or /tmp. As root, /tmp where nobody
// cannot reach TMPDIR (a 0700 mktemp -d folder, say), so that the runs as
// nobody still run.
static std::string scratchParent()
{
    // Worked out on the first call and then kept, so the forks of the check are not repeated for
    // each test.
    static const std::string parent = [] {
        const std::string tmp = env("TMPDIR").empty() ? "/tmp" : env("TMPDIR");
        // TMPDIR also stays in use when nobody can reach neither it nor /tmp, as moving would gain
        // nothing.
        return nobodySearches(tmp) || !nobodySearches("/tmp") ? tmp : std::string("/tmp");
    }();
    return parent;
}

void ToolTest::SetUp()
{
    std::string tmpl = scratchParent() + "/keldorax-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    // mkdtemp has replaced the X's in place, so tmpl now holds the real name. Set only after
    // success: an empty root tells TearDown that there is nothing to remove.
    root = tmpl;
    // Traversable, so that a run as nobody reaches its files.
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    work = root + "/work";
    makeDir(work);
}

void ToolTest::TearDown()
{
    if (root.empty())
        return;
    // A failed test keeps its folder, so that its inputs and captured output can be looked at.
    if (HasFailure()) {
        std::fprintf(stderr, "kept %s\n", root.c_str());
        return;
    }
    std::error_code ignored;
    // The overload with an error code does not throw when a file cannot be removed, so clean-up
    // trouble does not fail a test that passed.
    std::filesystem::remove_all(root, ignored);
}

void ToolTest::writeFile(const std::string &name, const Bytes &content) const
{
    std::ofstream f(work + "/" + name, std::ios::binary);
    f.write(content.data(), static_cast<std::streamsize>(content.size()));
    ASSERT_TRUE(f.good()) << name;
}

void ToolTest::makeDir(const std::string &name) const
{
    // An absolute name is used as it is, which is how SetUp makes work itself; other names go
    // below work.
    const std::string path = name[0] == '/' ? name : work + "/" + name;
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path;
}

static Bytes slurp(const std::string &path)
{
    // A file that cannot be opened reads as empty, so a test that must tell missing from empty has
    // to check with listDir.
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

static std::vector<std::string> command(const std::string &program, const std::vector<std::string> &args,
                                        bool launched)
{
    std::vector<std::string> cmd;
    if (launched && !launcher.empty())
        cmd.push_back(launcher);
    cmd.push_back(program);
    cmd.insert(cmd.end(), args.begin(), args.end());
    return cmd;
}

static bool dropToNobody()
{
    if (geteuid() != 0)
        return true;
    const gid_t nobody = 65534;
    // The order matters: once setuid has succeeded, the process may no longer change its groups or
    // group id.
    return setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0;
}

// In the child, between fork and exec: the limits a run asks for. Past the
// cap, SIGXFSZ ends the program, and the run fails as one that did not exit.
static bool applyLimits(const RunOptions &options)
{
    // Ignored under a limit of the test's, so that a write past it fails as on a full disk.
    if (options.fileSizeLimit != 0)
        std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are set alike, so the program cannot raise its own limit again without
    // privilege. Ignored signals stay ignored across exec, which is what carries the SIG_IGN
    // settings into the program.
    const rlim_t size = options.fileSizeLimit != 0 ? options.fileSizeLimit : OutputCap;
    const rlimit limit = {size, size};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return false;
    for (const int sig : options.ignoredSignals)
        std::signal(sig, SIG_IGN);
    // Comes last, so that the steps before it still run with the rights the tests started with.
    return !options.unprivileged || dropToNobody();
}

// Whether a run as nobody reaches the scratch folder: not where the temporary
// folder lies inside one that only its owner may enter.
bool ToolTest::nobodyReaches() const
{
    // Searching work requires search permission on each folder above it too, so this one check
    // covers the whole path.
    return nobodySearches(work);
}

Result ToolTest::run(const std::vector<std::string> &args, const RunOptions &options) const
{
    return runProgram(toolPath, args, options);
}

Result ToolTest::runPeerTbl(const std::vector<std::string> &args, const RunOptions &options) const
{
    return runProgram(peerTblPath, args, options, false);
}

bool ToolTest::hasPeerTbl()
{
    return !peerTblPath.empty();
}

Result ToolTest::runNative(const std::string &program, const std::vector<std::string> &args,
                           const RunOptions &options) const
{
    return runProgram(program, args, options, false);
}

Result ToolTest::runTbl(const std::vector<std::string> &args, const RunOptions &options) const
{
    if (tblPath.empty())
        ADD_FAILURE() << "no --tbl= given";
    return runProgram(tblPath, args, options);
}

Bytes ToolTest::readFile(const std::string &name) const
{
    return slurp(work + "/" + name);
}

std::vector<std::string> ToolTest::listDir(const std::string &name) const
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(work + "/" + name))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives names in no set order; sorting lets a test compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

pid_t ToolTest::startProgram(const std::string &program, const std::vector<std::string> &args,
                             const RunOptions &options, bool launched) const
{
    // These paths are opened before the child changes to work, so a relative one counts from the
    // folder the tests were started in.
    const std::string outPath = options.stdoutPath.empty() ? root + "/stdout" : options.stdoutPath;
    const std::string inPath = options.stdinPath.empty() ? "/dev/null" : options.stdinPath;
    // nobody may not reach the build folder (a clone in root's home): it runs a copy here.
    const std::string copy = root + "/" + std::filesystem::path(program).filename().string();
    const bool copied = options.unprivileged && geteuid() == 0;
    if (copied &&
        !std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing)) {
        ADD_FAILURE() << "cannot copy " << program;
        return -1;
    }
    // The order is wrapper, launcher, program, arguments, so a wrapper such as strace also sees
    // the launcher.
    std::vector<std::string> cmd = options.wrapper;
    for (const std::string &a : command(copied ? copy : program, args, launched))
        cmd.push_back(a);
    // Holds pointers into the strings of cmd, so cmd must not change from here until exec. execvp
    // needs the null pointer at the end.
    std::vector<char *> argv;
    argv.reserve(cmd.size() + 1);
    for (const std::string &a : cmd)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Opened while still root: after the drop, nobody could not create files in root, which
        // only its owner may write to. Each start empties the stderr file, and the stdout file too
        // unless stdoutPath is set, so read the results of one run before starting the next.
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = open(inPath.c_str(), options.stdinWritable ? O_RDWR : O_RDONLY);
        // The steps run from left to right and stop at the first failure. Exit status 126 means
        // that this setup failed and 127 that exec did, as in a shell; a test sees either as an
        // ordinary status.
        if (out < 0 || err < 0 || in < 0 || chdir(work.c_str()) != 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
            dup2(err, 2) < 0 || !applyLimits(options) || (options.stdoutClosed && close(1) != 0))
            _exit(126);
        // putenv keeps the pointer instead of copying; the strings belong to options, which the
        // child holds until exec. Set before execvp, so a PATH given here also governs where the
        // program is looked for.
        for (const std::string &e : options.env)
            putenv(const_cast<char *>(e.c_str()));
        execvp(argv[0], argv.data());
        _exit(127);
    }
    EXPECT_GT(pid, 0) << "fork";
    return pid;
}

pid_t ToolTest::startTbl(const std::vector<std::string> &args, const RunOptions &options) const
{
    return startProgram(tblPath, args, options, true);
}

Result ToolTest::runProgram(const std::string &program, const std::vector<std::string> &args,
                            const RunOptions &options, bool launched) const
{
    const pid_t pid = startProgram(program, args, options, launched);
    Result r;
    int status = 0;
    // Death by a signal, SIGXFSZ at the output cap for one, ends up here: the test fails and
    // status stays -1.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        ADD_FAILURE() << "the tool did not exit normally";
        return r;
    }
    r.status = WEXITSTATUS(status);
    // With stdoutPath set, root/stdout may still hold the output of an earlier run, so it is not
    // read.
    r.out = options.stdoutPath.empty() ? slurp(root + "/stdout") : "";
    r.err = slurp(errPath());
    return r;
}

// All of data to fd, or false.
static bool writeAll(int fd, const char *data, std::size_t size)
{
    // A short write counts as failure and is not continued.
    return write(fd, data, size) == static_cast<ssize_t>(size);
}

// Whether the reader of the FIFO fd has taken all that was written to it.
static bool drained(int fd)
{
    int unread = 0;
    return ioctl(fd, FIONREAD, &unread) == 0 && unread == 0;
}

pid_t ToolTest::feedFifo(const std::string &name, const Bytes &content, std::size_t firstPart) const
{
    const std::string path = work + "/" + name;
    // Made before the fork, so the name exists by the time the caller starts the tool.
    if (mkfifo(path.c_str(), 0644) != 0) {
        ADD_FAILURE() << "mkfifo " << path;
        return -1;
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Blocks until the tool opens the other end; what it never reads is lost.
        const int fd = open(path.c_str(), O_WRONLY);
        // firstPart must not exceed the content. With 10 bytes and a firstPart of 4, four are
        // written, the loop looks each millisecond whether they were taken, and the last six
        // follow. With 0 everything goes in the first write and the second one writes nothing.
        const std::size_t first = firstPart == 0 ? content.size() : firstPart;
        bool ok = fd >= 0 && writeAll(fd, content.data(), first);
        while (ok && first < content.size() && !drained(fd))
            usleep(1000);
        ok = ok && writeAll(fd, content.data() + first, content.size() - first);
        _exit(ok ? 0 : 1);
    }
    EXPECT_GT(pid, 0) << "fork";
    return pid;
}

void ToolTest::endFeed(pid_t writer)
{
    // The guard matters: kill with -1, which feedFifo returns on failure, would signal every
    // process the user may signal, and 0 the tests' own process group.
    if (writer <= 0)
        return;
    (void)kill(writer, SIGKILL);
    (void)waitpid(writer, nullptr, 0);
}

Result ToolTest::runOn(const Image &image, const Bytes &table, bool listing) const
{
    // The image name is fixed because TooShort spells it out.
    writeFile("rom.smc", image.data);
    writeFile("keldor.tbl", table);
    if (listing)
        return run({"rom.smc", "-l"});
    return run({"rom.smc"});
}

void PrintTo(const RangeCase &c, std::ostream *os)
{
    *os << c.name;
}

void RangeTest::check(bool listing) const
{
    const RangeCase &c = GetParam();
    const Result r = runOn(c.image, c.table, listing);
    // A short image still gives both headings and the text of the ranges; the TooShort line
    // follows on standard output, with status 1 and nothing on standard error.
    EXPECT_EQ(r.out, native(fullOutput(c.r1, c.r2, c.r3) + (c.short_ ? TooShort : "")));
    EXPECT_EQ(r.status, c.short_ ? 1 : 0);
    EXPECT_EQ(r.err, "");
}

Image at1(const Bytes &b)
{
    return Image().put(Range1First, b);
}

bool ToolTest::targetIsWindows()
{
    return crlf;
}

std::string ToolTest::winePrefixPath()
{
    return winePrefix;
}

std::string ToolTest::windowsPath(const std::string &path) const
{
    // Wine maps drive Z: to the root folder by default, so /tmp/a becomes Z:\tmp\a.
    std::string windows = "Z:" + (path[0] == '/' ? path : work + "/" + path);
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return windows;
}

Bytes ToolTest::native(const Bytes &text)
{
    if (!targetIsWindows())
        return text;
    Bytes out;
    // Text must come in with bare LF ends; a CR LF already there would turn into CR CR LF.
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

Bytes ToolTest::message(const Bytes &utf8)
{
    if (!targetIsWindows())
        return utf8;
    Bytes out;
    // No step in the loop head: nextUtf8Char moves i on.
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = nextUtf8Char(utf8, i);
        // U+00E9 becomes the byte E9, U+3042 a single '?', and U+1F600 two, as it takes a
        // surrogate pair in UTF-16.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            out += static_cast<char>(c); // where 1252 is Latin-1
        else
            out += c > 0xFFFF ? "??" : "?";
    }
    return native(out);
}

// The index is the slot, the byte that follows code 04 in an image.
const Bytes HeroNames[14] = {
    "\x83\x6E\x83\x8B\x83\x82",
    "\x83\x50\x83\x58\x83\x8A\x83\x93",
    "\x83\x67\x83\x8F\x83\x6D",
    "\x83\x7E\x83\x6B\x83\x47",
    "\x83\x5D\x83\x8B\x83\x65",
    "\x83\x73\x83\x52\x83\x89",
    "\x83\x86\x81\x5B\x83\x69\x83\x58\x83\x67",
    "\x83\x6C\x83\x82\x83\x62\x83\x4E",
    "\x83\x89\x83\x62\x83\x4A",
    "\x83\x88\x83\x69\x83\x4D",
    "\x83\x4E\x83\x8D\x83\x62\x83\x70",
    "\x83\x80\x83\x8B\x83\x67",
    "\x83\x68\x83\x93\x83\x6F",
    "\x83\x8B\x83\x52",
};

const Bytes TooShort = "file rom.smc is too short.\n";

Image markedImage()
{
    // The markers sit on the inclusive limits, so a walk that starts late or stops early by one
    // byte loses one of them.
    return Image()
        .put(Range1First, "\x51")
        .put(Range1Last, "\x52")
        .put(Range2First, "\x55")
        .put(Range2Last, "\x56")
        .put(Range3First, "\x59")
        .put(Range3Last, "\x5A");
}

// Each unit: a name, a character code and a line end, four bytes; range 1
// holds a whole number of them.
static const unsigned BusyUnits = (Range1Last - Range1First + 1) / 4;

static unsigned char busyCode(unsigned i)
{
    // Runs from C0 to CD in step with the hero slot: unit 15 has slot 1 and code C1.
    return static_cast<unsigned char>(0xC0 + i % 14);
}

Image busyImage()
{
    Bytes range;
    for (unsigned i = 0; i < BusyUnits; ++i)
        range += bytes({0x04, static_cast<int>(i % 14), busyCode(i), 0x01});
    // The 7936 units fill the 0x7C00 bytes of range 1 exactly, so they overwrite both of its
    // markers; those of ranges 2 and 3 remain.
    return markedImage().put(Range1First, range);
}

static Bytes hex(unsigned value, int digits)
{
    // Room for eight digits and the final null, enough for a 32-bit value. digits is a minimum
    // width, filled with zeros: hex(4, 2) gives 04.
    char text[9];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

Bytes busyPlain()
{
    Bytes out;
    for (unsigned i = 0; i < BusyUnits; ++i)
        out += HeroNames[i % 14] + hex(busyCode(i), 2) + "\n";
    return out;
}

// One listing line: offset, text, value.
static void addLine(Bytes &out, unsigned offset, const Bytes &text, unsigned value)
{
    // The first line of busyListing comes out as "00080400 : HeroName 04".
    out.append(hex(offset, 8)).append(" : ").append(text).append(" ").append(hex(value, 2)).append("\n");
}

Bytes busyListing()
{
    Bytes out;
    for (unsigned i = 0; i < BusyUnits; ++i) {
        // Each unit gives four lines, one for each byte: unit 1 covers offsets 80404 to 80407,
        // with the values 04, 01, C1 and 01.
        const unsigned at = Range1First + 4 * i;
        addLine(out, at, "HeroName", 0x04);
        addLine(out, at + 1, "(" + HeroNames[i % 14] + ")", i % 14);
        addLine(out, at + 2, hex(busyCode(i), 2), busyCode(i));
        addLine(out, at + 3, "NewLine", 0x01);
    }
    return out;
}

// keldorax_tests --tool=PATH [--tbl=PATH] [--peer-tbl=PATH] [--launcher=PATH] [--wine-prefix=PATH] [--crlf]
//                [gtest flags]
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already taken its own flags out of argv, so whatever is left must be an
    // option of this program.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // rfind from position 0 matches only at the start, and the number given to substr is the
        // length of the prefix.
        if (arg.rfind("--tool=", 0) == 0)
            toolPath = arg.substr(7);
        else if (arg.rfind("--tbl=", 0) == 0)
            tblPath = arg.substr(6);
        else if (arg.rfind("--peer-tbl=", 0) == 0)
            peerTblPath = arg.substr(11);
        else if (arg.rfind("--launcher=", 0) == 0)
            launcher = arg.substr(11);
        else if (arg.rfind("--wine-prefix=", 0) == 0)
            winePrefix = arg.substr(14);
        else if (arg == "--crlf")
            crlf = true;
        else {
            std::fprintf(stderr, "keldorax_tests: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    // Listing the tests runs none of them, so it works without a tool.
    if (toolPath.empty() && !GTEST_FLAG_GET(list_tests)) {
        std::fputs("usage: keldorax_tests --tool=PATH [--tbl=PATH] [--peer-tbl=PATH] [--launcher=PATH]\n"
                   "                      [--wine-prefix=PATH] [--crlf]\n",
                   stderr);
        return 2;
    }
    // The tool runs in a scratch directory of its own, so a relative path would miss it.
    for (std::string *path : {&toolPath, &tblPath, &peerTblPath})
        if (!path->empty())
            *path = std::filesystem::absolute(*path).string();
    // A bare name such as wine stays as it is, for execvp to find on PATH; one with a slash would
    // stop matching once the child changes folder.
    if (launcher.find('/') != std::string::npos)
        launcher = std::filesystem::absolute(launcher).string();
    return RUN_ALL_TESTS();
}

std::vector<unsigned> characterCodes()
{
    std::vector<unsigned> codes;
    // Gives 246 codes, 09 to FF without 45. The counter is wider than a byte, since a byte could
    // never reach 0x100 and the loop would not end.
    for (unsigned code = 0x09; code < 0x100; ++code)
        if (code != 0x45)
            codes.push_back(code);
    return codes;
}

std::vector<std::string> splitLines(const Bytes &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A line end at the very end of the text adds no empty line, and empty text gives no lines.
    // Only one CR is taken off each line.
    for (std::string line; std::getline(in, line);)
        lines.push_back(!line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line);
    return lines;
}

char32_t nextUtf8Char(const Bytes &utf8, std::size_t &i)
{
    const auto b = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the first byte: 1F, 0F or 07 for lengths 2, 3 and 4. E3
    // 81 82 starts as 3, becomes C1 and ends as 3042.
    char32_t c = length == 1 ? b : b & (0xFFu >> (length + 1));
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
        c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    // Expects well-formed text. In a character cut off by the end, i moves past the size, so
    // callers must loop on i < size and not on i != size.
    i += length;
    return c;
}
