// Writes a full-size sample image and its character table, with a few short
// messages of our own in each message range, so the tool can be tried without a ROM.
//
//   make_sample IMAGE TABLE
//
// Messages are written below as UTF-8 with {tokens} for the control codes:
// {end} {nl} {item} {gill} {hero N} and {XX} for any byte in hexadecimal.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "front/message_ranges.h"

namespace {

const unsigned char Filler = 0x03; // a code that writes nothing and leaves no listing line

struct Message {
    std::uint32_t offset;
    const char *text;
};

const Message Messages[] = {
    {0x80400, "{hero 0}「ここが　ほしふるむらか。{nl}しずかな　ところだな。」{end}"},
    {0x80480, "{hero 1}は　{item}を　てにいれた！{end}"},
    {0x80500, "むらの　おさ「よく　きてくれた。{nl}{hero 2}と　{hero 3}が　まっておる。」{end}"},
    {0x80600, "{gill}ギルを　ひろった。{end}"},
    {0x80680, "{05}「あしたの　あさ　しゅっぱつだ。」{02}{06}{end}{end}"},
    {0x88300, "{hero 6}「この　とうの　うえに{nl}なにかが　いる……」{end}"},
    {0x88400, "やどや「ひとばん　30ギルです。」{45}{end}"},
    {0x77374, "{hero 4}の　こうげき！{nl}まものに　120の　ダメージ！{end}"},
    {0x77400, "{hero 5}は　{HP}が　かいふくした。{end}"},
    {0x77480, "{hero 13}は　にげだした！{end}"},
};

// Character table: code -> Shift-JIS bytes, and what the messages use to find a code.
struct Table {
    std::string entry[256];
    std::map<std::string, unsigned char> codeOf; // by UTF-8 text
    unsigned next = 0x09;

    void add(const std::string &utf8, const std::string &sjis)
    {
        if (next == 0x45) // a control code
            ++next;
        if (next > 0xFF) {
            std::fputs("make_sample: character table full\n", stderr);
            std::exit(1);
        }
        entry[next] = sjis;
        codeOf[utf8] = static_cast<unsigned char>(next);
        ++next;
    }
};

std::string utf8(std::uint32_t cp)
{
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

std::string sjis(unsigned code)
{
    return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

Table makeTable()
{
    Table t;
    for (unsigned i = 0; i <= 0x52; ++i) // hiragana, contiguous in both encodings
        t.add(utf8(0x3041 + i), sjis(0x829F + i));
    for (unsigned i = 0; i <= 0x55; ++i) // katakana; Shift-JIS skips 0x7F
        t.add(utf8(0x30A1 + i), sjis(0x8340 + i + (i >= 0x3F ? 1 : 0)));
    const std::pair<std::uint32_t, unsigned> marks[] = {
        {0x3000, 0x8140}, {0x3001, 0x8141}, {0x3002, 0x8142}, {0x30FB, 0x8145}, {0x30FC, 0x815B},
        {0xFF01, 0x8149}, {0xFF1F, 0x8148}, {0x300C, 0x8175}, {0x300D, 0x8176}, {0x2026, 0x8163}};
    for (const auto &m : marks)
        t.add(utf8(m.first), sjis(m.second));
    for (char d = '0'; d <= '9'; ++d) // single-byte digits
        t.add(std::string(1, d), std::string(1, d));
    t.add("HP", "HP"); // two single-byte characters in one entry
    return t;
}

std::size_t utf8Length(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

[[noreturn]] void badMessage(const char *text, const char *why)
{
    std::fprintf(stderr, "make_sample: %s in message: %s\n", why, text);
    std::exit(1);
}

std::vector<unsigned char> token(const std::string &name, const Table &t, const char *text)
{
    static const std::map<std::string, unsigned char> codes = {
        {"end", 0x00}, {"nl", 0x01}, {"item", 0x07}, {"gill", 0x08}};
    if (auto c = codes.find(name); c != codes.end())
        return {c->second};
    if (name.rfind("hero ", 0) == 0)
        return {0x04, static_cast<unsigned char>(std::stoul(name.substr(5)))};
    if (auto c = t.codeOf.find(name); c != t.codeOf.end())
        return {c->second};
    if (name.size() == 2)
        return {static_cast<unsigned char>(std::stoul(name, nullptr, 16))};
    badMessage(text, "unknown token");
}

std::vector<unsigned char> encode(const char *text, const Table &t)
{
    std::vector<unsigned char> out;
    for (const char *p = text; *p != '\0';) {
        if (*p == '{') {
            const char *end = p;
            while (*end != '}' && *end != '\0')
                ++end;
            if (*end != '}')
                badMessage(text, "unclosed token");
            const auto bytes = token(std::string(p + 1, end), t, text);
            out.insert(out.end(), bytes.begin(), bytes.end());
            p = end + 1;
            continue;
        }
        const std::string ch(p, utf8Length(static_cast<unsigned char>(*p)));
        const auto c = t.codeOf.find(ch);
        if (c == t.codeOf.end())
            badMessage(text, "character not in table");
        out.push_back(c->second);
        p += ch.size();
    }
    return out;
}

void writeFile(const char *path, const void *data, std::size_t size)
{
    std::FILE *f = std::fopen(path, "wb");
    if (f == nullptr || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
        std::fprintf(stderr, "make_sample: cannot write %s\n", path);
        std::exit(1);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fputs("usage: make_sample IMAGE TABLE\n", stderr);
        return 2;
    }
    const Table table = makeTable();

    std::vector<unsigned char> image(FullImageSize, 0);
    for (const MessageRange &range : {EventRanges[0], EventRanges[1], BattleRange})
        std::fill(image.begin() + range.first, image.begin() + range.last + 1, Filler);
    for (const Message &m : Messages) {
        const auto bytes = encode(m.text, table);
        std::copy(bytes.begin(), bytes.end(), image.begin() + m.offset);
    }

    unsigned char tbl[512] = {};
    for (std::size_t i = 0; i < 256; ++i)
        for (std::size_t k = 0; k < table.entry[i].size(); ++k)
            tbl[2 * i + k] = static_cast<unsigned char>(table.entry[i][k]);

    writeFile(argv[1], image.data(), image.size());
    writeFile(argv[2], tbl, sizeof tbl);
    return 0;
}
