// libFuzzer target: any image and any table through the tool's own decoding code.
#include <algorithm>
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

// The sparse image of the SparseRanges layout, as a stream that reads like a file.
struct Sparse {
    const std::vector<unsigned char> *message;
    std::uint64_t pos;
};

static ssize_t readSparse(void *cookie, char *buf, size_t size)
{
    auto *s = static_cast<Sparse *>(cookie);
    std::size_t start = 0;
    const std::size_t n = std::min(size, windowAt(*s->message, s->pos, start));
    std::copy_n(s->message->begin() + static_cast<std::ptrdiff_t>(start), n, buf);
    s->pos += n;
    return static_cast<ssize_t>(n);
}

static int seekSparse(void *cookie, off64_t *offset, int whence)
{
    if (whence != SEEK_SET || *offset < 0)
        return -1;
    static_cast<Sparse *>(cookie)->pos = static_cast<std::uint64_t>(*offset);
    return 0;
}

static std::FILE *openImage(FuzzInput &in, Sparse &sparse)
{
    if (in.layout != SparseRanges)
        return openBytes(in.image);
    sparse = {&in.message, 0};
    return fopencookie(&sparse, "rb", {readSparse, nullptr, seekSparse, nullptr});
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
    Sparse sparse{};
    parseFuzzInput(data, size, in);
    std::FILE *table = openBytes(in.table);
    imageStream = openImage(in, sparse);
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
