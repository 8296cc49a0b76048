// keldor-tbl's lines on standard error, "keldor-tbl: ...", most of them
// about a file: "keldor-tbl: FILE: ...".
#ifndef KELDORAX_TBL_MESSAGES_H
#define KELDORAX_TBL_MESSAGES_H

#include <string>
#include <vector>

#include "texttable/diagnostics.h"

// Writes "keldor-tbl: LINE" and a line end. Every part of a line is text
// of one encoding, file names included: as given on Linux, UTF-8 on
// Windows, where the line is written whole in the console's terms.
void say(const std::string &line);

// Writes the error and gives the status that it ends the run with.
inline int fileError(const std::string &path, const std::string &why)
{
    say(path + ": " + why);
    return 1;
}

inline void fileWarning(const std::string &path, const std::string &what)
{
    say(path + ": warning: " + what);
}

// Writes the messages about the file at path as they are shown (summarised):
// "PATH:LINE: ..." or, for the file as a whole, "PATH: ...", warnings so called.
void sayDiagnostics(const std::string &path, const std::vector<Diagnostic> &all);

#endif
