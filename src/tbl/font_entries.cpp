// Glyph and text weighed: a sure glyph stands unless sure messages read
// the code as another of its candidates; an unsure one takes the messages'
// reading where the glyph looks like it too.
#include "font_entries.h"

#include <algorithm>

#include "guess_model.h"
#include "orders.h"

namespace {

// A game's kanji are used a few times each; a code used this often is kana or a mark.
constexpr std::uint32_t OftenUsed = 24;

bool among(const std::vector<Reading> &r, char32_t c)
{
    return std::any_of(r.begin(), r.end(), [c](const Reading &x) { return x.character == c; });
}

std::vector<char32_t> othersThan(const std::vector<Reading> &r, char32_t taken)
{
    std::vector<char32_t> out;
    for (const Reading &x : r)
        if (x.character != taken)
            out.push_back(x.character);
    return out;
}

} // namespace

bool sureGlyph(const std::vector<Reading> &r)
{
    return isSure(r);
}

FontEntry entryFor(unsigned code, const CodeEvidence &e)
{
    FontEntry entry;
    entry.code = code;
    if (e.fact != 0) {
        entry.character = e.fact;
        entry.sure = true;
        entry.source = Source::Fact;
        return entry;
    }
    if (e.glyph == nullptr || e.glyph->empty()) {
        if (e.uses > 0 && e.messages != 0) {
            entry.character = e.messages;
            entry.sure = e.messagesSure;
            entry.source = Source::Messages;
        } else if (e.uses > 0 && e.blankInFont) {
            // A blank glyph that the messages use: the space, most likely.
            entry.character = 0x3000;
            entry.source = Source::Blank;
        }
        return entry;
    }
    const std::vector<Reading> &r = *e.glyph;
    // ゛ or ゜ on the glyph tells what context cannot: the glyph is taken over a reading that differs by
    // them.
    const bool marksApart = e.messages != 0 && (splitVoiced(e.messages).first == r[0].character ||
                                                splitVoiced(r[0].character).first == e.messages);
    const bool agree = e.messages != 0 && among(r, e.messages) && !(marksApart && sureGlyph(r));
    if (sureGlyph(r) && (!e.messagesSure || e.messages == r[0].character || !agree)) {
        // A sure glyph against sure messages that read it as no candidate of its: the glyph wins, unsure.
        entry.character = r[0].character;
        entry.sure = !e.messagesSure || e.messages == r[0].character;
        entry.source = e.messages == r[0].character ? Source::GlyphAndMessages : Source::Glyph;
    } else if (agree) {
        // Glyph and messages read alike: two readings that do not share their errors.
        entry.character = e.messages;
        entry.sure = e.messagesSure || e.messages == r[0].character;
        entry.source = Source::GlyphAndMessages;
    } else if (e.messagesSure && (searchSymbolOf(r[0].character) > 0 || e.uses >= OftenUsed)) {
        // The glyph too unlike any character to tell, but like what the
        // messages' model knows (no kanji), or used as often as kana are:
        // the messages tell.
        entry.character = e.messages;
        entry.sure = false;
        entry.source = Source::Messages;
    } else {
        entry.character = r[0].character;
        entry.sure = false;
        entry.source = Source::Glyph;
    }
    entry.others = othersThan(r, entry.character);
    return entry;
}
