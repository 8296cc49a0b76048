// keldor-tbl font's files: what it refuses to overwrite, the image it
// cannot read, and where it writes its table and its picture.
#include <string>
#include <vector>

#include "font_images.h"
#include "harness.h"

namespace {

// A font of 12 pixels at a place of its own, to be named with --at and --format.
constexpr const char *At = "0x042345";
constexpr const char *Format = "1bpp-12x12";

FontImage namedImage()
{
    return fontImage({1, 12, 12, Tiling::Rows, References::Efont, 12, 11, 1, 0, false, 1, 0, false}, 9,
                     0x42345);
}

struct FailCase {
    const char *name;
    std::vector<std::string> args;
    const char *err;
    bool stdoutIsTable = false; // standard output is t.txt, as after "> t.txt"
};

void PrintTo(const FailCase &c, std::ostream *os)
{
    *os << c.name;
}

// Runs that end with status 1 before they write anything: a file written
// that would overwrite one read, or the other one written; an image or a
// table that cannot be read; a format that the font found is not.
const FailCase Fails[] = {
    {"out_is_image",
     {"-o", "rom.smc", "rom.smc"},
     "rom.smc: is IMAGE too: the table would overwrite the image"},
    {"sheet_is_image",
     {"--sheet", "rom.smc", "rom.smc"},
     "rom.smc: is IMAGE too: the picture would overwrite the image"},
    {"sheet_is_table",
     {"-t", "t.txt", "--sheet", "t.txt", "rom.smc"},
     "t.txt: is TABLE too: the picture would overwrite the table"},
    {"sheet_is_out_new",
     {"-o", "x", "--sheet", "x", "rom.smc"},
     "x: is OUT too: the table would overwrite the picture"},
    {"sheet_is_out_named_otherwise",
     {"-o", "t.txt", "--sheet", "./t.txt", "rom.smc"},
     "./t.txt: is OUT too: the table would overwrite the picture"},
    {"table_is_standard_output",
     {"-t", "t.txt", "rom.smc"},
     "t.txt: is standard output too: a shell's '>' empties the file before the table is read; write it with "
     "-o "
     "t.txt instead",
     true},
    {"table_with_errors", {"-t", "bad.txt", "rom.smc"}, "bad.txt:1: not an entry (expected HH=TEXT): zz"},
    {"image_missing", {"missing.smc"}, "missing.smc: No such file or directory"},
    {"format_unlike_the_font",
     {"--format", "2bpp-8x8", "-o", "out.txt", "--sheet", "out.png", "rom.smc"},
     "rom.smc: no font found: every offset outside the messages tried in 1bpp-8x8, 1bpp-8x16, 1bpp-12x12, "
     "1bpp-16x16, 2bpp-8x8, 2bpp-8x16, 2bpp-16x16, 2bpp-8x16-sheet, 2bpp-16x16-sheet, 4bpp-8x8, 4bpp-8x16, "
     "4bpp-16x16, 4bpp-8x16-sheet, 4bpp-16x16-sheet, the likeliest runs read, and none reads as kana; the "
     "font "
     "may be compressed (--at and --format name it where it is known)"},
};

class FontFailTest : public ToolTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(FontFailTest, WritesNothing)
{
    const FailCase &c = GetParam();
    const Bytes image = namedImage().image.data;
    const Bytes table = "13=\xE6\x98\x9F\n";
    writeFile("rom.smc", image);
    writeFile("t.txt", table);
    writeFile("bad.txt", "zz\n");
    std::vector<std::string> args{"font"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunOptions options;
    if (c.stdoutIsTable)
        options.stdoutPath = work + "/t.txt";
    const Result r = runTbl(args, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, message("keldor-tbl: " + std::string(c.err) + "\n"));
    EXPECT_EQ(listDir(), (std::vector<std::string>{"bad.txt", "rom.smc", "t.txt"}));
    EXPECT_TRUE(readFile("rom.smc") == image);
    if (!c.stdoutIsTable) {
        EXPECT_TRUE(readFile("t.txt") == table);
    }
}

INSTANTIATE_TEST_SUITE_P(Font, FontFailTest, ::testing::ValuesIn(Fails), CaseName());

// A pipe cannot be walked, as every command that reads an image says, and
// is not opened a second time, where no one would write: bounded, should it be.
TEST_F(ToolTest, FontOfAPipe)
{
    if (targetIsWindows())
        GTEST_SKIP() << "needs a FIFO";
    const pid_t writer = feedFifo("rom.smc", namedImage().image.data.substr(0, 4096));
    RunOptions bounded;
    bounded.wrapper = {"timeout", "-s", "KILL", "60"};
    const Result r = runTbl({"font", "-o", "t.txt", "--sheet", "s.png", "rom.smc"}, bounded);
    endFeed(writer);
    EXPECT_EQ(r.err, "keldor-tbl: rom.smc: cannot be read\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(listDir(), std::vector<std::string>{"rom.smc"});
}

// "-o -" is standard output, as for every command; a picture that cannot be
// made is named once, as a picture; two names of one new file are told
// apart once the picture is written; messages of no character codes tell no base.
TEST_F(ToolTest, FontWrites)
{
    FontImage f = namedImage();
    writeFile("rom.smc", f.image.data);
    const Result plain = runTbl({"font", "--at", At, "--format", Format, "rom.smc"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err, "");
    const Result dash = runTbl({"font", "-o", "-", "--at", At, "--format", Format, "rom.smc"});
    EXPECT_EQ(dash.status, 0) << dash.err;
    EXPECT_EQ(dash.out, plain.out);
    EXPECT_EQ(listDir(), std::vector<std::string>{"rom.smc"});

    const Result folder =
        runTbl({"font", "--sheet", "none/x.png", "--at", At, "--format", Format, "rom.smc"});
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(folder.out, "");
    if (!targetIsWindows()) {
        EXPECT_EQ(folder.err,
                  "keldor-tbl: cannot make a new picture in 'none' (it is written beside x.png, then "
                  "renamed over it): No such file or directory\n");
    }

    const Result twice =
        runTbl({"font", "-o", "./x.png", "--sheet", "x.png", "--at", At, "--format", Format, "rom.smc"});
    EXPECT_EQ(twice.status, 1);
    EXPECT_EQ(twice.out, "");
    EXPECT_EQ(twice.err, message("keldor-tbl: ./x.png: is PNG too: the table would overwrite the picture\n"));
    EXPECT_EQ(readFile("x.png").substr(0, 8), "\x89PNG\r\n\x1A\n");

    const std::uint32_t ranges[][2] = {
        {Range1First, Range1Last}, {Range2First, Range2Last}, {Range3First, Range3Last}};
    for (const auto &range : ranges)
        f.image.put(range[0], Bytes(range[1] - range[0] + 1, '\x03'));
    writeFile("quiet.smc", f.image.data);
    const Result quiet = runTbl({"font", "--at", At, "--format", Format, "quiet.smc"});
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_NE(quiet.out.find(native(": nothing tells it (no messages, no table)\n")), std::string::npos)
        << quiet.out.substr(0, 400);
}

} // namespace
