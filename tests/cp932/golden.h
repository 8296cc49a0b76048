// The code page 932 mapping held to the golden list in tests/data/cp932.golden:
// every code that decodes and every character that encodes, asked of the
// lookup functions one by one, so that the tables and the code that reads
// them are both checked. Shared by the native unit test and the Windows check.
#ifndef KELDORAX_TESTS_CP932_GOLDEN_H
#define KELDORAX_TESTS_CP932_GOLDEN_H

#include <string>
#include <vector>

// The lines that differ: in the golden list only ("-") or in the mapping only
// ("+"), at most limit of them; an unreadable list gives one line that says so.
std::vector<std::string> goldenDifferences(const char *path, std::size_t limit = 20);

#endif
