// Relative search: in most fonts the kana stand in a fixed order, so the
// letters of a word lie as far apart in the codes as in that order, whatever
// code its first letter has. One hit fixes the code of every letter of the
// order's run, and the table follows from a few words.
#include "find.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>

#include "decode/range_walker.h"
#include "decode/text_tables.h"
#include "messages.h"
#include "orders.h"
#include "texttable/cp932.h"
#include "texttable/text_encoding.h"
#include "walk.h"

namespace {

constexpr char32_t Unknown = UnknownPlace;

// The codes that can hold a character, in order: every code but the control
// codes, where many fonts have no glyph because the text engine never draws one.
struct Slots {
    std::vector<unsigned> codes;
    int index[256]; // of each code in codes, -1 for a control code
    Slots()
    {
        for (unsigned c = 0; c < 256; ++c) {
            index[c] =
                controlCode(static_cast<unsigned char>(c)) == nullptr ? static_cast<int>(codes.size()) : -1;
            if (index[c] >= 0)
                codes.push_back(c);
        }
    }
};

const Slots &slots()
{
    static const Slots all;
    return all;
}

// Where a run stands: the index in Slots::codes of its first character's
// code, below 0 where its first characters have none.
using Base = int;

struct Word {
    std::string text;           // as given
    std::size_t run = 0;        // the run of the order that holds most of its letters
    std::vector<int> positions; // of each letter in that run; -1 for any code
};

struct Hit {
    std::uint32_t offset;
    Base base;
};

bool orderOf(const std::string &name, TextEncoding encoding, std::vector<Run> &runs)
{
    Order order;
    if (!builtInOrder(name, order) && !readOrderFile(name, encoding, order))
        return false;
    runs = order.runs;
    return true;
}

// The word's letters and where they stand in the run that holds most of
// them; false, said, for a word that cannot be searched for.
bool wordOf(const std::string &text, const std::vector<Run> &runs, Word &word)
{
    if (!validUtf8(text)) {
        say("word '" + shownText(text) + "' is not valid text");
        return false;
    }
    std::vector<char32_t> letters;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        nextUtf8(text, i, c);
        letters.push_back(c);
    }
    const auto placeIn = [](const Run &run, char32_t c) {
        const auto at = c == '?' ? run.chars.end() : std::find(run.chars.begin(), run.chars.end(), c);
        return at == run.chars.end() ? -1 : static_cast<int>(at - run.chars.begin());
    };
    std::size_t most = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const auto count = static_cast<std::size_t>(std::count_if(
            letters.begin(), letters.end(), [&](char32_t c) { return placeIn(runs[r], c) >= 0; }));
        if (count > most) {
            most = count;
            word.run = r;
        }
    }
    if (most < 3) {
        say("word '" + shownText(text) +
            "' is too short to tell: give three letters or more of one run of the order");
        return false;
    }
    word.text = text;
    for (char32_t c : letters)
        word.positions.push_back(placeIn(runs[word.run], c));
    return true;
}

// The stretches of consecutive character codes of each range: a word's
// letters never have a control code, or a HeroName's index, among them.
std::vector<std::vector<MessageCode>> stretchesOf(const WalkedImage &walked)
{
    std::vector<std::vector<MessageCode>> stretches;
    for (const std::vector<MessageCode> &range : walked.ranges) {
        stretches.emplace_back();
        for (const MessageCode &code : range) {
            if (controlCode(code.c) == nullptr)
                stretches.back().push_back(code);
            else if (!stretches.back().empty())
                stretches.emplace_back();
        }
    }
    return stretches;
}

// Every place where one base puts each letter of the word on the code found there.
std::vector<Hit> hitsOf(const Word &word, const std::vector<std::vector<MessageCode>> &stretches)
{
    std::vector<Hit> hits;
    const std::size_t length = word.positions.size();
    for (const std::vector<MessageCode> &stretch : stretches) {
        for (std::size_t at = 0; at + length <= stretch.size(); ++at) {
            bool fits = true;
            bool placed = false;
            Base base = 0;
            for (std::size_t k = 0; k < length && fits; ++k) {
                if (word.positions[k] < 0)
                    continue;
                const Base here = slots().index[stretch[at + k].c] - word.positions[k];
                fits = !placed || here == base;
                base = here;
                placed = true;
            }
            if (fits)
                hits.push_back({stretch[at].offset, base});
        }
    }
    return hits;
}

std::string utf8Of(char32_t c)
{
    std::string text;
    appendUtf8(text, c);
    return text;
}

// "hiragana from 0A"; where the run's first characters have no slot, named by
// the first that has one: "hiragana from な=09".
std::string baseName(const Run &run, Base base)
{
    const std::vector<unsigned> &codes = slots().codes;
    if (base >= 0)
        return run.name + " from " + hexDigits(codes[static_cast<std::size_t>(base)], 2);
    const char32_t first = run.chars[static_cast<std::size_t>(-base)];
    return run.name + " from " + (first == Unknown ? "?" : utf8Of(first)) + "=" + hexDigits(codes[0], 2);
}

std::string hitCount(std::size_t hits)
{
    return std::to_string(hits) + (hits == 1 ? " hit" : " hits");
}

// What the search found of a word: its hits and the bases they give.
std::string wordLine(const Word &word, const std::vector<Hit> &hits, const Run &run)
{
    if (hits.empty())
        return word.text + ": no hit";
    std::vector<std::string> offsets;
    std::map<Base, std::size_t> bases;
    for (const Hit &hit : hits) {
        offsets.push_back(hexDigits(hit.offset, 8));
        ++bases[hit.base];
    }
    std::string line = word.text + ": " + hitCount(hits.size()) + ", at " + listed(offsets, 10) + ": ";
    const char *separator = "";
    for (const auto &[base, count] : bases) {
        line += separator + baseName(run, base) + (bases.size() > 1 ? " (" + hitCount(count) + ")" : "");
        separator = ", ";
    }
    return line;
}

// The base of a run that the most hits give, the lowest of a tie, which a
// warning names; false for a run that no word hit.
bool takenBase(const Run &run, const std::map<Base, std::size_t> &bases, Base &base, std::size_t &hits)
{
    if (bases.empty())
        return false;
    hits = 0;
    for (const auto &[b, count] : bases)
        if (count > hits) {
            base = b;
            hits = count;
        }
    std::string others;
    for (const auto &[b, count] : bases)
        if (count == hits && b != base)
            others += (others.empty() ? "" : ", ") + baseName(run, b);
    if (!others.empty())
        say("warning: as many hits (" + std::to_string(hits) + ") for " + others + " as for " +
            baseName(run, base) + ": the lowest is taken");
    return true;
}

// What the runs put on each code; where two would fill one, the run with
// more hits keeps it (the first, of as many).
struct Fill {
    char32_t c = Unknown;
    std::size_t run = 0;
    std::size_t hits = 0;
};

void fillRun(Fill (&fills)[256], const std::vector<Run> &runs, std::size_t r, Base base, std::size_t hits)
{
    const std::vector<unsigned> &codes = slots().codes;
    for (std::size_t p = 0; p < runs[r].chars.size(); ++p) {
        const Base k = base + static_cast<Base>(p);
        if (k < 0 || k >= static_cast<Base>(codes.size()) || runs[r].chars[p] == Unknown)
            continue;
        const unsigned code = codes[static_cast<std::size_t>(k)];
        Fill &fill = fills[code];
        if (fill.c != Unknown) {
            const bool replace = hits > fill.hits;
            say("warning: code " + hexDigits(code, 2) + ": both " + runs[fill.run].name + " and " +
                runs[r].name + " fill it: " + runs[replace ? r : fill.run].name + " keeps it, with " +
                (hits == fill.hits ? "as many hits and first" : "more hits"));
            if (!replace)
                continue;
        }
        fill = {runs[r].chars[p], r, hits};
    }
}

// The bytes of a character in Shift-JIS.
std::string sjisOf(char32_t c)
{
    const unsigned code = cp932Code(c);
    if (code < 0x100)
        return std::string(1, static_cast<char>(code));
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// The entries: the table's (-t) as dump writes them, winning over a run's,
// with a word where a run would put something else; then the runs' own.
std::string entries(const Fill (&fills)[256], const std::vector<Run> &runs, TextEncoding encoding)
{
    std::string out;
    for (unsigned code = 0; code < 256; ++code) {
        const std::string hex = hexDigits(code, 2);
        const std::string table(CharTable[code], strnlen(CharTable[code], 2));
        const Fill &fill = fills[code];
        const std::string run = fill.c == Unknown ? "" : sjisOf(fill.c);
        if (!table.empty() && !run.empty() && run != table)
            out += comment(hex + ": " + runs[fill.run].name + " would put " + utf8Of(fill.c) +
                               " here; the table's entry is kept",
                           encoding) +
                   "\n";
        const std::string &entry = table.empty() ? run : table;
        if (!entry.empty())
            out += hex + "=" + entryText(entry, encoding) + "\n";
    }
    return out;
}

} // namespace

int findWords(const FindRequest &request)
{
    std::vector<Run> runs;
    if (!orderOf(request.order, request.encoding, runs))
        return 1;
    std::vector<Word> words(request.words.size());
    for (std::size_t i = 0; i < words.size(); ++i)
        if (!wordOf(request.words[i], runs, words[i]))
            return 2;
    std::string what;
    WalkedImage walked;
    if (!openImage(request.image) || (!request.table.empty() && !loadTable(request.table, what)) ||
        !walkImage(request.image, walked))
        return 1;

    const std::vector<std::vector<MessageCode>> stretches = stretchesOf(walked);
    std::string out = comment("keldor-tbl find " + shownText(request.image, 200) + ", order " +
                                  shownText(request.order, 200) + (what.empty() ? "" : ", " + what),
                              request.encoding) +
                      "\n";
    std::vector<std::map<Base, std::size_t>> bases(runs.size());
    bool found = false;
    for (const Word &word : words) {
        const std::vector<Hit> hits = hitsOf(word, stretches);
        for (const Hit &hit : hits)
            ++bases[word.run][hit.base];
        found = found || !hits.empty();
        out += comment(wordLine(word, hits, runs[word.run]), request.encoding) + "\n";
    }
    Fill fills[256];
    for (std::size_t r = 0; r < runs.size(); ++r) {
        Base base = 0;
        std::size_t hits = 0;
        if (!takenBase(runs[r], bases[r], base, hits))
            continue;
        out += comment("taken: " + baseName(runs[r], base) + " (" + hitCount(hits) + ")", request.encoding) +
               "\n";
        fillRun(fills, runs, r, base, hits);
    }
    out += entries(fills, runs, request.encoding);
    (void)std::fwrite(out.data(), 1, out.size(), stdout); // checked at the run's end
    if (!found)
        return fileError(request.image, "no word was found");
    return 0;
}
