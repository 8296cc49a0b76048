#include "range_walker.h"

#include "listing.h"
#include "output_buffer.h"
#include "text_tables.h"

std::FILE *imageStream;
bool listingMode;
ImageFault imageFault;

// Codes 0x00 to 0x08, then 0x45: the only control code among the characters.
static const ControlCode LowControls[] = {
    {"WindowClose", "\n"}, {"NewLine", "\n"}, {"Unknown", ""}, {nullptr, ""}, {"HeroName", ""},
    {nullptr, ""},         {"Unknown", ""},   {"Item", ""},    {"Gill", ""},
};
static const ControlCode Unknown45 = {"Unknown", ""};

const ControlCode *controlCode(unsigned char c)
{
    if (c < sizeof LowControls / sizeof LowControls[0])
        return &LowControls[c];
    return c == 0x45 ? &Unknown45 : nullptr;
}

static void noteFault(ImageFault fault)
{
    if (fault > imageFault)
        imageFault = fault;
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
    const ControlCode *control = controlCode(c);
    if (control == nullptr)
        out = copyEntry(out, CharTable[c]);
    else if (c == HeroName)
        out = copyText(out, heroName(index));
    else
        out = copyText(out, control->plain);
    commitOutput(out);
}

// The next byte of the image, or false at its end or on a read error.
static bool nextByte(unsigned char &byte)
{
    const int c = std::getc(imageStream);
    if (c == EOF) {
        noteFault(std::ferror(imageStream) ? ImageFault::Unreadable : ImageFault::TooShort);
        return false;
    }
    byte = static_cast<unsigned char>(c);
    return true;
}

bool startRange(RangeWalk &walk, std::uint32_t first, std::uint32_t last)
{
    walk = {first, last, false};
    if (std::fseek(imageStream, static_cast<long>(first), SEEK_SET) == 0)
        return true;
    noteFault(ImageFault::Unreadable);
    walk.cut = true;
    return false;
}

bool nextCode(RangeWalk &walk, MessageCode &code)
{
    if (walk.cut || walk.pos > walk.last)
        return false;
    code = {walk.pos, 0, 0};
    if (!nextByte(code.c)) {
        walk.cut = true;
        return false;
    }
    ++walk.pos;
    if (code.c == HeroName) {
        // The index byte is taken even when it lies past last.
        if (!nextByte(code.index)) {
            walk.cut = true;
            return false;
        }
        ++walk.pos;
    }
    return true;
}

void dumpRange(std::uint32_t first, std::uint32_t last)
{
    RangeWalk walk;
    MessageCode code;
    if (startRange(walk, first, last)) {
        while (nextCode(walk, code)) {
            if (listingMode)
                listCode(code.c, code.offset, code.index);
            else
                writePlain(code.c, code.index);
        }
    }
    flushOutput();
}
