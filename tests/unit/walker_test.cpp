// How the walk judges an image that ends early or fails to read.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "decode/range_walker.h"
#include "decode/text_tables.h"
#include "front/message_ranges.h"

namespace {

// An image of filler that ends at size, with one byte at badByte that cannot
// be read, and whose seeks fail when asked: what no file on disk does on demand.
struct FaultyImage {
    long size;
    long badByte;
    bool seekFails;
    long pos = 0;
};

ssize_t readImage(void *cookie, char *buf, size_t size)
{
    auto *image = static_cast<FaultyImage *>(cookie);
    if (image->pos == image->badByte) {
        errno = EIO;
        return -1;
    }
    long n = std::min(static_cast<long>(size), image->size - image->pos);
    if (image->pos < image->badByte)
        n = std::min(n, image->badByte - image->pos);
    n = std::max(n, 0L);
    std::fill(buf, buf + n, '\x03');
    image->pos += n;
    return n;
}

int seekImage(void *cookie, off64_t *offset, int whence)
{
    auto *image = static_cast<FaultyImage *>(cookie);
    if (image->seekFails || whence != SEEK_SET) {
        errno = ESPIPE;
        return -1;
    }
    image->pos = static_cast<long>(*offset);
    return 0;
}

struct FaultCase {
    const char *name;
    FaultyImage image;
    ImageFault expected;
};

void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.name;
}

class WalkFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(WalkFaults, WorstFaultOfAllRangesStands)
{
    FaultyImage image = GetParam().image;
    const cookie_io_functions_t io = {readImage, nullptr, seekImage, nullptr};
    imageStream = fopencookie(&image, "rb", io);
    ASSERT_NE(imageStream, nullptr);
    imageFault = ImageFault::None;
    for (const MessageRange &range : EventRanges)
        dumpRange(range.first, range.last);
    dumpRange(BattleRange.first, BattleRange.last);
    EXPECT_EQ(imageFault, GetParam().expected);
    std::fclose(imageStream);
    imageStream = nullptr;
}

// A table whose read fails midway loads, but leaves the error on its stream
// for the run to see: the entries after it would be shifted or empty.
TEST(LoadCharTable, LeavesAReadErrorOnTheStream)
{
    FaultyImage table = {512, 100, false};
    const cookie_io_functions_t io = {readImage, nullptr, seekImage, nullptr};
    std::FILE *f = fopencookie(&table, "rb", io);
    ASSERT_NE(f, nullptr);
    loadCharTable(f);
    EXPECT_NE(std::ferror(f), 0);
    std::fclose(f);
}

// A second load is of its own file alone: where that one is short, the
// rest is empty, not what the first left.
TEST(LoadCharTable, ASecondLoadKeepsNothingOfTheFirst)
{
    std::string full(512, 'A');
    std::string shortTable = "BBC";
    for (std::string *bytes : {&full, &shortTable}) {
        std::FILE *f = fmemopen(bytes->data(), bytes->size(), "rb");
        ASSERT_NE(f, nullptr);
        loadCharTable(f);
        std::fclose(f);
    }
    EXPECT_STREQ(CharTable[0], "BB");
    EXPECT_STREQ(CharTable[1], "C");
    for (unsigned c = 2; c < 256; ++c)
        EXPECT_STREQ(CharTable[c], "") << c;
}

constexpr long Whole = static_cast<long>(FullImageSize);
constexpr long Never = Whole + 1;
constexpr long InRange1 = EventRanges[0].first + 0x10;
constexpr long InRange2 = EventRanges[1].first + 0x10;
constexpr long InRange3 = BattleRange.first + 0x10;

// The ranges are walked 1, 2, 3; range 3 lies lowest in the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, WalkFaults,
    ::testing::Values(FaultCase{"Sound", {Whole, Never, false}, ImageFault::None},
                      FaultCase{"EndsInRange2", {InRange2, Never, false}, ImageFault::TooShort},
                      FaultCase{"SeekFails", {Whole, Never, true}, ImageFault::Unreadable},
                      FaultCase{"BadByte", {Whole, InRange2, false}, ImageFault::Unreadable},
                      FaultCase{"ShortThenBadByte", {InRange1, InRange3, false}, ImageFault::Unreadable},
                      FaultCase{"BadByteThenShort", {InRange2, InRange1, false}, ImageFault::Unreadable}),
    [](const ::testing::TestParamInfo<FaultCase> &c) { return std::string(c.param.name); });

} // namespace
