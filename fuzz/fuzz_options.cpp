// libFuzzer target for keldor-tbl's command line: any arguments, the input
// split at its zero bytes, are read into a run or refused with a reason.
// A reason is one line of valid UTF-8 with no control character, whatever
// the arguments hold; a run has its command and what that takes, an
// operand where it needs one and words for find alone. An offset that --at
// takes is the one that the C library reads of it.
#include <cstdlib>
#include <string>
#include <vector>

#include "tbl/command_line.h"
#include "texttable/cp932.h"

namespace {

bool shownWhole(const std::string &why)
{
    for (const char c : why)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return validUtf8(why);
}

std::string hexOf(std::size_t offset)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    do {
        hex.insert(hex.begin(), digits[offset % 16]);
        offset /= 16;
    } while (offset > 0);
    return "0x" + hex;
}

// An offset read is the one that the C library reads of the same digits,
// and its hexadecimal form gives it back.
void checkOffset(const std::string &text)
{
    std::size_t offset = 0;
    if (!parseOffset(text, offset))
        return;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    char *end = nullptr;
    const unsigned long long read = std::strtoull(text.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
    std::size_t back = 0;
    if (*end != '\0' || read != offset || !parseOffset(hexOf(offset), back) || back != offset)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::vector<std::string> args = {"keldor-tbl", ""};
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    Options o;
    std::string why;
    const bool ok = parseArgs(args, o, why);
    if (ok != why.empty() || (!ok && !shownWhole(why)))
        std::abort();
    const bool takesWords = o.command == Command::Find && o.showOrder.empty();
    if (ok && !o.help &&
        (o.named == nullptr || (o.showOrder.empty() && o.operand.empty()) || takesWords == o.words.empty()))
        std::abort();
    for (const std::string &arg : args)
        checkOffset(arg);
    return 0;
}
