// The annotated listing: one line per byte with its offset, meaning and value.
#include "harness.h"

namespace {

using Listing = RangeTest;

// Each RangeCase gives an image, a table and the text expected of ranges 1, 2 and 3, in that
// order; a final true marks an image that ends too early. Passing true to check asks for the
// listing, where PlainText passes false for cases of the same shape.
TEST_P(Listing, WritesALineForEveryByte)
{
    check(true);
}

// A line holds offset, meaning and value: 04 0D at 00080404 gives "HeroName 04", then name 13 in
// parentheses with 0D at the next offset. Codes 03 and 05 leave no line, so EveryControlCode jumps
// from 00080402 to 00080404 and from 00080405 to 00080407. An index without a name keeps its line,
// as "() 80", and an empty entry leaves two spaces before the value. HeroNameAtLastOffsets lists
// one byte past each range, such as 00088000 after 00087FFF, because the index belongs to the
// HeroName before it.
INSTANTIATE_TEST_SUITE_P(
    Codes, Listing,
    ::testing::Values(
        RangeCase{"WorkedExample", at1(bytes({0x04, 0x00, 0x3A, 0x01, 0x00})),
                  tableWith({{0x3A, "\x82\xA0"}}),
                  "00080400 : HeroName 04\n"
                  "00080401 : (" +
                      HeroNames[0] +
                      ") 00\n"
                      "00080402 : \x82\xA0 3A\n"
                      "00080403 : NewLine 01\n"
                      "00080404 : WindowClose 00\n",
                  "", ""},
        RangeCase{"EveryControlCode",
                  at1(bytes({0x00, 0x01, 0x02, 0x03, 0x04, 0x0D, 0x05, 0x06, 0x07, 0x08, 0x45, 0x09})),
                  hexTable(),
                  "00080400 : WindowClose 00\n"
                  "00080401 : NewLine 01\n"
                  "00080402 : Unknown 02\n"
                  "00080404 : HeroName 04\n"
                  "00080405 : (" +
                      HeroNames[13] +
                      ") 0D\n"
                      "00080407 : Unknown 06\n"
                      "00080408 : Item 07\n"
                      "00080409 : Gill 08\n"
                      "0008040A : Unknown 45\n"
                      "0008040B : 09 09\n",
                  "", ""},
        RangeCase{"HighCodesAndIndexes", at1(bytes({0x80, 0xFF, 0x04, 0x80, 0x04, 0xFF})), hexTable(),
                  "00080400 : 80 80\n"
                  "00080401 : FF FF\n"
                  "00080402 : HeroName 04\n"
                  "00080403 : () 80\n"
                  "00080404 : HeroName 04\n"
                  "00080405 : () FF\n",
                  "", ""},
        RangeCase{"EmptyNamesAndEntries", at1(bytes({0x04, 0x0E, 0x04, 0x33, 0x41, 0x42})),
                  tableWith({{0x41, bytes({0, 0})}, {0x42, bytes({'b', 0})}}),
                  "00080400 : HeroName 04\n"
                  "00080401 : () 0E\n"
                  "00080402 : HeroName 04\n"
                  "00080403 : () 33\n"
                  "00080404 :  41\n"
                  "00080405 : b 42\n",
                  "", ""},
        RangeCase{"TableTextIsData", at1(bytes({0x41, 0x42, 0x43})),
                  tableWith({{0x41, "%s"}, {0x42, "%n"}, {0x43, "\n%"}}),
                  "00080400 : %s 41\n"
                  "00080401 : %n 42\n"
                  "00080402 : \n% 43\n",
                  "", ""},
        RangeCase{"HeroNameAtLastOffsets",
                  Image()
                      .put(Range1Last, bytes({0x04, 0x01}))
                      .put(Range2Last, bytes({0x04, 0x0D}))
                      .put(Range3Last, bytes({0x04, 0x02})),
                  hexTable(), "00087FFF : HeroName 04\n00088000 : (" + HeroNames[1] + ") 01\n",
                  "0008FED8 : HeroName 04\n0008FED9 : (" + HeroNames[13] + ") 0D\n",
                  "00077B72 : HeroName 04\n00077B73 : (" + HeroNames[2] + ") 02\n"},
        RangeCase{"RangeBoundaries", markedImage(), hexTable(), "00080400 : 51 51\n00087FFF : 52 52\n",
                  "00088300 : 55 55\n0008FED8 : 56 56\n", "00077374 : 59 59\n00077B72 : 5A 5A\n"},
        RangeCase{"ManyBuffersFull", busyImage(), hexTable(), busyListing(),
                  "00088300 : 55 55\n0008FED8 : 56 56\n", "00077374 : 59 59\n00077B72 : 5A 5A\n"}),
    CaseName());

// Range 3 lies before range 1 in the file, so an image cut at 00080401 still lists both marked
// bytes of range 3, while range 1 keeps one byte and range 2 none. HeroNameIsTheLastByte holds the
// whole of range 2 and yet counts as short: the index of the 04 at 0008FED8 would be at 0008FED9.
// That 04 then gets no line at all.
INSTANTIATE_TEST_SUITE_P(
    ShortImages, Listing,
    ::testing::Values(RangeCase{"EmptyImage", markedImage().cut(0), hexTable(), "", "", "", true},
                      RangeCase{"EndsInsideRange1", markedImage().cut(Range1First + 1), hexTable(),
                                "00080400 : 51 51\n", "", "00077374 : 59 59\n00077B72 : 5A 5A\n", true},
                      RangeCase{"HeroNameIsTheLastByte",
                                markedImage().put(Range2Last, "\x04").cut(Range2Last + 1), hexTable(),
                                "00080400 : 51 51\n00087FFF : 52 52\n", "00088300 : 55 55\n",
                                "00077374 : 59 59\n00077B72 : 5A 5A\n", true}),
    CaseName());

} // namespace
