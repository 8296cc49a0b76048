// Message text is gathered here and handed to standard output in large writes:
// one stdio call per code byte would cost more than decoding it.
#ifndef KELDORAX_OUTPUT_BUFFER_H
#define KELDORAX_OUTPUT_BUFFER_H

#include <cstddef>

// The most any one code writes: two listing lines with a hero name.
constexpr std::size_t MaxCodeOutput = 128;

// Room for MaxCodeOutput bytes at the end of the buffer; commitOutput takes
// the end of what was written there.
char *reserveOutput();
void commitOutput(char *end);

// Copies a zero-terminated text to out, returning the end of the copy.
char *copyText(char *out, const char *text);

// Writes what is gathered to standard output; done before anything else writes there.
void flushOutput();

#endif
