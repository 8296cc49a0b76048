// What the tests of keldor-tbl build say and run, shared by the tests of
// its text tables and of their round trips.
#ifndef KELDORAX_TESTS_TBL_FIXTURES_H
#define KELDORAX_TESTS_TBL_FIXTURES_H

#include <string>
#include <vector>

#include "harness.h"

// Named: its inline helpers must not meet another test file's of the same name.
namespace tbl_fixtures {

inline const Bytes AllEmpty = "keldor-tbl: t.txt: warning: no entry has any text: the table is all empty\n";

// build with flags, of the text table t.txt.
inline std::vector<std::string> buildOf(const std::vector<std::string> &flags)
{
    std::vector<std::string> args = {"build"};
    args.insert(args.end(), flags.begin(), flags.end());
    args.push_back("t.txt");
    return args;
}
inline const Bytes OnlyUnfit =
    "keldor-tbl: every error is a line that the table cannot hold: --skip-unfit skips "
    "those and builds the rest\n";

} // namespace tbl_fixtures

#endif
