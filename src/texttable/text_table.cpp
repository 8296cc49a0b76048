// Text tables written back from the binary table, the binary table told from
// a text one, and the names and quotes of messages about either.
#include "text_table.h"

#include <cstring>

#include "cp932.h"
#include "text_encoding.h"

namespace {

const char Hex[] = "0123456789ABCDEF";

std::string hexByte(unsigned value)
{
    return hexDigits(value, 2);
}

// Format characters: they show as nothing, or move the text around them.
bool invisible(char32_t c)
{
    return (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           c == 0xFEFF;
}

} // namespace

std::string characterName(char32_t c)
{
    std::string name = "U+" + hexDigits(c, c > 0xFFFF ? 5 : 4);
    if (c >= 0xA0 && !invisible(c)) {
        name += ' ';
        appendUtf8(name, c);
    }
    return name;
}

namespace {

// A character that dump writes as itself: no control, and no private use,
// which no font shows alike; escapes say more.
bool shownAsItself(char32_t c)
{
    return c >= 0x20 && c != 0x7F && (c < 0x80 || c >= 0xA0) && (c < 0xE000 || c > 0xF8FF);
}

// The character that the bytes of one code form, in the output encoding,
// when it reads back as the same code.
bool asCharacter(std::string_view bytes, TextEncoding encoding, std::string &out)
{
    unsigned code = 0;
    for (char b : bytes)
        code = code << 8 | static_cast<unsigned char>(b);
    const char32_t c = cp932Char(code);
    if (bytes == "\\" || c == NoCharacter || !shownAsItself(c) || cp932Code(c) != code)
        return false;
    if (encoding == TextEncoding::Utf8)
        appendUtf8(out, c);
    else
        out.append(bytes);
    return true;
}

std::string escape(unsigned char b)
{
    if (b == '\n')
        return "\\n";
    if (b == '\\')
        return "\\\\";
    return "\\x" + hexByte(b);
}

} // namespace

namespace {

bool byteOrderMark(std::string_view data)
{
    return data.substr(0, 3) == "\xEF\xBB\xBF" || data.substr(0, 2) == "\xFF\xFE" ||
           data.substr(0, 2) == "\xFE\xFF";
}

} // namespace

// Entries 00 to 08 are control codes, which no table of a font's characters
// fills: its 512 bytes always hold zero bytes, which no text table in UTF-8
// or Shift-JIS holds, and a font's entry 00 is no byte-order mark. So a
// text table with errors is still taken for one, and its errors said.
bool isBinaryTable(std::string_view data)
{
    return data.size() == TableBytes().size() && !byteOrderMark(data) &&
           data.find('\0') != std::string_view::npos;
}

std::string readAsText(std::string_view data)
{
    if (data.size() != TableBytes().size() || data.find('\0') != std::string_view::npos)
        return "";
    return "512 bytes, none of them zero: read as a text table, as a binary table has zero bytes "
           "(its entries 00 to 08 are empty)";
}

std::string hexDigits(unsigned long value, int digits)
{
    std::string text(static_cast<std::size_t>(digits), '0');
    for (auto i = text.size(); i-- > 0; value >>= 4)
        text[i] = Hex[value & 0xF];
    return text;
}

std::string shownText(std::string_view text, std::size_t most)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size() && out.size() < most) {
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t c = 0;
        std::size_t next = i;
        if (b >= 0x80 && nextUtf8(text, next, c) && c >= 0xA0 && !invisible(c)) {
            out.append(text.substr(i, next - i));
            i = next;
        } else if (b < 0x20 || b >= 0x7F) {
            out.append("\\x").append(hexByte(b));
            ++i;
        } else {
            out += text[i++];
        }
    }
    return i < text.size() ? out + "..." : out;
}

std::string entryText(std::string_view entry, TextEncoding encoding)
{
    std::string out;
    for (std::size_t i = 0; i < entry.size();) {
        const auto b = static_cast<unsigned char>(entry[i]);
        if (isLeadByte(b) && i + 1 < entry.size()) {
            // Both bytes of a double-byte code, as a character or as escapes.
            if (!asCharacter(entry.substr(i, 2), encoding, out))
                out.append(escape(b)).append(escape(static_cast<unsigned char>(entry[i + 1])));
            i += 2;
        } else {
            if (!asCharacter(entry.substr(i, 1), encoding, out))
                out += escape(b);
            ++i;
        }
    }
    return out;
}

bool entryCharacters(std::string_view entry, TextEncoding encoding, std::string &out)
{
    for (std::size_t i = 0; i < entry.size();) {
        const bool pair = isLeadByte(static_cast<unsigned char>(entry[i])) && i + 1 < entry.size();
        const std::string_view one = entry.substr(i, pair ? 2 : 1);
        if (one == "\\")
            out += '\\';
        else if (!asCharacter(one, encoding, out))
            return false;
        i += one.size();
    }
    return true;
}

void toEntries(const TableBytes &table, char (&entries)[256][3])
{
    for (std::size_t i = 0; i < 256; ++i) {
        entries[i][0] = static_cast<char>(table[2 * i]);
        entries[i][1] = static_cast<char>(table[2 * i + 1]);
        entries[i][2] = '\0';
    }
}

TableBytes fromEntries(const char (&entries)[256][3])
{
    TableBytes table{};
    for (std::size_t i = 0; i < 256; ++i)
        for (std::size_t k = 0; k < 2 && entries[i][k] != '\0'; ++k)
            table[2 * i + k] = static_cast<unsigned char>(entries[i][k]);
    return table;
}

std::string writeTextTable(const char (&entries)[256][3], TextEncoding encoding)
{
    std::string out;
    for (unsigned code = 0; code < 256; ++code) {
        const std::string_view entry(entries[code], strnlen(entries[code], 2));
        if (!entry.empty())
            out.append(hexByte(code)).append("=").append(entryText(entry, encoding)).append("\n");
    }
    return out;
}
