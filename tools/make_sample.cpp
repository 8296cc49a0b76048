// Writes a full-size sample image with a few short messages of our own in
// each message range, so the tool can be tried without a ROM. The messages
// are coded through the binary character table, made from the sample's text
// table by keldor-tbl.
//
//   make_sample TABLE IMAGE FONT
//
// FONT is the font's text file: the sample's own is sample/font.txt.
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

#include <cstring>
#include <iterator>
#include <string_view>

#include "decode/range_walker.h"
#include "decode/text_tables.h"
#include "front/message_ranges.h"
#include "sample_font.h"
#include "texttable/cp932.h"
#include "texttable/text_table.h"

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

// Which code stands for each character, by its UTF-8 text, from the table
// that keldorax will read.
using Codes = std::map<std::string, unsigned char>;

Codes loadCodes(const char *path)
{
    std::FILE *f = std::fopen(path, "rb");
    if (f == nullptr) {
        std::fprintf(stderr, "make_sample: cannot read %s\n", path);
        std::exit(1);
    }
    loadCharTable(f);
    std::fclose(f);
    Codes codes;
    for (unsigned c = 0; c < 256; ++c) {
        const std::string_view entry(CharTable[c], strnlen(CharTable[c], 2));
        if (!entry.empty() && controlCode(static_cast<unsigned char>(c)) == nullptr)
            codes.emplace(entryText(entry, TextEncoding::Utf8), static_cast<unsigned char>(c));
    }
    return codes;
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

std::vector<unsigned char> token(const std::string &name, const Codes &t, const char *text)
{
    static const std::map<std::string, unsigned char> codes = {
        {"end", 0x00}, {"nl", 0x01}, {"item", 0x07}, {"gill", 0x08}};
    if (auto c = codes.find(name); c != codes.end())
        return {c->second};
    if (name.rfind("hero ", 0) == 0)
        return {0x04, static_cast<unsigned char>(std::stoul(name.substr(5)))};
    if (auto c = t.find(name); c != t.end())
        return {c->second};
    if (name.size() == 2)
        return {static_cast<unsigned char>(std::stoul(name, nullptr, 16))};
    badMessage(text, "unknown token");
}

std::vector<unsigned char> encode(const char *text, const Codes &t)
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
        const auto c = t.find(ch);
        if (c == t.end())
            badMessage(text, "character not in table");
        out.push_back(c->second);
        p += ch.size();
    }
    return out;
}

// The sample's font, drawn for it in its own file: a glyph for each code
// of the table and for a few kanji on codes that it leaves free, 1 bit a
// pixel, 12 x 12 in rows of 16 bits, glyph n for code n.
constexpr std::uint32_t FontOffset = 0x40000;
const char32_t FreeKanji[] = {U'\u6751', U'\u57CE', U'\u5263',
                              U'\u738B', U'\u5B9D', U'\u9B54'}; // 村城剣王宝魔

SampleFont loadFont(const char *path)
{
    std::FILE *f = std::fopen(path, "rb");
    std::string text;
    char buffer[4096];
    for (std::size_t n = 0; f != nullptr && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        text.append(buffer, n);
    if (f == nullptr || std::ferror(f) != 0) {
        std::fprintf(stderr, "make_sample: cannot read %s\n", path);
        std::exit(1);
    }
    std::fclose(f);
    SampleFont font = readSampleFont(text);
    if (font.errorLine != 0) {
        std::fprintf(stderr, "make_sample: %s:%zu: %s\n", path, font.errorLine, font.error.c_str());
        std::exit(1);
    }
    return font;
}

void drawGlyph(std::vector<unsigned char> &image, unsigned code, char32_t c, const SampleFont &font)
{
    const auto glyph = font.glyphs.find(c);
    if (glyph == font.glyphs.end()) {
        std::fprintf(stderr, "make_sample: the font has no glyph for U+%04X\n", static_cast<unsigned>(c));
        std::exit(1);
    }
    for (std::size_t y = 0; y < glyph->second.size(); ++y) {
        const std::size_t at = FontOffset + std::size_t{24} * code + 2 * y;
        image[at] = static_cast<unsigned char>(glyph->second[y] >> 8);
        image[at + 1] = static_cast<unsigned char>(glyph->second[y] & 0xFF);
    }
}

void drawFont(std::vector<unsigned char> &image, const Codes &table, const SampleFont &font)
{
    bool used[256] = {};
    for (const auto &[text, code] : table) {
        std::size_t i = 0;
        char32_t c = 0;
        if (nextUtf8(text, i, c) && i == text.size()) {
            // The table's digits are ASCII; the font draws them full-width.
            drawGlyph(image, code, c >= U'0' && c <= U'9' ? c - U'0' + U'\uFF10' : c, font);
            used[code] = true;
        }
    }
    std::size_t k = 0;
    for (unsigned code = 0xFF; code > 0x08 && k < std::size(FreeKanji); --code)
        if (!used[code] && controlCode(static_cast<unsigned char>(code)) == nullptr)
            drawGlyph(image, code, FreeKanji[k++], font);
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
    if (argc != 4) {
        std::fputs("usage: make_sample TABLE IMAGE FONT\n", stderr);
        return 2;
    }
    const Codes table = loadCodes(argv[1]);
    const SampleFont font = loadFont(argv[3]);

    std::vector<unsigned char> image(FullImageSize, 0);
    for (const MessageRange &range : MessageRanges)
        std::fill(image.begin() + range.first, image.begin() + range.last + 1, Filler);
    for (const Message &m : Messages) {
        const auto bytes = encode(m.text, table);
        std::copy(bytes.begin(), bytes.end(), image.begin() + m.offset);
    }

    drawFont(image, table, font);
    writeFile(argv[2], image.data(), image.size());
    return 0;
}
