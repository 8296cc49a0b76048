// The byte-by-byte walk over one message range of the image.
#ifndef KELDORAX_RANGE_WALKER_H
#define KELDORAX_RANGE_WALKER_H

#include <cstdint>
#include <cstdio>

// The control codes that either form treats on its own; every control code is
// described by controlCode below.
enum : unsigned char {
    WindowClose = 0x00,
    NewLine = 0x01,
    HeroName = 0x04, // followed by one index byte
    Item = 0x07,
    Gill = 0x08,
};

// What a control code stands for in each output form.
struct ControlCode {
    const char *label; // the listing's name for it; null for the codes that leave no line
    const char *plain; // what the plain text writes for it
};

// The byte coding of the messages: the control code c is, or null when c is
// a character code, to be looked up in CharTable.
const ControlCode *controlCode(unsigned char c);

// How a walk found the image, worst last: a read failure outranks an early end.
enum class ImageFault : unsigned char {
    None,
    TooShort,   // the image ended inside a range
    Unreadable, // a seek or a read failed
};

// Process-wide, set up by the run before the first walk.
extern std::FILE *imageStream; // the ROM image, binary, seekable
extern bool listingMode;       // annotated listing instead of plain text
extern ImageFault imageFault;  // the worst any walk met so far

// One code of a message range: its file offset, its byte and, for HeroName,
// the index byte after it (0 for every other code).
struct MessageCode {
    std::uint32_t offset;
    unsigned char c;
    unsigned char index;
};

// The state of one walk over a range; only startRange and nextCode touch it.
struct RangeWalk {
    std::uint32_t pos;  // the offset of the next unread byte
    std::uint32_t last; // the range's last offset
    bool cut;           // the image ended, or failed to read, before the range did
};

// Positions the image at first for a walk to last, both inclusive; false,
// with imageFault set, where it cannot be positioned.
bool startRange(RangeWalk &walk, std::uint32_t first, std::uint32_t last);

// The next code of the walk, or false once the range is done. Where the image
// ends early or fails to read, the walk ends there: cut is set and imageFault
// says why. A HeroName at last still takes its index byte after last.
bool nextCode(RangeWalk &walk, MessageCode &code);

// Walks the image from offset first to last, both inclusive, writing each
// code to standard output as plain text or, in listing mode, as listing lines.
// Where the image ends early or fails to read, the range ends there and
// imageFault says why.
void dumpRange(std::uint32_t first, std::uint32_t last);

#endif
