// keldor-tbl: converts between a text table (HH=TEXT lines) and the binary
// character table that keldorax reads.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "find.h"
#include "font.h"
#include "front/run_io.h"
#include "grid.h"
#include "guess.h"
#include "messages.h"
#include "orders.h"
#include "replace_file.h"
#include "scan.h"
#include "table_output.h"
#include "texttable/text_table.h"
#include "view/view.h"
#include "walk.h"

// A bad command line: why, then the usage of the command where one was
// named, with where its options are told, else the usage of every command.
static int usageError(const std::string &why, const CommandName *named = nullptr)
{
    say(why);
    if (named == nullptr) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const std::string help = named->help;
    const std::string hint =
        "`keldor-tbl help " + std::string(named->name) + "` shows its options and what they do\n";
    std::fputs((help.substr(0, help.find("\n\n") + 1) + hint).c_str(), stderr);
    return 2;
}

static int build(const Options &o)
{
    const bool toStdout = o.table == "-";
    // Tested before anything is read or written. "build keldor.tbl" without -o would meet this,
    // since the default output is then its own TEXT.
    if (!toStdout && sameFile(o.operand, o.table))
        return fileError(o.table, "is TEXT too: the table would overwrite its text table");
    // The table is raw bytes, which a terminal would take as characters and control codes.
    if (toStdout && isTerminal(stdout))
        return fileError(o.table, "standard output is a terminal: redirect it, or name a file");
    std::string text;
    std::string why;
    if (!readInput(o.operand, text, why))
        return fileError(o.operand, why);
    // The whole text is parsed before any output, so an error in the last line still prevents a
    // partial table.
    const ParsedTable t = parseTextTable(text, o.encoding, o.skipUnfit);
    // Said before ok() is asked, so that diagnostics appear for a table that gets built as well.
    sayDiagnostics(o.operand, t.diagnostics);
    if (!t.ok()) {
        say(o.table + " not written: " + o.operand + " has errors");
        // The way out that works: another encoding, or a build that skips
        // the unfit lines where it would succeed with text left.
        if (!t.encodingFix.empty())
            fileError(o.operand, t.encodingFix);
        else if (!o.skipUnfit && parseTextTable(text, o.encoding, true).ok())
            say("every error is a line that the table cannot hold: --skip-unfit skips those and builds the "
                "rest");
        // Nothing has been written by now: the old table is untouched, or standard output is still
        // empty.
        return 1;
    }
    if (toStdout) {
        // Must come before the write: in Windows' text mode each byte 0x0A would go out as 0x0D
        // 0x0A and shift all that follows.
        binaryMode(stdout);
        (void)!std::fwrite(t.bytes.data(), 1, t.bytes.size(), stdout); // checked at the run's end
        // Says that the table was built, not that it reached its destination; finish has the last
        // word on that.
        return 0;
    }
    if (!replaceFile(o.table, t.bytes.data(), t.bytes.size(), why)) {
        say(why);
        return 1;
    }
    return 0;
}

// The entries that keldorax would read: the first 512 bytes, two an entry,
// those that the file lacks zero, as loadCharTable leaves them.
static int dump(const Options &o)
{
    std::string data;
    std::string why;
    if (!readInput(o.operand, data, why))
        return fileError(o.operand, why);
    // The braces set all bytes to zero, which is what entries past the end of a short file keep.
    TableBytes table{};
    // A wrong size is a warning and not an error, so a cut or overlong table can still be looked
    // at.
    if (data.size() != table.size())
        fileWarning(o.operand, std::to_string(data.size()) + " bytes; a table is 512");
    // The smaller size bounds both the read and the write. A file of 600 bytes gives its first
    // 512; one of 100 fills entries 0 to 49 and leaves 50 to 255 zero.
    std::copy_n(data.begin(), std::min(data.size(), table.size()), table.begin());
    char entries[256][3];
    toEntries(table, entries);
    const std::string text = writeTextTable(entries, o.encoding);
    (void)!std::fwrite(text.data(), 1, text.size(), stdout); // checked at the run's end
    return 0;
}

static int font(const Options &o)
{
    FontRequest r{o.operand, o.scanTable, o.fontOut, o.sheet, !o.at.empty(), 0, o.format, o.encoding};
    if (r.atGiven && !parseOffset(o.at, r.at))
        return usageError("offset '" + shownText(o.at) + "' is no number: decimal, or hexadecimal after 0x",
                          o.named);
    if (!r.format.empty() && !fontFormatKnown(r.format))
        return usageError("format '" + shownText(o.format) + "' unknown: the formats are " + fontFormatList(),
                          o.named);
    return fontTable(r);
}

// Where find or guess writes its table.
static std::string outputOf(const Options &o)
{
    return o.output.empty() ? StandardOutput : o.output;
}

static int finish(int status)
{
    // build and dump discard fwrite's result and count on this step to notice a failed write, so
    // any new path that writes to standard output should return through here.
    return finishRun("keldor-tbl", status);
}

// The general help, or that of one command.
static int printHelp(const CommandName *named)
{
    if (named == nullptr) {
        std::fputs(Usage, stdout);
        std::fputs(Help, stdout);
    } else {
        std::fputs(named->help, stdout);
        std::printf("\n%s has every rule.\n", named->page);
    }
    return finish(0);
}

// keldor-tbl help [COMMAND].
static int helpCommand(const std::vector<std::string> &args)
{
    // The program's name and "help" are the first two arguments, so 3 is the size with one command
    // named.
    if (args.size() > 3)
        return usageError("help takes one command at most");
    const CommandName *named = args.size() == 3 ? commandNamed(args[2]) : nullptr;
    // The size is tested again because null has two meanings here: no command asked for, which
    // printHelp answers with the general help, and a name not found.
    if (args.size() == 3 && named == nullptr)
        return usageError("unknown command '" + shownText(args[2]) + "'");
    return printHelp(named);
}

static int run(const std::vector<std::string> &args)
{
    if (args.size() < 2)
        return usageError("missing command");
    const std::string &first = args[1];
    if (args.size() == 2 && (first == "--help" || first == "-h"))
        return printHelp(nullptr);
    if (args.size() == 2 && first == "--version") {
        std::puts("keldor-tbl " KELDORAX_VERSION);
        return finish(0);
    }
    if (first == "help")
        return helpCommand(args);
    Options o;
    std::string why;
    if (!parseArgs(args, o, why))
        return usageError(why, o.named);
    if (o.help)
        return printHelp(o.named);
    switch (o.command) {
    case Command::Build: return finish(build(o));
    case Command::Dump: return finish(o.grid ? dumpGrid(o.operand, o.encoding) : dump(o));
    case Command::Scan: return finish(scanImage(o.operand, o.scanTable, o.encoding));
    case Command::Guess:
        return finish(guessTable({o.operand, o.order, o.scanTable, o.encoding, SearchWork{}, outputOf(o)}));
    case Command::Font: return finish(font(o));
    case Command::View: return finish(viewImage(o.operand, o.scanTable, o.page, o.encoding));
    case Command::Find: break;
    }
    if (!o.showOrder.empty())
        return finish(showOrder(o.showOrder, o.encoding));
    return finish(findWords({o.operand, o.words, o.order, o.scanTable, o.encoding, outputOf(o)}));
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
