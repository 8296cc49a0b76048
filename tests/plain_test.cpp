// The plain text: control codes, character table, hero names, ranges and short images.
#include "harness.h"

namespace {

using PlainText = RangeTest;

// The same comparison as in the listing tests, but with false: a code shows only through the text
// it produces, without offset or value.
TEST_P(PlainText, WritesEveryByteOfTheRanges)
{
    check(false);
}

// Codes 00 and 01 each end a line, so 41 01 01 42 00 00 gives two line ends after each character.
// 02, 03, 05, 06, 07, 08 and 45 write nothing, even with a table that has text for 45. A HeroName
// takes the byte after it as its index, whatever that byte is: 04 01 04 04 01 reads as name 1,
// name 4 and a NewLine. RangeBoundaries puts codes 60 to 65 just outside the ranges, and none of
// them may appear in the output.
INSTANTIATE_TEST_SUITE_P(
    Codes, PlainText,
    ::testing::Values(
        RangeCase{"EmptyRanges", Image(), hexTable(), "", "", ""},
        RangeCase{"CharacterCodes", at1(bytes({0x09, 0x44, 0x46, 0x7F})), hexTable(), "0944467F", "", ""},
        RangeCase{"HighCodesAreUnsigned", at1(bytes({0x80, 0xA0, 0xFE, 0xFF})), hexTable(), "80A0FEFF", "",
                  ""},
        RangeCase{"LineEnds", at1(bytes({0x41, 0x01, 0x01, 0x42, 0x00, 0x00})), hexTable(), "41\n\n42\n\n",
                  "", ""},
        RangeCase{"SilentControlCodes", at1(bytes({0x02, 0x03, 0x05, 0x06, 0x45, 0x07, 0x41, 0x08, 0x42})),
                  hexTable(), "4142", "", ""},
        RangeCase{"HeroNames", at1(bytes({0x04, 0x00, 0x41, 0x04, 0x0D, 0x04, 0x06})), hexTable(),
                  HeroNames[0] + "41" + HeroNames[13] + HeroNames[6], "", ""},
        RangeCase{"HeroIndexPastTheNamesIsEmpty",
                  at1(bytes({0x04, 0x0E, 0x04, 0x33, 0x04, 0x34, 0x04, 0xFF, 0x41})), hexTable(), "41", "",
                  ""},
        RangeCase{"HeroIndexIsNotReadAgainAsCode", at1(bytes({0x04, 0x01, 0x04, 0x04, 0x01})), hexTable(),
                  HeroNames[1] + HeroNames[4] + "\n", "", ""},
        RangeCase{"RangeBoundaries",
                  markedImage()
                      .put(Range1First - 1, "\x60")
                      .put(Range1Last + 1, "\x61")
                      .put(Range2First - 1, "\x62")
                      .put(Range2Last + 1, "\x63")
                      .put(Range3First - 1, "\x64")
                      .put(Range3Last + 1, "\x65"),
                  hexTable(), "5152", "5556", "595A"},
        RangeCase{"HeroNameAtLastOffsetTakesIndexFromBeyond",
                  Image()
                      .put(Range1Last, bytes({0x04, 0x01}))
                      .put(Range2Last, bytes({0x04, 0x0D}))
                      .put(Range3Last, bytes({0x04, 0x02})),
                  hexTable(), HeroNames[1], HeroNames[13], HeroNames[2]},
        RangeCase{"ManyBuffersFull", busyImage(), hexTable(), busyPlain(), "5556", "595A"}),
    CaseName());

// Entry HH is the two table bytes at 2 * HH, so FE and FF read bytes 508 to 511, the end of a
// 512-byte table. 01 and 00 write their line ends whatever the table holds.
const Image TableProbe = at1(bytes({0x41, 0x42, 0x43, 0x01, 0xFE, 0xFF, 0x00}));

// Codes beyond the table's end write nothing. The single Z belongs to entry 00, which stays unseen
// because 00 is a control code. With 511 bytes, FF has lost its second byte and writes just F. A
// zero ends an entry at once: {'a', 0} gives "a" and {0, 'b'} gives nothing, hence "a43". Percent
// signs and line feeds pass through as they are.
INSTANTIATE_TEST_SUITE_P(
    Tables, PlainText,
    ::testing::Values(
        RangeCase{"EmptyTable", TableProbe, "", "\n\n", "", ""},
        RangeCase{"OneByteTable", TableProbe, "Z", "\n\n", "", ""},
        RangeCase{"TableOf511Bytes", TableProbe, hexTable().substr(0, 511), "414243\nFEF\n", "", ""},
        RangeCase{"TableOf512Bytes", TableProbe, hexTable(), "414243\nFEFF\n", "", ""},
        RangeCase{"TableTailIsIgnored", TableProbe, hexTable() + "ZZZZ", "414243\nFEFF\n", "", ""},
        RangeCase{"PercentIsData", TableProbe,
                  tableWith({{0x41, "%s"}, {0x42, "%n"}, {0x43, bytes({'%', 0})}}), "%s%n%\nFEFF\n", "", ""},
        RangeCase{"ZeroEndsAnEntry", TableProbe,
                  tableWith({{0x41, bytes({'a', 0})}, {0x42, bytes({0, 'b'})}}), "a43\nFEFF\n", "", ""},
        RangeCase{"LineFeedsInEntries", TableProbe, tableWith({{0x41, "\n\n"}, {0x42, "b\n"}}),
                  "\n\nb\n43\nFEFF\n", "", ""},
        RangeCase{"ShiftJisEntries", TableProbe, tableWith({{0x41, "\x82\xA0"}, {0xFF, "\x81\x42"}}),
                  "\x82\xA0"
                  "4243\nFE\x81\x42\n",
                  "", ""}),
    CaseName());

// Short images: each range ends where the file does, the others are still walked.
INSTANTIATE_TEST_SUITE_P(
    ShortImages, PlainText,
    ::testing::Values(
        RangeCase{"EmptyImage", markedImage().cut(0), hexTable(), "", "", "", true},
        RangeCase{"EndsAtRange3First", markedImage().cut(Range3First), hexTable(), "", "", "", true},
        RangeCase{"EndsInsideRange3", markedImage().cut(Range3First + 1), hexTable(), "", "", "59", true},
        RangeCase{"EndsAfterRange3", markedImage().cut(Range3Last + 1), hexTable(), "", "", "595A", true},
        RangeCase{"EndsInsideRange1", markedImage().cut(Range1First + 1), hexTable(), "51", "", "595A", true},
        RangeCase{"EndsAfterRange1", markedImage().cut(Range1Last + 1), hexTable(), "5152", "", "595A", true},
        RangeCase{"EndsBeforeRange2Last", markedImage().cut(Range2Last), hexTable(), "5152", "55", "595A",
                  true},
        RangeCase{"EndsAfterRange2Last", markedImage().cut(Range2Last + 1), hexTable(), "5152", "5556",
                  "595A"},
        RangeCase{"HeroNameIsTheLastByte", markedImage().put(Range2Last, "\x04").cut(Range2Last + 1),
                  hexTable(), "5152", "55", "595A", true},
        RangeCase{"HeroIndexIsTheLastByte",
                  markedImage().put(Range2Last, bytes({0x04, 0x03})).cut(Range2Last + 2), hexTable(), "5152",
                  "55" + HeroNames[3], "595A"},
        RangeCase{"HeroNameEndsTheFileInsideRange1",
                  markedImage().put(Range1First + 1, "\x04").cut(Range1First + 2), hexTable(), "51", "",
                  "595A", true}),
    CaseName());

TEST_F(PlainText, ImagePathIsEchoedWhenShort)
{
    // The image stops right where range 1 begins. Range 3 is complete but holds only filler, so
    // all three texts are empty and the message about the length is what remains.
    writeFile("my rom.smc", Image().cut(Range1First).data);
    writeFile("keldor.tbl", hexTable());
    const Result r = run({"my rom.smc"});
    EXPECT_EQ(r.out, native(fullOutput("", "", "") + "file my rom.smc is too short.\n"));
    EXPECT_EQ(r.status, 1);
}

// Nothing of a table that comes through a pipe may be lost to the check
// that it is not a directory.
TEST_F(PlainText, TableThroughAFifoLoadsWhole)
{
    if (targetIsWindows())
        GTEST_SKIP() << "FIFOs are POSIX";
    writeFile("rom.smc", TableProbe.data);
    // The writer has to be running before the program starts, because opening a FIFO for reading
    // waits until the other end is opened for writing.
    const pid_t writer = feedFifo("keldor.tbl", hexTable());
    const Result r = run({"rom.smc"});
    endFeed(writer);
    // A single lost byte would show here: entry 41 starts at byte 130, and shifted by one it would
    // read "14" instead of "41".
    EXPECT_EQ(r.out, fullOutput("414243\nFEFF\n", "", ""));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

// A pipe cannot be positioned: every range fails, and the last line says so.
TEST_F(PlainText, ImageThatCannotBeSeekedCannotBeRead)
{
    if (targetIsWindows())
        GTEST_SKIP() << "FIFOs are POSIX";
    // These 4096 bytes end far before the first range, at 00077374; the failure to position must
    // be reported as unreadable, not as too short.
    const pid_t writer = feedFifo("rom.smc", markedImage().data.substr(0, 4096));
    writeFile("keldor.tbl", hexTable());
    const Result r = run({"rom.smc"});
    endFeed(writer);
    EXPECT_EQ(r.out, fullOutput("", "", "") + "file rom.smc cannot be read.\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
}

// The built-in names: 14 katakana names in slots 0 to 13, nothing after them.
TEST_F(PlainText, HeroNameTableLayout)
{
    Bytes codes;
    for (int i = 0; i < 256; ++i)
        codes += bytes({0x04, i, 0x01});
    // Each triple 04 i 01 prints one name and a line end, so line i of the event text is slot i,
    // empty or not.
    const Result r = runOn(at1(codes), hexTable(), false);
    ASSERT_EQ(r.status, 0);
    const std::size_t begin = native(Banner + EventHeading).size();
    const std::size_t end = r.out.find(native(BattleHeading));
    ASSERT_NE(end, Bytes::npos);
    std::vector<Bytes> names;
    std::size_t pos = begin;
    // Stops at the first line end at or after the battle heading. If there is none, find returns
    // npos, the largest value, which also ends the loop.
    for (std::size_t nl; (nl = r.out.find(native("\n"), pos)) < end; pos = nl + native("\n").size())
        names.push_back(r.out.substr(pos, nl - pos));
    // Must be an ASSERT: the loop below indexes 256 names and would run past the end of a shorter
    // vector.
    ASSERT_EQ(names.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        const Bytes &n = names[static_cast<std::size_t>(i)];
        if (i >= 14) {
            EXPECT_EQ(n, "") << "slot " << i;
            continue;
        }
        EXPECT_EQ(n, HeroNames[i]) << "slot " << i;
        EXPECT_TRUE(n.size() >= 4 && n.size() <= 10 && n.size() % 2 == 0) << "slot " << i;
        // The size check above does not stop the test, so k + 1 keeps an odd-sized name from being
        // read past its end.
        for (std::size_t k = 0; k + 1 < n.size(); k += 2) {
            const auto lead = static_cast<unsigned char>(n[k]);
            const auto trail = static_cast<unsigned char>(n[k + 1]);
            // Shift-JIS has katakana at 83 40 to 83 96, with 7F left out as a trail byte; the long
            // vowel mark is at 81 5B.
            const bool katakana = lead == 0x83 && trail >= 0x40 && trail <= 0x96 && trail != 0x7F;
            const bool longVowel = lead == 0x81 && trail == 0x5B;
            EXPECT_TRUE(katakana || longVowel) << "slot " << i << " byte " << k;
        }
    }
}

} // namespace
