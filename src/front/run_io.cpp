#include "run_io.h"

#include <cerrno>

// A first read tells a directory. The byte goes back with ungetc, not by
// rewinding, which a pipe cannot do.
std::FILE *openInput(const char *path)
{
    std::FILE *f = std::fopen(path, "rb");
    if (f == nullptr)
        return nullptr;
    const int first = std::getc(f);
    if (std::ferror(f)) {
        const int why = errno;
        std::fclose(f);
        errno = why;
        return nullptr;
    }
    (void)std::ungetc(first, f);
    return f;
}

int finishRun(const char *program, int status)
{
    const bool failed = std::ferror(stdout) != 0;
    if (std::fclose(stdout) != 0 || failed) {
        std::fprintf(stderr, "%s: error writing standard output\n", program);
        return 1;
    }
    return status;
}
