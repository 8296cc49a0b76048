// How a fuzz input becomes an image, a character table and a mode.
//
//   byte 0      bit 0: listing mode; bits 1-7: where the message bytes go (Layout)
//   bytes 1-2   table length, little-endian (cut to what the input holds)
//   then        the table bytes, then the message bytes
#ifndef KELDORAX_FUZZ_INPUT_H
#define KELDORAX_FUZZ_INPUT_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "front/message_ranges.h"

// Most layouts end the walk soon after the message bytes, so that an input
// costs what it holds; EveryRange and EndsInRange2 walk whole ranges of
// filler, for the ends of ranges and for what lies past them.
enum Layout : unsigned {
    Bare = 0,         // the image is the message bytes alone: every range lies past its end
    EveryRange = 1,   // a full-size image with the message bytes at the start of each range
    EndsInRange3 = 2, // the message bytes from the battle range on, and the file ends there
    EndsInRange2 = 3, // the same from the second event range on
    SparseRanges = 4, // the message bytes at the start of each range, and nothing else: a
                      // sparse image that ends after them in every range (4 and up, so
                      // that a mutated flags byte seldom picks a slow layout)
};

struct FuzzInput {
    bool listing = false;
    Layout layout = Bare;
    std::vector<unsigned char> table;
    std::vector<unsigned char> image;   // every layout but SparseRanges
    std::vector<unsigned char> message; // SparseRanges
};

// Code 03 writes nothing in either form: the filler costs only its walk.
constexpr unsigned char Filler = 0x03;

inline void placeAt(std::vector<unsigned char> &image, std::uint32_t at, const unsigned char *msg,
                    std::size_t n, std::size_t limit)
{
    n = std::min(n, limit);
    if (image.size() < at + n)
        image.resize(at + n, Filler);
    std::copy(msg, msg + n, image.begin() + at);
}

// Fills in, reusing its buffers: a fresh full-size image for every input
// would cost more than decoding it.
inline void parseFuzzInput(const std::uint8_t *data, std::size_t size, FuzzInput &in)
{
    in.listing = false;
    in.layout = Bare;
    in.table.clear();
    in.image.clear();
    in.message.clear();
    if (size < 3)
        return;
    const unsigned flags = data[0];
    std::size_t tableSize = data[1] | std::size_t(data[2]) << 8;
    data += 3;
    size -= 3;
    tableSize = std::min(tableSize, size);
    in.listing = (flags & 1) != 0;
    in.layout = static_cast<Layout>(std::min(flags >> 1, unsigned{SparseRanges}));
    in.table.assign(data, data + tableSize);
    const unsigned char *msg = data + tableSize;
    const std::size_t n = size - tableSize;

    switch (in.layout) {
    case Bare: in.image.assign(msg, msg + n); break;
    case EveryRange:
        in.image.assign(FullImageSize, Filler);
        for (const MessageRange &r : EventRanges)
            placeAt(in.image, r.first, msg, n, r.last - r.first + 1);
        placeAt(in.image, BattleRange.first, msg, n, BattleRange.last - BattleRange.first + 1);
        break;
    case EndsInRange3:
        in.image.assign(BattleRange.first, Filler);
        placeAt(in.image, BattleRange.first, msg, n, n);
        break;
    case EndsInRange2:
        in.image.assign(EventRanges[1].first, Filler);
        placeAt(in.image, EventRanges[1].first, msg, n, n);
        break;
    case SparseRanges: in.message.assign(msg, msg + n); break;
    }
}

// For the SparseRanges layout: how many bytes of the sparse image can be read at
// pos, and where they start in the message; none outside a window.
inline std::size_t windowAt(const std::vector<unsigned char> &message, std::uint64_t pos, std::size_t &start)
{
    for (const MessageRange &r : MessageRanges) {
        if (pos < r.first || pos >= r.first + message.size())
            continue;
        start = static_cast<std::size_t>(pos - r.first);
        return message.size() - start;
    }
    return 0;
}

#endif
