// What both programs do with their files: open an input, and end a run with
// the status that the state of standard output allows.
#ifndef KELDORAX_RUN_IO_H
#define KELDORAX_RUN_IO_H

#include <cstdio>

// Opens path for reading in binary mode, or gives null with errno set. A
// directory fails too, which fopen alone lets through on some systems.
std::FILE *openInput(const char *path);

// Closes standard output and gives status, or 1 with a line on standard
// error, "PROGRAM: error writing standard output", when any of it could not
// be written. Every exit of a run goes through here.
int finishRun(const char *program, int status);

#endif
