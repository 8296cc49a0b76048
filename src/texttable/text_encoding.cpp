#include "text_encoding.h"

#include <algorithm>

#include "cp932.h"

namespace {

// UTF-16 as UTF-8; a unit that is no character (a lone surrogate, a last odd
// byte) becomes the byte FF, which no UTF-8 holds, so that its line is refused.
std::string utf16ToUtf8(std::string_view text, bool bigEndian)
{
    std::string out;
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(text[i]);
        const auto b = static_cast<unsigned char>(text[i + 1]);
        return static_cast<char32_t>(bigEndian ? a << 8 | b : b << 8 | a);
    };
    std::size_t i = 0;
    for (; i + 1 < text.size(); i += 2) {
        const char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < text.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 2) - 0xDC00));
            i += 2;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out += '\xFF';
        } else {
            appendUtf8(out, u);
        }
    }
    if (i < text.size())
        out += '\xFF';
    return out;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The ASCII character c in the 16-bit unit at text[i], whose zero byte is
// the one at i + zero: 1 in little-endian order, 0 in big-endian.
bool unitIs(std::string_view text, std::size_t i, std::size_t zero, bool (*test)(char))
{
    return i + 1 < text.size() && text[i + zero] == '\0' && test(text[i + 1 - zero]);
}

// An entry's start, HH=, in UTF-16 at a line's start: the shape of a text
// table saved as UTF-16 without its mark, whatever its entries hold.
bool looksLikeUtf16(std::string_view text)
{
    const auto equals = [](char c) { return c == '='; };
    const auto newline = [](char c) { return c == '\n'; };
    for (std::size_t zero = 0; zero < 2; ++zero)
        for (std::size_t i = 0; i + 6 <= text.size(); i += 2)
            if ((i == 0 || unitIs(text, i - 2, zero, newline)) && unitIs(text, i, zero, isHexDigit) &&
                unitIs(text, i + 2, zero, isHexDigit) && unitIs(text, i + 4, zero, equals))
                return true;
    return false;
}

// The checks of the lines as a whole, once they are UTF-8 or Shift-JIS.
bool wholeText(std::string_view text, TextSource source, std::vector<Diagnostic> &diagnostics)
{
    const auto fail = [&](const char *why) {
        diagnostics.push_back(fileMessage(true, why));
        return false;
    };
    if (source == TextSource::Utf16 && text.find('\0') != std::string_view::npos)
        return fail("holds zero characters (U+0000), which no entry can hold");
    if (text.find('\r') != std::string_view::npos && text.find('\n') == std::string_view::npos)
        return fail("line ends are CR only: save the file with LF or CR LF");
    return true;
}

} // namespace

bool beyondAscii(std::string_view text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool nextLine(std::string_view &text, std::string_view &line)
{
    if (text.empty())
        return false;
    const std::size_t end = text.find('\n');
    line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return true;
}

bool isBlank(std::string_view line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

bool readEncoding(std::string_view &text, std::string &converted, TextSource &source,
                  std::vector<Diagnostic> &diagnostics, const char *zeroBytes)
{
    const auto fail = [&](const char *why) {
        diagnostics.push_back(fileMessage(true, why));
        return false;
    };
    const bool sjis = source == TextSource::Sjis;
    if (text.substr(0, 4) == std::string_view("\xFF\xFE\0\0", 4) ||
        text.substr(0, 4) == std::string_view("\0\0\xFE\xFF", 4))
        return fail("a UTF-32 file: save it as UTF-8 or UTF-16");
    if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") {
        if (sjis)
            return fail("a UTF-16 file: leave out --sjis");
        converted = utf16ToUtf8(text.substr(2), text[0] == '\xFE');
        text = converted;
        source = TextSource::Utf16;
        return wholeText(text, source, diagnostics);
    }
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        if (sjis)
            return fail("a UTF-8 file: leave out --sjis");
        text.remove_prefix(3);
    }
    if (text.find('\0') != std::string_view::npos) {
        if (text.size() != 512 && looksLikeUtf16(text))
            return fail(
                "looks like UTF-16 without a byte-order mark: save it as UTF-8, or as UTF-16 with the "
                "mark");
        return fail(zeroBytes);
    }
    if (!wholeText(text, source, diagnostics))
        return false;
    if (sjis && beyondAscii(text) && validUtf8(text))
        diagnostics.push_back(fileMessage(false, "reads as UTF-8: --sjis may be wrong"));
    return true;
}
