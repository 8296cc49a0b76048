// keldor-tbl view as a command: the page it writes, where, and its errors.
// What the page shows is tested in a browser (tests/view/view_test.py).
#include "harness.h"

namespace {

// A message of あい and a code without an entry, in range 1.
Image viewed()
{
    return at1(bytes({0x0A, 0x0C, 0x60, 0x00}));
}

const Bytes ViewTable = "0A=\xE3\x81\x82\n# unsure, check these first: 0C\n0C=\xE3\x81\x84\n"; // あ, い

// What a page's data says of a field, from its name to the next field.
Bytes field(const Bytes &page, const Bytes &name)
{
    const std::size_t at = page.find("\"" + name + "\":");
    return at == Bytes::npos ? "" : page.substr(at, page.find(",\"", at + 1) - at);
}

} // namespace

TEST_F(ToolTest, TblViewWritesOnePage)
{
    writeFile("rom.smc", viewed().data);
    writeFile("t.txt", ViewTable);
    const Result r = runTbl({"view", "-t", "t.txt", "rom.smc"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(listDir(), (std::vector<std::string>{"keldor-view.html", "rom.smc", "t.txt"}));
    const Bytes page = readFile("keldor-view.html");
    EXPECT_EQ(page.substr(0, 15), "<!DOCTYPE html>");
    EXPECT_NE(page.find("Content-Security-Policy\" content=\"default-src 'none'; "), Bytes::npos);
    EXPECT_EQ(field(page, "image"), "\"image\":\"rom.smc\"");
    EXPECT_EQ(field(page, "what"), "\"what\":\"text table t.txt\"");
    // Entries as the text table writes them, the unsure one marked.
    EXPECT_NE(page.find(",\"\",\"\xE3\x81\x82\",\"\",\"\xE3\x81\x84\",\"\","), Bytes::npos);
    EXPECT_EQ(field(page, "marks").substr(9 + 0x0A, 3), "002");
    EXPECT_EQ(field(page, "codes").substr(0, 17), "\"codes\":\"0A0C6000");
    // Standard output takes the same page; another run replaces the file.
    const Result out = runTbl({"view", "-t", "t.txt", "-o", "-", "rom.smc"});
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.out, page);
    writeFile("keldor-view.html", "old");
    EXPECT_EQ(runTbl({"view", "-t", "t.txt", "rom.smc"}).status, 0);
    EXPECT_EQ(readFile("keldor-view.html"), page);
}

// Without -t, keldor.tbl as keldorax reads it; the image's checksum keys the edits.
TEST_F(ToolTest, TblViewReadsKeldorTbl)
{
    writeFile("rom.smc", viewed().data);
    writeFile("keldor.tbl", binaryTable({{0x0A, "\x82\xA0"}}));
    EXPECT_EQ(runTbl({"view", "-o", "a.html", "rom.smc"}).status, 0);
    const Bytes page = readFile("a.html");
    EXPECT_EQ(field(page, "what"), "\"what\":\"table keldor.tbl\"");
    EXPECT_NE(page.find(",\"\",\"\xE3\x81\x82\",\"\","), Bytes::npos);
    Image other = viewed();
    writeFile("rom.smc", other.put(0, "x").data);
    EXPECT_EQ(runTbl({"view", "-o", "b.html", "rom.smc"}).status, 0);
    EXPECT_NE(field(readFile("b.html"), "key"), field(page, "key"));
    EXPECT_EQ(field(page, "key").size(), 6 + 2 + 16);
    // A text table in Shift-JIS, marks and all, with --sjis; the page is UTF-8 all the same.
    writeFile("sjis.txt", "# unsure, check these first: 0A\n0A=\x82\xA0\n");
    EXPECT_EQ(runTbl({"view", "--sjis", "-t", "sjis.txt", "-o", "c.html", "rom.smc"}).status, 0);
    const Bytes sjis = readFile("c.html");
    EXPECT_NE(sjis.find(",\"\",\"\xE3\x81\x82\",\"\","), Bytes::npos);
    EXPECT_EQ(field(sjis, "marks").substr(9 + 0x09, 3), "020");
    // guess's codes of no reading are unsure, with an entry or not.
    writeFile("unread.txt", "# unsure, no reading: 0A (2 uses), 0C (1 use)\n0A=\xE3\x81\x82\n");
    EXPECT_EQ(runTbl({"view", "-t", "unread.txt", "-o", "d.html", "rom.smc"}).status, 0);
    EXPECT_EQ(field(readFile("d.html"), "marks").substr(9 + 0x09, 5), "02020");
}

TEST_F(ToolTest, TblViewErrors)
{
    makeDir("dir");
    writeFile("rom.smc", viewed().data);
    writeFile("t.txt", ViewTable);
    writeFile("bad.txt", "41=a\nx\n");
    struct {
        std::vector<std::string> args;
        Bytes err;
    } const cases[] = {
        {{"view", "missing.smc"}, "keldor-tbl: missing.smc: No such file or directory\n"},
        {{"view", "-t", "bad.txt", "rom.smc"}, "keldor-tbl: bad.txt:2: not an entry (expected HH=TEXT): x\n"},
        {{"view", "-o", "rom.smc", "rom.smc"},
         "keldor-tbl: rom.smc: is an input too: the page would overwrite it\n"},
        {{"view", "-t", "t.txt", "-o", "t.txt", "rom.smc"},
         "keldor-tbl: t.txt: is an input too: the page would overwrite it\n"},
        {{"view", "-o", "dir", "rom.smc"}, "keldor-tbl: "},
        {{"view", "-o", "none/p.html", "rom.smc"}, "keldor-tbl: cannot make a new page in '"},
    };
    for (const auto &c : cases) {
        const Result r = runTbl(c.args);
        EXPECT_EQ(r.err.substr(0, message(c.err).size()), message(c.err)) << c.args[2];
        EXPECT_EQ(r.out, "") << c.args[2];
        EXPECT_EQ(r.status, 1) << c.args[2];
    }
    EXPECT_EQ(readFile("rom.smc"), viewed().data);
    EXPECT_EQ(readFile("t.txt"), ViewTable);
    EXPECT_EQ(listDir(), (std::vector<std::string>{"bad.txt", "dir", "rom.smc", "t.txt"}));
}

// A file name is shown as UTF-8 whatever its bytes: each byte that starts
// no valid sequence (a lead cut short, a byte that leads none, an overlong
// form, a surrogate) stands as U+FFFD, the rest as it is.
TEST_F(ToolTest, TblViewNamesAnImageOfAnyBytes)
{
    if (targetIsWindows())
        GTEST_SKIP() << "file names of bytes that are no UTF-8";
    const Bytes name = "\xC3\xA9\xC3(\x80\xF8\xE0\x80\xAF\xED\xA0\x80\xF0\x9F\x98\x80.smc";
    const Bytes bad = "\xEF\xBF\xBD";
    writeFile(name, viewed().data);
    const Result r = runTbl({"view", "-o", "-", name});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(field(r.out, "image"), "\"image\":\"\xC3\xA9" + bad + "(" + bad + bad + bad + bad + bad + bad +
                                         bad + bad + "\xF0\x9F\x98\x80.smc\"");
}

// A table from standard input gives its entries; its marks, which would
// need a second read, are none.
TEST_F(ToolTest, TblViewOfATableOnStandardInput)
{
    writeFile("rom.smc", viewed().data);
    writeFile("t.txt", ViewTable);
    RunOptions fromTable;
    fromTable.stdinPath = work + "/t.txt";
    const Result r = runTbl({"view", "-t", "-", "-o", "-", "rom.smc"}, fromTable);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(field(r.out, "what"), "\"what\":\"text table -\"");
    EXPECT_NE(r.out.find(",\"\",\"\xE3\x81\x82\",\"\",\"\xE3\x81\x84\",\"\","), Bytes::npos);
    EXPECT_EQ(field(r.out, "marks").substr(9 + 0x0A, 3), "000");
}
