// Writing a file so that a failure at any point leaves the old one intact.
#ifndef KELDORAX_REPLACE_FILE_H
#define KELDORAX_REPLACE_FILE_H

#include <cstddef>
#include <string>

// Writes data to a new file beside path and renames it over path. On failure
// gives false with why set, and leaves neither the new file nor any change
// to path behind.
bool replaceFile(const std::string &path, const void *data, std::size_t size, std::string &why);

#endif
