// The byte-by-byte walk over one message range of the image.
#ifndef KELDORAX_RANGE_WALKER_H
#define KELDORAX_RANGE_WALKER_H

#include <cstdint>
#include <cstdio>

// The control codes; every other byte is a character code.
enum : unsigned char {
    WindowClose = 0x00,
    NewLine = 0x01,
    HeroName = 0x04, // followed by one index byte
    Item = 0x07,
    Gill = 0x08,
};

// Process-wide, set up by the run before the first walk.
extern std::FILE *imageStream; // the ROM image, binary, seekable
extern bool listingMode;       // annotated listing instead of plain text
extern bool imageTooShort;     // a walk ran out of image (or hit a read error)

// True for the bytes that are looked up in CharTable.
bool isCharacterCode(unsigned char c);

// Walks the image from offset first to last, both inclusive, writing each
// code to standard output as plain text or, in listing mode, as listing lines.
// Where the image ends early the range ends there and imageTooShort is set.
void dumpRange(std::uint32_t first, std::uint32_t last);

#endif
