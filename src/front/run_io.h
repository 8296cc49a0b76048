// What both programs do with their files: take their arguments, open an
// input, show a path, and end a run with the status that the state of
// standard output allows.
#ifndef KELDORAX_RUN_IO_H
#define KELDORAX_RUN_IO_H

#include <cstdio>
#include <string>

// Paths are byte strings as the system gives them; on Windows, where the
// system gives UTF-16, they are held as UTF-8 and opened with the wide calls,
// so that a name of any characters works. There keldorax's error lines show
// a path in the ANSI code page, the bytes that the ANSI entry point would
// have given.
#ifdef _WIN32
#include <vector>
std::vector<std::string> utf8Arguments(int argc, wchar_t *argv[]);
std::wstring widePath(const std::string &utf8);
std::string utf8Path(const std::wstring &wide);
std::string shownPath(const std::string &path);
#endif

// Opens path for reading in binary mode, or gives null with errno set. A
// directory fails too, which fopen alone lets through on some systems.
std::FILE *openInput(const char *path);

// Closes standard output and gives status, or 1 with a line on standard
// error, "PROGRAM: error writing standard output", when any of it could not
// be written. Every exit of a run goes through here.
int finishRun(const char *program, int status);

#endif
