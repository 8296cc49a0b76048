// keldor-tbl's command line: its commands, their options and help, read
// into what a run does. It reads the arguments and says nothing.
#ifndef KELDORAX_TBL_COMMAND_LINE_H
#define KELDORAX_TBL_COMMAND_LINE_H

#include <cstddef>
#include <string>
#include <vector>

#include "texttable/text_table.h"

// The usage of every command and the general help.
extern const char Usage[];
extern const char Help[];

enum class Command { Build, Dump, Scan, Find, Guess, Font, View };

struct CommandName {
    const char *name;
    Command command;
    const char *help;
    const char *page; // the manual page with every rule of the command
};

// The command of that name, or null.
const CommandName *commandNamed(const std::string &name);

struct Options {
    const CommandName *named = nullptr;
    Command command = Command::Build;
    bool help = false; // -h or --help among the command's options
    TextEncoding encoding = TextEncoding::Utf8;
    bool skipUnfit = false;
    bool grid = false;                // dump's --grid
    std::string table = "keldor.tbl"; // build's output
    std::string output;               // find's and guess's -o; empty for standard output
    std::string scanTable;            // scan's and find's -t; for scan, empty for keldor.tbl, if there is one
    std::string order;                // find's and guess's --order; empty for every built-in order
    std::string showOrder;            // find's --show-order
    std::string operand;              // build's TEXT, dump's TABLE, scan's and find's IMAGE
    std::vector<std::string> words;   // find's WORDs
    std::string fontOut, sheet, at, format; // font's -o, --sheet, --at and --format
    // view's output
    std::string page = "keldor-view.html";
};

// The command and its arguments, args[0] the program's name; false with
// why set for a bad command line. Help stops the reading: what follows it
// is not looked at.
bool parseArgs(const std::vector<std::string> &args, Options &o, std::string &why);

// An offset as --at takes it: decimal, or hexadecimal after 0x.
bool parseOffset(const std::string &text, std::size_t &offset);

#endif
