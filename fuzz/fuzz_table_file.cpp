// libFuzzer target for the tables that scan, find and guess take with -t:
// any file is read either as a binary table (512 bytes with a zero byte and
// no byte-order mark) or as a text table, the same table that build would
// make of it, or is refused. Byte 0, bit 0: Shift-JIS (--sjis); the rest is the file.
#include <cstdlib>
#include <string_view>

#include "fuzz_files.h"
#include "tbl/table_file.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    quietOutput(argc, argv); // the commands' messages go to standard error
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
    TableBytes table{};
    std::string what;
    if (!readTableFile(file.path(), encoding, table, what))
        return 0;
    const bool binary = isBinaryTable(bytes);
    if (what.rfind(binary ? "table " : "text table ", 0) != 0)
        std::abort();
    if (!binary && parseTextTable(bytes, encoding).bytes != table)
        std::abort();
    return 0;
}
