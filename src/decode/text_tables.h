// The two lookup tables that turn message bytes into Shift-JIS text.
#ifndef KELDORAX_TEXT_TABLES_H
#define KELDORAX_TEXT_TABLES_H

#include <cstdio>

// Text of each character code: up to two bytes from the table file, zero-terminated.
// Zero until loadCharTable fills it; read-only afterwards.
extern char CharTable[256][3];

// Hero names inserted by the HeroName code: zero-terminated, zero-padded slots.
// Slots 0 to 13 hold names, the rest are empty.
extern const char HeroNameTable[52][52];

// Fills CharTable from the table stream: two bytes an entry, 256 entries.
// A short file leaves the entries it does not reach empty.
void loadCharTable(std::FILE *table);

// Name for a HeroName index byte; an index past the table gives an empty name.
const char *heroName(unsigned char index);

#endif
