#include "run_io.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>

static std::string toCodePage(UINT codePage, const wchar_t *wide, int length)
{
    // The first call only measures, the second fills. The explicit length keeps a terminator out
    // of the count; empty or failing input leaves n at 0 or below and gives an empty string.
    const int n = WideCharToMultiByte(codePage, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(codePage, 0, wide, length, out.data(), n, nullptr, nullptr);
    return out;
}

std::string utf8Path(const std::wstring &wide)
{
    return toCodePage(CP_UTF8, wide.data(), static_cast<int>(wide.size()));
}

std::vector<std::string> utf8Arguments(int argc, wchar_t *argv[])
{
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i)
        args.push_back(utf8Path(argv[i]));
    return args;
}

std::wstring widePath(const std::string &utf8)
{
    const int size = static_cast<int>(utf8.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
    return wide;
}

static std::FILE *openRead(const char *path)
{
    return _wfopen(widePath(path).c_str(), L"rb");
}

std::string shownPath(const std::string &path)
{
    const std::wstring wide = widePath(path);
    return toCodePage(CP_ACP, wide.data(), static_cast<int>(wide.size()));
}

#else

static std::FILE *openRead(const char *path)
{
    return std::fopen(path, "rb");
}

#endif

// A first read tells a directory. The byte goes back with ungetc, not by
// rewinding, which a pipe cannot do.
std::FILE *openInput(const char *path)
{
    std::FILE *f = openRead(path);
    if (f == nullptr)
        return nullptr;
    const int first = std::getc(f);
    // An empty file also gives EOF but sets no error, so it counts as opened; ungetc of EOF
    // changes nothing.
    if (std::ferror(f)) {
        // fclose may overwrite the reason held in errno.
        const int why = errno;
        std::fclose(f);
        errno = why;
        return nullptr;
    }
    (void)std::ungetc(first, f);
    return f;
}

// What is left is flushed first, so that a close that fails for want of a
// descriptor, as of a standard output closed by the shell's >&-, fails a
// run only where something was to be written.
int finishRun(const char *program, int status)
{
    const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    const bool closed = std::fclose(stdout) == 0 || errno == EBADF;
    if (!closed || failed) {
        std::fprintf(stderr, "%s: error writing standard output\n", program);
        return 1;
    }
    return status;
}
