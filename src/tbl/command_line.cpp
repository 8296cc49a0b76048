/*
 * Turns keldor-tbl's arguments into an Options, or into one line of text that tells what is wrong
 * with them. parseArgs looks the command up in a table, then walks the remaining arguments once:
 * isFlag and takesValue decide by command whether an argument is an option, setOption stores it,
 * and what is left becomes the operand and the words. Rules that depend on several arguments
 * together are tested after the walk. A field still empty stands for an option not given, so
 * Options must come in fresh and empty values are refused. Nothing here opens a file or prints;
 * the usage and help texts are constants that the options accepted below must agree with.
 */
#include "command_line.h"

#include <algorithm>
#include <iterator>

#include "messages.h"
#include "orders.h"

// A const array at namespace scope is local to its file by default; the extern declarations in
// command_line.h, included above, are what make Usage and Help visible to other files. The line
// for each command appears again at the head of that command's own help, so a changed option means
// editing both.
const char Usage[] =
    "usage: keldor-tbl build [--sjis] [--skip-unfit] [-o TABLE] TEXT\n"
    "       keldor-tbl dump [--sjis] [--grid] TABLE\n"
    "       keldor-tbl scan [--sjis] [-t TABLE] IMAGE\n"
    "       keldor-tbl find [--sjis] [--order kana | gojuon | FILE] [-t TABLE] [-o TEXT] IMAGE WORD ...\n"
    "       keldor-tbl find [--sjis] --show-order kana | gojuon\n"
    "       keldor-tbl guess [--sjis] [--order kana | gojuon | FILE] [-t TABLE] [-o TEXT] IMAGE\n"
    "       keldor-tbl font [--sjis] [-t TABLE] [-o OUT] [--sheet PNG] [--at OFFSET] [--format FORMAT] "
    "IMAGE\n"
    "       keldor-tbl view [--sjis] [-t TABLE] [-o PAGE] IMAGE\n"
    "       keldor-tbl help [COMMAND]\n"
    "       keldor-tbl -h | --help | --version\n";

// The leading newline leaves a blank line where this is printed after Usage, which ends its own
// last line. The names keldor.tbl and keldor-view.html repeat the defaults of table and page in
// Options as plain text, so a changed default must be changed here too.
const char Help[] = "\n"
                    "Converts between a text table and the binary table keldorax reads.\n"
                    "\n"
                    "  build   reads TEXT, lines of HH=TEXT in UTF-8 (Shift-JIS with --sjis),\n"
                    "          and writes the 512-byte TABLE, keldor.tbl unless -o names another;\n"
                    "          --skip-unfit skips the lines that the table cannot hold\n"
                    "  dump    writes the text table of TABLE to standard output, in UTF-8\n"
                    "          (Shift-JIS with --sjis); --grid shows it as a 16 x 16 grid, and\n"
                    "          takes a text table too\n"
                    "  scan    writes a text table of the character codes that the messages of\n"
                    "          IMAGE use, with counts and offsets, and TABLE's entry for each\n"
                    "          (keldor.tbl unless -t names another)\n"
                    "  find    searches the messages of IMAGE for each WORD, by the order of the\n"
                    "          font's kana (--order: kana, in code page 932's order; gojuon, its\n"
                    "          voiced and small kana in runs of their own, wi we after wa or not;\n"
                    "          either with codes for the two voicing marks in place of voiced\n"
                    "          kana; or FILE, a line of characters per run; every built-in order\n"
                    "          where it is left out),\n"
                    "          and writes the text table that the hits imply, with TABLE's\n"
                    "          entries (binary or text) where -t names one;\n"
                    "          --show-order writes a built-in order as an order FILE\n"
                    "  guess   writes the text table that the messages of IMAGE read best with as\n"
                    "          Japanese, with no word known: the runs of the order (every built-in\n"
                    "          one unless --order names one) placed first; TABLE's entries are kept\n"
                    "  font    finds the font in IMAGE, reads its glyphs, kanji too, and writes\n"
                    "          the text table that they and the messages make; --sheet writes\n"
                    "          the font as a picture\n"
                    "  view    writes PAGE, keldor-view.html unless -o names another, a page that\n"
                    "          a browser opens from the disk: TABLE's entries (keldor.tbl unless\n"
                    "          -t names another) as a grid to edit, the messages of IMAGE read\n"
                    "          through them, each code's uses; it saves the edited text table\n"
                    "\n"
                    "find and guess write to standard output, or to the text table TEXT that -o\n"
                    "names, replaced as build replaces its TABLE: -t and -o may name one file.\n"
                    "For build and dump, a TEXT or TABLE of '-' is standard input, and build's\n"
                    "-o - writes the table to standard output. keldor-tbl help COMMAND, or\n"
                    "keldor-tbl COMMAND --help, shows the options of one command.\n";

// What `keldor-tbl help COMMAND` and `keldor-tbl COMMAND --help` print:
// keldor-tbl(1)'s words for the command, shortened.
static const char BuildHelp[] =
    "usage: keldor-tbl build [--sjis] [--skip-unfit] [-o TABLE] TEXT\n"
    "\n"
    "Reads the text table TEXT, lines of HH=TEXT ('-': standard input), and\n"
    "writes the 512-byte binary table that keldorax reads. The new table is\n"
    "written beside the old one and renamed over it: whatever fails, the old one\n"
    "stays as it was.\n"
    "\n"
    "  --sjis        TEXT is Shift-JIS (code page 932), not UTF-8\n"
    "  --skip-unfit  skips the lines that the table cannot hold (a code of more\n"
    "                than one byte, a text of more than two bytes in Shift-JIS, a\n"
    "                character that Shift-JIS lacks), which are errors without it\n"
    "  -o TABLE      the table written, keldor.tbl where left out; '-' writes it\n"
    "                to standard output\n"
    "  -h, --help    this help\n";

// No -o is listed because takesValue accepts none for dump: --sjis and --grid, both flags, are all
// that it takes besides help. No code ties a help text to isFlag and takesValue, so the lists are
// kept in step by hand.
static const char DumpHelp[] = "usage: keldor-tbl dump [--sjis] [--grid] TABLE\n"
                               "\n"
                               "Writes the text table of the binary TABLE ('-': standard input) to standard\n"
                               "output, a line for each entry that is not empty, read as keldorax reads it.\n"
                               "\n"
                               "  --sjis        writes Shift-JIS (code page 932), not UTF-8\n"
                               "  --grid        writes a grid of 16 by 16 cells instead, and takes a text\n"
                               "                table too, with the marks of find's and guess's comments\n"
                               "  -h, --help    this help\n";

// The -t default differs from an ordinary one: scanTable stays empty where -t is left out, which
// lets a run tell the optional keldor.tbl from a table that was asked for by name.
static const char ScanHelp[] =
    "usage: keldor-tbl scan [--sjis] [-t TABLE] IMAGE\n"
    "\n"
    "Writes a text table of the character codes that the messages of IMAGE use,\n"
    "each with TABLE's entry for it, how often it comes, and its first use in\n"
    "context.\n"
    "\n"
    "  --sjis        writes Shift-JIS (code page 932), not UTF-8, and reads a text\n"
    "                TABLE as Shift-JIS\n"
    "  -t TABLE      the entries: a binary table or a text table; keldor.tbl, if\n"
    "                there is one, where left out\n"
    "  -h, --help    this help\n";

// The second usage line is a form of its own: parseArgs accepts --show-order with --sjis alone,
// and then asks for neither IMAGE nor WORD.
static const char FindHelp[] =
    "usage: keldor-tbl find [--sjis] [--order kana | gojuon | FILE] [-t TABLE] [-o TEXT] IMAGE WORD ...\n"
    "       keldor-tbl find [--sjis] --show-order kana | gojuon\n"
    "\n"
    "Searches the messages of IMAGE for each WORD by relative search, by the\n"
    "order of the font's kana, and writes the text table that the hits imply.\n"
    "\n"
    "  --sjis        text tables and order files, read and written, are\n"
    "                Shift-JIS (code page 932), not UTF-8\n"
    "  --order ORDER the order of the font's kana: kana (code page 932's), gojuon\n"
    "                (the voiced and the small kana in runs of their own; tried\n"
    "                with wi we after wa too), each tried with codes for the two\n"
    "                voicing marks in place of voiced kana too; or FILE, a line\n"
    "                of characters a run, \"variant NAME\" before each variant,\n"
    "                \"voiced as\" and the marks for such a font; every built-in\n"
    "                order where left out\n"
    "  -t TABLE      entries written as they stand: a binary table or a text table\n"
    "  -o TEXT       the text table written, standard output where left out or\n"
    "                '-'; written beside TEXT and renamed over it, so that TEXT\n"
    "                may be TABLE (\"> TEXT\" would empty it before it is read)\n"
    "  --show-order ORDER\n"
    "                writes a built-in order, each variant, as an order FILE, to\n"
    "                start one from\n"
    "  -h, --help    this help\n";

// One file for -t and -o passes the command line, as the two names go into separate fields,
// scanTable and output, and parseArgs does not compare them.
static const char GuessHelp[] =
    "usage: keldor-tbl guess [--sjis] [--order kana | gojuon | FILE] [-t TABLE] [-o TEXT] IMAGE\n"
    "\n"
    "Writes the text table that the messages of IMAGE read best with as Japanese,\n"
    "no word needed: the runs of the order placed first, then every other code;\n"
    "the entries it is unsure of stand under a comment. It needs a game's worth\n"
    "of text, 1,000 character codes at the least.\n"
    "\n"
    "  --sjis        text tables and order files, read and written, are\n"
    "                Shift-JIS (code page 932), not UTF-8\n"
    "  --order ORDER the order of the font's kana, as find takes it; every\n"
    "                built-in order where left out\n"
    "  -t TABLE      entries taken as facts, but for those it still lists as\n"
    "                unsure: a binary table or a text table, as guess wrote it\n"
    "  -o TEXT       the text table written, standard output where left out or\n"
    "                '-'; written beside TEXT and renamed over it, so that TEXT\n"
    "                may be TABLE: guess -t t.txt -o t.txt IMAGE is the loop\n"
    "                (\"> t.txt\" would empty t.txt before guess reads it)\n"
    "  -h, --help    this help\n";

// The values of --at and --format are kept as text by parseArgs. A malformed offset therefore gets
// through it, and comes to light only when parseOffset reads the text.
static const char FontHelp[] =
    "usage: keldor-tbl font [--sjis] [-t TABLE] [-o OUT] [--sheet PNG] [--at OFFSET] [--format FORMAT] "
    "IMAGE\n"
    "\n"
    "Finds the font of IMAGE outside its messages, reads each glyph, kanji too,\n"
    "ties the glyphs to the codes by the messages, and writes the text table\n"
    "that glyphs and messages make together; the entries it is unsure of stand\n"
    "under a comment, with the glyph's other candidates.\n"
    "\n"
    "  --sjis        text tables, read and written, are Shift-JIS (code page\n"
    "                932), not UTF-8\n"
    "  -t TABLE      entries taken as facts, but for those it lists as unsure: a\n"
    "                binary table or a text table\n"
    "  -o OUT        the table written to OUT, not to standard output (- is\n"
    "                standard output); OUT and PNG may not name IMAGE, nor PNG\n"
    "                TABLE or OUT\n"
    "  --sheet PNG   writes the font as a picture: each code's glyph, its code and\n"
    "                its entry, unsure ones framed in red\n"
    "  --at OFFSET   the font's first glyph is at OFFSET (0x for hexadecimal)\n"
    "  --format FORMAT\n"
    "                the font's format: 1bpp-8x8, 1bpp-8x16, 1bpp-12x12,\n"
    "                1bpp-16x16, or 2bpp- or 4bpp- and 8x8, 8x16, 16x16, the\n"
    "                last two with -sheet for tiles laid out in a sheet\n"
    "  -h, --help    this help\n";
// view's -o goes into page, not output, since page holds a default file name while an empty output
// means standard output.
static const char ViewHelp[] = "usage: keldor-tbl view [--sjis] [-t TABLE] [-o PAGE] IMAGE\n"
                               "\n"
                               "Writes one HTML page, which a browser opens from the disk with no network:\n"
                               "TABLE's entries as a 16 x 16 grid of inputs with their marks and uses, the\n"
                               "messages of IMAGE read through them, and the uses of the code selected. An\n"
                               "entry edited changes every message at once; the page keeps its edits for\n"
                               "the image, undoes them, and saves the text table that build and guess -t\n"
                               "read.\n"
                               "\n"
                               "  --sjis        reads a text TABLE as Shift-JIS (code page 932), not UTF-8\n"
                               "  -t TABLE      the entries: a binary table or a text table; keldor.tbl, if\n"
                               "                there is one, where left out\n"
                               "  -o PAGE       the page written, keldor-view.html where left out; '-'\n"
                               "                writes it to standard output\n"
                               "  -h, --help    this help\n";

// Searched by name and never indexed by Command, so the order of the rows is free. A new command
// needs a row here and its options in isFlag and takesValue; setOption needs a change too where
// its -o has a field of its own.
static const CommandName Commands[] = {
    {"build", Command::Build, BuildHelp, "keldor-tbl(1)"},
    {"dump", Command::Dump, DumpHelp, "keldor-tbl(1)"},
    {"scan", Command::Scan, ScanHelp, "keldor-tbl(1)"},
    {"find", Command::Find, FindHelp, "keldor-tbl-find(1)"},
    {"guess", Command::Guess, GuessHelp, "keldor-tbl-guess(1)"},
    {"font", Command::Font, FontHelp, "keldor-tbl-font(1)"},
    {"view", Command::View, ViewHelp, "keldor-tbl-view(1)"},
};

// The command of that name, or null.
const CommandName *commandNamed(const std::string &name)
{
    // The name must match whole and in the same case: "Build" and "bui" find nothing. As name is a
    // std::string, == compares the characters, not the pointers.
    const auto known = std::find_if(std::begin(Commands), std::end(Commands),
                                    [&](const CommandName &c) { return name == c.name; });
    // std::begin of an array is a plain pointer, so the result points into Commands itself. That
    // lasts as long as the program, which lets Options keep it in named.
    return known == std::end(Commands) ? nullptr : known;
}

// The options of a command that take no value.
static bool isFlag(Command command, const std::string &arg)
{
    // -h and --help are absent because parseArgs takes them before it asks here. An option of
    // another command gives false, so "scan --grid" ends as an unknown option.
    return arg == "--sjis" || (command == Command::Build && arg == "--skip-unfit") ||
           (command == Command::Dump && arg == "--grid");
}

// The options of a command that take the next argument as their value.
static bool takesValue(Command command, const std::string &arg)
{
    const bool ordered = command == Command::Find || command == Command::Guess;
    const bool font = command == Command::Font;
    // font answers apart from the rest, as --sheet, --at and --format are its alone and it has no
    // --order.
    if (font)
        return arg == "-t" || arg == "-o" || arg == "--sheet" || arg == "--at" || arg == "--format";
    const bool view = command == Command::View;
    // Each option is paired with the commands that know it: build has -o but no -t, scan has -t
    // but no -o, and dump matches nothing. setOption relies on this list, since its last branches
    // take whatever option is left over.
    return ((command == Command::Build || ordered || view) && arg == "-o") ||
           ((command == Command::Scan || ordered || view) && arg == "-t") || (ordered && arg == "--order") ||
           (command == Command::Find && arg == "--show-order");
}

// Sets the option arg, with its value at args[i] where it takes one; false
// with why set where that value is missing or empty.
static bool setOption(const std::vector<std::string> &args, std::size_t &i, Options &o, std::string &why)
{
    // The reference stays bound to the option's own element, so arg still names the option after i
    // has moved on to the value.
    const std::string &arg = args[i];
    if (arg == "--sjis")
        o.encoding = TextEncoding::Sjis;
    else if (arg == "--skip-unfit")
        o.skipUnfit = true;
    else if (arg == "--grid")
        o.grid = true;
    // Flags are finished here, with i unmoved.
    if (!takesValue(o.command, arg))
        return true;
    const bool file = arg == "-o" || arg == "-t" || arg == "--sheet";
    // Used in the messages only where the value is no file name; --show-order falls under "order"
    // with --order.
    const std::string value = arg == "--at" ? "offset" : arg == "--format" ? "format" : "order";
    // i is the caller's loop index, so moving it here keeps the value from being read again as an
    // argument. For {"keldor-tbl", "find", "-t"} i goes from 2 to 3, the size, and the value is
    // missing. The next argument is taken whatever it looks like: "-o -" gives "-", and "-o
    // --sjis" a file named --sjis.
    if (++i == args.size()) {
        why = "option '" + arg + "' needs " +
              (file ? "a file name" : (value == "format" ? "a " : "an ") + value);
        return false;
    }
    // An empty string in Options means that the option was left out, so storing an empty value
    // would silently select the default, as every built-in order for --order.
    if (args[i].empty()) {
        why = std::string("empty ") + (file ? "file name" : value) + " after '" + arg + "'";
        return false;
    }
    // The conditional chooses among members of one type and so yields the member itself, which the
    // assignment then writes. The final branch, o.format, is right only because takesValue lets
    // five options through for font. -t is excepted: it shares scanTable with the other commands.
    if (o.command == Command::Font && arg != "-t") {
        (arg == "-o" ? o.fontOut : arg == "--sheet" ? o.sheet : arg == "--at" ? o.at : o.format) = args[i];
        return true;
    }
    // For build and view, -o replaces a default name; for find and guess it fills a string that is
    // empty until then. It must be a reference, or the assignment below would change a copy.
    std::string &output = o.command == Command::Build  ? o.table
                          : o.command == Command::View ? o.page
                                                       : o.output;
    (arg == "-o" ? output : arg == "-t" ? o.scanTable : arg == "--order" ? o.order : o.showOrder) = args[i];
    return true;
}

// The command and its arguments; false with why set for a bad command line.
// Help stops the reading: what follows it is not looked at.
bool parseArgs(const std::vector<std::string> &args, Options &o, std::string &why)
{
    // args needs at least two elements, as args[1] is read without a test. "help" and "--version"
    // have no row in Commands and count as unknown here.
    o.named = commandNamed(args[1]);
    if (o.named == nullptr) {
        why = "unknown command '" + shownText(args[1]) + "'";
        return false;
    }
    o.command = o.named->command;
    const bool find = o.command == Command::Find;
    bool operands = false; // after "--"
    std::vector<std::string> given;
    int count = 0;
    // Starts past the program's name and the command. setOption may move i one further, over an
    // option's value.
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // Only the first "--" is dropped. After it everything is an operand, a second "--"
        // included, so "find -- IMAGE -x" searches for the word -x.
        if (!operands && arg == "--") {
            operands = true;
        } else if (!operands && (arg == "-h" || arg == "--help")) {
            // Returning at once skips the checks after the loop, so "find --help" is good without
            // IMAGE or WORD. An error before it still wins: "build --grid --help" fails at --grid.
            o.help = true;
            return true;
        } else if (!operands && (isFlag(o.command, arg) || takesValue(o.command, arg))) {
            // The last of two would win without a word where the first was meant.
            if (std::find(given.begin(), given.end(), arg) != given.end()) {
                why = "option '" + arg + "' given twice";
                return false;
            }
            // Only option names are recorded, never their values, because setOption steps over
            // those. "-t a -t b" is thus refused, while "-t x -o x" is not.
            given.push_back(arg);
            if (!setOption(args, i, o, why))
                return false;
        } else if (!operands && arg.size() > 1 && arg[0] == '-') { // "-" alone is standard input
            why = "unknown option '" + shownText(arg) + "'";
            return false;
        } else if (count++ == 0) {
            if (arg.empty()) {
                // The name used in the command's usage line, so that the message points at the
                // right argument.
                why = std::string("empty file name for ") + (o.command == Command::Build  ? "TEXT"
                                                             : o.command == Command::Dump ? "TABLE"
                                                                                          : "IMAGE");
                return false;
            }
            o.operand = arg;
        } else {
            // Extra operands are collected for every command, not just find; the count test below
            // turns them down for the others. "scan a b" reaches a count of 2 and fails there.
            o.words.push_back(arg);
        }
    }
    // The first rule that fails sets the message, and the order matters: --show-order is settled
    // before the file name and word tests, which it would fail. Testing the strings for emptiness
    // is enough to tell what was given, as setOption stores no empty value. Only find can set
    // showOrder, so output is the field its -o would have filled.
    if (!o.showOrder.empty() && (count > 0 || !o.order.empty() || !o.scanTable.empty() || !o.output.empty()))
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
    // why doubles as the result, so it must be empty when parseArgs is called; text left in it
    // from before would make a good command line fail.
    return why.empty();
}

// An offset as --at takes it: decimal, or hexadecimal after 0x.
bool parseOffset(const std::string &text, std::size_t &offset)
{
    // Something must follow the prefix: "0x" alone is read as decimal and fails at the x.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    // Leading zeros count towards the twelve. The largest value let through is 0xFFFFFFFFFFFF, 48
    // bits, so the sum below cannot overflow a 64-bit size_t.
    if (digits.empty() || digits.size() > 12)
        return false;
    // From here on offset is written even if the text proves bad: "12g" gives false and leaves 12
    // in it, so it may be used only after true. The refusal above leaves it untouched.
    offset = 0;
    for (char c : digits) {
        // Letters count as digits only after the prefix, so a plain "1F" is refused, not taken as
        // hexadecimal. Signs and blanks give -1 too.
        const int v = c >= '0' && c <= '9'          ? c - '0'
                      : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                    : -1;
        if (v < 0)
            return false;
        // "0x1F" goes from 0 to 1, then to 1 * 16 + 15 = 31. v is at least 0 here, so the cast to
        // an unsigned type keeps its value.
        offset = offset * (hex ? 16 : 10) + static_cast<std::size_t>(v);
    }
    return true;
}
