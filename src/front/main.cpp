// keldorax: writes the event and battle messages of the ROM image as Shift-JIS text.
#include <cstdio>
#include <string>
#include <vector>

#include "decode/range_walker.h"
#include "decode/text_tables.h"
#include "message_ranges.h"
#include "run_io.h"

static const char Banner[] = "-- SuperFamicom [Orvane] message convert test --\n";
static const char Usage[] = " usage:KELDORAX.EXE {Orvane ROM IMAGE(*.SMC)}\n";
static const char TableName[] = "keldor.tbl";

// Shift-JIS as escapes: full-width equals signs framing the title with ideographic
// spaces, laid out as each heading reads.
// clang-format off
#define SJIS_FRAME "\x81\x81\x81\x81\x81\x81\x81\x81\x81\x81\x81\x81\x81\x81\x81\x81\x81\x81\x81\x81"
#define SJIS_SPACE "\x81\x40"
static const char EventHeading[] =
    SJIS_FRAME SJIS_SPACE
    "\x83\x43\x83\x78\x83\x93\x83\x67\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x8F\x6F\x97\xCD"
    SJIS_SPACE SJIS_FRAME "\n";
static const char BattleHeading[] =
    "\n\n\n" SJIS_FRAME SJIS_SPACE
    "\x90\xED\x93\xAC\x92\x86\x82\xCC\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x8F\x6F\x97\xCD"
    SJIS_SPACE SJIS_FRAME "\n";
// clang-format on

static int finish(int status)
{
    return finishRun("keldorax", status);
}

// The run, from the arguments with the program's own name first.
static int run(const std::vector<std::string> &args)
{
    std::fputs(Banner, stdout);
    if (args.size() < 2) {
        std::fputs(Usage, stdout);
        return finish(0);
    }
    const std::string &imagePath = args[1];
    imageStream = openInput(imagePath);
    if (imageStream == nullptr) {
        std::printf("file %s not found.\n", shownPath(imagePath).c_str());
        return finish(1);
    }
    std::FILE *table = openInput(TableName);
    if (table == nullptr) {
        std::fputs("table data [KELDOR.TBL] not found.\n", stdout);
        return finish(1);
    }
    listingMode = args.size() >= 3;
    loadCharTable(table);
    // A read that fails midway would leave the entries after it shifted or empty.
    if (std::ferror(table)) {
        std::fputs("table data [KELDOR.TBL] cannot be read.\n", stdout);
        return finish(1);
    }

    std::fputs(EventHeading, stdout);
    for (const MessageRange &range : EventRanges)
        dumpRange(range.first, range.last);
    std::fputs(BattleHeading, stdout);
    dumpRange(BattleRange.first, BattleRange.last);

    if (imageFault == ImageFault::None)
        return finish(0);
    std::printf(imageFault == ImageFault::TooShort ? "file %s is too short.\n" : "file %s cannot be read.\n",
                shownPath(imagePath).c_str());
    return finish(1);
}

#ifdef _WIN32
// The wide entry point: file names of any characters, not only the ANSI code page's.
int wmain(int argc, wchar_t *argv[])
{
    return run(utf8Arguments(argc, argv));
}
#else
int main(int argc, char *argv[])
{
    return run(std::vector<std::string>(argv, argv + argc));
}
#endif
