// Writes the reference glyphs that keldor-tbl reads a game's font by:
//
//   gen_glyph_refs OUT.cpp UNIFONT_VERSION EFONT_VERSION UNIFONT_JP.hex UNIFONT.hex EFONT.bdf...
//
// Run by tools/gen_glyph_refs.sh, which finds the fonts of Debian's unifont
// and xfonts-efont-unicode and turns efont's PCF files into BDF with
// pcf2bdf; the output is committed, and a test checks that it is still what
// this program writes. The characters: the kana, the symbols of code page
// 932's first row (the voicing marks among them), the full-width digits and
// Latin letters, and the kanji of JIS level 1. Unifont's glyphs are taken
// from its Japanese variant, and from the plain one where that has none;
// the plain one's kanji that it draws otherwise make a second set, blank
// elsewhere, so that each kanji has more than one drawing of Unifont's to
// be read by, as it has of efont's sizes.
// Each font size is one stream of bits, glyph after glyph, row by row, the
// first pixel in the highest bit of a 64-bit word; a glyph that the font
// lacks is blank.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "texttable/cp932.h"

namespace {

struct Glyph {
    int width = 0;
    int height = 0;
    std::vector<bool> ink;
};

struct Font {
    std::string name; // as the generated source calls its bits
    std::string family;
    int width = 0;
    int height = 0;
    std::map<char32_t, Glyph> glyphs;
};

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "gen_glyph_refs: %s\n", what.c_str());
    std::exit(1);
}

std::vector<char32_t> characters()
{
    std::vector<char32_t> out;
    for (char32_t c = 0x3041; c <= 0x3093; ++c) // ぁ to ん, ゐ and ゑ among them
        out.push_back(c);
    for (char32_t c = 0x30A1; c <= 0x30F6; ++c) // ァ to ヶ
        out.push_back(c);
    for (unsigned code = 0x8141; code <= 0x81AC; ++code) { // the first row, less the space
        const char32_t c = cp932Char(code);
        if (c != NoCharacter)
            out.push_back(c);
    }
    for (char32_t c = 0xFF10; c <= 0xFF19; ++c)
        out.push_back(c);
    for (char32_t c = 0xFF21; c <= 0xFF3A; ++c)
        out.push_back(c);
    for (char32_t c = 0xFF41; c <= 0xFF5A; ++c)
        out.push_back(c);
    for (unsigned code = 0x889F; code <= 0x9872; ++code) { // JIS level 1
        const char32_t c = cp932Char(code);
        if (c != NoCharacter)
            out.push_back(c);
    }
    return out;
}

int hexValue(char h)
{
    if (h >= '0' && h <= '9')
        return h - '0';
    if (h >= 'A' && h <= 'F')
        return h - 'A' + 10;
    if (h >= 'a' && h <= 'f')
        return h - 'a' + 10;
    return -1;
}

// Unifont's .hex: CODE:BITS, 64 hex digits for a glyph of 16 x 16 (32 for 8 x 16).
void readHex(const std::string &path, Font &font)
{
    std::ifstream in(path);
    if (!in)
        fail("cannot read " + path);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const char32_t c = static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
        const std::string bits = line.substr(colon + 1);
        const int wide = bits.size() == 64 ? 16 : bits.size() == 32 ? 8 : 0;
        if (wide == 0 || font.glyphs.count(c) != 0)
            continue;
        Glyph g{16, 16, std::vector<bool>(256)};
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < wide; ++x) {
                const int digit = hexValue(bits[static_cast<std::size_t>((y * wide + x) / 4)]);
                if (digit < 0)
                    fail("bad glyph in " + path);
                g.ink[static_cast<std::size_t>(y) * 16 + static_cast<std::size_t>(x)] =
                    ((digit >> (3 - x % 4)) & 1) != 0;
            }
        font.glyphs[c] = g;
    }
}

// A BDF font: each glyph's BBX placed in the cell by the font's ascent.
Font readBdf(const std::string &path)
{
    std::ifstream in(path);
    if (!in)
        fail("cannot read " + path);
    Font font;
    int ascent = -1, descent = -1;
    std::string line;
    long encoding = -1;
    int bw = 0, bh = 0, bx = 0, by = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "FONT_ASCENT")
            words >> ascent;
        else if (key == "FONT_DESCENT")
            words >> descent;
        else if (key == "PIXEL_SIZE")
            words >> font.width;
        else if (key == "ENCODING")
            words >> encoding;
        else if (key == "BBX")
            words >> bw >> bh >> bx >> by;
        else if (key == "BITMAP") {
            if (ascent < 0 || descent < 0 || font.width <= 0)
                fail("no ascent, descent or size before the glyphs in " + path);
            font.height = ascent + descent;
            Glyph g{font.width, font.height,
                    std::vector<bool>(static_cast<std::size_t>(font.width * font.height))};
            for (int r = 0; r < bh; ++r) {
                if (!std::getline(in, line))
                    fail("truncated glyph in " + path);
                const int y = ascent - (by + bh) + r;
                for (int col = 0; col < bw; ++col) {
                    const std::size_t digitAt = static_cast<std::size_t>(col / 4);
                    if (digitAt >= line.size())
                        fail("short row in " + path);
                    const int digit = hexValue(line[digitAt]);
                    const int x = bx + col;
                    if (digit < 0)
                        fail("bad row in " + path);
                    if (((digit >> (3 - col % 4)) & 1) != 0 && x >= 0 && x < font.width && y >= 0 &&
                        y < font.height)
                        g.ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(font.width) +
                              static_cast<std::size_t>(x)] = true;
                }
            }
            if (encoding >= 0)
                font.glyphs[static_cast<char32_t>(encoding)] = g;
            encoding = -1;
        }
    }
    if (font.width <= 0 || font.glyphs.empty())
        fail("no glyphs in " + path);
    return font;
}

std::string hex(std::uint64_t v, int digits)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%0*llX", digits, static_cast<unsigned long long>(v));
    return buf;
}

bool isKanji(char32_t c)
{
    return c >= 0x4E00 && c <= 0x9FFF;
}

// The plain font's kanji that the Japanese one draws otherwise: the others
// would only repeat a reference.
Font otherDrawings(const std::string &plainHex, const Font &japanese)
{
    Font f;
    f.name = "Unifont16Other";
    f.family = japanese.family;
    f.width = japanese.width;
    f.height = japanese.height;
    readHex(plainHex, f);
    for (auto g = f.glyphs.begin(); g != f.glyphs.end();) {
        const auto same = japanese.glyphs.find(g->first);
        if (!isKanji(g->first) || (same != japanese.glyphs.end() && same->second.ink == g->second.ink))
            g = f.glyphs.erase(g);
        else
            ++g;
    }
    return f;
}

void writeBits(std::ostream &out, const Font &font, const std::vector<char32_t> &chars, int &missing)
{
    std::vector<std::uint64_t> words;
    std::uint64_t word = 0;
    int filled = 0;
    const Glyph blank{font.width, font.height,
                      std::vector<bool>(static_cast<std::size_t>(font.width * font.height))};
    for (char32_t c : chars) {
        const auto it = font.glyphs.find(c);
        if (it == font.glyphs.end())
            ++missing;
        const Glyph &g = it == font.glyphs.end() ? blank : it->second;
        for (bool b : g.ink) {
            word = word << 1 | (b ? 1u : 0u);
            if (++filled == 64) {
                words.push_back(word);
                word = 0;
                filled = 0;
            }
        }
    }
    if (filled > 0)
        words.push_back(word << (64 - filled));
    out << "const std::uint64_t " << font.name << "[" << words.size() << "] = {";
    for (std::size_t i = 0; i < words.size(); ++i)
        out << (i % 6 == 0 ? "\n    " : " ") << hex(words[i], 16) << ",";
    out << "\n};\n\n";
}

const char *Header = R"(// The reference glyphs of keldor-tbl's font reader. Generated by
// tools/gen_glyph_refs.cpp (run by tools/gen_glyph_refs.sh) from
//   GNU Unifont, Debian's unifont @UNIFONT@ (unifont_jp.hex, then unifont.hex;
//     and unifont.hex's kanji that it draws otherwise, a second set):
//     Copyright 1998-2019 Jungshik Shin, Roman Czyborra, Qianqian Fang, Luis
//     Alejandro Gonzalez Miranda, Paul Hardy, Andrew Miller, David Corbett,
//     Johnnie Weaver; licence GPL-2+ (GNU General Public License, version 2
//     or later; /usr/share/common-licenses/GPL-2 on Debian systems);
//   efont, Debian's xfonts-efont-unicode @EFONT@ (f16, f14, f12 and f10):
//     Copyright 2000-2004 /efont/ The Electronic Font Open Laboratory,
//     2000-2004 Kazuhiko, 2000-2001 Kenji Kano; licence BSD-3-Clause:
//     Redistribution and use in source and binary forms, with or without
//     modification, are permitted provided that the following conditions
//     are met:
//     1. Redistributions of source code must retain the above copyright
//        notice, this list of conditions and the following disclaimer.
//     2. Redistributions in binary form must reproduce the above copyright
//        notice, this list of conditions and the following disclaimer in the
//        documentation and/or other materials provided with the distribution.
//     3. Neither the name of the team nor the names of its contributors
//        may be used to endorse or promote products derived from this font
//        without specific prior written permission.
//     THIS FONT IS PROVIDED BY THE TEAM AND CONTRIBUTORS ``AS IS'' AND
//     ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE
//     IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR
//     PURPOSE ARE DISCLAIMED.  IN NO EVENT SHALL THE TEAM OR CONTRIBUTORS BE
//     LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR
//     CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF
//     SUBSTITUTE GOODS OR SERVICES; LOSS OF USE, DATA, OR PROFITS; OR
//     BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY,
//     WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING NEGLIGENCE
//     OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE OF THIS FONT, EVEN
//     IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.
// Do not edit: change the generator and run it again.
#include "glyph_refs.h"

// clang-format off
)";

std::string replaced(std::string text, const std::string &key, const std::string &value)
{
    const std::size_t at = text.find(key);
    if (at != std::string::npos)
        text.replace(at, key.size(), value);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 7) {
        std::fprintf(stderr, "usage: gen_glyph_refs OUT.cpp UNIFONT_VERSION EFONT_VERSION UNIFONT_JP.hex "
                             "UNIFONT.hex EFONT.bdf...\n");
        return 2;
    }
    const std::vector<char32_t> chars = characters();
    std::vector<Font> fonts(1);
    fonts[0].name = "Unifont16";
    fonts[0].family = "References::Unifont";
    fonts[0].width = fonts[0].height = 16;
    readHex(argv[4], fonts[0]);
    readHex(argv[5], fonts[0]);
    fonts.push_back(otherDrawings(argv[5], fonts[0]));
    for (int i = 6; i < argc; ++i) {
        Font f = readBdf(argv[i]);
        f.name = "Efont" + std::to_string(f.width);
        f.family = "References::Efont";
        fonts.push_back(std::move(f));
    }

    std::ostringstream out;
    out << replaced(replaced(Header, "@UNIFONT@", argv[2]), "@EFONT@", argv[3]);
    out << "const char32_t GlyphRefChars[" << chars.size() << "] = {";
    for (std::size_t i = 0; i < chars.size(); ++i)
        out << (i % 10 == 0 ? "\n    " : " ") << hex(chars[i], 4) << ",";
    out << "\n};\nconst std::size_t GlyphRefCount = " << chars.size() << ";\n\n";
    for (const Font &f : fonts) {
        int missing = 0;
        writeBits(out, f, chars, missing);
        if (missing > 0 && f.name != "Unifont16Other") // blank where it draws alike, by design
            std::fprintf(stderr, "gen_glyph_refs: %s lacks %d of the %zu characters\n", f.name.c_str(),
                         missing, chars.size());
    }
    out << "const GlyphRefSet GlyphRefSets[" << fonts.size() << "] = {\n";
    for (const Font &f : fonts)
        out << "    {" << f.family << ", " << f.width << ", " << f.height << ", " << f.name << "},\n";
    out << "};\nconst std::size_t GlyphRefSetCount = " << fonts.size() << ";\n";

    std::ofstream file(argv[1], std::ios::binary);
    file << out.str();
    file.close();
    if (!file) {
        std::fprintf(stderr, "gen_glyph_refs: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
