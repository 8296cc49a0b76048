// A first table from nothing but the messages: the font's runs of kana are
// placed where Japanese reads best, then every other code is searched for.
// What the model cannot tell apart is marked unsure, for the user to check
// first with scan's context lines.
#include "guess.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>

#include "decode/range_walker.h"
#include "guess_cover.h"
#include "guess_model.h"
#include "guess_search.h"
#include "messages.h"
#include "orders.h"
#include "table_file.h"
#include "texttable/cp932.h"
#include "texttable/text_encoding.h"
#include "walk.h"

namespace {

// Fewer character codes than this tell too little; a margin of this much
// (in eighths of a bit: a second-best 2^20 times less likely) is sure. At
// 2^10, 2 to 4 % of the sure entries of random fonts were wrong, at 2^20 at
// most 2.2 %, and sure entries covered 0.3 points less of the text.
constexpr std::size_t LeastCodes = 1000;
constexpr std::int64_t SureMargin = 160;
// A code used fewer times than this cannot be settled, whatever its margin.
constexpr std::uint32_t LeastSureUses = 3;
// The model cannot tell digits apart; their order can. guess adds them as
// a run of their own to every order; and to an order of marks, ゛ and ゜,
// each a run of one, so that the font's choice of order weighs their
// codes too: the text reads far better with them than without.
const std::u32string Digits = U"\uFF10\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17\uFF18\uFF19";
const std::u32string MarkRuns[] = {{VoicedMark}, {SemiVoicedMark}};

SearchOrder searchOrder(const Order &order)
{
    SearchOrder search{{{"digits", Digits}}, order.marks};
    for (const Run &run : order.runs)
        search.runs.push_back({run.name, std::u32string(run.chars.begin(), run.chars.end())});
    for (const std::u32string &mark : MarkRuns)
        if (order.marks)
            search.runs.push_back({utf8Of(mark[0]), mark});
    return search;
}

// Where orders of both kinds were tried and one of marks was taken.
const char MarksComment[] =
    "voiced kana written as the letter and \xE3\x82\x9B or \xE3\x82\x9C (codes of their "
    "own): the messages read better so than with voiced letters";

bool isMarkRun(const OrderRun &run)
{
    return std::find(std::begin(MarkRuns), std::end(MarkRuns), run.chars) != std::end(MarkRuns);
}

// Each variant's runs are placed as an order's are, every run placed again
// after each placement: so that the work has a bound whatever an order file
// holds, the variants tried hold this many characters of runs at most.
const std::size_t MostCharactersTried = 4 * MostRuns * characterSlots().size();

std::size_t charactersOf(const RunList &runs)
{
    std::size_t n = 0;
    for (const OrderRun &run : runs)
        n += run.chars.size();
    return n;
}

// The orders to try, each variant an order: the one named, or every built-in one.
bool ordersOf(const std::string &name, TextEncoding encoding, std::vector<SearchOrder> &orders,
              std::vector<std::string> &names)
{
    std::vector<Order> variants;
    if (name.empty()) {
        for (const std::string &builtIn : builtInOrderNames()) {
            builtInOrder(builtIn, variants);
            for (const Order &order : variants) {
                orders.push_back(searchOrder(order));
                names.push_back(orderTitle(order));
            }
        }
        return true;
    }
    if (!builtInOrder(name, variants) && !readOrderFile(name, encoding, variants))
        return false;
    std::size_t characters = 0; // of the variants' runs to place
    for (std::size_t v = 0; v < variants.size(); ++v) {
        const Order &order = variants[v];
        std::vector<std::string> dropped;
        SearchOrder search = searchOrder(order);
        search.runs = placeableRuns(search.runs, dropped);
        characters += charactersOf(search.runs);
        if (characters > MostCharactersTried) {
            fileWarning(name, "not tried: " + std::to_string(variants.size() - v) + " variants from '" +
                                  order.variant + "' on: their runs pass the " +
                                  std::to_string(MostCharactersTried) +
                                  " characters that guess places at most, as many as four orders of " +
                                  std::to_string(MostRuns) + " runs of every character code");
            break;
        }
        orders.push_back(search);
        for (const std::string &why : dropped)
            fileWarning(name, "not placed: " + (order.variant.empty() ? "" : order.variant + ": ") + why);
        names.push_back(orderTitle(order));
    }
    return true;
}

// What the messages hold as the search reads them: the units, character
// codes and an Edge for each run of control codes, for each range's ends
// and for filler, which is no text; how many character codes of text
// there are, and how many of each code are filler.
struct Text {
    std::vector<unsigned> units;
    std::size_t characters = 0;
    std::size_t filler[256] = {};
};

Text textOf(const WalkedImage &walked)
{
    Text text;
    for (const std::vector<MessageCode> &range : walked.ranges) {
        const std::vector<bool> filler = fillerOf(range);
        text.units.push_back(Edge);
        for (std::size_t i = 0; i < range.size(); ++i) {
            const unsigned char c = range[i].c;
            const bool control = controlCode(c) != nullptr;
            const bool none = control || filler[i];
            text.filler[c] += filler[i] ? 1U : 0U;
            text.units.push_back(none ? Edge : unsigned{c});
            text.characters += none ? 0U : 1U;
        }
        text.units.push_back(Edge);
    }
    return text;
}

// "# FF: 47667 uses in runs of one code, taken as filler", for each character code that has some.
std::string fillerLines(const Text &text, TextEncoding encoding)
{
    std::string out;
    for (unsigned c = 0; c < 256; ++c)
        if (text.filler[c] > 0 && controlCode(static_cast<unsigned char>(c)) == nullptr)
            out += comment(hexDigits(c, 2) + ": " + numbered(text.filler[c], "use") +
                               " in runs of one code, taken as filler",
                           encoding) +
                   "\n";
    return out;
}

std::string entryOf(const TableBytes &table, unsigned code)
{
    const char *bytes = reinterpret_cast<const char *>(table.data()) + std::size_t{2} * code;
    return {bytes, strnlen(bytes, 2)};
}

// The pieces of a run's placement that the entries written keep: each
// stretch cut where a code of it has another entry, and a piece from the
// first entry that it keeps to the last. A code with no entry (a glyph that
// the messages do not use) cuts nothing, and a piece reaches over such codes
// to the run's first or last character, so that a run whole in the font is
// named whole.
std::vector<Stretch> keptPieces(const OrderRun &run, const Placement &p, const char32_t (&written)[256])
{
    const std::vector<unsigned> &slots = characterSlots();
    std::vector<Stretch> pieces;
    for (const Stretch &st : p.stretches) {
        bool open = false, kept = false;
        Stretch piece, keep;
        const auto close = [&] {
            if (open && kept)
                pieces.push_back({piece.first == 0 ? 0 : keep.first,
                                  piece.last + 1 == run.chars.size() ? piece.last : keep.last, st.base});
            open = kept = false;
        };
        for (std::size_t i = st.first; i <= st.last; ++i) {
            const long slot = st.base + static_cast<long>(i);
            if (slot < 0 || slot >= static_cast<long>(slots.size()) || run.chars[i] == NoCharacter)
                continue;
            const char32_t entry = written[slots[static_cast<std::size_t>(slot)]];
            if (entry != 0 && entry != run.chars[i]) {
                close();
                continue;
            }
            if (!open)
                piece.first = i;
            open = true;
            piece.last = i;
            if (entry != 0 && !kept)
                keep.first = i;
            if (entry != 0)
                keep.last = i;
            kept = kept || entry != 0;
        }
        close();
    }
    return pieces;
}

// "hiragana: from 09", or the pieces kept: "katakana: ァ-ヂ from 5A, ッ-ヶ from 7F", "digits: ３ from 0C".
std::string placementLine(const OrderRun &run, const Placement &p, const char32_t (&written)[256])
{
    // A run whose every code the search read otherwise is no more placed than one that fit nowhere.
    const std::vector<Stretch> pieces = keptPieces(run, p, written);
    if (pieces.empty())
        return run.name + ": not placed: no base reads well";
    const std::vector<unsigned> &slots = characterSlots();
    const bool whole = pieces.size() == 1 && pieces[0].first == 0 && pieces[0].last + 1 == run.chars.size();
    std::string line = run.name + ": ";
    const char *separator = "";
    for (const Stretch &piece : pieces) {
        const long slot = piece.base + static_cast<long>(piece.first);
        const unsigned code = slots[static_cast<std::size_t>(slot)];
        line += separator;
        if (!whole)
            line += utf8Of(run.chars[piece.first]) +
                    (piece.last > piece.first ? "-" + utf8Of(run.chars[piece.last]) : "") + " ";
        line += "from " + hexDigits(code, 2);
        separator = ", ";
    }
    return line;
}

// "゛: on C4", for a mark of a font of marks, from the entries written:
// wherever the search put it, and on as many codes as it did.
std::string markLine(char32_t mark, const char32_t (&written)[256])
{
    std::vector<unsigned> codes;
    for (unsigned code = 0; code < 256; ++code)
        if (written[code] == mark)
            codes.push_back(code);
    return utf8Of(mark) + ": " + (codes.empty() ? "no code reads as it" : "on " + codeList(codes));
}

struct Entry {
    unsigned code;
    std::string bytes; // Shift-JIS
    bool sure;
};

// The character of an entry's Shift-JIS bytes: NoCharacter for none.
char32_t charOf(const std::string &entry)
{
    const auto byte = [&entry](std::size_t i) {
        return static_cast<unsigned>(static_cast<unsigned char>(entry[i]));
    };
    return cp932Char(entry.size() == 1 ? byte(0) : byte(0) << 8 | byte(1));
}

// The facts' entries and the search's: a guessed entry is sure where no other
// character reads almost as well and the messages use the code often enough
// to tell.
std::vector<Entry> entriesOf(const Guess &guess, const TableBytes &facts)
{
    std::vector<Entry> entries;
    for (unsigned code = 0; code < 256; ++code) {
        const std::string fact = entryOf(facts, code);
        if (!fact.empty())
            entries.push_back({code, fact, true});
        else if (guess.uses[code] > 0 && guess.chars[code] != 0 &&
                 controlCode(static_cast<unsigned char>(code)) == nullptr)
            entries.push_back({code, cp932Bytes(guess.chars[code]),
                               guess.margin[code] >= SureMargin && guess.uses[code] >= LeastSureUses});
    }
    return entries;
}

// The entries, each group of unsure ones after a comment that lists it.
std::string entryLines(const std::vector<Entry> &entries, TextEncoding encoding)
{
    std::string out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].sure && (i == 0 || entries[i - 1].sure)) {
            std::vector<unsigned> group;
            for (std::size_t j = i; j < entries.size() && !entries[j].sure; ++j)
                group.push_back(entries[j].code);
            out += UnsureMarker + codeList(group) + "\n";
        }
        out += hexDigits(entries[i].code, 2) + "=" + entryText(entries[i].bytes, encoding) + "\n";
    }
    return out;
}

// "# unsure, no reading: D3 (103 uses), D4 (1 use)": the codes that the
// messages use and the table has no entry for, a kanji's say, which the
// model does not hold; none where every used code has one. So that no used
// code is missing from the table, and the user knows which to read first.
std::string noReadingLine(const Guess &guess, const std::vector<Entry> &entries)
{
    bool entered[256] = {};
    for (const Entry &e : entries)
        entered[e.code] = true;
    std::string items;
    for (unsigned code = 0; code < 256; ++code)
        if (guess.uses[code] > 0 && !entered[code] &&
            controlCode(static_cast<unsigned char>(code)) == nullptr)
            items += (items.empty() ? "" : ", ") + hexDigits(code, 2) + " (" +
                     numbered(guess.uses[code], "use") + ")";
    return items.empty() ? "" : NoReadingMarker + items + "\n";
}

// The entries of -t that are facts to the search: those of a control code
// are refused, with a warning, as keldorax never reads them as text; those
// still listed as unsure stay open, so that the table guess wrote, with a
// few codes corrected, can be given back whole.
TableBytes factsOf(const TableBytes &table, const std::vector<unsigned> &unsure, const std::string &path)
{
    TableBytes facts = table;
    std::vector<unsigned> refused;
    for (unsigned code = 0; code < 256; ++code) {
        const bool control = controlCode(static_cast<unsigned char>(code)) != nullptr;
        const bool open = std::find(unsure.begin(), unsure.end(), code) != unsure.end();
        if (control && !entryOf(table, code).empty())
            refused.push_back(code);
        if (control || open)
            facts[std::size_t{2} * code] = facts[std::size_t{2} * code + 1] = 0;
    }
    if (!refused.empty())
        fileWarning(path, "entries on the control codes " + codeList(refused) +
                              " ignored: keldorax never reads those codes as text");
    return facts;
}

// In game text numbers are money, damage and counts: 1 leads them most
// often, 0 never leads one of two digits or more and ends many (10, 50,
// 200). Fewer numbers than this, or a margin less than this in their
// score, cannot tell the digits' order.
constexpr std::int64_t LeastNumbers = 20;
constexpr std::int64_t DigitMargin = 8;

// How often each code leads and ends a number of two digits or more, a
// number being a stretch of the digit codes between other units.
struct Numbers {
    std::int64_t leads[256] = {};
    std::int64_t ends[256] = {};
    std::int64_t count = 0;
};

bool isDigit(char32_t c)
{
    return c >= Digits.front() && c <= Digits.back();
}

Numbers numbersOf(const std::vector<unsigned> &units, const bool (&digit)[256])
{
    Numbers n;
    std::size_t start = 0, length = 0;
    for (std::size_t i = 0; i <= units.size(); ++i) {
        if (i < units.size() && units[i] < 256 && digit[units[i]]) {
            start = length == 0 ? i : start;
            ++length;
            continue;
        }
        if (length >= 2) {
            ++n.leads[units[start]];
            ++n.ends[units[i - 1]];
            ++n.count;
        }
        length = 0;
    }
    return n;
}

// How well 0 on code zero and 1 on code one fit the numbers.
std::int64_t digitScore(const Numbers &n, unsigned zero, unsigned one)
{
    return 2 * n.ends[zero] + n.leads[one] - 8 * n.leads[zero];
}

std::size_t slotOf(unsigned code)
{
    const std::vector<unsigned> &slots = characterSlots();
    return static_cast<std::size_t>(std::find(slots.begin(), slots.end(), code) - slots.begin());
}

// The digits' codes as the search left them, a run in the font if they lie
// within ten slots: the base, in slots, that fits the numbers best among
// those that hold them all, and how much better than the next; or -1.
std::pair<long, std::int64_t> bestDigitBase(const Numbers &n, const bool (&digit)[256])
{
    const std::vector<unsigned> &slots = characterSlots();
    long low = -1, high = -1;
    for (std::size_t j = 0; j < slots.size(); ++j)
        if (digit[slots[j]]) {
            low = low < 0 ? static_cast<long>(j) : low;
            high = static_cast<long>(j);
        }
    if (low < 0 || high - low >= 10)
        return {-1, 0};
    // Against each other, and against no digit leading or ending any number.
    long best = -1;
    std::int64_t most = 0, next = 0;
    for (long b = std::max(0L, high - 9); b <= low && b + 9 < static_cast<long>(slots.size()); ++b) {
        const std::int64_t s =
            digitScore(n, slots[static_cast<std::size_t>(b)], slots[static_cast<std::size_t>(b) + 1]);
        if (best < 0 || s > most) {
            next = best < 0 ? 0 : std::max<std::int64_t>(most, 0);
            best = b;
            most = s;
        } else {
            next = std::max(next, s);
        }
    }
    return {best, best < 0 ? 0 : most - next};
}

// The used codes that the search left without a character among the
// digits' codes: the digits that it could not tell from one another.
void addUnread(const Guess &guess, const bool (&factual)[256], bool (&digit)[256])
{
    const std::vector<unsigned> &slots = characterSlots();
    std::size_t low = slots.size(), high = 0;
    for (std::size_t j = 0; j < slots.size(); ++j)
        if (digit[slots[j]]) {
            low = std::min(low, j);
            high = j;
        }
    for (std::size_t j = low; j < high; ++j) {
        const unsigned c = slots[j];
        digit[c] = digit[c] || (!factual[c] && guess.uses[c] > 0 && guess.chars[c] == 0);
    }
}

// The base, in slots, that every one of the table's digits gives the digit
// run, or -1 where it has none or they disagree: a font whose digits are
// not one run (a shuffled one) has no run of them to place.
long factDigitBase(const char32_t (&facts)[256])
{
    long base = -1;
    for (unsigned c = 0; c < 256; ++c) {
        if (!isDigit(facts[c]) || slotOf(c) >= characterSlots().size())
            continue;
        const auto at = static_cast<long>(slotOf(c)) - static_cast<long>(facts[c] - Digits.front());
        if (at < 0 || (base >= 0 && at != base))
            return -1;
        base = at;
    }
    return base;
}

// The digit run placed by the numbers: the search's codes of the digits
// read from the base that fits the numbers best, sure only where the
// numbers tell; or from the base that the table's digits give, which
// tells: then every used code of the run's ten is a digit, as sure as the
// facts (fonts keep their digits in one run), and a code read as a digit
// outside them is unsure. Gives whether it was told.
bool placeDigits(Guess &guess, const std::vector<unsigned> &units, const bool (&factual)[256],
                 const char32_t (&facts)[256])
{
    bool digit[256] = {};
    for (unsigned c = 0; c < 256; ++c)
        digit[c] = !factual[c] && guess.uses[c] > 0 && isDigit(guess.chars[c]);
    addUnread(guess, factual, digit);
    const Numbers n = numbersOf(units, digit);
    auto [base, margin] = bestDigitBase(n, digit);
    const long given = factDigitBase(facts);
    const auto inRun = [given](unsigned c) {
        return slotOf(c) >= static_cast<std::size_t>(given) &&
               slotOf(c) < static_cast<std::size_t>(given) + Digits.size();
    };
    // The run is where the table has it: its codes that the search read as
    // digits or as nothing are digits; one it read as another character
    // keeps it: the font may hold its digits apart, or fewer than ten.
    for (unsigned c = 0; c < 256 && given >= 0; ++c) {
        if (digit[c] && !inRun(c))
            guess.margin[c] = 0;
        digit[c] = (digit[c] || (!factual[c] && guess.uses[c] > 0 && guess.chars[c] == 0)) && inRun(c);
    }
    base = given >= 0 ? given : base;
    const bool told = given >= 0 || (base >= 0 && n.count >= LeastNumbers && margin >= DigitMargin);
    if (base >= 0 && !guess.placements.empty()) {
        for (unsigned c = 0; c < 256; ++c)
            if (digit[c])
                guess.chars[c] = Digits[slotOf(c) - static_cast<std::size_t>(base)];
        guess.placements[0].stretches = {{0, Digits.size() - 1, static_cast<int>(base)}};
    }
    // The model cannot tell one digit from another: where the facts place
    // them, their run is as sure as the facts.
    for (unsigned c = 0; c < 256; ++c)
        if (digit[c] && !told)
            guess.margin[c] = 0;
        else if (digit[c] && given >= 0)
            guess.margin[c] = std::numeric_limits<std::int64_t>::max();
    return told;
}

// "hiragana: the entries 4A=あ and 13=い put the run in different places; ...",
// of two entries that no one base of the run holds together.
std::string disagreement(const OrderRun &run, const std::vector<unsigned> &codes,
                         const char32_t (&facts)[256])
{
    const auto entry = [&](unsigned c) { return hexDigits(c, 2) + "=" + utf8Of(facts[c]); };
    return run.name + ": the entries " + entry(codes[0]) + " and " + entry(codes[1]) +
           " put the run in different places; it stands where most of its entries put it";
}

} // namespace

int guessTable(const GuessRequest &request)
{
    GuessInput input;
    input.work = request.work;
    std::vector<std::string> names;
    if (!ordersOf(request.order, request.encoding, input.orders, names))
        return 1;
    TableBytes table{};
    std::string what;
    std::vector<unsigned> unsure;
    const bool tableGiven = !request.table.empty();
    if (readsItsOutput(request.table, request.output) ||
        (tableGiven && !readTableFile(request.table, request.encoding, table, what, &unsure)))
        return 1;
    WalkedImage walked;
    if (overwritesImage(request.output, request.image) || !openImage(request.image) ||
        !walkImage(request.image, walked))
        return 1;
    const Text text = textOf(walked);
    if (text.characters < LeastCodes)
        return fileError(request.image,
                         "only " + std::to_string(text.characters) +
                             " character codes in the messages: too little text to guess from; "
                             "`keldor-tbl find` places codes from a few words known to be there");
    const TableBytes facts = tableGiven ? factsOf(table, unsure, request.table) : TableBytes{};
    for (unsigned code = 0; code < 256; ++code) {
        const std::string entry = entryOf(facts, code);
        if (entry.empty())
            continue;
        input.factual[code] = true;
        const char32_t c = charOf(entry);
        input.facts[code] = c != NoCharacter && searchSymbolOf(c) > 0 ? c : 0;
    }
    for (const unsigned code : unsure) { // where the search starts from
        const std::string entry = code < 256 ? entryOf(table, code) : "";
        if (entry.empty() || input.factual[code] || controlCode(static_cast<unsigned char>(code)) != nullptr)
            continue;
        const char32_t c = charOf(entry);
        input.hints[code] = c != NoCharacter && searchSymbolOf(c) > 0 ? c : 0;
    }
    input.units = text.units;
    Guess guess = guessCodes(input);
    const RunList &order = input.orders[guess.order].runs;
    for (std::size_t r = 0; r < order.size(); ++r)
        if (guess.placements[r].against.size() == 2)
            fileWarning(request.table, disagreement(order[r], guess.placements[r].against, input.facts));
    const bool digitsTold = placeDigits(guess, input.units, input.factual, input.facts);
    const std::vector<Entry> entries = entriesOf(guess, facts);
    char32_t written[256] = {};
    for (const Entry &e : entries)
        written[e.code] = charOf(e.bytes);
    std::string out = comment("keldor-tbl guess " + shownText(request.image, 200) + ", order " +
                                  shownText(names[guess.order], 200) +
                                  (request.order.empty() ? " (the best of kana and gojuon)" : "") +
                                  (tableGiven ? ", " + what : ""),
                              request.encoding) +
                      "\n" + fillerLines(text, request.encoding);
    for (std::size_t r = 0; r < order.size(); ++r) {
        std::string line = isMarkRun(order[r]) ? markLine(order[r].chars[0], written)
                                               : placementLine(order[r], guess.placements[r], written);
        if (r == 0 && !digitsTold && line.find("not placed") == std::string::npos)
            line += " (too few numbers to tell their order or no run of ten)";
        out += comment(line, request.encoding) + "\n";
    }
    if (input.orders[guess.order].marks &&
        std::any_of(input.orders.begin(), input.orders.end(), [](const SearchOrder &o) { return !o.marks; }))
        out += comment(MarksComment, request.encoding) + "\n";
    out += noReadingLine(guess, entries);
    bool sure[256] = {};
    for (const Entry &e : entries)
        sure[e.code] = e.sure;
    out += comment(coverLine(guess, sure, text.characters), request.encoding) + "\n";
    out += entryLines(entries, request.encoding);
    return writeTableText(request.output, out) ? 0 : 1;
}
