/*
 * Compares the code page 932 lookup functions with a golden text file. Both sides become sets of
 * lines in one format, so a difference is a line that only one set holds. The mapping's set comes
 * from calling the lookups over the whole range of codes and characters, the golden set from the
 * file.
 */
#include "golden.h"

#include <cstdio>
#include <set>

#include "texttable/cp932.h"

namespace {

std::string line(const char *format, unsigned a, unsigned b)
{
    char text[32];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

const char *decodeFormat(unsigned code)
{
    // Codes below 0x100 get two digits: 0x41 gives "d 41 U+0041".
    return code < 0x100 ? "d %02X U+%04X" : "d %04X U+%04X";
}

const char *encodeFormat(unsigned code)
{
    return code < 0x100 ? "e U+%04X %02X" : "e U+%04X %04X";
}

std::set<std::string> mappingLines()
{
    std::set<std::string> lines;
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        const char32_t c = cp932Char(code);
        if (c != NoCharacter)
            lines.insert(line(decodeFormat(code), code, c));
    }
    // Several codes may decode to one character, so the encoding lines cannot be had by turning
    // the decoding lines round.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const unsigned code = cp932Code(c);
        if (code != NoCode)
            lines.insert(line(encodeFormat(code), c, code));
    }
    return lines;
}

bool readLines(const char *path, std::set<std::string> &lines)
{
    std::FILE *f = std::fopen(path, "r");
    if (f == nullptr)
        return false;
    char text[256];
    while (std::fgets(text, sizeof text, f) != nullptr) {
        std::string l = text;
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r'))
            l.pop_back();
        if (!l.empty() && l[0] != '#')
            lines.insert(l);
    }
    // fgets returns null at the end and on a read error alike; a list read only in part must count
    // as unreadable.
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

} // namespace

std::vector<std::string> goldenDifferences(const char *path, std::size_t limit)
{
    std::set<std::string> golden;
    if (!readLines(path, golden))
        return {std::string(path) + ": cannot be read"};
    const std::set<std::string> mapping = mappingLines();
    std::vector<std::string> differences;
    // Golden-only lines come first and can use up limit, leaving no room for a "+" line.
    for (const std::string &l : golden)
        if (mapping.count(l) == 0 && differences.size() < limit)
            differences.push_back("-" + l);
    for (const std::string &l : mapping)
        if (golden.count(l) == 0 && differences.size() < limit)
            differences.push_back("+" + l);
    return differences;
}
