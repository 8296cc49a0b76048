// Where find and guess write their text table: standard output, or a file
// replaced as build replaces its table, so that the table read with -t can
// be the one written.
#ifndef KELDORAX_TBL_TABLE_OUTPUT_H
#define KELDORAX_TBL_TABLE_OUTPUT_H

#include <string>

// -o's value for standard output, and what is taken where -o is left out.
constexpr const char *StandardOutput = "-";

// Writes text to standard output for "-" (checked at the run's end), or to
// a new file beside path renamed over it, with the line ends that standard
// output gets on this platform. False, with the failure said, where the file
// could not be replaced: the old one is then as it was.
bool writeTableText(const std::string &path, const std::string &text);

// An error, said, where the table that -t names is the file that standard
// output writes to: "> t.txt" emptied it before it could be read, and
// ">> t.txt" would add a second table to it. Gives whether it is one.
bool readsItsOutput(const std::string &table, const std::string &output);

// An error, said, where path would replace image, the file that is read:
// the table would overwrite the game. Gives whether it is one.
bool overwritesImage(const std::string &path, const std::string &image);

#endif
