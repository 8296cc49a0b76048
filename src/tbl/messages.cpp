#include "messages.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>

#include "front/run_io.h"

// A console shows every character of a wide line. Redirected, the line goes
// out in the console's code page (the ANSI one where there is no console),
// one conversion for the whole of it, so that a file name and a quoted text
// in one line never come in two encodings.
void say(const std::string &line)
{
    const std::wstring wide = widePath("keldor-tbl: " + line + "\n");
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    std::fflush(stderr);
    if (GetConsoleMode(err, &mode) != 0) {
        DWORD written = 0;
        WriteConsoleW(err, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    UINT codePage = GetConsoleOutputCP();
    if (codePage == 0)
        codePage = GetACP();
    const int length = static_cast<int>(wide.size());
    const int n = WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(codePage, 0, wide.data(), length, bytes.data(), n, nullptr, nullptr);
    (void)!std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

#else

void say(const std::string &line)
{
    std::fprintf(stderr, "keldor-tbl: %s\n", line.c_str());
}

#endif

void sayDiagnostics(const std::string &path, const std::vector<Diagnostic> &all)
{
    for (const Diagnostic &d : summarised(all)) {
        const std::string where = d.line == 0 ? path : path + ":" + std::to_string(d.line);
        say(where + ": " + (d.error ? "" : "warning: ") + d.message);
    }
}
