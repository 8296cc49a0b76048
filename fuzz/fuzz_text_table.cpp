// libFuzzer target for the text-table parser: any input either builds a
// table whose dump, in either encoding, builds the same table again, or is
// rejected with errors. The first byte chooses the encoding (bit 0 set:
// Shift-JIS), whether lines that the table cannot hold are skipped (bit 1),
// and whether the text is handed over as UTF-16 (bit 2): converted, where it
// is UTF-8, and behind a little-endian byte-order mark either way.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "texttable/cp932.h"
#include "texttable/text_table.h"

static std::string asUtf16(std::string_view text)
{
    std::string out = "\xFF\xFE";
    if (!validUtf8(text))
        return out.append(text);
    const auto unit = [&out](char32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    char32_t c = 0;
    for (std::size_t i = 0; i < text.size() && nextUtf8(text, i, c);) {
        if (c < 0x10000) {
            unit(c);
        } else {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const TextEncoding encoding = (data[0] & 1) != 0 ? TextEncoding::Sjis : TextEncoding::Utf8;
    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    if ((data[0] & 4) != 0)
        text = asUtf16(text);
    const ParsedTable table = parseTextTable(text, encoding, (data[0] & 2) != 0);
    // What a reader is shown never says less than the messages: an error
    // among them is an error shown.
    const std::vector<Diagnostic> shown = summarised(table.diagnostics);
    const bool errorShown =
        std::any_of(shown.begin(), shown.end(), [](const Diagnostic &d) { return d.error; });
    if (errorShown == table.ok())
        std::abort();
    if (!table.ok())
        return 0;

    char entries[256][3];
    toEntries(table.bytes, entries);
    for (const TextEncoding dump : {TextEncoding::Utf8, TextEncoding::Sjis}) {
        const ParsedTable back = parseTextTable(writeTextTable(entries, dump), dump);
        if (!back.ok() || back.bytes != table.bytes)
            std::abort();
    }
    return 0;
}
