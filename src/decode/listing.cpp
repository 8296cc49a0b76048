#include "listing.h"

#include <cstdio>
#include <cstring>

#include "range_walker.h"
#include "text_tables.h"

static char *putHex(char *out, std::uint32_t value, int digits)
{
    static const char hex[] = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = hex[value & 0xF];
        value >>= 4;
    }
    return out + digits;
}

static char *putText(char *out, const char *text)
{
    const std::size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return out + n;
}

// "OOOOOOOO : text VV\n", with the text in parentheses when asked.
// Formatted by hand: the text is data, never a format, and this runs once a byte.
static void writeLine(std::uint32_t offset, const char *text, bool parens, unsigned char value)
{
    char line[8 + 3 + 1 + sizeof HeroNameTable[0] + 1 + 1 + 2 + 1];
    char *p = putHex(line, offset, 8);
    p = putText(p, " : ");
    if (parens)
        *p++ = '(';
    p = putText(p, text);
    if (parens)
        *p++ = ')';
    *p++ = ' ';
    p = putHex(p, value, 2);
    *p++ = '\n';
    std::fwrite(line, 1, static_cast<std::size_t>(p - line), stdout);
}

// The label of a control code, or null for the codes that leave no line.
static const char *controlLabel(unsigned char c)
{
    switch (c) {
    case WindowClose: return "WindowClose";
    case NewLine:     return "NewLine";
    case HeroName:    return "HeroName";
    case Item:        return "Item";
    case Gill:        return "Gill";
    case 0x03:
    case 0x05:        return nullptr;
    default:          return "Unknown";
    }
}

void listCode(unsigned char c, std::uint32_t offset, unsigned char index)
{
    if (isCharacterCode(c)) {
        writeLine(offset, CharTable[c], false, c);
        return;
    }
    const char *label = controlLabel(c);
    if (label == nullptr)
        return;
    writeLine(offset, label, false, c);
    if (c == HeroName)
        writeLine(offset + 1, heroName(index), true, index);
}
