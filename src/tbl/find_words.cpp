/*
 * Brings both sides of the search into one numbering: words become places in a run, and messages
 * become slots, the indexes of the codes that can hold a character. A letter's slot minus its
 * place is then the base of the run. wordOf reads a word and placedIn fits it to an order; a word
 * that either cannot use carries the reason in its refusal.
 */
#include "find_words.h"

#include <algorithm>
#include <set>

#include "decode/range_walker.h"
#include "texttable/cp932.h"

namespace finding {

Slots::Slots()
{
    for (unsigned c = 0; c < 256; ++c) {
        // Taken before the push, the size is the position that the code is about to get.
        // Neighbours in a run thus sit on neighbouring slots, even across a control code.
        index[c] =
            controlCode(static_cast<unsigned char>(c)) == nullptr ? static_cast<int>(codes.size()) : -1;
        if (index[c] >= 0)
            codes.push_back(c);
    }
}

const Slots &slots()
{
    static const Slots all;
    return all;
}

std::string quoted(const std::string &word)
{
    return "'" + shownText(word, 200) + "'";
}

namespace {

// Characters that no message shows as a letter: controls and line ends.
bool notText(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

} // namespace

Word wordOf(const std::string &text)
{
    Word word{text, {}, ""};
    // Checked before the loop, which leaves it to nextUtf8 to move i on. A word refused here has
    // no letters.
    if (!validUtf8(text)) {
        word.refusal = "not valid UTF-8";
        return word;
    }
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        nextUtf8(text, i, c);
        if (notText(c))
            word.refusal = "it holds a control character or a line end, which no message shows";
        word.letters.push_back(c == '?' ? UnknownPlace : c);
    }
    return word;
}

int placeIn(const Run &run, char32_t c)
{
    // Runs may hold unknown places too, which a '?' would otherwise match as if it were a letter.
    // A character that stands twice gives its first place.
    const auto at = c == UnknownPlace ? run.chars.end() : std::find(run.chars.begin(), run.chars.end(), c);
    return at == run.chars.end() ? -1 : static_cast<int>(at - run.chars.begin());
}

namespace {

// Letters of a run that lie as far apart as there are character codes, or
// farther, have no two codes that far apart: the word can have no hit, and
// no distance of two letters is ever larger than the codes.
void refuseTooFar(Placed &placed, const Order &order)
{
    int low = 0, high = 0;
    bool first = true;
    for (int p : placed.places) {
        if (p < 0)
            continue;
        // The first real place sets both ends, as a start from 0 would stretch the span: places
        // 40, -1 and 45 lie 5 apart, not 45.
        low = first ? p : std::min(low, p);
        high = first ? p : std::max(high, p);
        first = false;
    }
    const std::size_t codes = slots().codes.size();
    if (static_cast<std::size_t>(high - low) < codes)
        return;
    placed.refusal = "its letters lie " + std::to_string(high - low) + " places apart in " +
                     order.runs[placed.run].name + " of the order " + order.name + ", more than the " +
                     std::to_string(codes) + " character codes hold";
    placed.places.clear();
}

// The letters as a font of the order writes them: in a font of marks, が
// as か and ゛, so that the mark is a letter that no run holds and the
// hits fix its code.
std::vector<char32_t> lettersIn(const Word &word, const Order &order)
{
    std::vector<char32_t> letters;
    for (char32_t c : word.letters) {
        const auto [letter, mark] = order.marks ? splitVoiced(c) : std::make_pair(c, char32_t{0});
        letters.push_back(letter);
        // One letter may become two here, so places run parallel to these letters and not to the
        // word's own.
        if (mark != 0)
            letters.push_back(mark);
    }
    return letters;
}

} // namespace

Placed placedIn(const Word &word, const Order &order)
{
    Placed placed;
    if (!word.refusal.empty()) {
        placed.refusal = word.refusal;
        return placed;
    }
    placed.letters = lettersIn(word, order);
    std::size_t most = 0;
    for (std::size_t r = 0; r < order.runs.size(); ++r) {
        std::set<char32_t> different;
        for (char32_t c : placed.letters)
            if (placeIn(order.runs[r], c) >= 0)
                different.insert(c);
        // Only a larger count changes the run, so the first of runs that tie wins. Repeats do not
        // count: か, か and な make two.
        if (different.size() > most) {
            most = different.size();
            placed.run = r;
        }
    }
    if (most == 0) {
        placed.refusal = "it holds no letter of the order " + order.name;
    } else if (most < 3) {
        placed.refusal = "fewer than three different letters of one run of the order " + order.name +
                         ": give a longer word";
    } else {
        for (char32_t c : placed.letters) {
            placed.places.push_back(placeIn(order.runs[placed.run], c));
            if (placed.places.back() >= 0)
                ++placed.runLetters;
        }
        refuseTooFar(placed, order);
    }
    return placed;
}

Stretches stretchesOf(const WalkedImage &walked)
{
    const Slots &all = slots();
    Stretches s;
    std::size_t codes = 0;
    for (const std::vector<MessageCode> &range : walked.ranges)
        codes += range.size();
    s.codes.reserve(codes);
    s.slots.reserve(codes);
    s.offsets.reserve(codes);
    for (const std::vector<MessageCode> &range : walked.ranges) {
        std::size_t begin = s.codes.size();
        for (const MessageCode &code : range) {
            const int slot = all.index[code.c];
            if (slot < 0) { // a control code
                // Only a stretch that holds codes is closed, so control codes in a row leave no
                // empty span. Two characters, a control code and one more character give the spans
                // 0 to 2 and 2 to 3, ends excluded.
                if (s.codes.size() > begin)
                    s.spans.emplace_back(begin, s.codes.size());
                begin = s.codes.size();
                continue;
            }
            s.codes.push_back(code.c);
            s.slots.push_back(slot);
            s.offsets.push_back(code.offset);
        }
        // The end of a range closes its stretch too, so no span joins codes of two ranges.
        if (s.codes.size() > begin)
            s.spans.emplace_back(begin, s.codes.size());
    }
    return s;
}

std::string baseName(const Run &run, Base base)
{
    const std::vector<unsigned> &codes = slots().codes;
    if (base >= 0)
        return run.name + " from " + hexDigits(codes[static_cast<std::size_t>(base)], 2);
    // Place -base is the one on slot 0: with base -4 the fifth character is named. The run must be
    // longer than -base.
    const char32_t first = run.chars[static_cast<std::size_t>(-base)];
    return run.name + " from " + (first == UnknownPlace ? "?" : utf8Of(first)) + "=" + hexDigits(codes[0], 2);
}

} // namespace finding
