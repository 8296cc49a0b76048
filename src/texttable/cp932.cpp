/*
 * Converts between UTF-8 and code page 932 by table lookup, one character at a time. Whole strings
 * pass through a code point: toCp932 decodes with nextUtf8 and looks up cp932Code, while toUtf8
 * gathers one or two bytes into a code, looks up cp932Char and writes with appendUtf8. A zero in
 * the tables means no mapping, which the lookups turn into NoCharacter or NoCode. The tables are
 * only read here, so no call depends on an earlier one.
 */
#include "cp932.h"

#include "cp932_data.h"

namespace {

// The row of a lead byte in Cp932Double, or -1.
int leadRow(unsigned lead)
{
    if (!isLeadByte(lead))
        return -1;
    // The two lead ranges join without a gap: 9F gives row 30 and E0 row 31, up to row 59 for FC.
    return static_cast<int>(lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 0x1F);
}

} // namespace

char32_t cp932Char(unsigned code)
{
    if (code < 0x80)
        return code;
    if (code >= 0xA1 && code <= 0xDF)
        return 0xFF61 + (code - 0xA1);
    // A single byte such as 80 or A0 leaves a lead of 0 here, so its row is -1 and it is refused
    // before the table is indexed.
    const int row = leadRow(code >> 8);
    const unsigned trail = code & 0xFF;
    if (code > 0xFFFF || row < 0 || trail < 0x40 || trail > 0xFC)
        return NoCharacter;
    const char32_t c = Cp932Double[row][trail - 0x40];
    return c == 0 ? NoCharacter : c;
}

unsigned cp932Code(char32_t c)
{
    if (c < 0x80)
        return c;
    if (c > 0xFFFF)
        return NoCode;
    const unsigned code = Cp932Pages[Cp932PageOf[c >> 8]][c & 0xFF];
    return code == 0 ? NoCode : code;
}

std::string cp932Bytes(char32_t c)
{
    // c must have a code: NoCode would pass for a pair and come out as the bytes FF FF.
    const unsigned code = cp932Code(c);
    if (code < 0x100)
        return std::string(1, static_cast<char>(code));
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

bool nextUtf8(std::string_view text, std::size_t &i, char32_t &c)
{
    if (i >= text.size()) // the end: callers loop until it
        return false;
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    char32_t least = 0; // the smallest value of a sequence this long: below it is overlong
    if (lead < 0x80) {
        c = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07u, least = 0x10000;
    } else {
        return false;
    }
    if (text.size() - i < length)
        return false;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80)
            return false;
        c = c << 6 | (b & 0x3Fu);
    }
    // The byte pattern alone lets some bad values through: E0 80 80 decodes to 0, below the 0x800
    // that three bytes require. i has not moved yet, so a failed call leaves the caller at the bad
    // sequence.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    i += length;
    return true;
}

void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    const std::size_t length = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    static const unsigned char Marks[] = {0, 0, 0xC0, 0xE0, 0xF0};
    char bytes[4];
    // Filled from the last byte back, six bits at a time: U+3042 gives 82, then 81, and the 3 left
    // over joins the mark E0 as E3.
    for (std::size_t k = length - 1; k > 0; --k) {
        bytes[k] = static_cast<char>(0x80 | (c & 0x3F));
        c >>= 6;
    }
    bytes[0] = static_cast<char>(Marks[length] | c);
    out.append(bytes, length);
}

std::string utf8Of(char32_t c)
{
    std::string text;
    appendUtf8(text, c);
    return text;
}

bool validUtf8(std::string_view text)
{
    char32_t c = 0;
    for (std::size_t i = 0; i < text.size();)
        if (!nextUtf8(text, i, c))
            return false;
    return true;
}

bool toCp932(std::string_view utf8, std::string &out, char32_t *lacking)
{
    out.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = NoCharacter;
        if (!nextUtf8(utf8, i, c)) {
            if (lacking != nullptr)
                *lacking = NoCharacter;
            return false;
        }
        const unsigned code = cp932Code(c);
        if (code == NoCode) {
            if (lacking != nullptr)
                *lacking = c;
            return false;
        }
        if (code > 0xFF)
            out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
    }
    return true;
}

bool toUtf8(std::string_view cp932, std::string &out)
{
    out.clear();
    for (std::size_t i = 0; i < cp932.size();) {
        unsigned code = static_cast<unsigned char>(cp932[i++]);
        // Only a lead byte takes a second one, so text that ends on a lead byte is cut short and
        // fails.
        if (leadRow(code) >= 0) {
            if (i == cp932.size())
                return false;
            code = code << 8 | static_cast<unsigned char>(cp932[i++]);
        }
        const char32_t c = cp932Char(code);
        if (c == NoCharacter)
            return false;
        appendUtf8(out, c);
    }
    return true;
}
