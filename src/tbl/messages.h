// keldor-tbl's lines about a file on standard error, "keldor-tbl: FILE: ...",
// with the file named as messages show it.
#ifndef KELDORAX_TBL_MESSAGES_H
#define KELDORAX_TBL_MESSAGES_H

#include <cstdio>
#include <string>

#include "front/run_io.h"

// Writes the error and gives the status that it ends the run with.
inline int fileError(const std::string &path, const std::string &why)
{
    std::fprintf(stderr, "keldor-tbl: %s: %s\n", shownPath(path).c_str(), why.c_str());
    return 1;
}

inline void fileWarning(const std::string &path, const std::string &what)
{
    std::fprintf(stderr, "keldor-tbl: %s: warning: %s\n", shownPath(path).c_str(), what.c_str());
}

#endif
