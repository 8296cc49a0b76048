// The code page 932 mapping of the Windows build, checked under Windows (or
// Wine): against the golden list, and against MultiByteToWideChar and
// WideCharToMultiByte, which it must match but for the places where it means
// to differ. The program itself never calls either.
//
//   cp932_check GOLDEN
#include <windows.h>

#include <cstdio>
#include <set>
#include <string>

#include "golden.h"
#include "texttable/cp932.h"

namespace {

const UINT Cp932 = 932;

// What Windows encodes a character of the BMP as, or NoCode.
unsigned windowsCode(wchar_t c)
{
    unsigned char out[4];
    BOOL defaulted = FALSE;
    const int n = WideCharToMultiByte(Cp932, WC_NO_BEST_FIT_CHARS, &c, 1, reinterpret_cast<char *>(out),
                                      sizeof out, nullptr, &defaulted);
    if (n == 1 && !defaulted)
        return out[0];
    if (n == 2 && !defaulted)
        return static_cast<unsigned>(out[0] << 8 | out[1]);
    return NoCode;
}

// What Windows decodes a code of one or two bytes to, or NoCharacter.
char32_t windowsChar(unsigned code)
{
    char in[2];
    int size = 0;
    if (code > 0xFF)
        in[size++] = static_cast<char>(code >> 8);
    in[size++] = static_cast<char>(code & 0xFF);
    wchar_t out[4];
    const int n = MultiByteToWideChar(Cp932, MB_ERR_INVALID_CHARS, in, size, out, 4);
    return n == 1 ? static_cast<char32_t>(out[0]) : NoCharacter;
}

// The differences, as the codes or characters where they are.
std::set<unsigned> encodeDifferences()
{
    std::set<unsigned> at;
    for (unsigned c = 0; c <= 0xFFFF; ++c)
        if ((c < 0xD800 || c > 0xDFFF) && windowsCode(static_cast<wchar_t>(c)) != cp932Code(c))
            at.insert(c);
    return at;
}

std::set<unsigned> decodeDifferences()
{
    std::set<unsigned> at;
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        // A pair whose first byte is a character on its own is two characters.
        if (code > 0xFF && cp932Char(code >> 8) != NoCharacter)
            continue;
        if (windowsChar(code) != cp932Char(code))
            at.insert(code);
    }
    return at;
}

// Agreement everywhere but at the places allowed, where Windows has or lacks
// what the table means to lack or have.
bool agreeBut(const char *what, const std::set<unsigned> &found, const std::set<unsigned> &allowed)
{
    bool ok = true;
    std::printf("%s: %u differences\n", what, static_cast<unsigned>(found.size()));
    for (unsigned at : found) {
        const bool expected = allowed.count(at) != 0;
        std::printf("  %s at %04X\n", expected ? "allowed" : "UNEXPECTED", at);
        ok = ok && expected;
    }
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: cp932_check GOLDEN\n", stderr);
        return 2;
    }
    bool ok = true;
    for (const std::string &d : goldenDifferences(argv[1])) {
        std::printf("golden list: %s\n", d.c_str());
        ok = false;
    }
    // The seven JIS forms, which Windows refuses; U+0080 and U+F8F0 to U+F8F3,
    // which Windows takes as the bytes 80, A0 and FD to FF.
    ok = agreeBut("encoding against Windows", encodeDifferences(),
                  {0x00A2, 0x00A3, 0x00AC, 0x2014, 0x2016, 0x2212, 0x301C, 0x0080, 0xF8F0, 0xF8F1, 0xF8F2,
                   0xF8F3}) &&
         ok;
    // The single bytes 80, A0 and FD to FF, which Windows decodes (Wine only 80).
    ok = agreeBut("decoding against Windows", decodeDifferences(), {0x80, 0xA0, 0xFD, 0xFE, 0xFF}) && ok;
    std::puts(ok ? "cp932_check: as expected" : "cp932_check: FAILED");
    return ok ? 0 : 1;
}
