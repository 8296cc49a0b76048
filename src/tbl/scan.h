// keldor-tbl scan: the character codes that an image's messages use, found by
// keldorax's own walk, written as a text table to start a table from.
#ifndef KELDORAX_SCAN_H
#define KELDORAX_SCAN_H

#include <string>

#include "texttable/text_table.h"

// Scans image with the entries of table (keldor.tbl, if there is one, when
// table is empty) and writes the text table to standard output; warnings and
// errors go to standard error. Gives the exit status.
int scanImage(const std::string &image, const std::string &table, TextEncoding encoding);

#endif
