// The annotated listing: one line per message byte with offset, meaning and value.
#ifndef KELDORAX_LISTING_H
#define KELDORAX_LISTING_H

#include <cstdint>

// Writes the listing lines of code c found at offset; index is the byte after
// a HeroName code and is ignored for every other code.
void listCode(unsigned char c, std::uint32_t offset, unsigned char index);

#endif
