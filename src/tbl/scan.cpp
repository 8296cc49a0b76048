#include "scan.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "decode/range_walker.h"
#include "decode/text_tables.h"
#include "front/message_ranges.h"
#include "front/run_io.h"
#include "messages.h"
#include "texttable/cp932.h"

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

// The image's size, or false where it cannot be told, as of a pipe, which
// the walk could not position either.
bool imageSize(std::FILE *f, unsigned long &size)
{
    const long end = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
    size = static_cast<unsigned long>(end);
    return end >= 0;
}

// Where an image that ends early ends: before the range, inside it, or in
// a HeroName, whose index byte may lie just past the range.
std::string whereItEnds(unsigned long size, std::size_t range, const MessageCode &cut)
{
    const MessageRange &r = MessageRanges[range];
    const std::string which = "range " + std::to_string(range + 1) + " (" + hexDigits(r.first, 8) + " to " +
                              hexDigits(r.last, 8) + ")";
    const std::string at = "the image ends at " + hexDigits(size, 8);
    if (size <= r.first)
        return at + ", before " + which;
    if (cut.c == HeroName)
        return at + ", inside the HeroName at " + hexDigits(cut.offset, 8) + " of " + which +
               ": its index byte is cut off";
    return at + ", inside " + which;
}

// Walks every range, with a warning for each that the image cuts short;
// false when the image could not be read.
bool walkRanges(const std::string &image, unsigned long size, Tally &t)
{
    imageFault = ImageFault::None; // a walk of its own, whatever came before
    for (std::size_t i = 0; i < std::size(MessageRanges); ++i) {
        const MessageRange &r = MessageRanges[i];
        RangeWalk walk{};
        MessageCode code{};
        if (startRange(walk, r.first, r.last))
            while (nextCode(walk, code))
                tally(t, code);
        if (walk.cut && imageFault != ImageFault::Unreadable)
            fileWarning(image, whereItEnds(size, i, code));
    }
    return imageFault != ImageFault::Unreadable;
}

// The name as a POSIX shell reads it back in a command: as it stands where
// every character is plain, else in single quotes; never as an option.
std::string shellWord(const std::string &name)
{
    const std::string path = name[0] == '-' ? "./" + name : name;
    const bool plain = std::all_of(path.begin(), path.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("._-/+,:@%=", c) != nullptr;
    });
    if (plain && !path.empty())
        return path;
    std::string quoted = "'";
    for (char c : path)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A size that says what else the file may be: a table, or an image behind
// the 512-byte header of a copier.
void sizeWarning(const std::string &image, unsigned long size)
{
    if (size == 512)
        fileWarning(image, "is 512 bytes, the size of a character table: a table given as IMAGE?");
    else if (size % 0x8000 == 512)
        fileWarning(image,
                    "may start with a 512-byte copier header, which keldorax does not skip; `tail -c +513 " +
                        shellWord(image) + " > OUT` removes it");
}

// Loads CharTable from the table named, or from keldor.tbl where there is
// one; says which in what. False, with the error written, when it cannot.
bool loadTable(const std::string &named, std::string &what)
{
    const std::string path = named.empty() ? "keldor.tbl" : named;
    std::FILE *f = openInput(path.c_str());
    if (f == nullptr && named.empty() && errno == ENOENT) {
        what = "no table (keldor.tbl not found): every entry empty";
        return true;
    }
    if (f == nullptr) {
        fileError(path, std::strerror(errno));
        return false;
    }
    loadCharTable(f);
    const bool read = std::ferror(f) == 0;
    const int why = errno;
    std::fclose(f);
    if (!read) {
        fileError(path, std::strerror(why));
        return false;
    }
    what = "table " + shownText(path, 200);
    return true;
}

// A comment line from UTF-8 text, in the output encoding; where Shift-JIS
// lacks a character of it (a file name's, say), the bytes beyond ASCII are escapes.
std::string comment(const std::string &utf8, TextEncoding encoding)
{
    std::string line = "# ";
    std::string sjis;
    if (encoding == TextEncoding::Utf8)
        line += utf8;
    else if (toCp932(utf8, sjis))
        line += sjis;
    else
        for (char c : utf8)
            line += static_cast<unsigned char>(c) < 0x80
                        ? std::string(1, c)
                        : "\\x" + hexDigits(static_cast<unsigned char>(c), 2);
    return line;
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
    imageStream = openInput(image.c_str());
    if (imageStream == nullptr)
        return fileError(image, std::strerror(errno));
    std::string what;
    if (!loadTable(table, what))
        return 1;
    unsigned long size = 0;
    Tally t;
    const bool read = imageSize(imageStream, size) && walkRanges(image, size, t);
    std::fclose(imageStream);
    if (!read)
        return fileError(image, "cannot be read");
    sizeWarning(image, size);
    const std::string out = listing(t, "keldor-tbl scan " + shownText(image, 200) + ", " + what, encoding);
    (void)std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
