// A first table from nothing but the messages: the font's runs of kana are
// placed where Japanese reads best, then every other code is searched for.
// What the model cannot tell apart is marked unsure, for the user to check
// first with scan's context lines.
#include "guess.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "decode/range_walker.h"
#include "guess_search.h"
#include "kana_model.h"
#include "messages.h"
#include "orders.h"
#include "table_file.h"
#include "texttable/cp932.h"
#include "texttable/text_encoding.h"
#include "walk.h"

namespace {

// Fewer character codes than this tell too little; a margin of this much
// (in eighths of a bit: a second-best 2^10 times less likely) is sure.
constexpr std::size_t LeastCodes = 1000;
constexpr std::int64_t SureMargin = 80;
// Japanese text reads at 3 to 5 bits a character; past 7 (in tenths) the table is likely wrong.
constexpr std::uint64_t PoorReading = 70;

// The model cannot tell digits apart; their order can. guess adds them as
// a run of their own to every order.
const std::u32string Digits = U"\uFF10\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17\uFF18\uFF19";

RunList searchOrder(const Order &order)
{
    RunList runs = {{"digits", Digits}};
    for (const Run &run : order.runs)
        runs.push_back({run.name, std::u32string(run.chars.begin(), run.chars.end())});
    return runs;
}

// The orders to try: the one named, or every built-in one.
bool ordersOf(const std::string &name, TextEncoding encoding, std::vector<RunList> &orders,
              std::vector<std::string> &names)
{
    Order order;
    if (name.empty()) {
        for (const std::string &builtIn : builtInOrderNames()) {
            builtInOrder(builtIn, order);
            orders.push_back(searchOrder(order));
            names.push_back(builtIn);
        }
        return true;
    }
    if (!builtInOrder(name, order) && !readOrderFile(name, encoding, order))
        return false;
    orders.push_back(searchOrder(order));
    names.push_back(name);
    return true;
}

// The units of the messages: character codes, and an Edge for each run of
// control codes and at each range's ends.
std::vector<unsigned> unitsOf(const WalkedImage &walked, std::size_t &characters)
{
    std::vector<unsigned> units;
    characters = 0;
    for (const std::vector<MessageCode> &range : walked.ranges) {
        units.push_back(Edge);
        for (const MessageCode &code : range) {
            const bool control = controlCode(code.c) != nullptr;
            units.push_back(control ? Edge : code.c);
            characters += control ? 0 : 1;
        }
        units.push_back(Edge);
    }
    return units;
}

std::string entryOf(const TableBytes &table, unsigned code)
{
    const char *bytes = reinterpret_cast<const char *>(table.data()) + std::size_t{2} * code;
    return {bytes, strnlen(bytes, 2)};
}

std::string utf8Of(char32_t c)
{
    std::string text;
    appendUtf8(text, c);
    return text;
}

// "hiragana: from 09", or its stretches: "katakana: ァ-ヂ from 5A, ッ-ヶ from 7F".
std::string placementLine(const OrderRun &run, const Placement &p)
{
    if (p.stretches.empty())
        return run.name + ": not placed: no base reads well";
    const std::vector<unsigned> &slots = characterSlots();
    std::string line = run.name + ": ";
    const char *separator = "";
    for (const Stretch &st : p.stretches) {
        const auto written = [&](std::size_t k) {
            const int slot = st.base + static_cast<int>(k);
            return slot >= 0 && slot < static_cast<int>(slots.size()) && run.chars[k] != NoCharacter;
        };
        std::size_t first = st.first;
        std::size_t last = st.last;
        while (first <= last && !written(first))
            ++first;
        if (first > last) // past the font's edges: a split that leaves these characters out
            continue;
        while (!written(last))
            --last;
        const int slot = st.base + static_cast<int>(first);
        const unsigned code = slots[static_cast<std::size_t>(slot)];
        const bool whole = st.first == 0 && st.last + 1 == run.chars.size() && first == 0;
        line += separator;
        if (!whole)
            line += utf8Of(run.chars[first]) + "-" + utf8Of(run.chars[last]) + " ";
        line += "from " + hexDigits(code, 2);
        separator = ", ";
    }
    return line;
}

struct Entry {
    unsigned code;
    std::string bytes; // Shift-JIS
    bool sure;
};

std::vector<Entry> entriesOf(const Guess &guess, const TableBytes &table, bool tableGiven)
{
    std::vector<Entry> entries;
    for (unsigned code = 0; code < 256; ++code) {
        const std::string fact = tableGiven ? entryOf(table, code) : std::string();
        if (!fact.empty())
            entries.push_back({code, fact, true});
        else if (guess.uses[code] > 0 && guess.chars[code] != 0 &&
                 controlCode(static_cast<unsigned char>(code)) == nullptr)
            entries.push_back({code, cp932Bytes(guess.chars[code]), guess.margin[code] >= SureMargin});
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
            out += "# unsure, check these first: " + codeList(group) + "\n";
        }
        out += hexDigits(entries[i].code, 2) + "=" + entryText(entries[i].bytes, encoding) + "\n";
    }
    return out;
}

// The share of the character codes of the messages that sure entries cover, in tenths of a percent.
std::string coverLine(const Guess &guess, const std::vector<Entry> &entries, std::size_t characters)
{
    std::uint64_t covered = 0;
    for (const Entry &e : entries)
        covered += e.sure ? guess.uses[e.code] : 0;
    const std::uint64_t permille = covered * 1000 / characters;
    const auto tenths = [](std::uint64_t n) { return std::to_string(n / 10) + "." + std::to_string(n % 10); };
    const auto bits = static_cast<std::uint64_t>(std::max<std::int64_t>(guess.cost, 0)) / 8;
    std::string line = "sure entries cover " + tenths(permille) + " % of the " + std::to_string(characters) +
                       " character codes of the messages, which read at " + tenths(bits) +
                       " bits a character";
    if (permille < 500 || bits > PoorReading)
        line += ": poor; the messages may not be kana text, or the search went wrong";
    return line;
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
    const bool tableGiven = !request.table.empty();
    if (tableGiven && !readTableFile(request.table, request.encoding, table, what))
        return 1;
    WalkedImage walked;
    if (!openImage(request.image) || !walkImage(request.image, walked))
        return 1;
    std::size_t characters = 0;
    input.units = unitsOf(walked, characters);
    if (characters < LeastCodes)
        return fileError(request.image,
                         "only " + std::to_string(characters) +
                             " character codes in the messages: too little text to guess from; "
                             "`keldor-tbl find` places codes from a few words known to be there");
    for (unsigned code = 0; code < 256 && tableGiven; ++code) {
        const std::string entry = entryOf(table, code);
        if (entry.empty())
            continue;
        input.factual[code] = true;
        const auto byte = [&entry](std::size_t i) {
            return static_cast<unsigned>(static_cast<unsigned char>(entry[i]));
        };
        const unsigned sjis = entry.size() == 1 ? byte(0) : byte(0) << 8 | byte(1);
        const char32_t c = cp932Char(sjis);
        input.facts[code] = c != NoCharacter && kanaSymbolOf(c) > 0 ? c : 0;
    }
    const Guess guess = guessCodes(input);
    const RunList &order = input.orders[guess.order];
    const std::vector<Entry> entries = entriesOf(guess, table, tableGiven);
    std::string out = comment("keldor-tbl guess " + shownText(request.image, 200) + ", order " +
                                  shownText(names[guess.order], 200) +
                                  (request.order.empty() ? " (the best of kana and gojuon)" : "") +
                                  (tableGiven ? ", " + what : ""),
                              request.encoding) +
                      "\n";
    for (std::size_t r = 0; r < order.size(); ++r)
        out += comment(placementLine(order[r], guess.placements[r]), request.encoding) + "\n";
    out += comment(coverLine(guess, entries, characters), request.encoding) + "\n";
    out += entryLines(entries, request.encoding);
    (void)std::fwrite(out.data(), 1, out.size(), stdout); // checked at the run's end
    return 0;
}
