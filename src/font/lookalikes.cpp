#include "lookalikes.h"

#include <string_view>
#include <unordered_map>

#include "texttable/cp932.h"

namespace {

// Each group, in UTF-8, one character a group at least twice.
constexpr std::string_view Groups[] = {
    "へヘ",     "べベ",    "ぺペ",     "カ力", "タ夕", "ロ口", "エ工",   "ニ二＝", "ト卜", "ハ八",
    "ー一―‐－", "○〇Ｏ０", "ｌＩ１｜", "’′´",  "”″",   "°゜",  "〔（｛", "〕）｝", "【［", "】］",
    "＋十",     "×ｘＸ",   "・．",     "、，", "士土", "未末", "〃”",    "〈く",
};

std::unordered_map<char32_t, std::vector<char32_t>> made()
{
    std::unordered_map<char32_t, std::vector<char32_t>> out;
    for (const std::string_view group : Groups) {
        std::vector<char32_t> members;
        std::size_t i = 0;
        char32_t c = 0;
        while (nextUtf8(group, i, c))
            members.push_back(c);
        for (const char32_t m : members)
            for (const char32_t other : members)
                if (other != m)
                    out[m].push_back(other);
    }
    return out;
}

// The rows of kana that take marks: each plain one, then its voiced one
// (and, for the h row, the half-voiced one).
bool markable(char32_t c)
{
    return (c >= 0x304B && c <= 0x3062) || (c >= 0x30AB && c <= 0x30C2); // か to ぢ
}

} // namespace

char32_t unmarked(char32_t c)
{
    const char32_t hira = c >= 0x30A1 ? c - 0x60 : c;
    const char32_t shift = c >= 0x30A1 ? 0x60 : 0;
    if (markable(c))
        return c - ((hira - 0x304B) % 2); // か が き ぎ ... ぢ
    if (hira >= 0x3064 && hira <= 0x3069) // つ づ て で と ど
        return c - ((hira - 0x3064) % 2);
    if (hira >= 0x306F && hira <= 0x307D) // は ば ぱ ... ほ ぼ ぽ
        return 0x306F + (hira - 0x306F) / 3 * 3 + shift;
    if (c == 0x30F4)
        return 0x30A6; // ヴ
    if (c == 0x3094)
        return 0x3046;
    return c;
}

const std::vector<char32_t> &lookalikesOf(char32_t c)
{
    static const auto all = made();
    static const std::vector<char32_t> none;
    const auto at = all.find(c);
    return at == all.end() ? none : at->second;
}
