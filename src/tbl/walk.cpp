#include "walk.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "decode/text_tables.h"
#include "front/message_ranges.h"
#include "front/run_io.h"
#include "messages.h"
#include "replace_file.h"
#include "table_file.h"
#include "texttable/cp932.h"

namespace {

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

// How to remove a copier header: a command of the system's own where there is one.
#ifdef _WIN32
std::string headerRemoval(const std::string &)
{
    return ": save a copy without its first 512 bytes (in a hex editor, say)";
}
#else
// The name as a POSIX shell reads it back in a command: as it stands where
// every character is plain, else in single quotes; never as an option.
std::string shellWord(const std::string &name)
{
    std::string path = name[0] == '-' ? "./" + name : name;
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

std::string headerRemoval(const std::string &image)
{
    return "; `tail -c +513 " + shellWord(image) + " > OUT` removes it";
}
#endif

// A size that says what else the file may be: a table, or an image behind
// the 512-byte header of a copier.
void sizeWarning(const std::string &image, unsigned long size)
{
    if (size == 512)
        fileWarning(image, "is 512 bytes, the size of a character table: a table given as IMAGE?");
    else if (size % 0x8000 == 512)
        fileWarning(image, "may start with a 512-byte copier header, which keldorax does not skip" +
                               headerRemoval(image));
}

} // namespace

std::vector<bool> fillerOf(const std::vector<MessageCode> &range)
{
    std::vector<bool> filler(range.size(), false);
    for (std::size_t i = 0; i < range.size();) {
        std::size_t end = i + 1;
        while (end < range.size() && range[end].c == range[i].c)
            ++end;
        if (end - i >= FillerRun || (end == range.size() && end - i >= FillerEnd))
            for (std::size_t k = i; k < end; ++k)
                filler[k] = true;
        i = end;
    }
    return filler;
}

bool openImage(const std::string &image)
{
    imageStream = openInput(image.c_str());
    if (imageStream == nullptr)
        fileError(image, std::strerror(errno));
    return imageStream != nullptr;
}

bool walkImage(const std::string &image, WalkedImage &walked)
{
    unsigned long size = 0;
    bool read = imageSize(imageStream, size);
    imageFault = ImageFault::None; // a walk of its own, whatever came before
    for (std::size_t i = 0; read && i < std::size(MessageRanges); ++i) {
        const MessageRange &r = MessageRanges[i];
        RangeWalk walk{};
        MessageCode code{};
        walked.ranges[i].reserve(r.last - r.first + 1);
        if (startRange(walk, r.first, r.last))
            while (nextCode(walk, code))
                walked.ranges[i].push_back(code);
        if (walk.cut && imageFault != ImageFault::Unreadable)
            fileWarning(image, whereItEnds(size, i, code));
    }
    // The reason of a failed read, before anything else can set errno; a
    // pipe, which cannot be positioned, has none to give.
    const int why = read && imageFault == ImageFault::Unreadable ? errno : 0;
    read = read && imageFault != ImageFault::Unreadable;
    std::fclose(imageStream);
    imageStream = nullptr;
    if (!read) {
        fileError(image, why != 0 ? std::strerror(why) : "cannot be read");
        return false;
    }
    sizeWarning(image, size);
    return true;
}

bool loadTable(const std::string &named, TextEncoding encoding, std::string &what)
{
    if (!named.empty()) {
        TableBytes table{};
        if (!readTableFile(named, encoding, table, what))
            return false;
        toEntries(table, CharTable);
        return true;
    }
    // keldor.tbl, as keldorax reads it: whatever its size, a binary table.
    const std::string path = "keldor.tbl";
    std::FILE *f = openInput(path.c_str());
    if (f == nullptr && errno == ENOENT) {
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

bool readInput(const std::string &path, std::string &data, std::string &why)
{
    std::FILE *f = stdin;
    if (path == "-")
        binaryMode(stdin);
    else
        f = openInput(path.c_str());
    if (f == nullptr) {
        why = std::strerror(errno);
        return false;
    }
    char chunk[4096];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        data.append(chunk, n);
    // A read that fails midway is an error, never a shorter file.
    const bool ok = std::ferror(f) == 0;
    if (!ok)
        why = std::strerror(errno);
    if (f != stdin)
        std::fclose(f);
    return ok;
}
