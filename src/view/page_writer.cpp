/*
 * Builds a self-contained HTML page as one string: viewPage puts the JSON object from dataJson
 * between the two halves of the page template. The helpers under dataJson each return one complete
 * JSON value as text, so they can be joined with commas and no further quoting. Free text goes
 * through jsonString, which decodes it with nextCharacter and encodes it again with appendUtf8;
 * numbers, hex digits and dots are written directly. No state is kept between calls, and checksum
 * works apart from the rest.
 */
#include "page_writer.h"

#include <cstdint>
#include <iterator>

#include "decode/range_walker.h"
#include "decode/text_tables.h"
#include "front/message_ranges.h"
#include "view/page_template.h"

namespace {

// The code point of the UTF-8 sequence at i, with i past it; U+FFFD, with
// i past one byte, where no valid sequence starts there.
char32_t nextCharacter(std::string_view text, std::size_t &i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // C0 and C1 could only start overlong forms, and F5 and above only values past U+10FFFF, so
    // they get length 0, as stray continuation bytes do.
    const int length = lead < 0x80                   ? 1
                       : lead >= 0xC2 && lead < 0xE0 ? 2
                       : lead >= 0xE0 && lead < 0xF0 ? 3
                       : lead >= 0xF0 && lead < 0xF5 ? 4
                                                     : 0;
    if (length == 1)
        return byte(i++);
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte: 5, 4 or 3 for lengths 2, 3 and 4. E3 81 82 gives 3,
    // then 3 << 6 | 1 = 0xC1, then 0xC1 << 6 | 2 = U+3042.
    char32_t c = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
            // Only the lead byte is passed over, so the byte that broke the sequence is read again
            // as a possible start.
            ++i;
            return 0xFFFD;
        }
        c = c << 6 | (next & 0x3F);
    }
    // The smallest value that needs each length, indexed by length. E0 80 80 decodes to 0, below
    // 0x800, and is refused as overlong.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<std::size_t>(length);
    return c;
}

// Does not check c: it relies on nextCharacter yielding neither surrogates nor values past
// U+10FFFF.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string hexByte(unsigned value)
{
    return hexDigits(value, 2);
}

// A JSON array of the items that item writes, for count of them.
template <class Item>
std::string array(std::size_t count, Item item)
{
    std::string out = "[";
    for (std::size_t i = 0; i < count; ++i)
        out += (i == 0 ? "" : ",") + item(i);
    return out + "]";
}

// The control codes, each with the name that keldorax's listing gives it
// ("" for those that it lists nowhere).
std::string controlsJson()
{
    std::string out = "[";
    for (unsigned c = 0; c < 256; ++c) {
        const ControlCode *control = controlCode(static_cast<unsigned char>(c));
        if (control == nullptr)
            continue;
        // A size above 1 means that an item already follows the opening bracket. The loop index
        // cannot tell this, since codes are skipped.
        out += (out.size() > 1 ? ",[" : "[") + std::to_string(c) + "," +
               jsonString(control->label != nullptr ? control->label : "") + "]";
    }
    return out + "]";
}

std::string heroesJson()
{
    std::string out = "[";
    for (unsigned i = 0; i < 256; ++i) {
        const char *name = heroName(static_cast<unsigned char>(i));
        if (name[0] == '\0')
            continue;
        // entryText turns the name's code page 932 bytes into UTF-8, which jsonString needs; bytes
        // without a character arrive as \xHH text, whose backslash is then escaped for JSON.
        out += (out.size() > 1 ? ",[" : "[") + std::to_string(i) + "," +
               jsonString(entryText(name, TextEncoding::Utf8)) + "]";
    }
    return out + "]";
}

// A range as the page reads it: its first offset, its codes in hex (a
// HeroName followed by its index byte) and its runs of filler, by index.
std::string rangeJson(const std::vector<MessageCode> &codes, std::uint32_t first)
{
    std::string hex;
    hex.reserve(codes.size() * 2);
    for (const MessageCode &code : codes) {
        hex += hexByte(code.c);
        if (code.c == HeroName)
            hex += hexByte(code.index);
    }
    // Runs count positions in this vector, not in hex, where a HeroName takes four digits. Flags
    // 0, 1, 1, 0 give [[1,2]]: start 1, length 2.
    const std::vector<bool> filler = fillerOf(codes);
    std::string runs = "[";
    for (std::size_t i = 0; i < filler.size();) {
        std::size_t end = i;
        while (end < filler.size() && filler[end] == filler[i])
            ++end;
        if (filler[i])
            runs += (runs.size() > 1 ? ",[" : "[") + std::to_string(i) + "," + std::to_string(end - i) + "]";
        i = end;
    }
    return "{\"first\":" + std::to_string(first) + ",\"codes\":\"" + hex + "\",\"filler\":" + runs + "]}";
}

// The largest glyph the page draws: a font's cells are far smaller.
constexpr int MostGlyphSide = 64;

std::string glyphJson(const Bitmap &b)
{
    // The sides are checked before the product, so no negative value is cast to an unsigned one. A
    // glyph that fails becomes null and keeps its place in the array.
    if (b.width <= 0 || b.height <= 0 || b.width > MostGlyphSide || b.height > MostGlyphSide ||
        b.ink.size() != static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height))
        return "null";
    std::string ink;
    for (std::uint8_t dot : b.ink)
        ink += dot != 0 ? '1' : '0';
    return "{\"w\":" + std::to_string(b.width) + ",\"h\":" + std::to_string(b.height) + ",\"ink\":\"" + ink +
           "\"}";
}

std::string glyphsJson(const std::vector<Bitmap> *glyphs)
{
    if (glyphs == nullptr)
        return "null";
    // Always 256 items, so that the index is the character code; codes past the end of a shorter
    // font are null.
    return array(256, [&](std::size_t c) { return c < glyphs->size() ? glyphJson((*glyphs)[c]) : "null"; });
}

std::string dataJson(const PageInput &in)
{
    std::string marks;
    // One digit for each mark; values above 2 are written as 0.
    for (unsigned char m : in.marks)
        marks += static_cast<char>('0' + (m <= 2 ? m : 0));
    std::string ranges = "[";
    // in.walked must not be null and needs a range for each of MessageRanges, whereas in.glyphs
    // may be null.
    for (std::size_t r = 0; r < std::size(MessageRanges); ++r)
        ranges += (r == 0 ? "" : ",") + rangeJson(in.walked->ranges[r], MessageRanges[r].first);
    return "{\"image\":" + jsonString(in.image) + ",\"what\":" + jsonString(in.table) +
           ",\"key\":" + jsonString(in.key) +
           ",\"entries\":" + array(256, [&](std::size_t c) { return jsonString(in.entries[c]); }) +
           ",\"marks\":\"" + marks + "\",\"controls\":" + controlsJson() + ",\"heroes\":" + heroesJson() +
           ",\"ranges\":" + ranges + "],\"glyphs\":" + glyphsJson(in.glyphs) + "}";
}

} // namespace

// Bytes that are not valid UTF-8 come out as U+FFFD, so the result is valid UTF-8 whatever the
// input.
std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = nextCharacter(text, i);
        if (c == '"' || c == '\\')
            out.append(1, '\\').append(1, static_cast<char>(c));
        else if (c < 0x20 || c == '<' || c == '>' || c == '&' || c == 0x2028 || c == 0x2029)
            out += "\\u" + hexDigits(c, 4);
        else
            appendUtf8(out, c);
    }
    return out + "\"";
}

std::string checksum(std::string_view bytes)
{
    // 64-bit FNV-1a: enough to tell one image from another for the edits kept.
    std::uint64_t h = 0xCBF29CE484222325u;
    for (char b : bytes) {
        // Without the cast, a byte from 80 up would be sign-extended where char is signed, and
        // change the upper bits of h too.
        h ^= static_cast<unsigned char>(b);
        h *= 0x100000001B3u;
    }
    // Written in two halves because unsigned long has only 32 bits on some platforms, Windows
    // among them. The result is always 16 digits.
    return hexDigits(static_cast<unsigned long>(h >> 32), 8) +
           hexDigits(static_cast<unsigned long>(h & 0xFFFFFFFFu), 8);
}

std::string viewPage(const PageInput &in)
{
    std::string page(reinterpret_cast<const char *>(PageBefore), PageBeforeSize);
    page += dataJson(in);
    page.append(reinterpret_cast<const char *>(PageAfter), PageAfterSize);
    return page;
}
