// keldorax: writes the event and battle messages of the ROM image as Shift-JIS text.
#include <cstdio>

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

// An error line that names the image. On Windows the path is held as UTF-8
// and shown in the ANSI code page.
static void imageLine(const char *format, const char *path)
{
#ifdef _WIN32
    std::printf(format, shownPath(path).c_str());
#else
    std::printf(format, path);
#endif
}

// The run, from the arguments with the program's own name first. It takes
// them as the C library gives them, so that the program needs nothing more.
static int run(int argc, const char *const argv[])
{
    std::fputs(Banner, stdout);
    if (argc < 2) {
        std::fputs(Usage, stdout);
        return finish(0);
    }
    const char *imagePath = argv[1];
    imageStream = openInput(imagePath);
    if (imageStream == nullptr) {
        imageLine("file %s not found.\n", imagePath);
        return finish(1);
    }
    std::FILE *table = openInput(TableName);
    if (table == nullptr) {
        std::fputs("table data [KELDOR.TBL] not found.\n", stdout);
        return finish(1);
    }
    listingMode = argc >= 3;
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
    imageLine(imageFault == ImageFault::TooShort ? "file %s is too short.\n" : "file %s cannot be read.\n",
              imagePath);
    return finish(1);
}

#ifdef _WIN32
// The wide entry point: file names of any characters, not only the ANSI code page's.
int wmain(int argc, wchar_t *argv[])
{
    const std::vector<std::string> args = utf8Arguments(argc, argv);
    std::vector<const char *> pointers;
    pointers.reserve(args.size());
    for (const std::string &arg : args)
        pointers.push_back(arg.c_str());
    return run(argc, pointers.data());
}
#else
int main(int argc, char *argv[])
{
    return run(argc, argv);
}
#endif
