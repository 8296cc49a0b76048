// The conversions through the Win32 calls, by way of UTF-16.
#include <windows.h>

#include "cp932.h"

namespace {

const UINT Cp932 = 932;

bool toWide(UINT codePage, std::string_view in, std::wstring &wide)
{
    wide.clear();
    // The conversion call fails on a length of zero, and a result of 0 is read as failure below,
    // so empty text is answered here.
    if (in.empty())
        return true;
    const int size = static_cast<int>(in.size());
    // This first call only measures; the flag makes it fail on malformed bytes instead of
    // replacing them.
    const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in.data(), size, nullptr, 0);
    if (n == 0)
        return false;
    wide.resize(static_cast<std::size_t>(n));
    return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in.data(), size, wide.data(), n) == n;
}

// Code page 932 takes no best fit here: a character it lacks is a failure,
// never a look-alike.
bool fromWide(UINT codePage, const std::wstring &wide, std::string &out)
{
    out.clear();
    if (wide.empty())
        return true;
    const int size = static_cast<int>(wide.size());
    // Windows takes WC_ERR_INVALID_CHARS for UTF-8 but not for code page 932, and for UTF-8 it
    // requires the used-default pointer to be null. So a character that cannot be converted shows
    // as a failed call in one case and through defaulted in the other.
    const DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL defaulted = FALSE;
    BOOL *usedDefault = codePage == CP_UTF8 ? nullptr : &defaulted;
    const int n = WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, usedDefault);
    if (n == 0 || defaulted)
        return false;
    out.resize(static_cast<std::size_t>(n));
    return WideCharToMultiByte(codePage, flags, wide.data(), size, out.data(), n, nullptr, usedDefault) ==
               n &&
           !defaulted;
}

} // namespace

bool toCp932(std::string_view utf8, std::string &out)
{
    std::wstring wide;
    return toWide(CP_UTF8, utf8, wide) && fromWide(Cp932, wide, out);
}

bool toUtf8(std::string_view cp932, std::string &out)
{
    std::wstring wide;
    return toWide(Cp932, cp932, wide) && fromWide(CP_UTF8, wide, out);
}

bool validUtf8(std::string_view text)
{
    // Strict decoding is the whole test; the UTF-16 it yields is dropped.
    std::wstring ignored;
    return toWide(CP_UTF8, text, ignored);
}
