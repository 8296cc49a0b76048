#include "table_file.h"

#include <algorithm>
#include <cctype>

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

// The codes of one item of a code list, "0C" or "10-12"; none where it is of another form.
std::vector<unsigned> listItem(const std::string &item)
{
    const auto hex = [](const std::string &digits, unsigned &code) {
        if (digits.size() != 2 || !std::all_of(digits.begin(), digits.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c)) != 0;
            }))
            return false;
        code = static_cast<unsigned>(std::stoul(digits, nullptr, 16));
        return true;
    };
    unsigned first = 0, last = 0;
    const bool range = item.size() == 5 && item[2] == '-';
    if (!hex(item.substr(0, 2), first) ||
        !(range ? hex(item.substr(3), last) : (last = first, item.size() == 2)) || last < first)
        return {};
    std::vector<unsigned> codes;
    for (unsigned c = first; c <= last; ++c)
        codes.push_back(c);
    return codes;
}

// The code of an item of the line of codes with no reading, "2A (53 uses)"
// or "2A (1 use)": "2A"; empty where it is of another form, a range too.
std::string withoutUses(const std::string &item)
{
    const std::size_t open = item.find(" (");
    const std::size_t digits = open == std::string::npos ? 0 : open + 2;
    std::size_t after = digits;
    while (after < item.size() && std::isdigit(static_cast<unsigned char>(item[after])) != 0)
        ++after;
    const std::string rest = item.substr(after);
    const bool counted = after > digits && (rest == " use)" || rest == " uses)");
    return counted && open == 2 ? item.substr(0, open) : std::string();
}

// The codes that the unsure lines of a table's text list, read in its
// encoding as its entries are; a line with an item of another form lists none.
std::vector<unsigned> unsureCodes(std::string_view text, TextEncoding encoding)
{
    std::string converted;
    TextSource source = encoding == TextEncoding::Sjis ? TextSource::Sjis : TextSource::Utf8;
    std::vector<Diagnostic> unused;
    (void)!readEncoding(text, converted, source, unused); // it reads: the table parsed
    std::vector<unsigned> codes;
    const std::string_view unsure = UnsureMarker, noReading = NoReadingMarker;
    std::string_view line;
    while (nextLine(text, line)) {
        const bool unread = line.substr(0, noReading.size()) == noReading;
        if (!unread && line.substr(0, unsure.size()) != unsure)
            continue;
        const std::string list(line.substr((unread ? noReading : unsure).size()));
        std::vector<unsigned> listed;
        bool valid = true;
        for (std::size_t i = 0; valid && i <= list.size();) {
            const std::size_t comma = std::min(list.find(", ", i), list.size());
            const std::string item = list.substr(i, comma - i);
            const std::vector<unsigned> codesOfItem = listItem(unread ? withoutUses(item) : item);
            valid = !codesOfItem.empty();
            listed.insert(listed.end(), codesOfItem.begin(), codesOfItem.end());
            i = comma + 2;
        }
        if (valid)
            codes.insert(codes.end(), listed.begin(), listed.end());
    }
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
        while (j + 1 < codes.size() && codes[j + 1] == codes[j] + 1)
            ++j;
        list += (list.empty() ? "" : ", ") + hexDigits(codes[i], 2) +
                (j > i ? "-" + hexDigits(codes[j], 2) : std::string());
        i = j + 1;
    }
    return list;
}
