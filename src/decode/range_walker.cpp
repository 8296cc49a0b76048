#include "range_walker.h"

#include "listing.h"
#include "output_buffer.h"
#include "text_tables.h"

std::FILE *imageStream;
bool listingMode;
bool imageTooShort;

bool isCharacterCode(unsigned char c)
{
    return c > Gill && c != 0x45;
}

// An entry is at most two bytes: copy both, keep what is text.
static char *copyEntry(char *out, const char *entry)
{
    out[0] = entry[0];
    out[1] = entry[1];
    return out + (entry[0] == '\0' ? 0 : entry[1] == '\0' ? 1 : 2);
}

static void writePlain(unsigned char c, unsigned char index)
{
    char *out = reserveOutput();
    if (c == WindowClose || c == NewLine)
        *out++ = '\n';
    else if (c == HeroName)
        out = copyText(out, heroName(index));
    else if (isCharacterCode(c))
        out = copyEntry(out, CharTable[c]);
    commitOutput(out);
}

static void walk(std::uint32_t first, std::uint32_t last)
{
    for (std::uint32_t pos = first; pos <= last; ++pos) {
        const std::uint32_t offset = pos;
        const int c = std::getc(imageStream);
        if (c == EOF) {
            imageTooShort = true;
            return;
        }
        int index = 0;
        if (c == HeroName) {
            // The index byte is taken even when it lies past last.
            index = std::getc(imageStream);
            if (index == EOF) {
                imageTooShort = true;
                return;
            }
            ++pos;
        }
        if (listingMode)
            listCode(static_cast<unsigned char>(c), offset, static_cast<unsigned char>(index));
        else
            writePlain(static_cast<unsigned char>(c), static_cast<unsigned char>(index));
    }
}

void dumpRange(std::uint32_t first, std::uint32_t last)
{
    if (std::fseek(imageStream, static_cast<long>(first), SEEK_SET) != 0) {
        imageTooShort = true;
        return;
    }
    walk(first, last);
    flushOutput();
}
