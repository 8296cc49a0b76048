// The annotated listing: one line per byte with its offset, meaning and value.
#include "harness.h"

namespace {

struct ListingCase {
    const char *name;
    Image image;
    Bytes table;
    Bytes r1, r2, r3;    // listing lines of each range
    bool short_ = false; // the image ends inside a range
};

void PrintTo(const ListingCase &c, std::ostream *os) { *os << c.name; }


class Listing : public ToolTest, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(Listing, WritesALineForEveryByte)
{
    const ListingCase &c = GetParam();
    const Result r = runOn(c.image, c.table, true);
    EXPECT_EQ(r.out, native(fullOutput(c.r1, c.r2, c.r3) + (c.short_ ? TooShort : "")));
    EXPECT_EQ(r.status, c.short_ ? 1 : 0);
    EXPECT_EQ(r.err, "");
}

Image at1(const Bytes &b) { return Image().put(Range1First, b); }

Bytes withEntry(int code, const Bytes &text)
{
    return hexTable().replace(2 * static_cast<std::size_t>(code), 2, text);
}

INSTANTIATE_TEST_SUITE_P(Codes, Listing, ::testing::Values(
    ListingCase{"WorkedExample", at1(bytes({0x04, 0x00, 0x3A, 0x01, 0x00})), withEntry(0x3A, "\x82\xA0"),
                "00080400 : HeroName 04\n"
                "00080401 : (" + HeroNames[0] + ") 00\n"
                "00080402 : \x82\xA0 3A\n"
                "00080403 : NewLine 01\n"
                "00080404 : WindowClose 00\n", "", ""},
    ListingCase{"EveryControlCode", at1(bytes({0x00, 0x01, 0x02, 0x03, 0x04, 0x0D, 0x05, 0x06, 0x07, 0x08, 0x45, 0x09})),
                hexTable(),
                "00080400 : WindowClose 00\n"
                "00080401 : NewLine 01\n"
                "00080402 : Unknown 02\n"
                "00080404 : HeroName 04\n"
                "00080405 : (" + HeroNames[13] + ") 0D\n"
                "00080407 : Unknown 06\n"
                "00080408 : Item 07\n"
                "00080409 : Gill 08\n"
                "0008040A : Unknown 45\n"
                "0008040B : 09 09\n", "", ""},
    ListingCase{"HighCodesAndIndexes", at1(bytes({0x80, 0xFF, 0x04, 0x80, 0x04, 0xFF})), hexTable(),
                "00080400 : 80 80\n"
                "00080401 : FF FF\n"
                "00080402 : HeroName 04\n"
                "00080403 : () 80\n"
                "00080404 : HeroName 04\n"
                "00080405 : () FF\n", "", ""},
    ListingCase{"EmptyNamesAndEntries", at1(bytes({0x04, 0x0E, 0x04, 0x33, 0x41, 0x42})),
                withEntry(0x41, bytes({0, 0})).replace(0x84, 2, bytes({'b', 0})),
                "00080400 : HeroName 04\n"
                "00080401 : () 0E\n"
                "00080402 : HeroName 04\n"
                "00080403 : () 33\n"
                "00080404 :  41\n"
                "00080405 : b 42\n", "", ""},
    ListingCase{"TableTextIsData", at1(bytes({0x41, 0x42, 0x43})),
                withEntry(0x41, "%s").replace(0x84, 2, "%n").replace(0x86, 2, "\n%"),
                "00080400 : %s 41\n"
                "00080401 : %n 42\n"
                "00080402 : \n% 43\n", "", ""},
    ListingCase{"HeroNameAtLastOffsets",
                Image().put(Range1Last, bytes({0x04, 0x01})).put(Range2Last, bytes({0x04, 0x0D}))
                    .put(Range3Last, bytes({0x04, 0x02})),
                hexTable(),
                "00087FFF : HeroName 04\n00088000 : (" + HeroNames[1] + ") 01\n",
                "0008FED8 : HeroName 04\n0008FED9 : (" + HeroNames[13] + ") 0D\n",
                "00077B72 : HeroName 04\n00077B73 : (" + HeroNames[2] + ") 02\n"},
    ListingCase{"RangeBoundaries", markedImage(), hexTable(),
                "00080400 : 51 51\n00087FFF : 52 52\n",
                "00088300 : 55 55\n0008FED8 : 56 56\n",
                "00077374 : 59 59\n00077B72 : 5A 5A\n"}),
    [](const auto &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(ShortImages, Listing, ::testing::Values(
    ListingCase{"EmptyImage", markedImage().cut(0), hexTable(), "", "", "", true},
    ListingCase{"EndsInsideRange1", markedImage().cut(Range1First + 1), hexTable(),
                "00080400 : 51 51\n", "", "00077374 : 59 59\n00077B72 : 5A 5A\n", true},
    ListingCase{"HeroNameIsTheLastByte", markedImage().put(Range2Last, "\x04").cut(Range2Last + 1), hexTable(),
                "00080400 : 51 51\n00087FFF : 52 52\n", "00088300 : 55 55\n",
                "00077374 : 59 59\n00077B72 : 5A 5A\n", true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
