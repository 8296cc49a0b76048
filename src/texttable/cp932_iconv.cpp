// The conversions through glibc's iconv.
#include <cstdio>
#include <cstdlib>

#include <iconv.h>

#include "cp932.h"

namespace {

// iconv's own mark of a converter that did not open.
iconv_t notOpen()
{
    return reinterpret_cast<iconv_t>(-1); // NOLINT(performance-no-int-to-ptr)
}

// One converter per direction, opened on first use and kept for the run:
// opening one costs more than a table's worth of converting.
struct Converter {
    const char *to;
    const char *from;
    iconv_t cd = notOpen();
};

Converter Utf8ToCp932 = {"CP932", "UTF-8"};
Converter Cp932ToUtf8 = {"UTF-8", "CP932"};
Converter Utf8ToUtf32 = {"UTF-32LE", "UTF-8"};

bool convert(Converter &c, std::string_view in, std::string &out)
{
    if (c.cd == notOpen()) {
        c.cd = iconv_open(c.to, c.from);
        if (c.cd == notOpen()) {
            // A C library without the CP932 module: no table can be converted.
            std::fprintf(stderr, "keldor-tbl: iconv here cannot convert from %s to %s\n", c.from, c.to);
            std::exit(1);
        }
    }
    (void)iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    out.assign(4 * in.size() + 4, '\0');
    char *src = const_cast<char *>(in.data());
    std::size_t srcLeft = in.size();
    char *dst = out.data();
    std::size_t dstLeft = out.size();
    // Room for the worst case, so E2BIG cannot happen; EILSEQ and EINVAL are the input's.
    if (iconv(c.cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1))
        return false;
    out.resize(out.size() - dstLeft);
    return true;
}

} // namespace

bool toCp932(std::string_view utf8, std::string &out)
{
    return convert(Utf8ToCp932, utf8, out);
}

bool toUtf8(std::string_view cp932, std::string &out)
{
    return convert(Cp932ToUtf8, cp932, out);
}

bool validUtf8(std::string_view text)
{
    std::string ignored;
    return convert(Utf8ToUtf32, text, ignored);
}
