#include "table_output.h"

#include <cstdio>

#include "messages.h"
#include "replace_file.h"

namespace {

// What a redirect of standard output would hold: on Windows, whose text
// mode writes each line end as CR LF, the same in a file named with -o.
std::string nativeLines(const std::string &text)
{
#ifdef _WIN32
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
#else
    return text;
#endif
}

} // namespace

bool writeTableText(const std::string &path, const std::string &text)
{
    if (path == StandardOutput) {
        (void)!std::fwrite(text.data(), 1, text.size(), stdout); // checked at the run's end
        return true;
    }
    const std::string bytes = nativeLines(text);
    std::string why;
    if (replaceFile(path, bytes.data(), bytes.size(), why))
        return true;
    say(why);
    return false;
}

bool readsItsOutput(const std::string &table, const std::string &output)
{
    if (table.empty() || output != StandardOutput || !isStandardOutput(table))
        return false;
    fileError(table, "is standard output too: a shell's '>' empties the file before the table is read; "
                     "write it with -o " +
                         table + " instead");
    return true;
}

bool overwritesImage(const std::string &path, const std::string &image)
{
    if (path == StandardOutput || !sameFile(image, path))
        return false;
    fileError(path, "is IMAGE too: the table would overwrite the image");
    return true;
}
