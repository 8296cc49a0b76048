#include "table_file.h"

#include <algorithm>
#include <cctype>

#include "grid.h"
#include "messages.h"
#include "texttable/text_encoding.h"
#include "walk.h"

namespace {

// Zero bytes in a file that is not 512 bytes long: a binary table of another
// size, or some other file, but no text table.
bool binaryOfAnotherSize(const std::string &data)
{
    const bool marked = data.compare(0, 2, "\xFF\xFE") == 0 || data.compare(0, 2, "\xFE\xFF") == 0;
    return data.size() != TableBytes().size() && !marked && data.find('\0') != std::string::npos;
}

// The codes that the unsure lines of a table's text list, as the grid and
// view's page mark them: one reading of the mark lines for all.
std::vector<unsigned> unsureCodes(std::string_view text, TextEncoding encoding)
{
    unsigned char marks[256] = {};
    tableMarks(text, encoding, marks);
    std::vector<unsigned> codes;
    for (unsigned c = 0; c < 256; ++c)
        if (marks[c] == UnsureMark)
            codes.push_back(c);
    return codes;
}

} // namespace

bool readTableFile(const std::string &path, TextEncoding encoding, TableBytes &table, std::string &what,
                   std::vector<unsigned> *unsure)
{
    std::string data;
    std::string why;
    if (!readInput(path, data, why)) {
        fileError(path, why);
        return false;
    }
    if (isBinaryTable(data)) {
        std::copy(data.begin(), data.end(), table.begin());
        what = "table " + shownText(path, 200);
        return true;
    }
    const ParsedTable t = parseTextTable(data, encoding);
    const bool unmarkedUtf16 =
        std::any_of(t.diagnostics.begin(), t.diagnostics.end(),
                    [](const Diagnostic &d) { return d.message.rfind("looks like UTF-16", 0) == 0; });
    if (binaryOfAnotherSize(data) && !unmarkedUtf16) {
        fileError(path, std::to_string(data.size()) +
                            " bytes with zero bytes among them: no text table, and a binary table is 512 "
                            "bytes exactly");
        return false;
    }
    sayDiagnostics(path, t.diagnostics);
    if (!t.ok()) {
        if (!t.encodingFix.empty())
            fileError(path, t.encodingFix);
        if (!readAsText(data).empty())
            fileError(path, readAsText(data));
        return false;
    }
    table = t.bytes;
    if (unsure != nullptr)
        *unsure = unsureCodes(data, encoding);
    what = "text table " + shownText(path, 200);
    return true;
}

std::string codeList(const std::vector<unsigned> &codes)
{
    std::string list;
    for (std::size_t i = 0; i < codes.size();) {
        std::size_t j = i;
        // A run grows while each code is one above the last: 10, 11, 13 gives "10-11, 13". A
        // repeated code starts a new item.
        while (j + 1 < codes.size() && codes[j + 1] == codes[j] + 1)
            ++j;
        list += (list.empty() ? "" : ", ") + hexDigits(codes[i], 2) +
                (j > i ? "-" + hexDigits(codes[j], 2) : std::string());
        i = j + 1;
    }
    return list;
}
