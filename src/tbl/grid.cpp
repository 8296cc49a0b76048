#include "grid.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "decode/range_walker.h"
#include "messages.h"
#include "table_file.h"
#include "texttable/text_encoding.h"
#include "walk.h"

namespace {

// What find and guess say of the entries they are least sure of, in a
// comment line before them; the worse mark wins where a code has both.
// Unread is guess's mark of a code used with no reading: unsure, and an
// empty cell of it is no unused code.
enum Mark : unsigned char { Sure, Inferred, Unsure, Unread };

struct MarkLine {
    const char *prefix;
    Mark mark;
    bool uses; // each item a code and its uses, "2A (53 uses)"
};

constexpr MarkLine MarkLines[] = {
    {"# from the run, not seen in a hit: ", Inferred, false},
    {UnsureMarker, Unsure, false},
    {NoReadingMarker, Unread, true},
};

using Marks = Mark[256];

// Each cell is three columns in a terminal of East Asian width: two for the
// entry's characters (a double-byte one takes two, a single-byte one one),
// then one where no character ever stands, that says how sure the entry is
// or, for a cell without characters, what it is.
constexpr char MarkColumn[] = {' ', '+', '?', '?'}; // by Mark
constexpr char EmptyCell[] = "  .";
constexpr char UnreadCell[] = "  ?";
constexpr char ControlCell[] = "  ^";
constexpr char NotTextCell[] = "  #"; // bytes that dump writes as escapes

constexpr char HexDigit[] = "0123456789ABCDEF";

int hexValue(char c)
{
    const char *at = c != '\0' ? std::strchr(HexDigit, c) : nullptr;
    return at != nullptr ? static_cast<int>(at - HexDigit) : -1;
}

// A code as the mark lines write it, two upper-case hexadecimal digits.
bool markCode(std::string_view text, unsigned &code)
{
    if (text.size() != 2 || hexValue(text[0]) < 0 || hexValue(text[1]) < 0)
        return false;
    code = static_cast<unsigned>(hexValue(text[0]) * 16 + hexValue(text[1]));
    return true;
}

// "HH" or "HH-HH", the first no later than the last.
bool markItem(std::string_view item, unsigned &first, unsigned &last)
{
    if (item.size() == 2)
        return markCode(item, first) && markCode(item, last);
    return item.size() == 5 && item[2] == '-' && markCode(item.substr(0, 2), first) &&
           markCode(item.substr(3), last) && first <= last;
}

// "HH (N uses)" or "HH (1 use)", as HH.
bool usesItem(std::string_view item, unsigned &first, unsigned &last)
{
    const std::size_t open = item.find(" (");
    if (open == std::string_view::npos || !markItem(item.substr(0, open), first, last) || first != last)
        return false;
    std::string_view count = item.substr(open + 2);
    const std::size_t digits = count.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string_view::npos)
        return false;
    count.remove_prefix(digits);
    return count == " use)" || count == " uses)";
}

// The codes of a list "HH, HH-HH, ..." (with uses, "HH (N uses), ...")
// marked; the marks left as they were where any item of it is of another form.
void markList(std::string_view list, const MarkLine &line, Marks &marks)
{
    Marks marked;
    std::copy(std::begin(marks), std::end(marks), std::begin(marked));
    for (;;) {
        const std::size_t comma = list.find(", ");
        unsigned first = 0;
        unsigned last = 0;
        const std::string_view item = list.substr(0, comma);
        if (!(line.uses ? usesItem(item, first, last) : markItem(item, first, last)))
            return;
        for (unsigned c = first; c <= last; ++c)
            marked[c] = std::max(marked[c], line.mark);
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 2);
    }
    std::copy(std::begin(marked), std::end(marked), std::begin(marks));
}

// The marks of the mark lines of a text table that parsed: any other line,
// a comment of another wording too, marks nothing.
void readMarks(std::string_view text, TextEncoding encoding, Marks &marks)
{
    std::string converted;
    TextSource source = encoding == TextEncoding::Sjis ? TextSource::Sjis : TextSource::Utf8;
    std::vector<Diagnostic> unused;
    (void)!readEncoding(text, converted, source, unused); // it reads: the table parsed
    std::string_view line;
    while (nextLine(text, line)) {
        for (const MarkLine &m : MarkLines) {
            const std::string_view prefix = m.prefix;
            if (line.substr(0, prefix.size()) == prefix)
                markList(line.substr(prefix.size()), m, marks);
        }
    }
}

std::string cell(const char (&entry)[3], Mark mark, unsigned code, TextEncoding encoding)
{
    if (controlCode(static_cast<unsigned char>(code)) != nullptr)
        return ControlCell;
    const std::string_view bytes(entry, strnlen(entry, 2));
    std::string text;
    if (bytes.empty())
        return mark == Unread ? UnreadCell : EmptyCell;
    if (!entryCharacters(bytes, encoding, text))
        return NotTextCell;
    // Each byte of a character is one column, in a Shift-JIS terminal as in
    // a UTF-8 one of East Asian width.
    return text + std::string(2 - bytes.size(), ' ') + MarkColumn[mark];
}

std::string gridText(const TableBytes &table, const Marks &marks, TextEncoding encoding)
{
    char entries[256][3];
    toEntries(table, entries);
    std::string out = "  ";
    for (unsigned column = 0; column < 16; ++column)
        out.append(" ").append(1, HexDigit[column]).append("  ");
    out += '\n';
    for (unsigned row = 0; row < 16; ++row) {
        out.append(1, HexDigit[row]).append("x");
        for (unsigned column = 0; column < 16; ++column) {
            const unsigned code = row * 16 + column;
            out.append(" ").append(cell(entries[code], marks[code], code, encoding));
        }
        out += '\n';
    }
    return out;
}

} // namespace

void tableMarks(std::string_view text, TextEncoding encoding, unsigned char (&marks)[256])
{
    Marks read{};
    readMarks(text, encoding, read);
    // A code with no reading is unsure to whoever reads the marks.
    static_assert(Unsure == UnsureMark);
    std::transform(std::begin(read), std::end(read), std::begin(marks),
                   [](Mark m) { return static_cast<unsigned char>(std::min(m, Unsure)); });
}

int dumpGrid(const std::string &path, TextEncoding encoding)
{
    std::string data;
    std::string why;
    if (!readInput(path, data, why))
        return fileError(path, why);
    TableBytes table{};
    Marks marks{};
    if (isBinaryTable(data)) {
        std::copy(data.begin(), data.end(), table.begin());
    } else {
        const ParsedTable t = parseTextTable(data, encoding);
        sayDiagnostics(path, t.diagnostics);
        if (!t.ok()) {
            if (!t.encodingFix.empty())
                fileError(path, t.encodingFix);
            return readAsText(data).empty() ? 1 : fileError(path, readAsText(data));
        }
        table = t.bytes;
        readMarks(data, encoding, marks);
    }
    const std::string text = gridText(table, marks, encoding);
    (void)!std::fwrite(text.data(), 1, text.size(), stdout); // checked at the run's end
    return 0;
}
