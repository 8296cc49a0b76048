// libFuzzer target: any image and any table through the tool's own decoding code.
#include <cstdio>
#include <cstdlib>

#include "decode/range_walker.h"
#include "decode/text_tables.h"
#include "fuzz_input.h"

// fmemopen wants a buffer even for an empty stream.
static std::FILE *openBytes(std::vector<unsigned char> &bytes)
{
    static unsigned char none;
    return fmemopen(bytes.empty() ? &none : bytes.data(), bytes.size(), "rb");
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The output is not checked here, only that producing it is sound.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static FuzzInput in;
    parseFuzzInput(data, size, in);
    std::FILE *table = openBytes(in.table);
    imageStream = openBytes(in.image);
    if (table == nullptr || imageStream == nullptr)
        std::abort();

    listingMode = in.listing;
    imageFault = ImageFault::None;
    loadCharTable(table);
    for (const MessageRange &range : EventRanges)
        dumpRange(range.first, range.last);
    dumpRange(BattleRange.first, BattleRange.last);

    std::fclose(table);
    std::fclose(imageStream);
    imageStream = nullptr;
    return 0;
}
