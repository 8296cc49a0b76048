#include "listing.h"

#include "output_buffer.h"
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

// The longest a code writes: the HeroName line and the line of its index.
static_assert(sizeof "00000000 : HeroName 04\n" + sizeof "00000000 : () 00\n" + sizeof HeroNameTable[0] <=
              MaxCodeOutput);

// "OOOOOOOO : text VV\n", with the text in parentheses when asked.
// Formatted by hand: the text is data, never a format, and this runs once a byte.
static char *putLine(char *out, std::uint32_t offset, const char *text, bool parens, unsigned char value)
{
    out = putHex(out, offset, 8);
    *out++ = ' ';
    *out++ = ':';
    *out++ = ' ';
    if (parens)
        *out++ = '(';
    out = copyText(out, text);
    if (parens)
        *out++ = ')';
    *out++ = ' ';
    out = putHex(out, value, 2);
    *out++ = '\n';
    return out;
}

void listCode(unsigned char c, std::uint32_t offset, unsigned char index)
{
    const ControlCode *control = controlCode(c);
    const char *label = control == nullptr ? CharTable[c] : control->label;
    if (label == nullptr)
        return;
    char *out = reserveOutput();
    out = putLine(out, offset, label, false, c);
    if (c == HeroName)
        out = putLine(out, offset + 1, heroName(index), true, index);
    commitOutput(out);
}
