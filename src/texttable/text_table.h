// Text tables: one "HH=TEXT" line per character code, the form that people
// who work on a game's text keep, read into the binary table and written
// back from it.
#ifndef KELDORAX_TEXT_TABLE_H
#define KELDORAX_TEXT_TABLE_H

#include <array>
#include <string>
#include <string_view>
#include <vector>

enum class TextEncoding {
    Utf8, // a leading byte-order mark is skipped
    Sjis, // code page 932
};

struct Diagnostic {
    unsigned line; // from 1
    bool error;    // else a warning
    std::string message;
};

// The binary table: entry i at bytes 2i and 2i+1, zero-padded.
using TableBytes = std::array<unsigned char, 512>;

struct ParsedTable {
    TableBytes bytes{};
    std::vector<Diagnostic> diagnostics; // in line order
    bool ok() const;                     // no error among them
};

ParsedTable parseTextTable(std::string_view text, TextEncoding encoding);

// TEXT for one entry of up to two bytes: its characters where they read back
// as the same bytes, escapes for the rest.
std::string entryText(std::string_view entry, TextEncoding encoding);

// The whole text table of loaded entries (CharTable's layout): a line for
// each non-empty entry, in order of code.
std::string writeTextTable(const char (&entries)[256][3], TextEncoding encoding);

#endif
