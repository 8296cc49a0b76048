/*
 * Draws digits and numbers from the caller's generator, advancing its state.
 */
#include "game_random.h"

namespace {

char32_t digit(std::size_t d)
{
    return static_cast<char32_t>(0xFF10 + d);
}

} // namespace

std::size_t leadingDigit(Lcg &random)
{
    // The weights sum to 100, so the loop ends within the table: a pick of 50 leaves 20, then 2,
    // giving 3.
    static const unsigned FirstWeights[] = {0, 30, 18, 12, 10, 8, 7, 6, 5, 4};
    std::size_t pick = random.below(100), first = 1;
    while (pick >= FirstWeights[first])
        pick -= FirstWeights[first++];
    return first;
}

std::u32string gameNumber(Lcg &random)
{
    const std::size_t first = leadingDigit(random);
    const std::size_t length = 1 + random.below(4);
    // Less than length, so the first digit stays.
    const std::size_t zeros = random.below(2) == 0 ? random.below(length) : 0; // 50, 200, 1000
    std::u32string number(1, digit(first));
    for (std::size_t i = 1; i < length; ++i)
        number += i + zeros >= length ? digit(0) : digit(random.below(10));
    return number;
}
