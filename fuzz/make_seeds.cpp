// Writes the seed corpus from the sample image and table: the start of each
// range of the sample in every layout and mode.
//
//   make_seeds IMAGE TABLE OUTDIR
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_input.h"

// A file that cannot be opened gives an empty vector, not an error; for the image, the size check
// in main then ends the run.
static std::vector<unsigned char> slurp(const char *path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fputs("usage: make_seeds IMAGE TABLE OUTDIR\n", stderr);
        return 2;
    }
    const std::vector<unsigned char> image = slurp(argv[1]);
    const std::vector<unsigned char> table = slurp(argv[2]);
    const std::uint32_t starts[] = {EventRanges[0].first, EventRanges[1].first, BattleRange.first};
    const std::size_t seedLength = 0x200; // holds the sample's first messages of a range

    int written = 0;
    for (std::uint32_t start : starts) {
        // Tested before the copy, whose iterators would otherwise run past the image's end. The
        // second start, 0x88300, needs 0x88500 bytes; a shorter image can still leave the seeds of
        // the first range written.
        if (image.size() < start + seedLength) {
            std::fprintf(stderr, "make_seeds: %s is too short\n", argv[1]);
            return 1;
        }
        for (unsigned flags = 0; flags < 2 * (SparseRanges + 1); ++flags) {
            // Three bytes go before the table: the flags, then the table's length, low byte first.
            // A table of 512 bytes gives 00 02 and, with the 0x200 message bytes, a seed of 1027
            // bytes.
            std::vector<unsigned char> seed = {static_cast<unsigned char>(flags),
                                               static_cast<unsigned char>(table.size() & 0xFF),
                                               static_cast<unsigned char>(table.size() >> 8)};
            seed.insert(seed.end(), table.begin(), table.end());
            seed.insert(seed.end(), image.begin() + start, image.begin() + start + seedLength);
            // The number counts on across both loops, so no two seeds of a run share a name.
            const std::string path = std::string(argv[3]) + "/seed-" + std::to_string(written++);
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char *>(seed.data()), static_cast<std::streamsize>(seed.size()));
            if (!out) {
                std::fprintf(stderr, "make_seeds: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}
