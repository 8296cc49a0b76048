// libFuzzer target for find: any words, in any order, with any -t table, on
// an image of any message bytes (see tbl_input.h for how an input says
// which). The run ends with a status of 0, 1 or 2, and no fault.
#include <cstdlib>

#include "fuzz_files.h"
#include "tbl/find.h"
#include "tbl_input.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    quietOutput(argc, argv); // the table goes to standard output, the messages to standard error
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const TblInput in = parseTblInput(data, size);
    const TblFiles f = writeTblFiles(in);
    const FindRequest request{f.image, in.words, f.order, f.table, f.encoding};
    const int status = findWords(request);
    if (status < 0 || status > 2)
        std::abort();
    return 0;
}
