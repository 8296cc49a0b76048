#include "lookalikes.h"

#include <string_view>
#include <unordered_map>

#include "texttable/cp932.h"

namespace {

// Each group, in UTF-8, one character a group at least twice.
constexpr std::string_view Groups[] = {
    "へヘ", "べベ", "ぺペ", "カ力", "タ夕", "ロ口", "エ工", "ニ二＝", "ト卜", "ハ八", "ー一―‐－", "○〇Ｏ０",
    "ｌＩ１｜", "’′´", "”″", "°゜", "〔（｛", "〕）｝", "【［", "】］", "＋十", "×ｘＸ", "・．", "、，",
    "士土", "未末", "〃”", "〈く",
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

} // namespace

const std::vector<char32_t> &lookalikesOf(char32_t c)
{
    static const auto all = made();
    static const std::vector<char32_t> none;
    const auto at = all.find(c);
    return at == all.end() ? none : at->second;
}
