// libFuzzer target for order files (find's and guess's --order FILE): any
// text either gives an order whose every character has a Shift-JIS code,
// and which the order file that --show-order would write of it gives back,
// in either encoding (as the font's codes); or is rejected with an error shown. Byte 0, bit 0:
// the file is read as Shift-JIS (--sjis).
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "tbl/orders.h"
#include "texttable/cp932.h"

// One character as a font holds it: the JIS forms that code page 932
// takes as its look-alikes (U+301C as 81 60) come back as those.
static bool sameChar(char32_t x, char32_t y)
{
    return x == UnknownPlace || y == UnknownPlace ? x == y : cp932Code(x) == cp932Code(y);
}

// The characters of UTF-8 text, which parseOrder gave.
static std::vector<char32_t> charsOf(const std::string &utf8)
{
    std::vector<char32_t> chars;
    char32_t c = 0;
    for (std::size_t i = 0; i < utf8.size() && nextUtf8(utf8, i, c);)
        chars.push_back(c);
    return chars;
}

// The same variant name, written in either encoding: a name holds look-alikes as a run does (£ as 81 92).
static bool sameName(const std::string &a, const std::string &b)
{
    const std::vector<char32_t> x = charsOf(a), y = charsOf(b);
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), sameChar);
}

// The same variant with the same runs.
static bool sameRuns(const Order &a, const Order &b)
{
    if (!sameName(a.variant, b.variant) || a.marks != b.marks)
        return false;
    return std::equal(
        a.runs.begin(), a.runs.end(), b.runs.begin(), b.runs.end(), [&](const Run &x, const Run &y) {
            return std::equal(x.chars.begin(), x.chars.end(), y.chars.begin(), y.chars.end(), sameChar);
        });
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const TextEncoding encoding = (data[0] & 1) != 0 ? TextEncoding::Sjis : TextEncoding::Utf8;
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
    std::vector<Order> variants;
    std::vector<Diagnostic> diagnostics;
    const bool ok = parseOrder(text, encoding, "o", variants, diagnostics);
    const std::vector<Diagnostic> shown = summarised(diagnostics);
    const bool errorShown =
        std::any_of(shown.begin(), shown.end(), [](const Diagnostic &d) { return d.error; });
    if (errorShown == ok)
        std::abort();
    if (!ok)
        return 0;
    for (const Order &order : variants)
        for (const Run &run : order.runs)
            for (const char32_t c : run.chars)
                if (c != UnknownPlace && cp932Code(c) == NoCode)
                    std::abort();
    for (const TextEncoding written : {TextEncoding::Utf8, TextEncoding::Sjis}) {
        std::vector<Order> back;
        std::vector<Diagnostic> unused;
        if (!parseOrder(orderFileText(variants, written), written, "o", back, unused) ||
            !std::equal(variants.begin(), variants.end(), back.begin(), back.end(), sameRuns))
            std::abort();
    }
    return 0;
}
