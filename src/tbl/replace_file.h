// Writing the table as trusted tools write a file: whole or not at all,
// keeping what the old one had, and only where a table belongs.
#ifndef KELDORAX_REPLACE_FILE_H
#define KELDORAX_REPLACE_FILE_H

#include <cstddef>
#include <cstdio>
#include <string>

// Writes data to a new file beside path and renames it over path, so that a
// failure at any point leaves the old file as it was and nothing else behind.
// path must be a regular file that the process may write (on Windows, one
// without the read-only attribute) or a name that does not exist yet. A symlink is
// followed and the file it points to replaced, except a link in a sticky,
// world-writable folder (as /tmp) that belongs to neither the caller nor the
// folder's owner. The new file keeps the mode of the old one, and its owner
// and group where the process may set them; where the group cannot be kept,
// the group's permissions are not handed to another group. SIGINT, SIGTERM
// and SIGHUP (on Windows the console's interrupts) while the new file exists
// remove it before the process ends by them; a signal the caller ignores
// stays ignored. Gives false with message set, the line of the failure
// without the program's name. A failure to sync the folder after the rename
// is one too, though the new table is in place: the message says so. what
// names the file in the message of a new file that cannot be made.
bool replaceFile(const std::string &path, const void *data, std::size_t size, std::string &message,
                 const std::string &what = "table");

// True when the table is the file that TEXT names: "-" is standard input.
bool sameFile(const std::string &text, const std::string &table);

// True when path names the regular file that standard output writes to.
bool isStandardOutput(const std::string &path);

// Standard input or output for bytes, not text: on Windows, without the
// conversion of line ends.
void binaryMode(std::FILE *stream);
bool isTerminal(std::FILE *stream);

// For both systems' halves: the message of a new file that cannot be made in
// folder, beside name, a table or what else is written; and that of a
// table that its user may not write.
std::string cannotMakeIn(const std::string &folder, const std::string &name, const std::string &why,
                         const std::string &what = "table");
std::string readOnly(const std::string &path);

#endif
