// keldor-tbl font: the run sequence. The image read whole; its font
// located outside the messages, or taken where --at names it; each glyph
// read; the base found by the messages; the messages' reading with the
// sure glyphs as facts; the entries weighed and written.
#include "font.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>

#include "decode/range_walker.h"
#include "font/codes.h"
#include "font/locate.h"
#include "font_entries.h"
#include "font_sheet.h"
#include "front/message_ranges.h"
#include "guess_model.h"
#include "guess_search.h"
#include "messages.h"
#include "orders.h"
#include "replace_file.h"
#include "table_file.h"
#include "table_output.h"
#include "texttable/cp932.h"
#include "walk.h"

namespace {

// guess's search needs this much text; the base is found from less.
constexpr std::size_t LeastGuessCodes = 1000;
// A base this many eighths of a bit a character better than the next is sure.
constexpr std::int64_t SureBaseMargin = 2;
// Readings kept of each glyph: the best and the other candidates.
constexpr std::size_t Candidates = 5;
// A character that the model does not know costs this in a pair, in eighths of a bit.
constexpr int UnknownToModel = -48;

struct Messages {
    std::vector<unsigned> units; // codes, Edge for control codes and filler
    std::uint32_t uses[256] = {};
    std::size_t characters = 0;
};

Messages messagesOf(const WalkedImage &walked)
{
    Messages m;
    for (const std::vector<MessageCode> &range : walked.ranges) {
        const std::vector<bool> filler = fillerOf(range);
        m.units.push_back(Edge);
        for (std::size_t i = 0; i < range.size(); ++i) {
            const unsigned char c = range[i].c;
            const bool none = controlCode(c) != nullptr || filler[i];
            m.units.push_back(none ? Edge : unsigned{c});
            m.uses[c] += none ? 0U : 1U;
            m.characters += none ? 0U : 1U;
        }
        m.units.push_back(Edge);
    }
    return m;
}

int pairScore(char32_t b, char32_t c)
{
    const SearchModel &model = kanaModel();
    const auto symbol = [&](char32_t x, int &penalty) {
        if (x == 0)
            return 0;
        const int s = searchSymbolOf(x);
        if (s > 0 && s < model.symbols)
            return s;
        penalty += UnknownToModel;
        return 0;
    };
    int penalty = 0;
    const int sb = symbol(b, penalty), sc = symbol(c, penalty);
    return model.bi(sb, sc) + penalty;
}

// Every built-in order for guess's search, with the digits as a run of their own and the marks for an order
// of marks.
std::vector<SearchOrder> searchOrders()
{
    std::vector<SearchOrder> orders;
    std::u32string digits;
    for (char32_t d = 0xFF10; d <= 0xFF19; ++d)
        digits += d;
    for (const std::string &name : builtInOrderNames()) {
        std::vector<Order> variants;
        builtInOrder(name, variants);
        for (const Order &order : variants) {
            SearchOrder search{{{"digits", digits}}, order.marks};
            for (const Run &run : order.runs)
                search.runs.push_back({run.name, std::u32string(run.chars.begin(), run.chars.end())});
            if (order.marks)
                for (const char32_t mark : {VoicedMark, SemiVoicedMark})
                    search.runs.push_back({utf8Of(mark), std::u32string(1, mark)});
            orders.push_back(search);
        }
    }
    return orders;
}

char32_t charOfEntry(const TableBytes &table, unsigned code)
{
    const auto byte = [&](std::size_t i) { return unsigned{table[std::size_t{2} * code + i]}; };
    if (byte(0) == 0)
        return 0;
    const char32_t c = cp932Char(byte(1) == 0 ? byte(0) : byte(0) << 8 | byte(1));
    return c == NoCharacter ? 0 : c;
}

// -t's entries as facts: not those of control codes, nor those listed as unsure.
void factsOf(const TableBytes &table, const std::vector<unsigned> &unsure, char32_t (&facts)[256])
{
    for (unsigned code = 0; code < 256; ++code) {
        const bool open = std::find(unsure.begin(), unsure.end(), code) != unsure.end();
        facts[code] =
            controlCode(static_cast<unsigned char>(code)) != nullptr || open ? 0 : charOfEntry(table, code);
    }
}

std::vector<ByteRange> messageRanges()
{
    std::vector<ByteRange> skip;
    for (const MessageRange &r : MessageRanges)
        skip.push_back({r.first, r.last});
    return skip;
}

std::string hexOffset(std::size_t offset)
{
    // Six digits as for a ROM of up to 16 MiB, more past it; images are far below 4 GiB.
    return "0x" + hexDigits(static_cast<unsigned long>(offset), offset > 0xFFFFFF ? 8 : 6);
}

// "1bpp-8x8, 1bpp-8x16, ...".
std::string formatList()
{
    std::string out;
    for (const FontFormat &f : fontFormats())
        out += (out.empty() ? "" : ", ") + formatName(f);
    return out;
}

int noFont(const FontRequest &r)
{
    return fileError(r.image,
                     "no font found: every offset outside the messages tried in " + formatList() +
                         ", the likeliest runs read, and none reads as kana; the font may be compressed "
                         "(--at and --format name it where it is known)");
}

std::string baseLine(const BaseChoice &b, std::size_t characters)
{
    const std::string base = b.base < 0 ? "-" + hexDigits(static_cast<unsigned long>(-b.base), 2)
                                        : hexDigits(static_cast<unsigned long>(b.base), 2);
    if (!b.told)
        return "base " + base + ": nothing tells it (no messages, no table)";
    const std::int64_t perChar =
        characters == 0 ? b.margin : b.margin / static_cast<std::int64_t>(characters);
    return "base " + base + " (code = glyph + base): the messages read best so, " +
           std::to_string(b.margin / 8) + " bits better than at the next, " +
           (b.next < 0 ? "-" + hexDigits(static_cast<unsigned long>(-b.next), 2)
                       : hexDigits(static_cast<unsigned long>(b.next), 2)) +
           (perChar >= SureBaseMargin ? ": sure" : ": unsure, check it");
}

struct Read {
    LocatedFont font;
    std::vector<std::vector<Reading>> glyphs; // each glyph's candidates, none for a blank one
};

// Each glyph's readings, kept by two keys: its bits, so that the same
// glyph, as the likeliest runs share them, is read once and as first read;
// and what its reading depends on, so that a glyph whose ink lies alike in
// its frame, as in a run a row apart, is read once too.
using ReadCache = std::map<std::vector<std::uint8_t>, std::vector<Reading>>;

std::vector<std::vector<Reading>> readFont(const std::string &image, const LocatedFont &font,
                                           ReadCache &cache)
{
    std::vector<Bitmap> all(font.glyphs);
    for (std::size_t i = 0; i < font.glyphs; ++i)
        all[i] = glyphOf(reinterpret_cast<const std::uint8_t *>(image.data()), image.size(), font, i);
    // Where the font's full-size glyphs lie in their cells tells a small kana from a large one.
    const Frame frame = fontFrame(all);
    std::vector<std::vector<Reading>> out(font.glyphs);
    for (std::size_t i = 0; i < font.glyphs; ++i) {
        const Bitmap &b = all[i];
        if (b.ink.empty() || blank(b))
            continue;
        // The last byte tells the keys apart.
        std::vector<std::uint8_t> bits = b.ink, reading = readingKey(b, frame);
        bits.insert(bits.end(), {static_cast<std::uint8_t>(b.width), 0});
        reading.push_back(1);
        auto known = cache.find(bits);
        if (known == cache.end())
            known = cache.find(reading);
        if (known != cache.end()) {
            out[i] = known->second;
            cache.emplace(std::move(bits), out[i]);
            continue;
        }
        // Only a reading in this frame is kept by what it depends on.
        out[i] = readGlyph(b, References::Both, Candidates, frame);
        cache.emplace(std::move(bits), out[i]);
        cache.emplace(std::move(reading), out[i]);
    }
    return out;
}

// The messages' reading with the facts and the sure glyphs fixed.
Guess messagesReading(const Messages &m, const char32_t (&fixed)[256])
{
    GuessInput input;
    input.units = m.units;
    input.orders = searchOrders();
    // The glyphs fix most codes, so the table is not annealed again: that
    // cost an eighth of the command's time on a 2 MiB image and, on the
    // font tests' 26 images, moved three by an entry, two of them the worse.
    input.work.reheat = false;
    for (unsigned code = 0; code < 256; ++code) {
        if (fixed[code] == 0)
            continue;
        input.factual[code] = true;
        input.facts[code] = searchSymbolOf(fixed[code]) > 0 ? fixed[code] : 0;
    }
    return guessCodes(input);
}

std::string sourceComment(const FontEntry &e)
{
    std::string why;
    switch (e.source) {
    case Source::Fact: return "";
    case Source::Glyph: why = e.sure ? "" : "the glyph's best reading"; break;
    case Source::GlyphAndMessages: why = "the glyph and the messages"; break;
    case Source::Blank: why = "a blank glyph: the space?"; break;
    case Source::Messages:
        why = e.others.empty() ? "the messages alone (no glyph)" : "the messages (the glyph unclear)";
        break;
    }
    std::string others;
    for (char32_t c : e.others)
        others += (others.empty() ? "" : " ") + utf8Of(c);
    if (!others.empty())
        why += (why.empty() ? "" : "; ") + std::string("else ") + others;
    return why.empty() || (e.sure && e.source == Source::Glyph) ? "" : hexDigits(e.code, 2) + ": " + why;
}

std::string entryLines(const std::vector<FontEntry> &entries, TextEncoding encoding)
{
    std::string out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const FontEntry &e = entries[i];
        if (!e.sure && (i == 0 || entries[i - 1].sure)) {
            std::vector<unsigned> group;
            for (std::size_t j = i; j < entries.size() && !entries[j].sure; ++j)
                group.push_back(entries[j].code);
            out += UnsureMarker + codeList(group) + "\n";
        }
        const std::string why = sourceComment(e);
        if (!why.empty())
            out += comment(why, encoding) + "\n";
        out += hexDigits(e.code, 2) + "=" + entryText(cp932Bytes(e.character), encoding) + "\n";
    }
    return out;
}

// The font read and tied to the codes.
struct Chosen {
    LocatedFont font;
    std::vector<std::vector<Reading>> glyphs;
    BaseChoice base;
};

Chosen tied(const std::string &image, const LocatedFont &font, const Messages &m,
            const char32_t (&facts)[256], ReadCache &cache)
{
    Chosen c{font, readFont(image, font, cache), {}};
    c.base = chooseBase(c.glyphs, m.units, facts, pairScore);
    return c;
}

// Of the likeliest runs of glyphs outside the messages (of the format
// named, where one is), the one that the messages read best with, at its
// best base; false where none is found.
bool likeliestFont(const std::string &image, const Messages &m, const char32_t (&facts)[256],
                   const std::string &format, ReadCache &cache, Chosen &chosen)
{
    const auto *data = reinterpret_cast<const std::uint8_t *>(image.data());
    const LocateReport report = locateFont(data, image.size(), messageRanges());
    for (const LocatedFont &font : report.likely) {
        if (!format.empty() && formatName(font.format) != format)
            continue;
        Chosen c = tied(image, font, m, facts, cache);
        if (chosen.glyphs.empty() || c.base.score > chosen.base.score)
            chosen = std::move(c);
    }
    return !chosen.glyphs.empty();
}

// The font: where --at names it, or of the likeliest runs the one that the
// messages read best with, each at its best base.
bool chooseFont(const FontRequest &r, const std::string &image, const Messages &m,
                const char32_t (&facts)[256], Chosen &chosen)
{
    const auto *data = reinterpret_cast<const std::uint8_t *>(image.data());
    ReadCache cache;
    if (r.atGiven) {
        FontFormat f;
        const bool named = !r.format.empty() && formatNamed(r.format, f);
        const LocatedFont font = fontAt(data, image.size(), r.at, named ? &f : nullptr);
        if (!font.found)
            return fileError(r.image, "no glyph of any format at " + hexOffset(r.at) +
                                          ": the image ends before one") == 0;
        chosen = tied(image, font, m, facts, cache);
        return true;
    }
    if (!likeliestFont(image, m, facts, r.format, cache, chosen))
        noFont(r);
    return !chosen.glyphs.empty();
}

bool writeOut(const FontRequest &r, const std::string &text)
{
    if (r.out.empty() || r.out == StandardOutput) {
        (void)std::fwrite(text.data(), 1, text.size(), stdout); // checked at the run's end
        return true;
    }
    std::string why;
    if (!replaceFile(r.out, text.data(), text.size(), why)) {
        say(why);
        return false;
    }
    return true;
}

// An error, said, where a file written would overwrite one that is read,
// or the other one written. Gives whether it is one.
bool overwritesInput(const FontRequest &r)
{
    const std::string out = r.out.empty() ? StandardOutput : r.out;
    if (readsItsOutput(r.table, out) || overwritesImage(out, r.image))
        return true;
    if (r.sheet.empty())
        return false;
    if (sameFile(r.image, r.sheet))
        return fileError(r.sheet, "is IMAGE too: the picture would overwrite the image") != 0;
    if (!r.table.empty() && sameFile(r.table, r.sheet))
        return fileError(r.sheet, "is TABLE too: the picture would overwrite the table") != 0;
    if (r.sheet == r.out || (out != StandardOutput && sameFile(r.out, r.sheet)))
        return fileError(r.sheet, "is OUT too: the table would overwrite the picture") != 0;
    return false;
}

} // namespace

std::string fontFormatList()
{
    return formatList();
}

bool fontFormatKnown(const std::string &name)
{
    FontFormat f;
    return formatNamed(name, f);
}

int fontTable(const FontRequest &r)
{
    TableBytes table{};
    std::string what;
    std::vector<unsigned> unsure;
    char32_t facts[256] = {};
    if (overwritesInput(r))
        return 1;
    if (!r.table.empty()) {
        if (!readTableFile(r.table, r.encoding, table, what, &unsure))
            return 1;
        factsOf(table, unsure, facts);
    }
    // Walked first, as every command walks it: a pipe, which cannot be walked, is refused before it is read.
    WalkedImage walked;
    if (!openImage(r.image) || !walkImage(r.image, walked))
        return 1;
    std::string image, why;
    if (!readInput(r.image, image, why))
        return fileError(r.image, why);
    const Messages m = messagesOf(walked);
    Chosen chosen;
    if (!chooseFont(r, image, m, facts, chosen))
        return 1;
    const LocatedFont &font = chosen.font;
    const std::vector<std::vector<Reading>> &glyphs = chosen.glyphs;
    const BaseChoice &base = chosen.base;
    // The glyph of each code, and the facts: -t's, then the sure glyphs.
    std::vector<const std::vector<Reading> *> glyphOfCode(256, nullptr);
    char32_t fixed[256] = {};
    for (unsigned code = 0; code < 256; ++code) {
        const long g = static_cast<long>(code) - base.base;
        if (g >= 0 && g < static_cast<long>(glyphs.size()) && !glyphs[static_cast<std::size_t>(g)].empty())
            glyphOfCode[code] = &glyphs[static_cast<std::size_t>(g)];
        const bool control = controlCode(static_cast<unsigned char>(code)) != nullptr;
        if (!control)
            fixed[code] = facts[code] != 0 ? facts[code]
                          : glyphOfCode[code] != nullptr && sureGlyph(*glyphOfCode[code])
                              ? (*glyphOfCode[code])[0].character
                              : 0;
    }
    Guess guess;
    const bool guessed = m.characters >= LeastGuessCodes;
    if (guessed)
        guess = messagesReading(m, fixed);
    std::vector<FontEntry> entries;
    for (unsigned code = 0; code < 256; ++code) {
        if (controlCode(static_cast<unsigned char>(code)) != nullptr)
            continue;
        const long g = static_cast<long>(code) - base.base;
        CodeEvidence e{glyphOfCode[code],
                       m.uses[code],
                       facts[code],
                       guessed ? guess.chars[code] : char32_t{0},
                       guessed && guess.margin[code] >= 160 && guess.uses[code] >= 3,
                       g >= 0 && g < static_cast<long>(glyphs.size())};
        const FontEntry entry = entryFor(code, e);
        if (entry.character != 0 && !cp932Bytes(entry.character).empty())
            entries.push_back(entry);
    }
    std::string out =
        comment("keldor-tbl font " + shownText(r.image, 200) + (r.table.empty() ? "" : ", " + what),
                r.encoding) +
        "\n";
    out +=
        comment("font at " + hexOffset(font.offset) + ": " + formatName(font.format) + ", " +
                    (font.ink < 0 ? std::string("every colour but the background")
                                  : "ink colour " + std::to_string(font.ink)) +
                    ", " + std::to_string(font.glyphs) + " glyphs; " +
                    std::to_string(static_cast<int>(font.likeness * 100)) + " % alike to the references, " +
                    std::to_string(static_cast<int>(font.kana * 100)) + " % read as kana or kanji",
                r.encoding) +
        "\n";
    out += comment(baseLine(base, m.characters), r.encoding) + "\n";
    out += comment(guessed ? "entries without a comment: their glyph, read sure"
                           : "entries without a comment: their glyph, read sure; too little text for the "
                             "messages to weigh in",
                   r.encoding) +
           "\n";
    out += entryLines(entries, r.encoding);
    if (!r.sheet.empty() && !writeSheet(r.sheet, image, font, base.base, entries, why)) {
        say(why);
        return 1;
    }
    // Two names of one file that did not exist before the sheet made it, as ./x and x.
    if (!r.sheet.empty() && !r.out.empty() && r.out != StandardOutput && sameFile(r.sheet, r.out))
        return fileError(r.out, "is PNG too: the table would overwrite the picture");
    return writeOut(r, out) ? 0 : 1;
}

bool codeGlyphs(const std::string &image, const WalkedImage &walked, std::vector<Bitmap> &glyphs)
{
    const char32_t facts[256] = {};
    ReadCache cache;
    Chosen chosen;
    if (!likeliestFont(image, messagesOf(walked), facts, "", cache, chosen))
        return false;
    const auto *data = reinterpret_cast<const std::uint8_t *>(image.data());
    glyphs.assign(256, Bitmap{});
    for (unsigned code = 0; code < 256; ++code) {
        const long g = static_cast<long>(code) - chosen.base.base;
        if (g >= 0 && g < static_cast<long>(chosen.font.glyphs))
            glyphs[code] = glyphOf(data, image.size(), chosen.font, static_cast<std::size_t>(g));
    }
    return true;
}
