// libFuzzer target for guess: any message bytes, in any order, with any -t
// table (see tbl_input.h for how an input says which; the words are not
// used), with the annealing cut to one restart of 1,000 steps and no
// trigram climb but the one that weighs each code's margin, so that an
// input takes a fraction of a second, not many seconds; the placing of the
// runs, which tries every base, is left whole. The run ends with a status
// of 0 or 1, and no fault. guess reads at least 1,000 character codes.
#include <cstdlib>

#include "fuzz_files.h"
#include "tbl/guess.h"
#include "tbl_input.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    quietOutput(argc, argv); // the table goes to standard output, the messages to standard error
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const TblFiles f = writeTblFiles(parseTblInput(data, size));
    const SearchWork work{1000, 1, 0};
    const int status = guessTable({f.image, f.order, f.table, f.encoding, work});
    if (status != 0 && status != 1)
        std::abort();
    return 0;
}
