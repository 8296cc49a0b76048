// How a fuzz input of find or guess becomes their files and options.
//
//   byte 0      bits 0-1: the order (0 every built-in one, 1 kana, 2 gojuon,
//               3 the order file below); bit 2: Shift-JIS (--sjis); bit 3: a
//               -t table (below); bit 4: the message bytes in every range,
//               not in the third (the battle messages') alone
//   bytes 1-6   the lengths of the words, of the order file and of the table,
//               two bytes each, little-endian (each cut to what the input holds)
//   then        the words (a line each), the order file, the table, and the
//               message bytes
#ifndef KELDORAX_FUZZ_TBL_INPUT_H
#define KELDORAX_FUZZ_TBL_INPUT_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "front/message_ranges.h"

enum TblFlags : unsigned {
    OrderMask = 3,
    EveryOrder = 0,
    KanaOrder = 1,
    GojuonOrder = 2,
    OrderFile = 3,
    SjisFlag = 4,
    TableFlag = 8,
    EveryRangeFlag = 16,
};

struct TblInput {
    unsigned flags = 0;
    std::vector<std::string> words;
    std::string_view order, table, message;
};

inline std::string_view takeBytes(std::string_view &rest, std::size_t n)
{
    const std::string_view part = rest.substr(0, std::min(n, rest.size()));
    rest.remove_prefix(part.size());
    return part;
}

inline TblInput parseTblInput(const std::uint8_t *data, std::size_t size)
{
    TblInput in;
    std::string_view rest(reinterpret_cast<const char *>(data), size);
    if (rest.size() < 7)
        return in;
    const auto length = [&](std::size_t at) {
        return std::size_t{data[at]} | std::size_t{data[at + 1]} << 8;
    };
    in.flags = data[0];
    const std::size_t words = length(1), order = length(3), table = length(5);
    rest.remove_prefix(7);
    std::string_view lines = takeBytes(rest, words);
    while (!lines.empty()) {
        const std::size_t end = std::min(lines.find('\n'), lines.size());
        in.words.emplace_back(lines.substr(0, end));
        lines.remove_prefix(std::min(end + 1, lines.size()));
    }
    in.order = takeBytes(rest, order);
    in.table = takeBytes(rest, table);
    in.message = rest;
    return in;
}

// The input's fields in its form, for the seeds.
inline std::string tblInputBytes(unsigned flags, const std::vector<std::string> &words,
                                 std::string_view order, std::string_view table, std::string_view message)
{
    std::string lines;
    for (const std::string &w : words)
        lines += (lines.empty() ? "" : "\n") + w;
    std::string out(1, static_cast<char>(flags));
    for (const std::size_t n : {lines.size(), order.size(), table.size()}) {
        out += static_cast<char>(n & 0xFF);
        out += static_cast<char>(n >> 8 & 0xFF);
    }
    return out.append(lines).append(order).append(table).append(message);
}

// Where the message bytes go: the start of the third range, or of every
// range; the image ends after the last of them, so that an input costs what
// it holds, and a range past the end is one that the walk warns of.
struct Placed {
    std::uint32_t at;
    std::string_view bytes;
};

inline std::vector<Placed> messagePlaces(const TblInput &in)
{
    std::vector<Placed> places;
    for (const MessageRange &r : MessageRanges)
        if ((in.flags & EveryRangeFlag) != 0 || r.first == BattleRange.first)
            places.push_back({r.first, in.message.substr(0, r.last - r.first + 1)});
    return places;
}

#endif
