// The encodings that text tables come in, told apart before their lines are
// read: UTF-8, UTF-16 with its byte-order mark, and Shift-JIS (code page 932).
#ifndef KELDORAX_TEXT_ENCODING_H
#define KELDORAX_TEXT_ENCODING_H

#include <string>
#include <string_view>
#include <vector>

#include "diagnostics.h"

// Where the lines came from, for what to say of one that cannot be read.
enum class TextSource { Utf8, Utf16, Sjis };

// What a file that holds zero bytes and is no UTF-16 is told: for a text
// table, that it may be a binary one given in its place.
constexpr const char *TableZeroBytes = "holds zero bytes: a binary table? `keldor-tbl dump` reads those";

// Makes text the lines to read, as UTF-8 (a UTF-16 file converted into
// converted) or as Shift-JIS where source is Sjis, and says what the whole
// file is. False, with the file's error added to diagnostics, where it is
// no text table of the encoding given; one that holds zero bytes is told
// zeroBytes.
bool readEncoding(std::string_view &text, std::string &converted, TextSource &source,
                  std::vector<Diagnostic> &diagnostics, const char *zeroBytes = TableZeroBytes);

bool beyondAscii(std::string_view text);

// Takes the next line off text, its LF or CR LF dropped; false once text is empty.
bool nextLine(std::string_view &text, std::string_view &line);

// A line of nothing but spaces and tabs, or of nothing.
bool isBlank(std::string_view line);

#endif
