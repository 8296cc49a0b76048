// keldor-tbl's table and order files: a table that is not 512 bytes, a -t
// table read as text or as binary, and an order file that is no Shift-JIS.
#include "tbl_files_fixtures.h"

namespace {

using namespace tbl_files_fixtures;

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

} // namespace
