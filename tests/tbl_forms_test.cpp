// keldor-tbl build: text tables as other tools keep them, and what build
// says to fix in each.
#include "tbl_fixtures.h"

namespace {

using namespace tbl_fixtures;

// Text tables as other tools keep them, end to end: what build makes of each
// and what it says; a table that builds comes back the same through dump.
struct FormCase {
    // Points at a string literal in every case below, so the pointer stays good for the whole run
    // and nothing has to own it. PrintTo shows it when a case fails.
    const char *name;
    // What is written to t.txt. A text with zero bytes in it, as the UTF-16 and UTF-32 ones have,
    // is given as Bytes with an explicit length or built by utf16(): a plain literal would end at
    // its first zero.
    Bytes text;
    // Go between "build" and "t.txt" on the command line, by way of buildOf. An empty list is a
    // plain build, which reads UTF-8, or UTF-16 that has its mark.
    std::vector<std::string> flags;
    // Also picks the half of the test that runs: 0 leads to the table and the round trip, anything
    // else to the check that no output was left.
    int status;
    // A failing case leaves it empty, and the test returns before it would be compared.
    Bytes table; // when the status is 0
    // The whole of what build says, warnings included, not a part to search for: it is compared
    // for equality after message(), so the order of the lines counts and an empty one means that
    // build says nothing.
    Bytes err;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormCase. Without it a failure would show the raw bytes of the struct in place of the case's
// name.
void PrintTo(const FormCase &c, std::ostream *os)
{
    *os << c.name;
}

// WithParamInterface rather than TestWithParam, because ToolTest is already a fixture:
// TestWithParam would bring in a second testing::Test base. The interface adds just GetParam().
class TblTextForms : public ToolTest, public ::testing::WithParamInterface<FormCase> {};

// One run of build per case, then one of two ends. A case that fails must leave the directory as
// it was; a case that builds must give the exact table, and that table must survive dump and a
// second build.
TEST_P(TblTextForms, BuildSaysWhatToFix)
{
    const FormCase &c = GetParam();
    writeFile("t.txt", c.text);
    const Result r = runTbl(buildOf(c.flags));
    // Messages and status are both EXPECT, so a case that goes wrong shows what build said as well
    // as how it ended.
    EXPECT_EQ(r.err, message(c.err));
    EXPECT_EQ(r.status, c.status);
    // Branches on the status that the case expects, not on the one that build gave. A build that
    // succeeds where it should fail is thus caught here a second time, by the table it leaves.
    if (c.status != 0) {
        // t.txt alone means no keldor.tbl, and no partial or temporary file left beside it either.
        EXPECT_EQ(listDir(), std::vector<std::string>{"t.txt"});
        return;
    }
    // buildOf passes no -o, so this also holds build to its default output name.
    EXPECT_EQ(readFile("keldor.tbl"), c.table);
    RunOptions toText;
    // The dump goes to a file because the next build takes its text from one. This path has the
    // work directory spelled out, whereas the names given to the tool are relative.
    toText.stdoutPath = work + "/back.txt";
    // ASSERT, since without a dump there is nothing for the steps after it to read. An all-empty
    // table, as in OnlyEmptyEntriesSkipped, has to pass here too.
    ASSERT_EQ(runTbl({"dump", "keldor.tbl"}, toText).status, 0);
    // No flags, whatever the case used: dump must write text that a plain build accepts. The table
    // of WrongShiftJis came from a --sjis build, yet its dump has to be read back without that
    // option.
    ASSERT_EQ(runTbl({"build", "-o", "back.tbl", "back.txt"}).status, 0);
    // The tables are compared, not the texts: comments, skipped lines, line ends and the first
    // file's encoding do not reach the table, so back.txt may well differ from t.txt. Measured
    // against the case's own bytes, a fault that both builds share would still show.
    EXPECT_EQ(readFile("back.tbl"), c.table);
}

const Bytes UnfitLines = "8140=\xE3\x80\x80\n"
                         "8141=\xE3\x80\x81\n"
                         "41=the\n"
                         "8142=\xE3\x80\x82\n"
                         "42=\xE2\x99\xA5\n"
                         "8143=x\n"
                         "43=ok\n"
                         "41=a\n";
// Closes the errors of each failing case. Warnings and errors come before it, and hints on what
// option to use or leave out come after it, so a new case has to place it between the two.
const Bytes NotWritten = "keldor-tbl: keldor.tbl not written: t.txt has errors\n";
// Has no "keldor-tbl: t.txt:N: " in front, so that the cases can put their own line number there.
// One wording serves four faults: a high surrogate alone, a low one alone, a high one at the end
// of the file, and an odd last byte.
const Bytes LoneSurrogate = "not valid UTF-16: a lone surrogate, or the file cut short\n";

// n entries from code 40 on, each of the text after its code.
Bytes linesOf(int n, const Bytes &text)
{
    // The text brings its own '=', so linesOf(1, "=x") is the one line "40=x".
    Bytes lines;
    // The digits of a code start at twice its value in hexTable(): for i = 1 the code is 0x41 and
    // the two characters are read at 130. The multiplication is done in size_t because substr
    // takes an offset of that type.
    for (int i = 0; i < n; ++i)
        lines += hexTable().substr(2 * static_cast<std::size_t>(0x40 + i), 2) + text + "\n";
    return lines;
}

// The message of each of the n lines of linesOf, CC standing for its code.
Bytes eachLine(int n, const Bytes &why)
{
    // Goes with linesOf(n, ...) as the whole of t.txt: message i names line i + 1 and code 0x40 +
    // i. A line put before those entries would shift the numbers and break the match.
    Bytes out;
    for (int i = 0; i < n; ++i) {
        // A fresh copy for each line, so that CC is still there to be replaced on the next one.
        Bytes line = why;
        const std::size_t at = line.find("CC");
        // A message without CC is used as it stands, as "not valid UTF-8" is, which names no code.
        // The test is needed because replace() at npos would throw. Just the first CC is replaced.
        if (at != Bytes::npos)
            line.replace(at, 2, hexTable().substr(2 * static_cast<std::size_t>(0x40 + i), 2));
        out += "keldor-tbl: t.txt:" + std::to_string(i + 1) + ": " + line + "\n";
    }
    return out;
}

// A text of `lines` lines that are no entry, and the ten messages that are
// given in full before the rest are summed up.
Bytes notEntries(int lines)
{
    // The lines are alike, so that they count as one fault and are summed up together. Of 40
    // lines, 10 are named and "30 more lines" follow, with 11, 12 and 13 as examples; of 11 lines,
    // the last is "1 more line", in the singular.
    Bytes text;
    for (int i = 0; i < lines; ++i)
        text += "zz\n";
    return text;
}

// Quotes the "zz" that notEntries writes, so the two must change together. The line of the summary
// is left to the cases, as its count and wording differ between them.
Bytes firstTenNotEntries()
{
    Bytes err;
    // Counts from 1 to 10 inclusive, as the messages number lines from 1.
    for (int line = 1; line <= 10; ++line)
        err += "keldor-tbl: t.txt:" + std::to_string(line) + ": not an entry (expected HH=TEXT): zz\n";
    return err;
}
// Speaks of the file as a whole, so it has no line number, and no message about single lines goes
// with it: in these cases just NotWritten follows.
const Bytes NoMark =
    "keldor-tbl: t.txt: looks like UTF-16 without a byte-order mark: save it as UTF-8, or as "
    "UTF-16 with the mark\n";

// UTF-16 of ASCII text, with its byte-order mark.
Bytes utf16(const Bytes &ascii, bool bigEndian)
{
    // The mark is two bytes, which is why the cases without one take substr(2) of the result.
    Bytes out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Each character becomes its byte and a zero byte, the zero first in big-endian order: '4' is
    // 00 34 or 34 00. This holds for ASCII alone, so the cases spell out other units by hand, such
    // as 42 30 for U+3042 in little-endian order. The zero is written Bytes(1, '\0') because a
    // literal "\0" would add nothing.
    for (char c : ascii)
        out += bigEndian ? Bytes(1, '\0') + c : Bytes(1, c) + '\0';
    return out;
}

// Cases of 10 and 11 lines stand on either side of the limit past which messages are summed up, so
// keep them in pairs. In Utf16HoldingZero, offset 8 is the two bytes of the mark plus three units
// of two bytes, which puts the zero character between '=' and 'a'. CaseName() supplies the test
// names, and GoogleTest needs those to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TblTextForms,
    ::testing::Values(
        FormCase{
            "SkipUnfit",
            UnfitLines,
            {"--skip-unfit"},
            0,
            binaryTable({{0x41, "a"}, {0x43, "ok"}}),
            "keldor-tbl: t.txt: warning: 4 lines skipped: code of more than one byte (lines 1, 2, 4, ...)\n"
            "keldor-tbl: t.txt: warning: 1 line skipped: text of more than two bytes in Shift-JIS (line 3)\n"
            "keldor-tbl: t.txt: warning: 1 line skipped: a character that Shift-JIS cannot encode (line "
            "5)\n"},
        FormCase{
            "UnfitWithoutTheOption",
            UnfitLines,
            {},
            1,
            "",
            "keldor-tbl: t.txt:1: code 8140 is more than one byte: the table holds single-byte codes only\n"
            "keldor-tbl: t.txt:2: code 8141 is more than one byte: the table holds single-byte codes only\n"
            "keldor-tbl: t.txt:3: the text of code 41 is 3 bytes in Shift-JIS: an entry holds at most 2\n"
            "keldor-tbl: t.txt:4: code 8142 is more than one byte: the table holds single-byte codes only\n"
            "keldor-tbl: t.txt:5: the text of code 42 has a character that Shift-JIS cannot encode: "
            "U+2665 \xE2\x99\xA5\n"
            "keldor-tbl: t.txt:6: code 8143 is more than one byte: the table holds single-byte codes only\n"
            "keldor-tbl: t.txt:8: code 41 given twice: first on line 3\n" +
                NotWritten + OnlyUnfit},
        FormCase{
            "OnlyUnfitErrorsPointToTheOption",
            "41=abc\n42=b\n",
            {},
            1,
            "",
            "keldor-tbl: t.txt:1: the text of code 41 is 3 bytes in Shift-JIS: an entry holds at most 2\n" +
                NotWritten +
                "keldor-tbl: every error is a line that the table cannot hold: --skip-unfit skips those and "
                "builds the rest\n"},
        FormCase{"SkipUnfitKeepsOtherErrors",
                 "8140=x\nzz\n",
                 {"--skip-unfit"},
                 1,
                 "",
                 "keldor-tbl: t.txt:2: not an entry (expected HH=TEXT): zz\n"
                 "keldor-tbl: t.txt: warning: 1 line skipped: code of more than one byte (line 1)\n" +
                     NotWritten},
        FormCase{"CommentForms", "; a\n// b\n# c\n41=a\n", {}, 0, binaryTable({{0x41, "a"}}), ""},
        // Codes of two bytes only: --skip-unfit would leave nothing, so it is
        // not suggested, and refuses to build an empty table.
        FormCase{
            "OnlyTwoByteCodes",
            "8140=a\n8141=b\n",
            {},
            1,
            "",
            "keldor-tbl: t.txt:1: code 8140 is more than one byte: the table holds single-byte codes only\n"
            "keldor-tbl: t.txt:2: code 8141 is more than one byte: the table holds single-byte codes only\n" +
                NotWritten},
        FormCase{"OnlyTwoByteCodesSkipped",
                 "8140=a\n8141=b\n",
                 {"--skip-unfit"},
                 1,
                 "",
                 "keldor-tbl: t.txt: warning: 2 lines skipped: code of more than one byte (lines 1, 2)\n"
                 "keldor-tbl: t.txt: every line with text was skipped: nothing to build\n" +
                     NotWritten},
        // A first scan's table, of empty entries, is built all the same.
        FormCase{"OnlyEmptyEntriesSkipped", "41=\n42=\n", {"--skip-unfit"}, 0, binaryTable({}), AllEmpty},
        // The option skips what it names: a zero byte stays an error.
        FormCase{"ZeroByteUnderSkipUnfit",
                 "41=\\x00ABC\n42=b\n",
                 {"--skip-unfit"},
                 1,
                 "",
                 "keldor-tbl: t.txt:1: the text of code 41 holds a zero byte, which would end the entry\n" +
                     NotWritten},
        FormCase{"FortyLinesOfOneFault",
                 notEntries(40),
                 {},
                 1,
                 "",
                 firstTenNotEntries() +
                     "keldor-tbl: t.txt: ... and 30 more lines: not an entry (lines 11, 12, 13, ...)\n" +
                     NotWritten},
        FormCase{"ElevenLinesOfOneFault",
                 notEntries(11),
                 {},
                 1,
                 "",
                 firstTenNotEntries() + "keldor-tbl: t.txt: ... and 1 more line: not an entry (line 11)\n" +
                     NotWritten},
        // The line's one byte is the last of the file.
        FormCase{"LoneStarAsTheLastLineWithoutItsEnd",
                 "41=a\n*",
                 {},
                 0,
                 binaryTable({{0x41, "a"}}),
                 "keldor-tbl: t.txt:2: warning: '*' line skipped: the table holds characters only\n"},
        FormCase{"ManySpecialLinesOfOnePrefix",
                 "@a\n@b\n@c\n@d\n41=a\n",
                 {},
                 0,
                 binaryTable({{0x41, "a"}}),
                 "keldor-tbl: t.txt: warning: 4 '@' lines skipped: the table holds characters only (lines 1, "
                 "2, 3, "
                 "...)\n"},
        FormCase{"ShiftJisReadAsUtf8",
                 [] {
                     // 82 A0 is one kana in Shift-JIS, but 82 cannot start a character in UTF-8,
                     // so each entry fails to decode.
                     Bytes text;
                     // Codes 40 to 5F, that is 0x60 - 0x40 = 32 entries, well past the ten that
                     // would be named one by one.
                     for (int code = 0x40; code < 0x60; ++code)
                         text += hexTable().substr(2 * static_cast<std::size_t>(code), 2) + "=\x82\xA0\n";
                     // A comment in plain ASCII, which decodes either way. It makes the two
                     // numbers of the message differ, 32 of 33, and shows that the total counts
                     // lines that are no entry.
                     return text + "# 32 entries\n";
                 }(),
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt: not valid UTF-8 on 32 of 33 lines: a Shift-JIS file? use --sjis\n" +
                     NotWritten + "keldor-tbl: t.txt: reads as Shift-JIS: use --sjis\n"},
        // Ten lines that fail are each named, with the hint at the end;
        // past ten, one line for the file gives it.
        FormCase{"TenShiftJisLinesReadAsUtf8",
                 linesOf(10, "=\x82\xA0"),
                 {},
                 1,
                 "",
                 eachLine(10, "not valid UTF-8 (for a Shift-JIS file, use --sjis)") + NotWritten +
                     "keldor-tbl: t.txt: reads as Shift-JIS: use --sjis\n"},
        FormCase{"ElevenShiftJisLinesReadAsUtf8",
                 linesOf(11, "=\x82\xA0"),
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt: not valid UTF-8 on 11 of 11 lines: a Shift-JIS file? use --sjis\n" +
                     NotWritten + "keldor-tbl: t.txt: reads as Shift-JIS: use --sjis\n"},
        FormCase{"TenUtf8LinesGivenAsShiftJis",
                 linesOf(10, "=\xE3\x81\x82\xE3\x81\x84"), // あい
                 {"--sjis"},
                 1,
                 "",
                 "keldor-tbl: t.txt: warning: reads as UTF-8: --sjis may be wrong\n" +
                     eachLine(10, "the text of code CC is 6 bytes in Shift-JIS: an entry holds at most 2") +
                     NotWritten + "keldor-tbl: t.txt: reads as UTF-8: leave out --sjis\n"},
        FormCase{"OneUtf8LineGivenAsShiftJis",
                 linesOf(1, "=\xE3\x81\x82\xE3\x81\x84"), // あい
                 {"--sjis"},
                 1,
                 "",
                 "keldor-tbl: t.txt: warning: reads as UTF-8: --sjis may be wrong\n" +
                     eachLine(1, "the text of code CC is 6 bytes in Shift-JIS: an entry holds at most 2") +
                     NotWritten + "keldor-tbl: t.txt: reads as UTF-8: leave out --sjis\n"},
        FormCase{
            "ElevenUtf8LinesGivenAsShiftJis",
            linesOf(11, "=\xE3\x81\x82\xE3\x81\x84"), // あい
            {"--sjis"},
            1,
            "",
            "keldor-tbl: t.txt: reads as UTF-8, and 11 of its 11 lines beyond ASCII fail as Shift-JIS: a "
            "UTF-8 file? leave out --sjis\n" +
                NotWritten + "keldor-tbl: t.txt: reads as UTF-8: leave out --sjis\n"},
        // UTF-8 whose bytes are no Shift-JIS at all (あ's last byte leads a
        // pair that the line end cuts): the same hints, of lines not valid.
        FormCase{"TenUtf8LinesThatAreNoShiftJis",
                 linesOf(10, "=\xE3\x81\x82"), // あ
                 {"--sjis"},
                 1,
                 "",
                 "keldor-tbl: t.txt: warning: reads as UTF-8: --sjis may be wrong\n" +
                     eachLine(10, "not valid Shift-JIS (code page 932)") + NotWritten +
                     "keldor-tbl: t.txt: reads as UTF-8: leave out --sjis\n"},
        FormCase{"ElevenUtf8LinesThatAreNoShiftJis",
                 linesOf(11, "=\xE3\x81\x82"), // あ
                 {"--sjis"},
                 1,
                 "",
                 "keldor-tbl: t.txt: not valid Shift-JIS on 11 of 11 lines: a UTF-8 file? leave out --sjis\n"
                 "keldor-tbl: t.txt: warning: reads as UTF-8: --sjis may be wrong\n" +
                     NotWritten + "keldor-tbl: t.txt: reads as UTF-8: leave out --sjis\n"},
        // DEL is ASCII: no sign of UTF-8.
        FormCase{"DeleteUnderShiftJis", "41=\x7F\n", {"--sjis"}, 0, binaryTable({{0x41, "\x7F"}}), ""},
        // The encoding hints at their thresholds: no hint where the bytes
        // are no Shift-JIS either, nor where only half of the lines fail.
        FormCase{"BadBytesOfNoEncoding",
                 "41=\xFF\n42=\xFE\n",
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt:1: not valid UTF-8 (for a Shift-JIS file, use --sjis)\n"
                 "keldor-tbl: t.txt:2: not valid UTF-8 (for a Shift-JIS file, use --sjis)\n" +
                     NotWritten},
        FormCase{"HalfTheLinesShiftJis",
                 "41=\x82\xA0\n42=a\n",
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt:1: not valid UTF-8 (for a Shift-JIS file, use --sjis)\n" + NotWritten},
        FormCase{"HalfTheLinesBeyondAsciiFailAsShiftJis",
                 "41=\xE3\x81\x82\n42=\xC2\xBB\n",
                 {"--sjis"},
                 1,
                 "",
                 "keldor-tbl: t.txt: warning: reads as UTF-8: --sjis may be wrong\n"
                 "keldor-tbl: t.txt:1: not valid Shift-JIS (code page 932)\n" +
                     NotWritten},
        FormCase{"Utf8GivenAsShiftJis",
                 [] {
                     // The six bytes of each text are two kana in UTF-8 but also pair up as
                     // Shift-JIS, E381 82E3 8184. The lines therefore fail for being 6 bytes long
                     // where 2 fit, not for being undecodable, and the message says "fail as
                     // Shift-JIS" rather than "not valid".
                     Bytes text;
                     for (int code = 0x40; code < 0x60; ++code)
                         text += hexTable().substr(2 * static_cast<std::size_t>(code), 2) +
                                 "=\xE3\x81\x82\xE3\x81\x84\n"; // あい
                     // No ASCII line is added here, so the count is 32 of 32. This message counts
                     // lines beyond ASCII, unlike the one for Shift-JIS read as UTF-8, which
                     // counts the lines of the file.
                     return text;
                 }(),
                 {"--sjis"},
                 1,
                 "",
                 "keldor-tbl: t.txt: reads as UTF-8, and 32 of its 32 lines beyond ASCII fail as Shift-JIS: "
                 "a UTF-8 file? leave out --sjis\n" +
                     NotWritten + "keldor-tbl: t.txt: reads as UTF-8: leave out --sjis\n"},
        FormCase{"Utf16WithoutItsMarkHoldingKana",
                 Bytes("4\0"
                       "1\0=\0\x42\x30\n\0",
                       10),
                 {},
                 1,
                 "",
                 NoMark + NotWritten},
        FormCase{"Utf16BigEndianWithoutItsMark",
                 Bytes("\0"
                       "4\0"
                       "1\0=\x30\x42\0\n",
                       10),
                 {},
                 1,
                 "",
                 NoMark + NotWritten},
        FormCase{"Utf16WithoutItsMarkLowerCaseCode",
                 utf16("4a=X\n", false).substr(2),
                 {},
                 1,
                 "",
                 NoMark + NotWritten},
        FormCase{"Utf16WithoutItsMarkCommentFirst",
                 Bytes("#\0 \0\x4B\x30\x6A\x30\n\0", 10) + utf16("41=X\n", false).substr(2), // # かな
                 {},
                 1,
                 "",
                 NoMark + NotWritten},
        FormCase{"Utf16HoldingZero",
                 utf16("41=a\n", false).insert(8, Bytes(2, '\0')),
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt: holds zero characters (U+0000), which no entry can hold\n" + NotWritten},
        FormCase{"Utf16WithCrOnlyLineEnds",
                 utf16("41=a\r42=b\r", false),
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt: line ends are CR only: save the file with LF or CR LF\n" + NotWritten},
        FormCase{"Utf16LittleEndian",
                 utf16("41=a\r\n42=\\t\r\n", false),
                 {},
                 0,
                 binaryTable({{0x41, "a"}, {0x42, "\t"}}),
                 ""},
        FormCase{"Utf16BigEndian", utf16("41=a\n", true), {}, 0, binaryTable({{0x41, "a"}}), ""},
        FormCase{
            "Utf16WithoutAMark",
            utf16("41=a\n", false).substr(2),
            {},
            1,
            "",
            "keldor-tbl: t.txt: looks like UTF-16 without a byte-order mark: save it as UTF-8, or as UTF-16 "
            "with the mark\n" +
                NotWritten},
        // A surrogate that pairs with none, alone or at the file's end, and
        // a last byte of no unit: each where its line is.
        FormCase{"Utf16HighSurrogateAlone",
                 utf16("41=", false) + Bytes("\x00\xD8x\0\n\0", 6),
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt:1: " + LoneSurrogate + NotWritten},
        FormCase{"Utf16LowSurrogateAlone",
                 utf16("41=", false) + Bytes("\x00\xDC\n\0", 4),
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt:1: " + LoneSurrogate + NotWritten},
        FormCase{"Utf16EndsInAHighSurrogate",
                 utf16("41=a\n42=", true) + "\xD8\x3D",
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt:2: " + LoneSurrogate + NotWritten},
        FormCase{"Utf16EndsInHalfAUnit",
                 utf16("41=a\n", false) + "B",
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt:2: " + LoneSurrogate + NotWritten},
        FormCase{
            "Utf16SurrogatePair",
            utf16("41=", false) + Bytes("\x3D\xD8\x00\xDE\n\0", 6),
            {},
            1,
            "",
            "keldor-tbl: t.txt:1: the text of code 41 has a character that Shift-JIS cannot encode: U+1F600 "
            "\xF0\x9F\x98\x80\n" +
                NotWritten},
        FormCase{"Utf32BigEndian",
                 Bytes("\0\0\xFE\xFF\0\0\0\x34", 8),
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt: a UTF-32 file: save it as UTF-8 or UTF-16\n" + NotWritten},
        FormCase{"Utf32",
                 Bytes("\xFF\xFE\0\0", 4) + "4",
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt: a UTF-32 file: save it as UTF-8 or UTF-16\n" + NotWritten},
        FormCase{"CarriageReturnAndTabEscapes",
                 "09=\\t\n0D=\\r\\n\n",
                 {},
                 0,
                 binaryTable({{0x09, "\t"}, {0x0D, "\r\n"}}),
                 ""},
        FormCase{"OneDigit",
                 "a=x\n",
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt:1: code a has one digit: write 0a\n" + NotWritten},
        FormCase{"WrongShiftJis",
                 "62=\xC2\xBB\n",
                 {"--sjis"},
                 0,
                 binaryTable({{0x62, "\xC2\xBB"}}),
                 "keldor-tbl: t.txt: warning: reads as UTF-8: --sjis may be wrong\n"},
        FormCase{"Utf8MarkWithShiftJis",
                 "\xEF\xBB\xBF"
                 "41=a\n",
                 {"--sjis"},
                 1,
                 "",
                 "keldor-tbl: t.txt: a UTF-8 file: leave out --sjis\n" + NotWritten},
        FormCase{"CarriageReturnsOnly",
                 "41=a\r42=b\r",
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt: line ends are CR only: save the file with LF or CR LF\n" + NotWritten},
        FormCase{"CarriageReturnLeftInALine",
                 "41=a\r\r\n",
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt:1: a carriage return inside the line: write \\r for one in a text\n" +
                     NotWritten},
        FormCase{"BadHexEscape",
                 "13=\\xZZ\n",
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt:1: \\x in the text of a code must be followed by two hexadecimal digits: "
                 "\\xZZ\n" +
                     NotWritten},
        FormCase{"BinaryTableGiven",
                 Bytes("A\0\x82\xA0", 4) + Bytes(508, '\0'),
                 {},
                 1,
                 "",
                 "keldor-tbl: t.txt: holds zero bytes: a binary table? `keldor-tbl dump` reads those\n" +
                     NotWritten},
        FormCase{
            "LongLineQuotedShort",
            "41" + Bytes(100000, '4') + "=\x1B[31m\n",
            {},
            1,
            "",
            "keldor-tbl: t.txt:1: code 414444444444444444444444... is more than one byte: the table holds "
            "single-byte codes only\n" +
                NotWritten}),
    CaseName());

} // namespace
