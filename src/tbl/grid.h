// keldor-tbl dump --grid: a table seen whole, as table editors show one, so
// that a run one code off, a gap or the codes still empty show at a glance.
#ifndef KELDORAX_GRID_H
#define KELDORAX_GRID_H

#include <string>

#include "texttable/text_table.h"

// Writes the grid of the table at path to standard output: a binary table
// where isBinaryTable says so, else a text table, read as build reads it,
// with its messages. Gives the exit status.
int dumpGrid(const std::string &path, TextEncoding encoding);

#endif
