// Conversion between UTF-8 and code page 932, the Shift-JIS of Windows,
// through the platform's own converter (iconv on Linux, the Win32 calls on
// Windows), so that a table converts the same way on both.
#ifndef KELDORAX_CP932_H
#define KELDORAX_CP932_H

#include <string>
#include <string_view>

// Each gives false, with out unspecified, where the input is not valid in its
// encoding or holds a character that the other encoding cannot represent.
bool toCp932(std::string_view utf8, std::string &out);
bool toUtf8(std::string_view cp932, std::string &out);

// True when text is well-formed UTF-8, whatever code page 932 can hold of it.
bool validUtf8(std::string_view text);

#endif
