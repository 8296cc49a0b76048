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
    static const MemoryFile image, order, table;
    const TblInput in = parseTblInput(data, size);
    const TextEncoding encoding = (in.flags & SjisFlag) != 0 ? TextEncoding::Sjis : TextEncoding::Utf8;
    const unsigned which = in.flags & OrderMask;
    image.clear();
    for (const Placed &p : messagePlaces(in))
        image.put(p.at, p.bytes);
    order.assign(in.order);
    table.assign(in.table);
    const char *const orders[] = {"", "kana", "gojuon", nullptr};
    const FindRequest request{image.path(), in.words, which == OrderFile ? order.path() : orders[which],
                              (in.flags & TableFlag) != 0 ? table.path() : "", encoding};
    const int status = findWords(request);
    if (status < 0 || status > 2)
        std::abort();
    return 0;
}
