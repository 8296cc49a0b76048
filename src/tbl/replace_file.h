// Writing the table as trusted tools write a file: whole or not at all,
// keeping what the old one had, and only where a table belongs.
#ifndef KELDORAX_REPLACE_FILE_H
#define KELDORAX_REPLACE_FILE_H

#include <cstddef>
#include <cstdio>
#include <string>

// Writes data to a new file beside path and renames it over path, so that a
// failure at any point leaves the old file as it was and nothing else behind.
// path must be a regular file or a name that does not exist yet. A symlink is
// followed and the file it points to replaced, except a link in a sticky,
// world-writable folder (as /tmp) that belongs to neither the caller nor the
// folder's owner. The new file keeps the mode of the old one, and its owner
// and group where the process may set them. SIGINT, SIGTERM and SIGHUP while
// the new file exists remove it before the process ends by the signal.
// Gives false with why set on failure.
bool replaceFile(const std::string &path, const void *data, std::size_t size, std::string &why);

// True when a and b both name one existing file.
bool sameFile(const std::string &a, const std::string &b);

// Standard input or output for bytes, not text: on Windows, without the
// conversion of line ends.
void binaryMode(std::FILE *stream);
bool isTerminal(std::FILE *stream);

#endif
