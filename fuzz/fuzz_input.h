// How a fuzz input becomes an image, a character table and a mode.
//
//   byte 0      bit 0: listing mode; bits 1-2: where the message bytes go (Layout)
//   bytes 1-2   table length, little-endian (cut to what the input holds)
//   then        the table bytes, then the message bytes
#ifndef KELDORAX_FUZZ_INPUT_H
#define KELDORAX_FUZZ_INPUT_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "front/message_ranges.h"

enum Layout : unsigned {
    Bare = 0,          // the image is the message bytes alone: every range lies past its end
    EveryRange = 1,    // a full-size image with the message bytes at the start of each range
    EndsInRange3 = 2,  // the message bytes from the battle range on, and the file ends there
    EndsInRange2 = 3,  // the same from the second event range on
};

struct FuzzInput {
    bool listing = false;
    std::vector<unsigned char> table;
    std::vector<unsigned char> image;
};

inline void placeAt(std::vector<unsigned char> &image, std::uint32_t at, const unsigned char *msg,
                    std::size_t n, std::size_t limit)
{
    if (n > limit)
        n = limit;
    if (image.size() < at + n)
        image.resize(at + n);
    std::copy(msg, msg + n, image.begin() + at);
}

// Fills in, reusing its buffers: a fresh full-size image for every input
// would cost more than decoding it.
inline void parseFuzzInput(const std::uint8_t *data, std::size_t size, FuzzInput &in)
{
    in.listing = false;
    in.table.clear();
    in.image.clear();
    if (size < 3)
        return;
    const unsigned flags = data[0];
    std::size_t tableSize = data[1] | std::size_t(data[2]) << 8;
    data += 3;
    size -= 3;
    if (tableSize > size)
        tableSize = size;
    in.listing = (flags & 1) != 0;
    in.table.assign(data, data + tableSize);
    const unsigned char *msg = data + tableSize;
    const std::size_t n = size - tableSize;

    switch ((flags >> 1) & 3) {
    case Bare:
        in.image.assign(msg, msg + n);
        break;
    case EveryRange:
        in.image.assign(FullImageSize, 0);
        for (const MessageRange &r : EventRanges)
            placeAt(in.image, r.first, msg, n, r.last - r.first + 1);
        placeAt(in.image, BattleRange.first, msg, n, BattleRange.last - BattleRange.first + 1);
        break;
    case EndsInRange3:
        in.image.assign(BattleRange.first, 0);
        placeAt(in.image, BattleRange.first, msg, n, n);
        break;
    case EndsInRange2:
        in.image.assign(EventRanges[1].first, 0);
        placeAt(in.image, EventRanges[1].first, msg, n, n);
        break;
    }
}

#endif
