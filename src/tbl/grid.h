// keldor-tbl dump --grid: a table seen whole, as table editors show one, so
// that a run one code off, a gap or the codes still empty show at a glance.
#ifndef KELDORAX_GRID_H
#define KELDORAX_GRID_H

#include <string>
#include <string_view>

#include "texttable/text_table.h"

// Writes the grid of the table at path to standard output: a binary table
// where isBinaryTable says so, else a text table, read as build reads it,
// with its messages. Gives the exit status.
int dumpGrid(const std::string &path, TextEncoding encoding);

// The marks of the comment lines of a text table that parsed, by code: 0
// for none, 1 for an entry that find inferred from a run, 2 for one that
// guess is unsure of or a code it found no reading for, the worse where
// both are.
void tableMarks(std::string_view text, TextEncoding encoding, unsigned char (&marks)[256]);
constexpr unsigned char UnsureMark = 2;

#endif
