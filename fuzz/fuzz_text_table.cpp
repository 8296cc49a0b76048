// libFuzzer target for the text-table parser: any input either builds a
// table whose dump, in either encoding, builds the same table again, or is
// rejected with errors. The first byte chooses the encoding (odd: Shift-JIS).
#include <cstdlib>
#include <string_view>

#include "texttable/text_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const TextEncoding encoding = (data[0] & 1) != 0 ? TextEncoding::Sjis : TextEncoding::Utf8;
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
    const ParsedTable table = parseTextTable(text, encoding);
    if (!table.ok())
        return 0;

    char entries[256][3] = {};
    for (std::size_t i = 0; i < 256; ++i) {
        entries[i][0] = static_cast<char>(table.bytes[2 * i]);
        entries[i][1] = static_cast<char>(table.bytes[2 * i + 1]);
    }
    for (const TextEncoding dump : {TextEncoding::Utf8, TextEncoding::Sjis}) {
        const ParsedTable back = parseTextTable(writeTextTable(entries, dump), dump);
        if (!back.ok() || back.bytes != table.bytes)
            std::abort();
    }
    return 0;
}
