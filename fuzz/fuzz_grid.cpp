// libFuzzer target for dump --grid: any file, a binary table of 512 bytes
// or a text table with find's and guess's mark lines, is drawn or refused.
// Byte 0, bit 0: Shift-JIS (--sjis); the rest is the file.
#include <cstdlib>
#include <string_view>

#include "fuzz_files.h"
#include "tbl/grid.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    quietOutput(argc, argv); // the grid goes to standard output, the messages to standard error
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const MemoryFile file;
    TextEncoding encoding{};
    std::string_view bytes;
    if (!encodedFile(data, size, encoding, bytes))
        return 0;
    file.assign(bytes);
    const int status = dumpGrid(file.path(), encoding);
    if (status != 0 && status != 1)
        std::abort();
    return 0;
}
