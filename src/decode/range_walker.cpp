#include "range_walker.h"

#include "listing.h"
#include "text_tables.h"

std::FILE *imageStream;
bool listingMode;
bool imageTooShort;

bool isCharacterCode(unsigned char c)
{
    return c > Gill && c != 0x45;
}

static void writePlain(unsigned char c, unsigned char index)
{
    if (c == WindowClose || c == NewLine)
        std::putc('\n', stdout);
    else if (c == HeroName)
        std::fputs(heroName(index), stdout);
    else if (isCharacterCode(c))
        std::fputs(CharTable[c], stdout);
}

void dumpRange(std::uint32_t first, std::uint32_t last)
{
    if (std::fseek(imageStream, static_cast<long>(first), SEEK_SET) != 0) {
        imageTooShort = true;
        return;
    }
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
