// Text tables: one "HH=TEXT" line per character code, the form that people
// who work on a game's text keep, read into the binary table and written
// back from it.
#ifndef KELDORAX_TEXT_TABLE_H
#define KELDORAX_TEXT_TABLE_H

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics.h"

enum class TextEncoding {
    Utf8, // a leading byte-order mark is skipped; UTF-16 with its mark is read too
    Sjis, // code page 932
};

// The binary table: entry i at bytes 2i and 2i+1, zero-padded.
using TableBytes = std::array<unsigned char, 512>;

struct ParsedTable {
    TableBytes bytes{};
    std::vector<Diagnostic> diagnostics; // in line order, every one (summarised shows them)
    std::string encodingFix;             // for a file in another encoding: what to do ("use --sjis")
    bool ok() const;                     // no error among them
};

// A file that begins with a UTF-16 byte-order mark is read as UTF-16 where
// encoding is Utf8, and refused where it is Sjis. With skipUnfit, the lines
// that the table cannot hold are skipped, counted in a warning for each
// kind, and claim no code; where every line with text is skipped, that is
// an error. A file most of whose lines are not valid in its encoding is one
// error, not one a line.
ParsedTable parseTextTable(std::string_view text, TextEncoding encoding, bool skipUnfit = false);

// Whether a file given as a table is the binary table that keldorax reads:
// 512 bytes that hold a zero byte and begin with no byte-order mark. Any
// other file is taken for a text table.
bool isBinaryTable(std::string_view data);

// For a file of 512 bytes with no zero byte, taken for a text table that
// has errors, why it was not taken for a binary one; empty for any other.
std::string readAsText(std::string_view data);

// "U+XXXX" (five digits past U+FFFF), with the character itself where it shows.
std::string characterName(char32_t c);

// value as that many upper-case hexadecimal digits, zero-padded.
std::string hexDigits(unsigned long value, int digits);

// Text to quote in a message: cut to about most bytes, with "..." where it
// was cut, control characters and bytes that are no UTF-8 as \xHH escapes.
std::string shownText(std::string_view text, std::size_t most = 24);

// A binary table in CharTable's layout, as loadCharTable leaves it, and the
// binary table of that layout, each entry cut at its first zero byte.
void toEntries(const TableBytes &table, char (&entries)[256][3]);
TableBytes fromEntries(const char (&entries)[256][3]);

// TEXT for one entry of up to two bytes: its characters where they read back
// as the same bytes, escapes for the rest.
std::string entryText(std::string_view entry, TextEncoding encoding);

// The entry as its characters alone, a backslash as itself, in the output
// encoding; false where a byte of it is no character that reads back as
// that byte (those that entryText writes as escapes).
bool entryCharacters(std::string_view entry, TextEncoding encoding, std::string &out);

// The whole text table of loaded entries (CharTable's layout): a line for
// each non-empty entry, in order of code.
std::string writeTextTable(const char (&entries)[256][3], TextEncoding encoding);

#endif
