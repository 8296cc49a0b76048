// The random numbers of the images that the guess tests and
// tools/guess_images make, the same everywhere.
#ifndef KELDORAX_TESTS_GAME_RANDOM_H
#define KELDORAX_TESTS_GAME_RANDOM_H

#include <cstddef>
#include <cstdint>
#include <string>

struct Lcg {
    std::uint64_t state;
    std::size_t below(std::size_t n)
    {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::size_t>((state >> 33) % n);
    }
};

// The first digit of a game's number, 1 to 9: 1 most often.
std::size_t leadingDigit(Lcg &random);

// A number in full-width digits as a game's money, damage and counts have
// it: one to four digits, the first 1 most often, round numbers common.
std::u32string gameNumber(Lcg &random);

#endif
