#include "scan.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "decode/range_walker.h"
#include "decode/text_tables.h"
#include "messages.h"
#include "texttable/cp932.h"
#include "walk.h"

namespace {

// How often a code (or a hero-name index) comes, and where first.
struct Use {
    unsigned long count = 0;
    std::uint32_t first = 0;
};

struct Tally {
    Use codes[256];
    Use names[256]; // the index bytes of HeroName
    unsigned long bytes = 0;
};

std::string uses(unsigned long count)
{
    return std::to_string(count) + (count == 1 ? " use" : " uses");
}

void note(Use &use, std::uint32_t offset)
{
    if (use.count++ == 0)
        use.first = offset;
}

void tally(Tally &t, const MessageCode &code)
{
    note(t.codes[code.c], code.offset);
    ++t.bytes;
    if (code.c == HeroName) {
        note(t.names[code.index], code.offset);
        ++t.bytes;
    }
}

// A character code that the messages use: the codes that the scan lists.
bool usedCharacter(const Tally &t, unsigned c)
{
    return t.codes[c].count != 0 && controlCode(static_cast<unsigned char>(c)) == nullptr;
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
           " of them without an entry (" + uses(emptyUses) + ")";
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

std::string listing(const Tally &t, const std::string &heading, TextEncoding encoding)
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
        out += comment(hexDigits(c, 2) + ": " + uses(use.count) + ", first at " + hexDigits(use.first, 8) +
                           (entry.empty() ? ": no entry" : ""),
                       encoding) +
               "\n" + hexDigits(c, 2) + "=" + entryText(entry, encoding) + "\n";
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
    if (!loadTable(table, what) || !walkImage(image, walked))
        return 1;
    Tally t;
    for (const std::vector<MessageCode> &range : walked.ranges)
        for (const MessageCode &code : range)
            tally(t, code);
    const std::string out = listing(t, "keldor-tbl scan " + shownText(image, 200) + ", " + what, encoding);
    (void)std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
