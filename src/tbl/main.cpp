// keldor-tbl: converts between a text table (HH=TEXT lines) and the binary
// character table that keldorax reads.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "decode/text_tables.h"
#include "front/run_io.h"
#include "replace_file.h"
#include "scan.h"
#include "texttable/text_table.h"

static const char Usage[] = "usage: keldor-tbl build [--sjis] [--skip-unfit] [-o TABLE] TEXT\n"
                            "       keldor-tbl dump [--sjis] TABLE\n"
                            "       keldor-tbl scan [--sjis] [-t TABLE] IMAGE\n"
                            "       keldor-tbl --help | --version\n";

static const char Help[] = "\n"
                           "Converts between a text table and the binary table keldorax reads.\n"
                           "\n"
                           "  build   reads TEXT, lines of HH=TEXT in UTF-8 (Shift-JIS with --sjis),\n"
                           "          and writes the 512-byte TABLE, keldor.tbl unless -o names another;\n"
                           "          --skip-unfit skips the lines that the table cannot hold\n"
                           "  dump    writes the text table of TABLE to standard output, in UTF-8\n"
                           "          (Shift-JIS with --sjis)\n"
                           "  scan    writes a text table of the character codes that the messages of\n"
                           "          IMAGE use, with counts and offsets, and TABLE's entry for each\n"
                           "          (keldor.tbl unless -t names another)\n";

enum class Command { Build, Dump, Scan };

struct Options {
    Command command = Command::Build;
    TextEncoding encoding = TextEncoding::Utf8;
    bool skipUnfit = false;
    std::string table = "keldor.tbl"; // build's output
    std::string scanTable;            // scan's -t; empty for keldor.tbl, if there is one
    std::string operand;              // build's TEXT, dump's TABLE, scan's IMAGE
};

static int usageError(const std::string &why)
{
    std::fprintf(stderr, "keldor-tbl: %s\n%s", why.c_str(), Usage);
    return 2;
}

// The command and its arguments; false with why set for a bad command line.
static bool parseArgs(int argc, char *argv[], Options &o, std::string &why)
{
    const std::string command = argv[1];
    if (command != "build" && command != "dump" && command != "scan") {
        why = "unknown command '" + shownText(command) + "'";
        return false;
    }
    o.command = command == "build" ? Command::Build : command == "dump" ? Command::Dump : Command::Scan;
    const bool build = o.command == Command::Build;
    bool operands = false; // after "--"
    int count = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!operands && arg == "--") {
            operands = true;
        } else if (!operands && arg == "--sjis") {
            o.encoding = TextEncoding::Sjis;
        } else if (!operands && build && arg == "--skip-unfit") {
            o.skipUnfit = true;
        } else if (!operands && ((build && arg == "-o") || (o.command == Command::Scan && arg == "-t"))) {
            if (++i == argc) {
                why = "option '" + arg + "' needs a file name";
                return false;
            }
            (build ? o.table : o.scanTable) = argv[i];
        } else if (!operands && arg.size() > 1 && arg[0] == '-') {
            why = "unknown option '" + shownText(arg) + "'";
            return false;
        } else {
            o.operand = arg;
            ++count;
        }
    }
    if (count != 1)
        why = count == 0 ? "missing file name" : "too many file names";
    return count == 1;
}

static bool readWhole(const std::string &path, std::string &text, std::string &why)
{
    std::FILE *f = openInput(path.c_str());
    if (f == nullptr) {
        why = std::strerror(errno);
        return false;
    }
    char chunk[4096];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        text.append(chunk, n);
    const bool ok = std::ferror(f) == 0;
    if (!ok)
        why = std::strerror(errno);
    std::fclose(f);
    return ok;
}

static void printDiagnostics(const std::string &path, const ParsedTable &t)
{
    for (const Diagnostic &d : t.diagnostics) {
        const std::string where = d.line == 0 ? path : path + ":" + std::to_string(d.line);
        std::fprintf(stderr, "keldor-tbl: %s: %s%s\n", where.c_str(),
                     d.error ? "" : "warning: ", d.message.c_str());
    }
}

static int build(const Options &o)
{
    std::string text;
    std::string why;
    if (!readWhole(o.operand, text, why)) {
        std::fprintf(stderr, "keldor-tbl: %s: %s\n", o.operand.c_str(), why.c_str());
        return 1;
    }
    const ParsedTable t = parseTextTable(text, o.encoding, o.skipUnfit);
    printDiagnostics(o.operand, t);
    if (!t.ok()) {
        std::fprintf(stderr, "keldor-tbl: %s not written: %s has errors\n", o.table.c_str(),
                     o.operand.c_str());
        if (t.onlyUnfit())
            std::fputs("keldor-tbl: every error is a line that the table cannot hold: "
                       "--skip-unfit skips those and builds the rest\n",
                       stderr);
        return 1;
    }
    if (!replaceFile(o.table, t.bytes.data(), t.bytes.size(), why)) {
        std::fprintf(stderr, "keldor-tbl: %s: %s\n", o.table.c_str(), why.c_str());
        return 1;
    }
    return 0;
}

// Read as keldorax reads it, so that the two cannot disagree.
static int dump(const Options &o)
{
    std::FILE *f = openInput(o.operand.c_str());
    if (f == nullptr) {
        std::fprintf(stderr, "keldor-tbl: %s: %s\n", o.operand.c_str(), std::strerror(errno));
        return 1;
    }
    loadCharTable(f);
    std::fclose(f);
    const std::string text = writeTextTable(CharTable, o.encoding);
    (void)std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

static int finish(int status)
{
    return finishRun("keldor-tbl", status);
}

int main(int argc, char *argv[])
{
    if (argc < 2)
        return usageError("missing command");
    const std::string first = argv[1];
    if (argc == 2 && first == "--help") {
        std::fputs(Usage, stdout);
        std::fputs(Help, stdout);
        return finish(0);
    }
    if (argc == 2 && first == "--version") {
        std::puts("keldor-tbl " KELDORAX_VERSION);
        return finish(0);
    }
    Options o;
    std::string why;
    if (!parseArgs(argc, argv, o, why))
        return usageError(why);
    switch (o.command) {
    case Command::Build: return finish(build(o));
    case Command::Dump: return finish(dump(o));
    case Command::Scan: break;
    }
    return finish(scanImage(o.operand, o.scanTable, o.encoding));
}
