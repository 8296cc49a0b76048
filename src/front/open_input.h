// Opening the files the tools read: the image and the table.
#ifndef KELDORAX_OPEN_INPUT_H
#define KELDORAX_OPEN_INPUT_H

#include <cstdio>

// Opens path for reading in binary mode, or gives null with errno set. A
// directory fails too, which fopen alone lets through on some systems.
std::FILE *openInput(const char *path);

#endif
