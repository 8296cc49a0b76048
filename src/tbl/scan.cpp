#include "scan.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "decode/range_walker.h"
#include "decode/text_tables.h"
#include "messages.h"
#include "texttable/cp932.h"
#include "walk.h"

namespace {

// How often a code (or a hero-name index) comes, and where first: at an
// offset, and as the walk found it, in a range at an index.
struct Use {
    unsigned long count = 0;
    std::uint32_t first = 0;
    std::size_t range = 0;
    std::size_t index = 0;
};

struct Tally {
    Use codes[256];
    Use names[256];                 // the index bytes of HeroName
    unsigned long filler[256] = {}; // codes in runs of one code, no text: apart from the uses
    unsigned long bytes = 0;
};

std::string uses(std::size_t count)
{
    return numbered(count, "use");
}

void note(Use &use, std::uint32_t offset, std::size_t range, std::size_t index)
{
    if (use.count++ == 0)
        use = {1, offset, range, index};
}

void tally(Tally &t, const WalkedImage &walked)
{
    for (std::size_t r = 0; r < std::size(walked.ranges); ++r) {
        const std::vector<bool> filler = fillerOf(walked.ranges[r]);
        for (std::size_t i = 0; i < walked.ranges[r].size(); ++i) {
            const MessageCode &code = walked.ranges[r][i];
            t.bytes += code.c == HeroName ? 2 : 1;
            if (filler[i])
                ++t.filler[code.c];
            else
                note(t.codes[code.c], code.offset, r, i);
            if (code.c == HeroName && !filler[i])
                note(t.names[code.index], code.offset, r, i);
        }
    }
}

// What a message shows of a code of its, in the context line of code c:
// c itself and a code without an entry as [HH], any other its entry's text,
// a HeroName the name.
std::string itemText(const MessageCode &code, unsigned c, TextEncoding encoding)
{
    if (code.c == HeroName)
        return entryText(heroName(code.index), encoding);
    const std::string_view entry(CharTable[code.c], strnlen(CharTable[code.c], 2));
    if (code.c == c || entry.empty())
        return "[" + hexDigits(code.c, 2) + "]";
    return entryText(entry, encoding);
}

// The items of the message around the code at index of range, step -1
// before it, +1 after it, up to ten: character codes and HeroNames. A
// message ends at WindowClose and NewLine; the other control codes show
// nothing and count for nothing.
std::string around(const std::vector<MessageCode> &range, std::size_t index, int step, unsigned c,
                   TextEncoding encoding)
{
    std::vector<std::string> items;
    for (std::size_t i = index; items.size() < 10;) {
        if ((step < 0 && i == 0) || (step > 0 && i + 1 >= range.size()))
            break;
        i = step < 0 ? i - 1 : i + 1;
        const unsigned char b = range[i].c;
        if (b == WindowClose || b == NewLine)
            break;
        if (controlCode(b) == nullptr || b == HeroName)
            items.push_back(itemText(range[i], c, encoding));
    }
    if (step < 0)
        std::reverse(items.begin(), items.end());
    std::string text;
    for (const std::string &item : items)
        text += item;
    return text;
}

// The first use of code c in its message, as a comment line.
std::string contextLine(const WalkedImage &walked, const Use &use, unsigned c, TextEncoding encoding)
{
    const std::vector<MessageCode> &range = walked.ranges[use.range];
    return "#   " + around(range, use.index, -1, c, encoding) + itemText(range[use.index], c, encoding) +
           around(range, use.index, +1, c, encoding) + "\n";
}

// A character code that the messages use: the codes that the scan lists.
bool usedCharacter(const Tally &t, unsigned c)
{
    return t.codes[c].count != 0 && controlCode(static_cast<unsigned char>(c)) == nullptr;
}

// "; filler, no text: FF ×47667, 00 ×120": the codes in runs of one code,
// which the counts of the codes leave out.
std::string fillerSummary(const Tally &t)
{
    std::string line;
    for (unsigned c = 0; c < 256; ++c)
        if (t.filler[c] > 0)
            line += (line.empty() ? "; filler, no text: " : ", ") + hexDigits(c, 2) + " \xC3\x97" +
                    std::to_string(t.filler[c]); // ×
    return line;
}

std::string summary(const Tally &t)
{
    unsigned long characters = 0, kinds = 0, empty = 0, emptyUses = 0;
    for (unsigned c = 0; c < 256; ++c) {
        if (!usedCharacter(t, c))
            continue;
        characters += t.codes[c].count;
        ++kinds;
        if (CharTable[c][0] == '\0') {
            ++empty;
            emptyUses += t.codes[c].count;
        }
    }
    return "3 ranges, " + std::to_string(t.bytes) + " bytes: " + std::to_string(characters) +
           " character codes of " + std::to_string(kinds) + " kinds, " + std::to_string(empty) +
           " of them without an entry (" + uses(emptyUses) + ")" + fillerSummary(t);
}

std::string controls(const Tally &t)
{
    std::string line = "control codes:";
    const char *separator = " ";
    for (unsigned c = 0; c < 256; ++c) {
        const ControlCode *control = controlCode(static_cast<unsigned char>(c));
        if (control == nullptr || t.codes[c].count == 0)
            continue;
        line += separator;
        if (control->label != nullptr)
            line.append(control->label).append(" ");
        line += hexDigits(c, 2) + " \xC3\x97" + std::to_string(t.codes[c].count); // ×
        separator = ", ";
    }
    return separator[0] == ' ' ? line + " none" : line;
}

std::string listing(const Tally &t, const WalkedImage &walked, const std::string &heading,
                    TextEncoding encoding)
{
    std::string out = comment(heading, encoding) + "\n" + comment(summary(t), encoding) + "\n" +
                      comment(controls(t), encoding) + "\n";
    for (unsigned i = 0; i < 256; ++i) {
        const Use &use = t.names[i];
        if (use.count == 0)
            continue;
        const char *name = heroName(static_cast<unsigned char>(i));
        out += comment("HeroName " + hexDigits(i, 2) + ": " + uses(use.count) + ", first at " +
                           hexDigits(use.first, 8) + ": ",
                       encoding) +
               (name[0] == '\0' ? "no name" : entryText(name, encoding)) + "\n";
    }
    for (unsigned c = 0; c < 256; ++c) {
        if (!usedCharacter(t, c))
            continue;
        const Use &use = t.codes[c];
        const std::string_view entry(CharTable[c], strnlen(CharTable[c], 2));
        const std::string filler =
            t.filler[c] > 0 ? "; " + std::to_string(t.filler[c]) + " more in runs of one code, as filler"
                            : "";
        out += comment(hexDigits(c, 2) + ": " + uses(use.count) + ", first at " + hexDigits(use.first, 8) +
                           (entry.empty() ? ": no entry" : "") + filler,
                       encoding) +
               "\n" + contextLine(walked, use, c, encoding) + hexDigits(c, 2) + "=" +
               entryText(entry, encoding) + "\n";
    }
    return out;
}

} // namespace

int scanImage(const std::string &image, const std::string &table, TextEncoding encoding)
{
    WalkedImage walked;
    if (!openImage(image))
        return 1;
    std::string what;
    if (!loadTable(table, encoding, what) || !walkImage(image, walked))
        return 1;
    Tally t;
    tally(t, walked);
    const std::string out =
        listing(t, walked, "keldor-tbl scan " + shownText(image, 200) + ", " + what, encoding);
    (void)std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
