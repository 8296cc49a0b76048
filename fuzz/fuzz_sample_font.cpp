// libFuzzer target for make_sample's reader of font files: any text is
// either refused, at a line of it (1 to one past its last), with a reason;
// or read into glyphs that, written back as the file's format gives them,
// read again the same.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sample_font.h"
#include "texttable/cp932.h"

static std::string written(const SampleFont &font)
{
    std::string text;
    for (const auto &[c, rows] : font.glyphs) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X ", static_cast<unsigned>(c));
        text += code + utf8Of(c) + "\n";
        for (const std::uint16_t row : rows) {
            for (int x = 0; x < SampleGlyphSize; ++x)
                text += (row & 0x8000U >> x) != 0 ? '#' : '.';
            text += '\n';
        }
        text += '\n';
    }
    return text;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const SampleFont font = readSampleFont(text);
    if (font.errorLine != 0) {
        std::size_t lines = 1;
        for (const char c : text)
            lines += c == '\n' ? 1U : 0U;
        if (font.errorLine > lines + 1 || font.error.empty() || !font.glyphs.empty())
            std::abort();
        return 0;
    }
    if (!font.error.empty())
        std::abort();
    for (const auto &[c, rows] : font.glyphs)
        for (const std::uint16_t row : rows)
            if ((row & 0x000FU) != 0 || c == 0)
                std::abort();
    const SampleFont again = readSampleFont(written(font));
    if (again.errorLine != 0 || again.glyphs != font.glyphs)
        std::abort();
    return 0;
}
