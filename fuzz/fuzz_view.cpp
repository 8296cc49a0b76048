// libFuzzer target for the page of keldor-tbl view: any entries, marks,
// image name, glyphs and message bytes (fuzz/view_input.h) give a page whose
// data block no byte can break out of: between the page's fixed parts only
// JSON, valid UTF-8 with no < > & U+2028 U+2029 and no control character,
// its strings closed, its brackets balanced.
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

#include "decode/range_walker.h"
#include "texttable/text_table.h"
#include "view/page_template.h"
#include "view/page_writer.h"
#include "view_input.h"

namespace {

// The message bytes as the walk would give them: a third a range, a HeroName
// followed by its index byte.
WalkedImage walked(const std::string &bytes)
{
    WalkedImage w;
    const std::size_t third = bytes.size() / 3 + 1;
    for (std::size_t r = 0; r < std::size(w.ranges); ++r) {
        const std::size_t end = std::min(bytes.size(), (r + 1) * third);
        for (std::size_t i = r * third; i < end; ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            const auto index = c == HeroName && i + 1 < end ? static_cast<unsigned char>(bytes[++i]) : 0;
            w.ranges[r].push_back({static_cast<std::uint32_t>(i), c, static_cast<unsigned char>(index)});
        }
    }
    return w;
}

// The length of the valid UTF-8 sequence at i, 0 where none starts there.
std::size_t sequence(std::string_view s, std::size_t i)
{
    const auto b = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    const unsigned lead = b(i);
    const std::size_t n = lead < 0x80                   ? 1
                          : lead >= 0xC2 && lead < 0xE0 ? 2
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xF0 && lead < 0xF5 ? 4
                                                        : 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
    if ((lead == 0xE0 && b(i + 1) < 0xA0) || (lead == 0xED && b(i + 1) >= 0xA0) ||
        (lead == 0xF0 && b(i + 1) < 0x90) || (lead == 0xF4 && b(i + 1) >= 0x90))
        return 0;
    return n;
}

void check(std::string_view data)
{
    bool inString = false;
    int depth = 0;
    for (std::size_t i = 0; i < data.size();) {
        const std::size_t n = sequence(data, i);
        const char c = data[i];
        if (n == 0 || static_cast<unsigned char>(c) < 0x20 || c == '<' || c == '>' || c == '&' ||
            data.substr(i, 3) == "\xE2\x80\xA8" || data.substr(i, 3) == "\xE2\x80\xA9")
            std::abort();
        if (inString && c == '\\')
            i += 1 + sequence(data, i + 1);
        else
            i += n;
        if (c == '"')
            inString = !inString;
        else if (!inString && (c == '[' || c == '{'))
            ++depth;
        else if (!inString && (c == ']' || c == '}') && --depth < 0)
            std::abort();
    }
    if (inString || depth != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const ViewInput v = readViewInput(bytes, size);
    const WalkedImage w = walked(v.messages);
    PageInput in;
    in.image = v.name;
    in.table = v.name;
    in.key = checksum(v.messages);
    for (std::size_t c = 0; c < v.entries.size(); ++c) {
        in.entries[c] =
            v.viewEntries ? entryText(v.entries[c].substr(0, 2), TextEncoding::Utf8) : v.entries[c];
        in.marks[c] = v.marks[c];
    }
    in.walked = &w;
    in.glyphs = v.hasGlyphs ? &v.glyphs : nullptr;
    const std::string page = viewPage(in);
    const std::string_view whole(page);
    if (page.size() < PageBeforeSize + PageAfterSize ||
        std::memcmp(page.data(), PageBefore, PageBeforeSize) != 0 ||
        std::memcmp(page.data() + page.size() - PageAfterSize, PageAfter, PageAfterSize) != 0)
        std::abort();
    check(whole.substr(PageBeforeSize, page.size() - PageBeforeSize - PageAfterSize));
    return 0;
}
