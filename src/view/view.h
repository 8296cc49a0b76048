// keldor-tbl view: the table, the messages read through it and each code's
// uses on one page that a browser opens from the disk, where an entry
// edited shows at once in every message.
#ifndef KELDORAX_VIEW_H
#define KELDORAX_VIEW_H

#include <string>

#include "texttable/text_table.h"

// Writes the page of image, read with the entries of table (keldor.tbl, if
// there is one, where table is empty; a text table as Shift-JIS with Sjis),
// to the file page ("-": standard output), replaced safely. Warnings and
// errors go to standard error. Gives the exit status.
int viewImage(const std::string &image, const std::string &table, const std::string &page,
              TextEncoding encoding);

#endif
