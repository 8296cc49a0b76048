#include "output_buffer.h"

#include <cstdio>

static char buffer[1 << 16];
static std::size_t length;

char *reserveOutput()
{
    if (length > sizeof buffer - MaxCodeOutput)
        flushOutput();
    return buffer + length;
}

void commitOutput(char *end)
{
    length = static_cast<std::size_t>(end - buffer);
}

char *copyText(char *out, const char *text)
{
    while (*text != '\0')
        *out++ = *text++;
    return out;
}

void flushOutput()
{
    // A failed write leaves the error on stdout, where the run's end finds it.
    (void)std::fwrite(buffer, 1, length, stdout);
    length = 0;
}
