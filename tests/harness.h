// Runs the built tools in a scratch working directory on files a test writes,
// and gives back every byte of their output and their exit status.
#ifndef KELDORAX_TESTS_HARNESS_H
#define KELDORAX_TESTS_HARNESS_H

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <sys/types.h>

#include <gtest/gtest.h>

#include "front/message_ranges.h"
#include "kana.h"

using Bytes = std::string;

Bytes bytes(std::initializer_list<int> values);

// The character codes in order: all but the control codes 00 to 08 and 45.
std::vector<unsigned> characterCodes();

// The lines of text, a CR before a line's end left out.
std::vector<std::string> splitLines(const Bytes &text);

// The character at i of UTF-8 text, with i moved past it.
char32_t nextUtf8Char(const Bytes &utf8, std::size_t &i);

// Names each case of a table by its name field.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case> &info) const
    {
        return info.param.name;
    }
};

// The fixed texts the tool writes, spelled independently of the tool's sources.
extern const Bytes Banner;
extern const Bytes UsageLine;
extern const Bytes EventHeading;
extern const Bytes BattleHeading;
extern const Bytes TableMissing;

// Range limits, as the tool walks them.
constexpr std::uint32_t Range1First = 0x80400, Range1Last = 0x87FFF;
constexpr std::uint32_t Range2First = 0x88300, Range2Last = 0x8FED8;
constexpr std::uint32_t Range3First = 0x77374, Range3Last = 0x77B72;

// A full-size image of code 03 (writes nothing, lists nothing) with bytes placed at offsets.
struct Image {
    Bytes data = Bytes(FullImageSize, '\x03');
    Image &put(std::uint32_t offset, const Bytes &b);
    Image &cut(std::size_t size);
};

// Entry i reads as i in two upper-case hex digits, so every character code is visible.
Bytes hexTable();
// A table of the given entries, code and bytes, the rest zero.
Bytes binaryTable(std::initializer_list<std::pair<int, Bytes>> entries);
// hexTable with the given entries put in place: code, then its two bytes.
Bytes tableWith(std::initializer_list<std::pair<int, Bytes>> entries);

// What the tool writes for a complete run, given the text of each range.
Bytes fullOutput(const Bytes &r1, const Bytes &r2, const Bytes &r3);

struct Result {
    Bytes out;
    Bytes err;
    int status = -1;
};

// How a run differs from the plain one: all of it is optional.
struct RunOptions {
    std::string stdoutPath;           // standard output goes here, and Result.out stays empty
    bool stdoutClosed = false;        // standard output is closed, as by the shell's >&-
    unsigned long fileSizeLimit = 0;  // files the tool writes may not grow past this (0: no limit)
    bool unprivileged = false;        // run as nobody when the tests run as root
    std::string stdinPath;            // standard input comes from here (else /dev/null)
    bool stdinWritable = false;       // and is open for writing too
    std::vector<std::string> env;     // NAME=VALUE, added to the environment
    std::vector<std::string> wrapper; // a command of this machine that runs the program (strace, say)
    std::vector<int> ignoredSignals;  // ignored when the program starts, as under nohup
};

// What a run may write to any one file, standard output included, unless
// fileSizeLimit says otherwise: many times the most that any test expects,
// so that a program that runs away fails its test instead of filling the disk.
constexpr unsigned long OutputCap = 16UL << 20;

class ToolTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Files in the working directory the tool runs in.
    void writeFile(const std::string &name, const Bytes &content) const;
    void makeDir(const std::string &name) const;
    Result run(const std::vector<std::string> &args, const RunOptions &options = {}) const;
    Result runTbl(const std::vector<std::string> &args, const RunOptions &options = {}) const;
    // The keldor-tbl of the machine the tests run on, where --peer-tbl= names one:
    // the other build, to compare with. Run without the launcher.
    Result runPeerTbl(const std::vector<std::string> &args, const RunOptions &options = {}) const;
    static bool hasPeerTbl();
    // Any program of the machine the tests run on, found on PATH, in the working directory.
    Result runNative(const std::string &program, const std::vector<std::string> &args,
                     const RunOptions &options = {}) const;
    Bytes readFile(const std::string &name) const;
    // The names in the working directory, or in a folder of it, sorted.
    std::vector<std::string> listDir(const std::string &name = ".") const;
    // The standard run: image "rom.smc" and the table, with a second argument for the listing.
    Result runOn(const Image &image, const Bytes &table, bool listing) const;
    // A FIFO in the working directory with a writer behind it that offers content;
    // endFeed stops the writer once the run is over, read or not.
    // With firstPart, the writer offers that many bytes and the rest only once
    // the reader has taken them, so that the reader's reads come in two.
    pid_t feedFifo(const std::string &name, const Bytes &content, std::size_t firstPart = 0) const;
    static void endFeed(pid_t writer);

    // Output as the tool writes it on this platform: line ends become CR LF on Windows.
    static Bytes native(const Bytes &text);
    // keldor-tbl's message of UTF-8 text, as it writes it here: on Windows
    // redirected, in code page 1252 as this Wine has it, '?' for a
    // character that it lacks (one for each UTF-16 unit); line ends as native.
    static Bytes message(const Bytes &utf8);
    static bool targetIsWindows();
    // Under Wine: its prefix (empty where not given), and the name that a
    // path of this machine, or of the working directory, has there.
    static std::string winePrefixPath();
    std::string windowsPath(const std::string &path) const;
    // Starts the program without waiting for it, standard error to errPath(); the caller
    // reaps it with waitpid.
    pid_t startTbl(const std::vector<std::string> &args, const RunOptions &options = {}) const;
    std::string errPath() const { return root + "/stderr"; }
    // Whether a run with unprivileged set can reach the working directory.
    bool nobodyReaches() const;

    std::string root;
    std::string work;

  private:
    Result runProgram(const std::string &program, const std::vector<std::string> &args,
                      const RunOptions &options, bool launched = true) const;
    pid_t startProgram(const std::string &program, const std::vector<std::string> &args,
                       const RunOptions &options, bool launched) const;
};

// One run over an image and table, with what each range should write.
struct RangeCase {
    const char *name;
    Image image;
    Bytes table;
    Bytes r1, r2, r3;    // output of each range
    bool short_ = false; // the image ends inside a range, so the run ends with TooShort
};

void PrintTo(const RangeCase &c, std::ostream *os);

// Cases of RangeCase, run in the plain form or as the listing.
class RangeTest : public ToolTest, public ::testing::WithParamInterface<RangeCase> {
  protected:
    void check(bool listing) const;
};

// The image with bytes placed at the start of the first range.
Image at1(const Bytes &b);

// The hero names the tool has built in, slots 0 to 13.
extern const Bytes HeroNames[14];

// The line a run ends with when the image "rom.smc" ends inside a range.
extern const Bytes TooShort;

// An image with a marker character at the first and last offset of each range:
// 51/52 in range 1, 55/56 in range 2, 59/5A in range 3.
Image markedImage();

// markedImage with range 1 full of HeroName and character codes, so that either
// form writes many times what one output buffer holds; and what range 1 then
// writes in each form. The table is hexTable.
Image busyImage();
Bytes busyPlain();
Bytes busyListing();

#endif
