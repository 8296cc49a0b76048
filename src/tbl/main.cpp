// keldor-tbl: converts between a text table (HH=TEXT lines) and the binary
// character table that keldorax reads.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "find.h"
#include "front/run_io.h"
#include "grid.h"
#include "guess.h"
#include "messages.h"
#include "orders.h"
#include "replace_file.h"
#include "scan.h"
#include "texttable/text_table.h"
#include "walk.h"

static const char Usage[] =
    "usage: keldor-tbl build [--sjis] [--skip-unfit] [-o TABLE] TEXT\n"
    "       keldor-tbl dump [--sjis] [--grid] TABLE\n"
    "       keldor-tbl scan [--sjis] [-t TABLE] IMAGE\n"
    "       keldor-tbl find [--sjis] [--order kana | gojuon | FILE] [-t TABLE] IMAGE WORD ...\n"
    "       keldor-tbl find [--sjis] --show-order kana | gojuon\n"
    "       keldor-tbl guess [--sjis] [--order kana | gojuon | FILE] [-t TABLE] IMAGE\n"
    "       keldor-tbl -h | --help | --version\n";

static const char Help[] = "\n"
                           "Converts between a text table and the binary table keldorax reads.\n"
                           "\n"
                           "  build   reads TEXT, lines of HH=TEXT in UTF-8 (Shift-JIS with --sjis),\n"
                           "          and writes the 512-byte TABLE, keldor.tbl unless -o names another;\n"
                           "          --skip-unfit skips the lines that the table cannot hold\n"
                           "  dump    writes the text table of TABLE to standard output, in UTF-8\n"
                           "          (Shift-JIS with --sjis); --grid shows it as a 16 x 16 grid, and\n"
                           "          takes a text table too (a file of other than 512 bytes)\n"
                           "  scan    writes a text table of the character codes that the messages of\n"
                           "          IMAGE use, with counts and offsets, and TABLE's entry for each\n"
                           "          (keldor.tbl unless -t names another)\n"
                           "  find    searches the messages of IMAGE for each WORD, by the order of the\n"
                           "          font's kana (--order: kana, in code page 932's order; gojuon, its\n"
                           "          voiced and small kana in runs of their own; or FILE, a line of\n"
                           "          characters per run; every built-in order where it is left out),\n"
                           "          and writes the text table that the hits imply, with TABLE's\n"
                           "          entries (binary at 512 bytes, else text) where -t names one;\n"
                           "          --show-order writes a built-in order as an order FILE\n"
                           "  guess   writes the text table that the messages of IMAGE read best with as\n"
                           "          Japanese, with no word known: the runs of the order (every built-in\n"
                           "          one unless --order names one) placed first; TABLE's entries are kept\n"
                           "\n"
                           "For build and dump, a TEXT or TABLE of '-' is standard input, and build's\n"
                           "-o - writes the table to standard output.\n";

enum class Command { Build, Dump, Scan, Find, Guess };

struct Options {
    Command command = Command::Build;
    TextEncoding encoding = TextEncoding::Utf8;
    bool skipUnfit = false;
    bool grid = false;                // dump's --grid
    std::string table = "keldor.tbl"; // build's output
    std::string scanTable;            // scan's and find's -t; for scan, empty for keldor.tbl, if there is one
    std::string order;                // find's and guess's --order; empty for every built-in order
    std::string showOrder;            // find's --show-order
    std::string operand;              // build's TEXT, dump's TABLE, scan's and find's IMAGE
    std::vector<std::string> words;   // find's WORDs
};

static int usageError(const std::string &why)
{
    say(why);
    std::fputs(Usage, stderr);
    return 2;
}

// The command and its arguments; false with why set for a bad command line.
static bool parseArgs(const std::vector<std::string> &args, Options &o, std::string &why)
{
    const std::string &command = args[1];
    static const std::pair<const char *, Command> Commands[] = {{"build", Command::Build},
                                                                {"dump", Command::Dump},
                                                                {"scan", Command::Scan},
                                                                {"find", Command::Find},
                                                                {"guess", Command::Guess}};
    const auto known =
        std::find_if(std::begin(Commands), std::end(Commands),
                     [&](const std::pair<const char *, Command> &c) { return command == c.first; });
    if (known == std::end(Commands)) {
        why = "unknown command '" + shownText(command) + "'";
        return false;
    }
    o.command = known->second;
    const bool build = o.command == Command::Build;
    const bool find = o.command == Command::Find;
    const bool guess = o.command == Command::Guess;
    const bool ordered = find || guess;
    const bool takesTable = o.command == Command::Scan || ordered;
    bool operands = false; // after "--"
    int count = 0;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (!operands && arg == "--") {
            operands = true;
        } else if (!operands && arg == "--sjis") {
            o.encoding = TextEncoding::Sjis;
        } else if (!operands && build && arg == "--skip-unfit") {
            o.skipUnfit = true;
        } else if (!operands && o.command == Command::Dump && arg == "--grid") {
            o.grid = true;
        } else if (!operands && ((build && arg == "-o") || (takesTable && arg == "-t") ||
                                 (ordered && arg == "--order") || (find && arg == "--show-order"))) {
            if (++i == args.size()) {
                why =
                    "option '" + arg + "' needs " + (arg == "-o" || arg == "-t" ? "a file name" : "an order");
                return false;
            }
            if (args[i].empty()) {
                why = std::string("empty ") + (arg == "-o" || arg == "-t" ? "file name" : "order") +
                      " after '" + arg + "'";
                return false;
            }
            if (arg == "--order" && !o.order.empty()) {
                why = "option '--order' given twice";
                return false;
            }
            (arg == "-o"        ? o.table
             : arg == "-t"      ? o.scanTable
             : arg == "--order" ? o.order
                                : o.showOrder) = args[i];
        } else if (!operands && arg.size() > 1 && arg[0] == '-') { // "-" alone is standard input
            why = "unknown option '" + shownText(arg) + "'";
            return false;
        } else if (count++ == 0) {
            if (arg.empty()) {
                why = "empty file name";
                return false;
            }
            o.operand = arg;
        } else {
            o.words.push_back(arg);
        }
    }
    if (!o.showOrder.empty() && (count > 0 || !o.order.empty() || !o.scanTable.empty()))
        why = "--show-order takes no other option than --sjis, and no IMAGE or WORD";
    else if (!o.showOrder.empty())
        return true;
    else if (!builtInCaseOf(o.order).empty())
        why = "order '" + shownText(o.order) + "' is no built-in order: they are " + builtInOrderList() +
              " (a file of that name: ./" + shownText(o.order) + ")";
    else if (count == 0)
        why = "missing file name";
    else if (find && count == 1)
        why = "missing word";
    else if (!find && count > 1)
        why = "too many file names";
    return why.empty();
}

static int build(const Options &o)
{
    const bool toStdout = o.table == "-";
    if (!toStdout && sameFile(o.operand, o.table))
        return fileError(o.table, "is TEXT too: the table would overwrite its text table");
    if (toStdout && isTerminal(stdout))
        return fileError(o.table, "standard output is a terminal: redirect it, or name a file");
    std::string text;
    std::string why;
    if (!readInput(o.operand, text, why))
        return fileError(o.operand, why);
    const ParsedTable t = parseTextTable(text, o.encoding, o.skipUnfit);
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
        return 1;
    }
    if (toStdout) {
        binaryMode(stdout);
        (void)!std::fwrite(t.bytes.data(), 1, t.bytes.size(), stdout); // checked at the run's end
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
    TableBytes table{};
    if (data.size() != table.size())
        fileWarning(o.operand, std::to_string(data.size()) + " bytes; a table is 512");
    std::copy_n(data.begin(), std::min(data.size(), table.size()), table.begin());
    char entries[256][3];
    toEntries(table, entries);
    const std::string text = writeTextTable(entries, o.encoding);
    (void)!std::fwrite(text.data(), 1, text.size(), stdout); // checked at the run's end
    return 0;
}

static int finish(int status)
{
    return finishRun("keldor-tbl", status);
}

static int run(const std::vector<std::string> &args)
{
    if (args.size() < 2)
        return usageError("missing command");
    const std::string &first = args[1];
    if (args.size() == 2 && (first == "--help" || first == "-h")) {
        std::fputs(Usage, stdout);
        std::fputs(Help, stdout);
        return finish(0);
    }
    if (args.size() == 2 && first == "--version") {
        std::puts("keldor-tbl " KELDORAX_VERSION);
        return finish(0);
    }
    Options o;
    std::string why;
    if (!parseArgs(args, o, why))
        return usageError(why);
    switch (o.command) {
    case Command::Build: return finish(build(o));
    case Command::Dump: return finish(o.grid ? dumpGrid(o.operand, o.encoding) : dump(o));
    case Command::Scan: return finish(scanImage(o.operand, o.scanTable, o.encoding));
    case Command::Guess:
        return finish(guessTable({o.operand, o.order, o.scanTable, o.encoding, SearchWork{}}));
    case Command::Find: break;
    }
    if (!o.showOrder.empty())
        return finish(showOrder(o.showOrder, o.encoding));
    return finish(findWords({o.operand, o.words, o.order, o.scanTable, o.encoding}));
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
