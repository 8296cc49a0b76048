/*
 * Builds the same test image for the same arguments: filler bytes of several kinds, a font drawn
 * from reference glyphs, and messages written in that font's codes. fontImage lays the pieces down
 * in order, later ones over earlier ones. The font goes through fontBytes, which draws each
 * character with colours and packs it with putGlyph, noting in truth which codes got ink; messages
 * then encodes dialogue through the reverse of that map. One Lcg passes by reference through all
 * the fillers, so adding, dropping or reordering a draw changes the bytes that follow.
 */
#include "font_images.h"

#include <algorithm>
#include <fstream>

#include "font/formats.h"
#include "texttable/cp932.h"
#include "unit/glyph_variants.h"

namespace {

struct Lcg {
    std::uint64_t state;
    unsigned next()
    {
        // The state wraps modulo 2^64. The top 31 bits are returned because the low bits of such a
        // generator repeat after short periods.
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<unsigned>(state >> 33);
    }
    unsigned below(unsigned n) { return next() % n; }
};

// Kanji a game's font might hold, of JIS level 1, those that kana and each other look like among them.
const std::u32string Kanji =
    U"人日本大王山川子手力口夕工二自白者昔世界村城町剣魔法水火風土金木月年中上下左右東西南"
    U"北天空海竜神光石門国名前後言話";

// The font's characters from code 09 on, in order: digits, hiragana, katakana, marks, kanji.
std::u32string fontChars()
{
    // A character's index here pairs it with the same index in characterCodes(), so inserting one
    // moves all later characters to other codes.
    std::u32string out = charRange(0xFF10, 0xFF19) + charRange(0x3041, 0x3093) + charRange(0x30A1, 0x30F6) +
                         U"\u3000\u3001\u3002\u300C\u300D\uFF01\uFF1F\u2026\u30FB\u30FC" + Kanji;
    return out;
}

// Colours of a glyph drawn, width * height.
std::vector<std::uint8_t> colours(const FontDrawing &d, char32_t c)
{
    Bitmap g = referenceGlyph(c, d.drawnBy, d.size);
    std::vector<std::uint8_t> out(cellAt(0, d.height, d.width));
    if (g.width == 0)
        return out;
    // Scaling comes before placing, so dx and dy count pixels of the cell, not of the reference
    // glyph.
    if (d.drawn != g.height)
        g = scaledTo(g, d.drawn, d.drawn);
    g = placed(g, d.width, d.height, d.dx, d.dy);
    if (d.bold)
        g = doubled(g, 1, 0);
    // The neighbours are asked for at x - 1 and x + 1 even at the edges, so inkAt has to accept
    // places outside the cell. Ink is tested first and is never covered: ink at (2,2) alone casts
    // a shadow on (3,2), (2,3) and (3,3), or an outline on its four direct neighbours, not the
    // diagonal ones.
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            // A shadow below and to the right, or an outline all round.
            const bool shadow =
                !d.outline && (inkAt(g, x - 1, y - 1) || inkAt(g, x - 1, y) || inkAt(g, x, y - 1));
            const bool outline = d.outline && (inkAt(g, x - 1, y) || inkAt(g, x + 1, y) ||
                                               inkAt(g, x, y - 1) || inkAt(g, x, y + 1));
            std::uint8_t &px = out[cellAt(x, y, d.width)];
            if (inkAt(g, x, y))
                px = static_cast<std::uint8_t>(d.ink);
            else if (d.shadow != 0 && (shadow || outline))
                px = static_cast<std::uint8_t>(d.shadow);
        }
    return out;
}

// Eight bytes for each bit plane: 16 at 2 bits, 32 at 4. Rows has no tiles, and its callers branch
// off before they need a size.
std::size_t tileSize(const FontDrawing &d)
{
    return d.tiling == Tiling::Rows ? 0 : std::size_t{8} * static_cast<std::size_t>(d.bits);
}

// Glyph i's tile t (left to right, top to bottom), counted from the font's first tile.
std::size_t tileIndex(const FontDrawing &d, std::size_t i, std::size_t t)
{
    const std::size_t across = static_cast<std::size_t>(d.width / 8),
                      tall = static_cast<std::size_t>(d.height / 8);
    if (d.tiling == Tiling::Linear)
        return i * across * tall + t;
    // A sheet is 16 tiles wide, and a glyph's lower tiles lie 16 further on. For 16 x 16, glyph 9
    // is the second of the second row of glyphs, so its tile 3 is 32 + 2 + 16 + 1 = 51. A width
    // under 8 would divide by zero.
    const std::size_t perRow = 16 / across;
    return i / perRow * 16 * tall + i % perRow * across + t / across * 16 + t % across;
}

void putGlyph(const FontDrawing &d, std::size_t i, const std::vector<std::uint8_t> &px, Bytes &out)
{
    // One bit a pixel, whatever the colour, leftmost pixel in the highest bit. A row of 12 pixels
    // takes two bytes, high byte first, with the low four bits left 0.
    if (d.tiling == Tiling::Rows) {
        const std::size_t rowBytes = d.width > 8 ? 2 : 1;
        for (int y = 0; y < d.height; ++y) {
            unsigned bits = 0;
            for (int x = 0; x < d.width; ++x)
                bits |=
                    px[cellAt(x, y, d.width)] != 0 ? 1U << (rowBytes * 8 - 1 - static_cast<unsigned>(x)) : 0U;
            const std::size_t at = glyphStart(d, i) + static_cast<std::size_t>(y) * rowBytes;
            if (rowBytes == 2)
                out[at] = static_cast<char>(bits >> 8);
            out[at + rowBytes - 1] = static_cast<char>(bits & 0xFF);
        }
        return;
    }
    const int across = d.width / 8;
    for (int t = 0; t < across * (d.height / 8); ++t) {
        const std::size_t at = tileIndex(d, i, static_cast<std::size_t>(t)) * tileSize(d);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const unsigned c = px[cellAt(t % across * 8 + x, t / across * 8 + y, d.width)];
                for (int p = 0; p < d.bits; ++p) {
                    // Planes 0 and 1 alternate byte by byte, and planes 2 and 3 do so 16 bytes
                    // later. In a 4-bit tile, colour 5 in row 3 sets a bit in bytes 6 and 22. Bits
                    // are only ORed in, so out must be zero beforehand.
                    const std::size_t byte =
                        at + (p >= 2 ? 16U : 0U) + static_cast<std::size_t>(2 * y + (p & 1));
                    if ((c >> p & 1U) != 0)
                        out[byte] = static_cast<char>(out[byte] | static_cast<char>(0x80 >> x));
                }
            }
    }
}

// Program code: opcodes of a small set, each with its operands.
Bytes codeLike(Lcg &r, std::size_t n)
{
    static const unsigned char Ops[] = {0xA9, 0x8D, 0xAD, 0x20, 0x60, 0xC9, 0xD0, 0xF0, 0xE8, 0xC8,
                                        0x85, 0xA5, 0x4C, 0x18, 0x69, 0xBD, 0x9D, 0xC2, 0xE2, 0x6B};
    static const int Operands[] = {1, 2, 2, 2, 0, 1, 1, 1, 0, 0, 1, 1, 2, 0, 1, 2, 2, 1, 1, 0};
    Bytes out;
    while (out.size() < n) {
        const unsigned op = r.below(sizeof Ops);
        out += static_cast<char>(Ops[op]);
        for (int k = 0; k < Operands[op]; ++k)
            out += static_cast<char>(k == 1 ? 0x7E + r.below(4) : r.below(256));
    }
    // The last instruction may overshoot n and is cut short here.
    out.resize(n);
    return out;
}

Bytes randomBytes(Lcg &r, std::size_t n)
{
    Bytes out(n, '\0');
    for (char &c : out)
        c = static_cast<char>(r.below(256));
    return out;
}

Bytes pointers(Lcg &r, std::size_t n)
{
    Bytes out;
    unsigned p = 0x8000;
    while (out.size() < n) {
        // Steps of 4 to 63 keep the values rising until they pass FFFF; only the low 16 bits are
        // stored, low byte first, so a long table starts again from small values.
        p += 4 + r.below(60);
        out += static_cast<char>(p & 0xFF);
        out += static_cast<char>(p >> 8 & 0xFF);
    }
    out.resize(n);
    return out;
}

// Other tiles of the font's format: filled boxes and rings of a colour, and frames.
Bytes otherTiles(const FontDrawing &d, Lcg &r, std::size_t glyphs)
{
    FontDrawing g = d;
    Bytes out(glyphStart(d, glyphs) + 64 * static_cast<std::size_t>(d.bits), '\0');
    for (std::size_t i = 0; i < glyphs; ++i) {
        std::vector<std::uint8_t> px(cellAt(0, d.height, d.width));
        const int kind = static_cast<int>(r.below(3));
        const int colours = (1 << d.bits) - 1;
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x) {
                const int cx = x - d.width / 2, cy = y - d.height / 2;
                // Kind 0 is a disc about the centre (at width 16, squared distance below 51), kind
                // 1 a frame open at the bottom, kind 2 noise over about two pixels in three. The
                // colour is drawn anew for each pixel set.
                const bool on = kind == 0   ? (cx * cx + cy * cy) < d.width * d.width / 5
                                : kind == 1 ? (x == 0 || y == 0 || x == d.width - 1)
                                            : r.below(3) != 0;
                px[cellAt(x, y, d.width)] =
                    on ? static_cast<std::uint8_t>(1 + r.below(static_cast<unsigned>(colours))) : 0;
            }
        putGlyph(g, i, px, out);
    }
    return out;
}

// A small font of Latin letters and digits, 1 bit a pixel in 8 x 8.
Bytes latinFont()
{
    const FontDrawing d{1, 8, 8, Tiling::Rows, References::Unifont, 16, 7, 0, 0, false, 1, 0, false};
    const std::u32string chars = charRange(0xFF10, 0xFF19) + charRange(0xFF21, 0xFF3A);
    Bytes out(glyphStart(d, chars.size()), '\0');
    for (std::size_t i = 0; i < chars.size(); ++i)
        putGlyph(d, i, colours(d, chars[i]), out);
    return out;
}

std::vector<std::u32string> dialogue()
{
    std::ifstream in(KELDORAX_GUESS_DIALOGUE);
    return kanaLines(in);
}

// The messages in the font's codes: lines of 1 to 3 a message, a hero's
// name now and then in a line, a kanji after every third line.
Bytes messages(const std::map<char32_t, unsigned> &codeOf, Lcg &r)
{
    Bytes out;
    std::size_t n = 0;
    for (const std::u32string &line : dialogue()) {
        Bytes coded;
        bool all = true;
        // A line with even one character that has no code is dropped whole, and n counts only the
        // lines kept.
        for (char32_t c : line) {
            const auto at = codeOf.find(c);
            all = all && at != codeOf.end();
            if (all)
                coded += static_cast<char>(at->second);
        }
        if (!all || coded.empty())
            continue;
        ++n;
        if (n % 7 == 0)
            coded.insert(coded.size() / 2, Bytes("\x04\x02", 2));
        // at() throws if a kanji has no code, so codeOf must cover all of Kanji.
        if (n % 3 == 0)
            coded += static_cast<char>(codeOf.at(Kanji[r.below(static_cast<unsigned>(Kanji.size()))]));
        // 00 ends every third line kept and 01 the others, so only the last message can have fewer
        // than three lines.
        out += coded + static_cast<char>(n % 3 == 0 ? 0x00 : 0x01);
    }
    return out;
}

} // namespace

std::vector<std::uint8_t> glyphColours(const FontDrawing &d, char32_t c)
{
    return colours(d, c);
}

std::size_t glyphStart(const FontDrawing &d, std::size_t i)
{
    if (d.tiling == Tiling::Rows)
        return i * static_cast<std::size_t>(d.height) * (d.width > 8 ? 2 : 1);
    return tileIndex(d, i, 0) * tileSize(d);
}

Bytes fontBytes(const FontDrawing &d, int base, std::map<unsigned, char32_t> &truth)
{
    const std::u32string chars = fontChars();
    const std::vector<unsigned> codes = characterCodes();
    const std::size_t glyphs = static_cast<std::size_t>(256 - base);
    // The extra room is 144 tiles. On a sheet the last glyph's lower tiles lie beyond where the
    // next glyph would start: with base 9 and 16 x 16, glyph 247 would start at tile 974, but
    // glyph 246 reaches tile 989.
    Bytes out(glyphStart(d, glyphs) + std::size_t{1152} * static_cast<std::size_t>(d.bits), '\0');
    for (std::size_t k = 0; k < codes.size() && k < chars.size(); ++k) {
        const std::vector<std::uint8_t> px = colours(d, chars[k]);
        // Blank glyphs stay zero and out of truth. Codes below base must be skipped before the
        // unsigned subtraction, which would wrap.
        if (std::all_of(px.begin(), px.end(), [](std::uint8_t v) { return v == 0; }) ||
            codes[k] < static_cast<unsigned>(base))
            continue;
        truth[codes[k]] = chars[k];
        putGlyph(d, codes[k] - static_cast<unsigned>(base), px, out);
    }
    return out;
}

FontImage fontImage(const FontDrawing &d, int base, std::uint32_t at, bool withFont, std::size_t size)
{
    FontImage f;
    Lcg r{static_cast<std::uint64_t>(at) * 31 + static_cast<std::uint64_t>(base)};
    f.image.data = codeLike(r, size);
    f.image.put(0x10000, randomBytes(r, 0x10000));
    f.image.put(0x20000, pointers(r, 0x1000));
    f.image.put(0x21000, otherTiles(d, r, 96));
    f.image.put(0x30000, latinFont());
    // Drawn even when it is not stored; it takes nothing from r, so the random sequence is the
    // same either way.
    const Bytes font = fontBytes(d, base, f.truth);
    if (withFont)
        f.image.put(at, font);
    else
        f.truth.clear();
    std::map<char32_t, unsigned> codeOf;
    for (const auto &[code, c] : f.truth)
        codeOf[c] = code;
    const std::u32string chars = fontChars();
    const std::vector<unsigned> codes = characterCodes();
    // emplace leaves codes taken from truth alone and adds the characters missing there, such as
    // blank ones, or all of them when there is no font, so the messages can still be encoded.
    for (std::size_t k = 0; k < codes.size() && k < chars.size(); ++k)
        codeOf.emplace(chars[k], codes[k]);
    Bytes text = messages(codeOf, r);
    std::size_t total = 0;
    for (const MessageRange &m : MessageRanges)
        total += m.last - m.first + 1;
    text.resize(std::min(text.size(), total));
    std::size_t put = 0;
    for (const MessageRange &m : MessageRanges) {
        const std::size_t room = m.last - m.first + 1;
        // substr throws when its start is past the end, hence the test; ranges the text does not
        // fill are padded with FF.
        Bytes part = put < text.size() ? text.substr(put, room) : Bytes();
        part.resize(room, '\xFF');
        f.image.put(m.first, part);
        put += room;
    }
    // Counts run over the text, not the image, so the padding is left out. The byte after 04
    // belongs to that control code: 04 12 30 counts 30 alone.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c > 8 && c != 0x45 && !(i > 0 && text[i - 1] == 0x04)) {
            ++f.uses[c];
            ++f.characters;
        }
    }
    return f;
}
