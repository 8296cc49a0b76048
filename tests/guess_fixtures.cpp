// The fixtures of the tests of keldor-tbl guess.
#include "guess_fixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "game_messages.h"
#include "game_random.h"
#include "texttable/cp932.h"
#include "texttable/text_table.h"

namespace guess_fixtures {

// Returns the font's characters in the order of their codes; codesOf() gives the character at
// index i the i-th character code. A font that matches none of the branches falls through to the
// shuffle at the end, and that is the one place where the seed matters.
std::u32string layout(Font font, std::uint64_t seed)
{
    const std::u32string hiragana = charRange(0x3041, 0x3093), katakana = charRange(0x30A1, 0x30F6);
    std::u32string kana = Digits + hiragana + katakana + Punctuation;
    const std::u32string marks = {VoicedMark, SemiVoicedMark};
    // The fonts of marks hold no voiced letters. Having VoicedMark among the characters is what
    // tells written() to split voiced kana into a letter and a mark.
    if (font == Font::MarksGojuon)
        return Digits + GojuonLetters + marks + SmallKana + Punctuation + katakanaOf(GojuonLetters) +
               katakanaOf(SmallKana);
    if (font == Font::MarksKana)
        return Digits + withoutVoiced(hiragana) + marks + withoutVoiced(katakana) + Punctuation;
    // No katakana here, so written() drops the lines of text that contain any.
    if (font == Font::WiWeHiragana)
        return Digits + SmallKana + WiWeLetters + VoicedKana + Punctuation;
    // The four Gaps use up codes without putting a character on them. The 18th letter is 17 codes
    // after the first, but the 19th is 22 after it instead of 18, so the hiragana can't be read as
    // one unbroken run.
    if (font == Font::Gojuon)
        return Digits + GojuonLetters.substr(0, 18) + std::u32string(4, Gap) + GojuonLetters.substr(18) +
               Punctuation + katakanaOf(GojuonLetters) + VoicedKana + SmallKana + katakanaOf(VoicedKana) +
               U"\u30F4" + katakanaOf(SmallKana);
    if (font == Font::KatakanaFirst)
        return Digits + katakanaOf(GojuonLetters) + katakanaOf(VoicedKana) + U"\u30F4" +
               katakanaOf(SmallKana) + Punctuation + GojuonLetters.substr(0, 18) + std::u32string(4, Gap) +
               GojuonLetters.substr(18) + VoicedKana + SmallKana;
    if (font == Font::Kana)
        return kana;
    // The characters are those of Font::Kana, so a random font differs from it in order alone and
    // can write the same lines of text.
    std::u32string shuffled = kana;
    Lcg random{seed};
    // Going down from the last index, each place swaps with one at or below it. The seed alone
    // decides the result, so a test case meets the same font on each run.
    for (std::size_t i = shuffled.size() - 1; i > 0; --i) // Fisher-Yates
        std::swap(shuffled[i], shuffled[random.below(i + 1)]);
    return shuffled;
}

// Pairs characters with codes by index. Characters past the end of the code list get no code and
// no error is raised; lines that need them are later dropped by written().
std::map<char32_t, unsigned> codesOf(const std::u32string &chars)
{
    const std::vector<unsigned> codes = characterCodes();
    std::map<char32_t, unsigned> of;
    // A Gap is skipped but i still advances, which is what leaves its code unused.
    for (std::size_t i = 0; i < chars.size() && i < codes.size(); ++i)
        if (chars[i] != Gap)
            of[chars[i]] = codes[i];
    return of;
}

std::vector<std::u32string> heldOut(const char *path)
{
    std::ifstream in(path);
    // An expectation and not an assertion: a file that can't be opened fails the test, but the
    // function still goes on to return a value.
    EXPECT_TRUE(in) << path;
    return kanaLines(in);
}

// Returns the line as the font can write it, or an empty string if even one character has no code.
// Whole lines are dropped rather than single characters, which would leave text that no one wrote.
std::u32string written(std::u32string line, const std::map<char32_t, unsigned> &font)
{
    // This must come before the check below: a font of marks has no code for a voiced letter, so
    // an unsplit line with one would be refused.
    if (font.count(VoicedMark) == 1)
        line = withMarks(line);
    const bool all = std::all_of(line.begin(), line.end(), [&](char32_t c) { return font.count(c) == 1; });
    return all ? line : U"";
}

// Packs the text end to end through the message ranges with no filler, so usesOf() on the result
// counts text alone. The size is tested before each line, so the last line runs past it: with size
// 4000 and 3990 characters written, a line of 30 still goes in whole.
Image imageOf(const std::map<char32_t, unsigned> &font, std::size_t size)
{
    Bytes messages;
    std::size_t characters = 0;
    std::size_t lines = 0;
    for (const std::u32string &text : heldOut()) {
        if (characters >= size)
            break;
        const std::u32string line = written(text, font);
        if (line.empty())
            continue;
        for (char32_t c : line) {
            // at() finds each character, since written() returns a line only if the font has all
            // of it.
            messages += static_cast<char>(font.at(c));
            ++characters;
        }
        messages += static_cast<char>(++lines % 3 == 0 ? 0x00 : 0x01);
    }
    Image image;
    std::size_t at = 0;
    // The text is cut wherever a range ends and goes on in the next, even inside a line. With
    // ranges of 100 and 50 bytes, 120 bytes of messages fill the first and put 20 in the second.
    // What the ranges can't hold is left out.
    for (const MessageRange &r : MessageRanges) {
        const std::size_t room = r.last - r.first + 1;
        // at grows by whole ranges and can pass the end of the messages, where substr() would
        // throw.
        if (at < messages.size())
            image.put(r.first, messages.substr(at, room));
        at += room;
    }
    return image;
}

// Puts a number into about one line of four, ahead of one of its characters and so not after the
// last. An empty line is passed over before a random number is drawn, as it has no place to draw.
std::vector<std::u32string> withNumbers(std::vector<std::u32string> lines, std::uint64_t seed)
{
    Lcg random{seed};
    for (std::u32string &line : lines)
        if (!line.empty() && random.below(4) == 0)
            line.insert(random.below(line.size()), gameNumber(random));
    return lines;
}

// Builds an image whose messages are packed by packMessages() and whose ranges are then filled up
// with the filler byte. The counts come back in game.uses because usesOf() on this image would
// also count a filler such as FF as text.
GameImage gameImageOf(const std::map<char32_t, unsigned> &font, std::size_t size, char filler,
                      std::uint64_t seed, const char *text, bool numbers, bool again)
{
    Lcg random{seed};
    MessageWriter writer(random);
    GameImage game;
    std::size_t characters = 0;
    // Numbers go in before the text is cut to size, so a smaller image and a larger one of the
    // same seed start with the same lines.
    std::vector<std::u32string> held0 = numbers ? withNumbers(heldOut(text), seed) : heldOut(text);
    for (std::size_t n = held0.size();
         again && n > 0 && held0.size() < 4 * n;) // past its end, the text again
        held0.insert(held0.end(), held0.begin(), held0.begin() + static_cast<long>(n));
    for (const std::u32string &held : held0) {
        if (characters >= size)
            break;
        const std::u32string line = written(held, font);
        if (line.empty())
            continue;
        writer.add(line, font, game.uses);
        // Counts the characters of the line as written, marks included, and not any other bytes
        // that the writer may add.
        characters += line.size();
    }
    const std::vector<Bytes> messages = writer.finish();
    const Packing p = packMessages(messages, {});
    // Packed range i belongs to MessageRanges[i]. A range of 100 bytes with 60 packed gets 40 of
    // filler, and 40 is added to game.filler, the count that checkTableOf() expects the table to
    // report.
    for (std::size_t i = 0; i < p.ranges.size(); ++i) {
        const MessageRange &r = MessageRanges[i];
        const std::size_t length = r.last - r.first + 1;
        game.image.put(r.first, p.ranges[i] + Bytes(length - p.ranges[i].size(), filler));
        game.filler += length - p.ranges[i].size();
    }
    // game.uses counts every line added, so a message left out by the packing would make the
    // counts wrong for the image.
    EXPECT_EQ(p.placed, messages.size());
    return game;
}

// Counts the bytes of the message ranges that can be characters, both ends of a range included. It
// can't tell filler from text, so it suits images from imageOf().
std::map<unsigned, std::size_t> usesOf(const Image &image)
{
    std::map<unsigned, std::size_t> uses;
    for (const MessageRange &r : MessageRanges)
        for (std::uint32_t o = r.first; o <= r.last; ++o) {
            // Without the cast, codes from 80 up would be negative where char is signed, and the
            // test below would drop them.
            const auto code = static_cast<unsigned char>(image.data[o]);
            if (code > 0x08 && code != 0x45)
                ++uses[code];
        }
    return uses;
}

// Reads lines such as "A1=x" into entries[0xA1] = "x". Comments and entries with no text are
// passed over, so a text in the result is never empty; accuracyOf() relies on that.
std::map<unsigned, std::string> entriesOf(const Bytes &table)
{
    std::map<unsigned, std::string> entries;
    std::istringstream in(table);
    std::string line;
    while (std::getline(in, line)) {
        // The table may have the platform's line ends; a '\r' left on would become part of the
        // text and match no character.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The length is tested first, so that line[2] and the text after it exist.
        if (line.size() > 3 && line[0] != '#' && line[2] == '=')
            entries[static_cast<unsigned>(std::stoul(line.substr(0, 2), nullptr, 16))] = line.substr(3);
    }
    return entries;
}

// Expands a list of codes and ranges: "80-83, 90" gives 80, 81, 82, 83 and 90.
std::vector<unsigned> listedCodes(const std::string &list)
{
    std::vector<unsigned> codes;
    std::istringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item[0] == ' ')
            item.erase(0, 1);
        EXPECT_TRUE(item.size() == 2 || (item.size() == 5 && item[2] == '-')) << item;
        const unsigned first = static_cast<unsigned>(std::stoul(item.substr(0, 2), nullptr, 16));
        const unsigned last =
            item.size() == 5 ? static_cast<unsigned>(std::stoul(item.substr(3), nullptr, 16)) : first;
        // Writing the item again from its numbers checks its form: "80-80" would come back as "80"
        // and fail, as would a range that runs backwards or digits in the wrong case.
        EXPECT_EQ(hexDigits(first, 2) + (last > first ? "-" + hexDigits(last, 2) : ""), item);
        for (unsigned c = first; c <= last; ++c)
            codes.push_back(c);
    }
    return codes;
}

// Gathers the codes of all lines that start with Marker, since the list may be spread over
// several.
std::vector<unsigned> unsureOf(const Bytes &table)
{
    std::vector<unsigned> codes;
    std::istringstream in(table);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.compare(0, Marker.size(), Marker) == 0)
            for (const unsigned c : listedCodes(line.substr(Marker.size())))
                codes.push_back(c);
    }
    return codes;
}

// Scores a table against the font, over the codes that the text uses. If code 10 is used 90 times
// and read right, and code 11 is used 10 times and read wrong, that is 90 % of the occurrences and
// 50 % of the codes; with 11 listed as unsure, the sure entries are still 100 % right.
Accuracy accuracyOf(const Bytes &table, const std::map<char32_t, unsigned> &font,
                    const std::map<unsigned, std::size_t> &uses)
{
    std::map<unsigned, std::string> truth;
    for (const auto &[c, code] : font) {
        std::string text;
        appendUtf8(text, c);
        truth[code] = text;
    }
    const std::map<unsigned, std::string> guessed = entriesOf(table);
    const std::vector<unsigned> unsure = unsureOf(table);
    std::size_t all = 0, right = 0, rightCodes = 0, sure = 0, rightSure = 0;
    for (const auto &[code, n] : uses) {
        const auto g = guessed.find(code);
        // A used code that the font has no character for gets an empty truth here, which no entry
        // equals, so it counts as wrong.
        const bool ok = g != guessed.end() && g->second == truth[code];
        // A code without an entry is not sure: it lowers the first two shares but not the third.
        const bool isSure = g != guessed.end() && std::count(unsure.begin(), unsure.end(), code) == 0;
        all += n;
        right += ok ? n : 0;
        rightCodes += ok ? 1 : 0;
        sure += isSure ? 1 : 0;
        rightSure += isSure && ok ? 1 : 0;
    }
    // A share of nothing is 100 %, so a table with no sure entries passes a minimum on them.
    const auto percent = [](std::size_t part, std::size_t whole) {
        return whole == 0 ? 100.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
    };
    return {percent(right, all), percent(rightCodes, uses.size()), percent(rightSure, sure)};
}

Accuracy accuracyOf(const Bytes &table, const std::map<char32_t, unsigned> &font, const Image &image)
{
    return accuracyOf(table, font, usesOf(image));
}

bool ofMarks(const std::string &order)
{
    return order.find(MarksVariant) != std::string::npos;
}

// Gives the runs that a table of this order must comment on, keyed by the names its comments use.
// An order that is not kana is taken as gojuon.
std::map<std::string, std::u32string> runsOf(const std::string &order)
{
    const bool marks = ofMarks(order);
    // The space, or the exact match, keeps out a longer name that merely starts with "kana".
    if (order.compare(0, 5, "kana ") == 0 || order == "kana") {
        const std::u32string hiragana = charRange(0x3041, 0x3093), katakana = charRange(0x30A1, 0x30F6);
        return {{"digits", Digits},
                {"hiragana", marks ? withoutVoiced(hiragana) : hiragana},
                {"katakana", marks ? withoutVoiced(katakana) : katakana}};
    }
    const std::string wiWe = "gojuon (\xE3\x82\x90\xE3\x82\x91 in the run"; // ゐゑ
    const std::u32string letters = order.compare(0, wiWe.size(), wiWe) == 0 ? WiWeLetters : GojuonLetters;
    if (marks)
        return {{"digits", Digits},
                {"hiragana", letters},
                {"small hiragana", SmallKana},
                {"katakana", katakanaOf(letters)},
                {"small katakana", katakanaOf(SmallKana)}};
    // ヴ closes the voiced katakana, as in layout(), because the run made from the voiced hiragana
    // doesn't include it.
    return {{"digits", Digits},
            {"hiragana", letters},
            {"voiced hiragana", VoicedKana},
            {"small hiragana", SmallKana},
            {"katakana", katakanaOf(letters)},
            {"voiced katakana", katakanaOf(VoicedKana) + U"\u30F4"},
            {"small katakana", katakanaOf(SmallKana)}};
}

std::u32string charsOf(const std::string &utf8)
{
    std::u32string chars;
    // nextUtf8Char() moves i forward, so the loop has no step of its own.
    for (std::size_t i = 0; i < utf8.size();)
        chars += nextUtf8Char(utf8, i);
    return chars;
}

// Checks the comment on each run against the table's entries and returns how many runs are placed.
// A comment is either "not placed" or a list of pieces, such as "from 30" for a whole run or "い-え
// from 41" for part of one.
std::size_t checkRunComments(const Bytes &table)
{
    const std::vector<std::string> lines = splitLines(table);
    const std::string order = lines[0].substr(lines[0].find(", order ") + 8);
    const std::map<unsigned, std::string> entries = entriesOf(table);
    const std::vector<unsigned> codes = characterCodes();
    std::size_t placed = 0;
    for (const auto &[name, run] : runsOf(order)) {
        const std::string prefix = "# " + name + ": ";
        // The match starts at the line's beginning, so "# hiragana: " doesn't find the line of the
        // voiced hiragana.
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string &l) {
            return l.compare(0, prefix.size(), prefix) == 0;
        });
        EXPECT_EQ(
            std::count_if(lines.begin(), lines.end(),
                          [&](const std::string &l) { return l.compare(0, prefix.size(), prefix) == 0; }),
            1)
            << name;
        // Leaves before line is dereferenced, which at the end of the lines would be invalid.
        if (line == lines.end()) {
            ADD_FAILURE() << "no comment on " << name;
            continue;
        }
        if (line->find("not placed") != std::string::npos)
            continue;
        ++placed;
        std::istringstream pieces(line->substr(prefix.size()));
        std::size_t next = std::u32string::npos; // the run's character that the next piece starts from
        long lastBase = 0;                       // the last piece's, in character codes
        for (std::string piece; std::getline(pieces, piece, ',');) {
            if (piece[0] == ' ')
                piece.erase(0, 1);
            const std::size_t from = piece.find("from ");
            if (from == std::string::npos) {
                ADD_FAILURE() << *line;
                continue;
            }
            const unsigned code = static_cast<unsigned>(std::stoul(piece.substr(from + 5), nullptr, 16));
            // Without a span before "from", the piece is the whole run, so these bounds stand.
            std::size_t first = 0, last = run.size() - 1;
            if (from > 0) {
                const std::u32string span = charsOf(piece.substr(0, from - 1));
                first = run.find(span[0]);
                // In a run あいうえお, "い-え" gives first 1 and last 3; a single character gives the
                // same index for both.
                last = span.size() == 3 && span[1] == U'-' ? run.find(span[2]) : first;
                if (first == std::u32string::npos || last == std::u32string::npos || first > last) {
                    ADD_FAILURE() << *line;
                    continue;
                }
                EXPECT_TRUE(span.size() == 1 || span.size() == 3) << *line;
                // A span that covers the whole run must be left out of the comment.
                EXPECT_FALSE(first == 0 && last + 1 == run.size()) << *line << ": the whole run";
            }
            // Pieces are measured by position in the list of character codes, not by byte value,
            // so codes that the list leaves out don't count as steps.
            const auto at = std::find(codes.begin(), codes.end(), code);
            if (at == codes.end()) {
                ADD_FAILURE() << *line;
                continue;
            }
            // Pieces of one base follow each other; across a gap, the
            // characters that the split left on the gap's unused codes
            // have no entry, and the next piece starts past them.
            const long base = (at - codes.begin()) - static_cast<long>(first);
            // The base is where the run's first character would be if the piece reached back to
            // it: character 5 at position 25 has base 20. After characters 0 to 7, a piece may
            // start at 8, or later if its base differs; one that overlaps or goes back fails.
            EXPECT_TRUE(next == std::u32string::npos || first == next || (base != lastBase && first > next))
                << *line << ": the run in pieces";
            next = last + 1;
            lastBase = base;
            // A piece ends on entries it keeps, but for the run's own ends.
            for (const std::size_t end : {first, last})
                EXPECT_TRUE(
                    end == 0 || end + 1 == run.size() || from == 0 ||
                    (entries.count(*(at + static_cast<long>(end - first))) == 1 &&
                     charsOf(entries.at(*(at + static_cast<long>(end - first)))) == run.substr(end, 1)))
                    << *line;
            // A code inside a piece may lack an entry, but an entry that is there must hold the
            // run's character. The loop stops at the last character code if the run would go past
            // it.
            for (std::size_t k = first; k <= last && at + static_cast<long>(k - first) < codes.end(); ++k) {
                const auto e = entries.find(*(at + static_cast<long>(k - first)));
                EXPECT_TRUE(e == entries.end() || charsOf(e->second) == run.substr(k, 1))
                    << *line << " at " << k;
            }
        }
    }
    return placed;
}

// Checks what the table says of itself against its entries and the true counts. uses must not be
// empty, as its total is a divisor below. The table is taken by value because its line ends are
// changed.
void checkTableOf(Bytes table, const std::map<unsigned, std::size_t> &uses,
                  const std::map<unsigned, std::size_t> &filler)
{
    // With '\r' gone, the comparisons with "\n" below hold whichever line ends the tool wrote.
    table.erase(std::remove(table.begin(), table.end(), '\r'), table.end());
    const std::map<unsigned, std::string> entries = entriesOf(table);
    std::map<std::string, unsigned> holder;
    for (const auto &[code, text] : entries) // only codes of the text: filler's alone has none
        EXPECT_EQ(uses.count(code), 1U) << hexDigits(code, 2) << "=" << text;
    // emplace() fails if the text already has a code, and holder then still names that first code
    // for the message.
    for (const auto &[code, text] : entries)
        EXPECT_TRUE(holder.emplace(text, code).second)
            << text << " on " << hexDigits(holder[text], 2) << " and " << hexDigits(code, 2);
    const std::vector<unsigned> unsure = unsureOf(table);
    std::size_t characters = 0, covered = 0;
    for (const auto &[code, n] : uses) {
        const bool sure = entries.count(code) == 1 && std::count(unsure.begin(), unsure.end(), code) == 0;
        characters += n;
        covered += sure ? n : 0;
        // One or two uses are too few for a sure entry; from three on, either is accepted.
        EXPECT_TRUE(n > 2 || !sure) << hexDigits(code, 2) << " used " << n << " times is sure";
    }
    // Integer division cuts off and does not round: 2957 of 3000 is 985, so the table must say
    // 98.5 %.
    const std::size_t permille = covered * 1000 / characters;
    EXPECT_NE(table.find(("# sure entries cover " + std::to_string(permille / 10) + "." +
                          std::to_string(permille % 10) + " % of the " + std::to_string(characters) +
                          " character codes of the messages, which read at ")),
              std::string::npos)
        << table.substr(0, 1000);
    // What is on unsure codes of no placed run is on no sure entry.
    const std::string OpenAfter = " bits a character; ";
    const std::size_t open = table.find(OpenAfter);
    ASSERT_NE(open, std::string::npos) << table.substr(0, 1000);
    // strtod() stops at the space before the percent sign. Rounding after the multiplication makes
    // "12.3" exactly 123 even if the product falls just short of it.
    const std::size_t openPermille = static_cast<std::size_t>(
        std::lround(std::strtod(table.c_str() + open + OpenAfter.size(), nullptr) * 10));
    // Unsure codes can't cover more than the sure ones leave: with 98.5 % sure, at most 1.5 %.
    EXPECT_LE(openPermille, 1000 - permille) << table.substr(0, 1000);
    const std::string OpenSaid = " % are on unsure codes of no placed run";
    EXPECT_EQ(table.compare(table.find(" % ", open + OpenAfter.size()), OpenSaid.size(), OpenSaid), 0)
        << table.substr(0, 1000);
    std::string fillerLines;
    // The map is sorted, so the lines are expected in ascending order of code.
    for (const auto &[code, n] : filler)
        fillerLines += "# " + hexDigits(code, 2) + ": " + std::to_string(n) +
                       " uses in runs of one code, taken as filler\n";
    // Between the table's first line and its comment on the digits there must be exactly the
    // filler lines; with no filler, the digits come straight after the first line.
    const std::size_t second = table.find('\n') + 1;
    const std::size_t runs = table.find("# digits: ");
    ASSERT_NE(runs, std::string::npos);
    EXPECT_EQ(table.substr(second, runs - second), fillerLines);
}

} // namespace guess_fixtures
