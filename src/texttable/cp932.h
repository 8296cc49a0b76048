// Conversion between UTF-8 and code page 932, the Shift-JIS of Windows,
// through the project's own tables, so that every platform converts alike.
#ifndef KELDORAX_CP932_H
#define KELDORAX_CP932_H

#include <cstddef>
#include <string>
#include <string_view>

constexpr char32_t NoCharacter = 0xFFFFFFFF;
constexpr unsigned NoCode = 0xFFFF; // FF is no lead byte

// The first byte of a double-byte code.
constexpr bool isLeadByte(unsigned b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The character of a code: one byte 00 to FF, or a lead and a trail byte as
// lead << 8 | trail; NoCharacter where the code is none.
char32_t cp932Char(unsigned code);

// The code of a character (below 0x100 a single byte), or NoCode.
unsigned cp932Code(char32_t c);

// The bytes of a character that code page 932 has: one, or a lead and a trail.
std::string cp932Bytes(char32_t c);

// Each gives false, with out unspecified, where the input is not valid in its
// encoding or holds a character that the other encoding cannot represent.
// toCp932 sets lacking, when given, to the first character without a code
// (NoCharacter when the input is not UTF-8 at all).
bool toCp932(std::string_view utf8, std::string &out, char32_t *lacking = nullptr);
bool toUtf8(std::string_view cp932, std::string &out);

// The UTF-8 character at text[i], moving i past it; false for a malformed,
// overlong or truncated sequence, a surrogate or a value past U+10FFFF, and
// at the end of text.
bool nextUtf8(std::string_view text, std::size_t &i, char32_t &c);
void appendUtf8(std::string &out, char32_t c);
// The character c alone, in UTF-8.
std::string utf8Of(char32_t c);

// True when text is well-formed UTF-8, whatever code page 932 can hold of it.
bool validUtf8(std::string_view text);

#endif
