// Where the messages lie in the image: file offsets, inclusive at both ends.
#ifndef KELDORAX_MESSAGE_RANGES_H
#define KELDORAX_MESSAGE_RANGES_H

#include <cstddef>
#include <cstdint>

struct MessageRange {
    std::uint32_t first;
    std::uint32_t last;
};

// Walked in this order: the battle messages lie lower in the file but come last.
inline constexpr MessageRange EventRanges[] = {
    {0x80400, 0x87FFF},
    {0x88300, 0x8FED8},
};
inline constexpr MessageRange BattleRange = {0x77374, 0x77B72};

// All three, in the order of the walk.
inline constexpr MessageRange MessageRanges[] = {EventRanges[0], EventRanges[1], BattleRange};

// The size of a whole image: the second event range ends just below it.
inline constexpr std::size_t FullImageSize = 0x90000;

#endif
