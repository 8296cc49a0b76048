// The text-table parser and writer, and the conversion under them.
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "texttable/text_table.h"

namespace {

using Entries = std::map<unsigned, std::string>;

// Entries lie two bytes apart with no terminator between them, so code 0x41 is read from offsets
// 0x82 and 0x83 of the table.
std::string entryOf(const TableBytes &t, std::size_t code)
{
    // The length is given because a full entry has no zero byte of its own: the copy must stop
    // before the next entry, and the string then supplies the terminator.
    std::string e(reinterpret_cast<const char *>(&t[2 * code]), 2);
    // The text ends at the first zero byte: 61 00 gives "a", 00 62 gives an empty text, and 82 A0
    // stays whole because strnlen stops at 2.
    return e.substr(0, strnlen(e.c_str(), 2));
}

// A diagnostic reduced to what the cases state, with the equality and the printing that EXPECT_EQ
// needs to compare and show whole lists.
struct Said {
    // Lines count from 1; 0 marks a message about the file as a whole, such as a wrong encoding or
    // a count of skipped lines.
    unsigned line;
    // One true here means that the case expects ok() to be false; a warning leaves the table
    // usable.
    bool error;
    std::string message;
    // The message is compared word for word, so changing the wording of a diagnostic in the parser
    // means changing the cases below as well.
    bool operator==(const Said &o) const
    {
        return line == o.line && error == o.error && message == o.message;
    }
};

void PrintTo(const Said &s, std::ostream *os)
{
    *os << s.line << (s.error ? " error: " : " warning: ") << s.message;
}

// One input with all that parsing it must give. The fields are filled by position in the cases, so
// a new field belongs at the end and needs a default.
struct ParseCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // only letters, digits and underscores.
    const char *name;
    // A std::string and not a pointer, since the UTF-16 and binary cases hold zero bytes; those
    // are built with raw.
    std::string text;
    TextEncoding encoding;
    // Compared only when said holds no error, as the test returns before the entries otherwise.
    Entries entries; // every other entry is empty
    std::vector<Said> said;
    bool skipUnfit = false;
};

// The name is enough to find the case; without this overload GoogleTest would print the struct as
// raw bytes.
void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << c.name;
}

// Adds nothing to the base: it fixes the parameter type and gives the name that ties TEST_P to its
// instantiation.
class Parse : public ::testing::TestWithParam<ParseCase> {};

// Diagnostics are checked first, then ok(), and the entries last, because they are compared only
// for a table that is expected to be good.
TEST_P(Parse, GivesEntriesAndDiagnostics)
{
    const ParseCase &c = GetParam();
    const ParsedTable t = parseTextTable(c.text, c.encoding, c.skipUnfit);
    std::vector<Said> said;
    for (const Diagnostic &d : t.diagnostics)
        said.push_back({d.line, d.error, d.message});
    // EXPECT and not ASSERT, so that a wrong message does not hide a wrong ok() or wrong entries
    // in the same run.
    EXPECT_EQ(said, c.said);
    // The expected ok() is derived from the expected messages, so a case cannot contradict itself:
    // warnings alone, as in ControlCodesAreStored, must leave the table ok, and a single error
    // among them must not.
    bool anyError = false;
    for (const Said &s : c.said)
        anyError = anyError || s.error;
    EXPECT_EQ(t.ok(), !anyError);
    if (anyError)
        return;
    // Walks all 256 codes and not just the listed ones, so a text stored under the wrong code
    // fails twice: where it is missing and where it turned up.
    for (unsigned code = 0; code < 256; ++code) {
        const auto it = c.entries.find(code);
        // The code is printed in decimal here, unlike in the parser's messages: a failure at 0x41
        // reads "code 65".
        EXPECT_EQ(entryOf(t.bytes, code), it == c.entries.end() ? "" : it->second) << "code " << code;
    }
}

// A literal's bytes, zero bytes within it included.
template <std::size_t N>
std::string raw(const char (&s)[N])
{
    // N counts the terminator that the compiler adds, so it is left off: "A\0B" has N = 4 and
    // gives 3 bytes. Building the string from the pointer alone would stop at the first zero and
    // give "A".
    return std::string(s, N - 1);
}

// Also used for the UTF-16 cases: a byte-order mark is enough for the parser to read those, while
// the same file given as Shift-JIS is an error.
const TextEncoding U = TextEncoding::Utf8;
const TextEncoding S = TextEncoding::Sjis;

// The three bytes are the double-byte character 83 5C and the one byte that the escape \n after it
// stands for.
const std::string TooLong43 = "the text of code 43 is 3 bytes in Shift-JIS: an entry holds at most 2";
// The cases append the offending line in full, its leading space included. A line without any '='
// gets a shorter wording, spelled out in BadCodes.
const std::string NotEntry = "not an entry (expected HH=TEXT, with HH two hexadecimal digits): ";
// A warning, so a file without a single text is still ok() and its 256 entries are checked to be
// empty.
const Said AllEmpty = {0, false, "no entry has any text: the table is all empty"};
// Follows the quoted code, which is cut to 24 characters and "..." when longer, as the 32-digit
// code in QuotedTextCutAndEscaped shows.
const std::string LongCode = "is more than one byte: the table holds single-byte codes only";

// Some literals are split because an escape takes in the digits after it: "\xBF41" would be one
// escape, not the byte BF and the text 41. In the UTF-16 cases printable letters are halves of
// characters: little-endian "B0" is 42 30, which is U+3042 and becomes 82 A0, and "=\xD8\x00\xDE"
// is the surrogate pair D83D DE00, which is U+1F600. Code 45 draws the control code warning
// wherever it is given a text, so a case that uses it must list that too.
INSTANTIATE_TEST_SUITE_P(
    Lines, Parse,
    ::testing::Values(
        ParseCase{"Empty", "", U, {}, {AllEmpty}},
        ParseCase{"BlankAndComments", "\n \t \n# x\n#41=a\r\n; 42=b\n// 43=c\n44=", U, {}, {AllEmpty}},
        ParseCase{"LowerCaseCode", "ff=a\n0a=b", U, {{0xFF, "a"}, {0x0A, "b"}}, {}},
        ParseCase{"TextTakenAsItStands",
                  "30= t\n3D==\n31=\t\n32=#",
                  U,
                  {{0x30, " t"}, {0x3D, "="}, {0x31, "\t"}, {0x32, "#"}},
                  {}},
        ParseCase{"EmptyTextLeavesTheEntryEmpty", "41=\n42=b", U, {{0x42, "b"}}, {}},
        ParseCase{"BomSkippedInUtf8Only",
                  "\xEF\xBB\xBF"
                  "41=a",
                  U,
                  {{0x41, "a"}},
                  {}},
        ParseCase{"BomIsNotShiftJis",
                  "\xEF\xBB\xBF"
                  "41=a",
                  S,
                  {},
                  {{0, true, "a UTF-8 file: leave out --sjis"}}},
        ParseCase{"LineEnds", "41=a\r\n42=b\n43=c", U, {{0x41, "a"}, {0x42, "b"}, {0x43, "c"}}, {}},
        ParseCase{"CarriageReturnInsideALine",
                  "41=a\r\r\n42=\rd\n43=c\r",
                  U,
                  {},
                  {{1, true, "a carriage return inside the line: write \\r for one in a text"},
                   {2, true, "a carriage return inside the line: write \\r for one in a text"}}},
        ParseCase{"CarriageReturnsOnly",
                  "41=a\r42=b\r",
                  U,
                  {},
                  {{0, true, "line ends are CR only: save the file with LF or CR LF"}}},
        ParseCase{"Escapes",
                  "41=\\n\\\\\n42=\\x82\\xa0\n43=\\q\n44=\\x4\n45=\\\n46=\\r\\t\n47=\\xZZ\n48=a\\x",
                  U,
                  {{0x41, "\n\\"}, {0x42, "\x82\xA0"}, {0x43, "\\q"}, {0x45, "\\"}, {0x46, "\r\t"}},
                  {{4, true, "\\x in the text of a code must be followed by two hexadecimal digits: \\x4"},
                   {5, false, "code 45 is a control code: keldorax never shows its entry"},
                   {7, true, "\\x in the text of a code must be followed by two hexadecimal digits: \\xZZ"},
                   {8, true, "\\x in the text of a code must be followed by two hexadecimal digits: \\x"}}},
        ParseCase{"Utf8Characters",
                  "41=\xE3\x81\x82\n42=\xEF\xBD\xB1\xEF\xBD\xB2\n43=HP\n44=\xEF\xBC\xBC",
                  U,
                  {{0x41, "\x82\xA0"}, {0x42, "\xB1\xB2"}, {0x43, "HP"}, {0x44, "\x81\x5F"}},
                  {}},
        ParseCase{"JisFormsTakenAsTheirLookAlikes",
                  "41=\xE3\x80\x9C\n42=\xE2\x80\x96\n43=\xE2\x88\x92\n44=\xC2\xA2\n45=\xC2\xA3\n46=\xC2\xAC\n"
                  "47=\xE2\x80\x94",
                  U,
                  {{0x41, "\x81\x60"},
                   {0x42, "\x81\x61"},
                   {0x43, "\x81\x7C"},
                   {0x44, "\x81\x91"},
                   {0x45, "\x81\x92"},
                   {0x46, "\x81\xCA"},
                   {0x47, "\x81\x5C"}},
                  {{5, false, "code 45 is a control code: keldorax never shows its entry"}}},
        ParseCase{
            "YenAndOverlineSayWhatToWrite",
            "41=\xC2\xA5\n42=a\xE2\x80\xBE",
            U,
            {},
            {{1, true,
              "the text of code 41 has U+00A5 \xC2\xA5, which code page 932 lacks: write \xEF\xBF\xA5 for "
              "the full-width yen sign, or \\x5C for the byte 5C"},
             {2, true,
              "the text of code 42 has U+203E \xE2\x80\xBE, which code page 932 lacks: write \xEF\xBF\xA3 "
              "for the full-width overline, or \\x7E for the byte 7E"}}},
        ParseCase{"ShiftJisNonCharacters",
                  "41=\x80\n42=\xA0\n43=\xFD\n44=\xFE\n45=\xFF",
                  S,
                  {},
                  {{1, true, "not valid Shift-JIS (code page 932)"},
                   {2, true, "not valid Shift-JIS (code page 932)"},
                   {3, true, "not valid Shift-JIS (code page 932)"},
                   {4, true, "not valid Shift-JIS (code page 932)"},
                   {5, true, "not valid Shift-JIS (code page 932)"}}},
        ParseCase{"ShiftJisTrailByteIsNoBackslash",
                  "41=\x83\x5C\n42=\x83\x5Cn\n43=\x83\x5C\\n",
                  S,
                  {{0x41, "\x83\x5C"}},
                  {{2, true, "the text of code 42 is 3 bytes in Shift-JIS: an entry holds at most 2"},
                   {3, true, TooLong43}}},
        ParseCase{"ShiftJisEscapes", "41=\\x83\\\\\n42=\xB1\\n", S, {{0x41, "\x83\\"}, {0x42, "\xB1\n"}}, {}},
        ParseCase{"ZeroByteEscape",
                  "41=\\x00\n42=a\\x00",
                  U,
                  {},
                  {{1, true, "the text of code 41 holds a zero byte, which would end the entry"},
                   {2, true, "the text of code 42 holds a zero byte, which would end the entry"}}},
        ParseCase{"ZeroBytesInTheFile",
                  raw("A\0B\0\x82\xA0"),
                  S,
                  {},
                  {{0, true, "holds zero bytes: a binary table? `keldor-tbl dump` reads those"}}},
        ParseCase{"BadCodes",
                  "41\n=a\n4=a\n041=a\n8899=a\n4G=a\n 41=a",
                  U,
                  {},
                  {{1, true, "not an entry (expected HH=TEXT): 41"},
                   {2, true, NotEntry + "=a"},
                   {3, true, "code 4 has one digit: write 04"},
                   {4, true, "code 041 is more than one byte: the table holds single-byte codes only"},
                   {5, true, "code 8899 is more than one byte: the table holds single-byte codes only"},
                   {6, true, NotEntry + "4G=a"},
                   {7, true, NotEntry + " 41=a"}}},
        ParseCase{
            "GivenTwiceEvenWhenEmptyOrBad",
            "41=\n41=a\n42=\xF0\x9F\x98\x80\n42=b",
            U,
            {},
            {{2, true, "code 41 given twice: first on line 1"},
             {3, true,
              "the text of code 42 has a character that Shift-JIS cannot encode: U+1F600 \xF0\x9F\x98\x80"},
             {4, true, "code 42 given twice: first on line 3"}}},
        ParseCase{"InvalidUtf8AnywhereOnALine",
                  "# \x82\xA0\n41=\xC0\xAF\n42=\xED\xA0\x80",
                  U,
                  {},
                  {{1, true, "not valid UTF-8 (for a Shift-JIS file, use --sjis)"},
                   {2, true, "not valid UTF-8 (for a Shift-JIS file, use --sjis)"},
                   {3, true, "not valid UTF-8 (for a Shift-JIS file, use --sjis)"}}},
        ParseCase{"SpecialLines",
                  "*00=<end>\n/01=<nl>\n$41\n!42\n@43\n>44\n^45\n(46)\n47=x",
                  U,
                  {{0x47, "x"}},
                  {{1, false, "'*' line skipped: the table holds characters only"},
                   {2, false, "'/' line skipped: the table holds characters only"},
                   {3, false, "'$' line skipped: the table holds characters only"},
                   {4, false, "'!' line skipped: the table holds characters only"},
                   {5, false, "'@' line skipped: the table holds characters only"},
                   {6, false, "'>' line skipped: the table holds characters only"},
                   {7, false, "'^' line skipped: the table holds characters only"},
                   {8, false, "'(' line skipped: the table holds characters only"}}},
        ParseCase{"SpecialLineLastWithoutItsLineEnd",
                  "41=a\n*00=<end>",
                  U,
                  {{0x41, "a"}},
                  {{2, false, "'*' line skipped: the table holds characters only"}}},
        // The quote of an escape cut short ends with a whole character.
        ParseCase{"EscapeCutInsideACharacter",
                  "41=\\x\xE3\x81\x82\n42=\\x4\xE3\x81\x82"
                  "b",
                  U,
                  {},
                  {{1, true,
                    "\\x in the text of a code must be followed by two hexadecimal digits: \\x\xE3\x81\x82"},
                   {2, true,
                    "\\x in the text of a code must be followed by two hexadecimal digits: "
                    "\\x4\xE3\x81\x82"}}},
        ParseCase{"SkipUnfitSkipsThreeKindsAndCountsThem",
                  "8140=\xE3\x80\x80\n8141=a\n8142=b\n8143=c\n41=abc\n42=\xE2\x99\xA5\n43=ok\n41=x\n42=y",
                  U,
                  {{0x41, "x"}, {0x42, "y"}, {0x43, "ok"}},
                  {{0, false, "4 lines skipped: code of more than one byte (lines 1, 2, 3, ...)"},
                   {0, false, "1 line skipped: text of more than two bytes in Shift-JIS (line 5)"},
                   {0, false, "1 line skipped: a character that Shift-JIS cannot encode (line 6)"}},
                  true},
        ParseCase{"SkipUnfitKeepsOtherErrors",
                  "41=a\n41=b\n8899=x\n4G=y\n42=\\x00\n43=\\xG",
                  U,
                  {},
                  {{2, true, "code 41 given twice: first on line 1"},
                   {4, true, NotEntry + "4G=y"},
                   {5, true, "the text of code 42 holds a zero byte, which would end the entry"},
                   {6, true, "\\x in the text of a code must be followed by two hexadecimal digits: \\xG"},
                   {0, false, "1 line skipped: code of more than one byte (line 3)"}},
                  true},
        ParseCase{
            "Utf16LittleEndian",
            raw("\xFF\xFE"
                "4\0"
                "1\0=\0B0\n\0"
                "4\0"
                "2\0=\0=\xD8\x00\xDE\n\0"),
            U,
            {{0x41, "\x82\xA0"}},
            {{2, true,
              "the text of code 42 has a character that Shift-JIS cannot encode: U+1F600 \xF0\x9F\x98\x80"}}},
        ParseCase{"Utf16BigEndian",
                  raw("\xFE\xFF\0"
                      "4\0"
                      "1\0=0B\0\r\0\n\0"
                      "4\0"
                      "2\0=\0b"),
                  S,
                  {},
                  {{0, true, "a UTF-16 file: leave out --sjis"}}},
        ParseCase{"Utf16BigEndianRead",
                  raw("\xFE\xFF\0"
                      "4\0"
                      "1\0=0B\0\r\0\n\0"
                      "4\0"
                      "2\0=\0b"),
                  U,
                  {{0x41, "\x82\xA0"}, {0x42, "b"}},
                  {}},
        ParseCase{"Utf16LoneSurrogateAndOddEnd",
                  raw("\xFF\xFE"
                      "4\0"
                      "1\0=\0\x00\xD8\n\0"
                      "4\0"
                      "2\0=\0b"),
                  U,
                  {},
                  {{1, true, "not valid UTF-16: a lone surrogate, or the file cut short"},
                   {2, true, "not valid UTF-16: a lone surrogate, or the file cut short"}}},
        ParseCase{
            "Utf16WithoutAMark",
            raw("4\0"
                "1\0=\0a\0"),
            U,
            {},
            {{0, true,
              "looks like UTF-16 without a byte-order mark: save it as UTF-8, or as UTF-16 with the mark"}}},
        ParseCase{"Utf16HoldingZero",
                  raw("\xFF\xFE"
                      "4\0"
                      "1\0=\0\0\0\n\0"),
                  U,
                  {},
                  {{0, true, "holds zero characters (U+0000), which no entry can hold"}}},
        ParseCase{"Utf32",
                  raw("\xFF\xFE\0\0"
                      "4\0\0\0"),
                  U,
                  {},
                  {{0, true, "a UTF-32 file: save it as UTF-8 or UTF-16"}}},
        ParseCase{"Utf8GivenAsShiftJis",
                  "41=\xE3\x81\x82",
                  S,
                  {},
                  {{0, false, "reads as UTF-8: --sjis may be wrong"},
                   {1, true, "not valid Shift-JIS (code page 932)"}}},
        ParseCase{"Utf8ThatIsAlsoShiftJis",
                  "62=\xC2\xBB",
                  S,
                  {{0x62, "\xC2\xBB"}},
                  {{0, false, "reads as UTF-8: --sjis may be wrong"}}},
        ParseCase{"QuotedTextCutAndEscaped",
                  "0123456789ABCDEF0123456789ABCDEF=a\n41=\xEF\xBB\xBF"
                  "A",
                  U,
                  {},
                  {{1, true, "code 0123456789ABCDEF01234567... " + LongCode},
                   {2, true, "the text of code 41 has a character that Shift-JIS cannot encode: U+FEFF"}}},
        ParseCase{"ControlCodesAreStored",
                  "00=a\n08=b\n09=c\n45=d",
                  U,
                  {{0x00, "a"}, {0x08, "b"}, {0x09, "c"}, {0x45, "d"}},
                  {{1, false, "code 00 is a control code: keldorax never shows its entry"},
                   {2, false, "code 08 is a control code: keldorax never shows its entry"},
                   {4, false, "code 45 is a control code: keldorax never shows its entry"}}}),
    [](const ::testing::TestParamInfo<ParseCase> &c) { return std::string(c.param.name); });

// The bytes of one entry and the text that entryText must write for them in each of the two
// encodings.
struct EntryCase {
    const char *name;
    std::string bytes;
    // A character is converted, so 82 A0 becomes E3 81 82; a byte that belongs to no character
    // with a way back becomes an escape such as \x80.
    std::string utf8; // as dump writes it
    // Characters keep their own bytes here, while the escapes are the same as in UTF-8. A
    // backslash is doubled only when it is a character itself: the 5C in 83 5C is a trail byte and
    // stays single.
    std::string sjis; // with --sjis
};

void PrintTo(const EntryCase &c, std::ostream *os)
{
    *os << c.name;
}

class EntryText : public ::testing::TestWithParam<EntryCase> {};

// Both encodings run on the same bytes, so a case shows that the choice between character and
// escape does not depend on the encoding written.
TEST_P(EntryText, WritesCharactersOrEscapes)
{
    EXPECT_EQ(entryText(GetParam().bytes, TextEncoding::Utf8), GetParam().utf8);
    EXPECT_EQ(entryText(GetParam().bytes, TextEncoding::Sjis), GetParam().sjis);
}

// The escaped cases are those where a character would not lead back to the same bytes. ED 40, for
// one, is a second code of a character that encodes to another pair, so writing the character
// would change the entry. 81 60 is written as U+FF5E, though the parser also takes U+301C for it.
INSTANTIATE_TEST_SUITE_P(
    Entries, EntryText,
    ::testing::Values(
        EntryCase{"Ascii", "Ab", "Ab", "Ab"}, EntryCase{"DoubleByte", "\x82\xA0", "\xE3\x81\x82", "\x82\xA0"},
        EntryCase{"HalfWidthKana", "\xB1\xDF", "\xEF\xBD\xB1\xEF\xBE\x9F", "\xB1\xDF"},
        EntryCase{"Backslash", "\\n", "\\\\n", "\\\\n"},
        EntryCase{"TrailByte5C", "\x83\x5C", "\xE3\x82\xBD", "\x83\x5C"},
        EntryCase{"FullWidthTilde", "\x81\x60", "\xEF\xBD\x9E", "\x81\x60"},
        EntryCase{"CircledOneAndAsciiBackslashAndTilde", "\x87\x40", "\xE2\x91\xA0", "\x87\x40"},
        EntryCase{"Space", " ", " ", " "}, EntryCase{"Controls", "\n\x7F", "\\n\\x7F", "\\n\\x7F"},
        EntryCase{"NotShiftJis", "\x80\xA0", "\\x80\\xA0", "\\x80\\xA0"},
        EntryCase{"LoneLeadByte", "A\x82", "A\\x82", "A\\x82"},
        EntryCase{"BadTrailByte", "\x82\x20", "\\x82\\x20", "\\x82\\x20"},
        EntryCase{"SecondCodeOfACharacter", "\xED\x40", "\\xED\\x40", "\\xED\\x40"},
        EntryCase{"PrivateUse", "\xF0\x40", "\\xF0\\x40", "\\xF0\\x40"}),
    [](const ::testing::TestParamInfo<EntryCase> &c) { return std::string(c.param.name); });

// Building the dump of a table gives back the table as keldorax loads it.
TableBytes roundTrip(const char (&entries)[256][3], TextEncoding encoding)
{
    // The same encoding must serve both ways: a dump in Shift-JIS read as UTF-8 would fail on its
    // first double-byte character.
    const ParsedTable t = parseTextTable(writeTextTable(entries, encoding), encoding);
    EXPECT_TRUE(t.ok());
    // Warnings are let through, since a full table has texts at control codes such as 00 and 45,
    // and each of those draws one.
    for (const Diagnostic &d : t.diagnostics)
        EXPECT_FALSE(d.error) << d.line << ": " << d.message;
    return t.bytes;
}

// Takes the name of the table in what, as the same comparison runs for hundreds of tables and a
// failure must say which one it was.
void expectRoundTrip(const char (&entries)[256][3], const std::string &what)
{
    // The reference is what fromEntries makes of the array, not the array itself: a pair such as
    // 00 62 has a byte after the end of its text, and no line of a text table can carry that.
    const TableBytes loaded = fromEntries(entries);
    EXPECT_EQ(roundTrip(entries, TextEncoding::Utf8), loaded) << what << " in UTF-8";
    EXPECT_EQ(roundTrip(entries, TextEncoding::Sjis), loaded) << what << " in Shift-JIS";
}

// Every entry of two bytes there is, and so every escape: table b holds the
// entries b 00 to b FF (b 00 being the single byte b).
TEST(RoundTrip, EveryTwoByteEntry)
{
    // Starts at 1 because a zero first byte ends the text at once, whatever follows it. That
    // leaves 255 tables of 256 entries, 65280 in all, each run in both encodings.
    for (unsigned first = 1; first < 256; ++first) {
        // Zeroed so that the third byte of each entry, which the loop never writes, stays a
        // terminator after two full bytes.
        char entries[256][3] = {};
        for (unsigned second = 0; second < 256; ++second) {
            // The second byte is also the code, so the entry 82 A0 is found in the table of first
            // byte 0x82 at code A0.
            entries[second][0] = static_cast<char>(first);
            entries[second][1] = static_cast<char>(second);
        }
        // The number is decimal: a failure in the table of 0x82 is reported as "first byte 130".
        expectRoundTrip(entries, "first byte " + std::to_string(first));
    }
}

// Mixes empty, one-byte and two-byte entries in one table, and makes the pairs with a zero before
// a non-zero byte that the test above leaves out.
TEST(RoundTrip, RandomTables)
{
    // The seed is fixed, and the standard fixes the sequence of mt19937, so a failing round gives
    // the same table on every run and platform.
    std::mt19937 random(1220);
    for (int round = 0; round < 200; ++round) {
        // Declared inside the loop so that each round starts from zeros, the third bytes included.
        char entries[256][3] = {};
        for (auto &entry : entries) {
            // A fifth of the first bytes are forced to zero, which makes empty entries common; by
            // chance alone there would be about one in a table.
            entry[0] = static_cast<char>(random() % 5 == 0 ? 0 : random() % 256);
            // Drawn apart from the first byte, so about 34 of the 256 entries have a zero first
            // byte and a non-zero second one.
            entry[1] = static_cast<char>(random() % 3 == 0 ? 0 : random() % 256);
        }
        expectRoundTrip(entries, "round " + std::to_string(round));
    }
}

} // namespace
