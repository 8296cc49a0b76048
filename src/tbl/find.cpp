// keldor-tbl find's command: the orders, the words, the table and the image
// read, every order searched, and the table of the one with most hits written.
#include "find.h"

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <unordered_set>

#include "find_lines.h"
#include "find_table.h"
#include "messages.h"
#include "orders.h"
#include "table_file.h"
#include "walk.h"

using namespace finding;

namespace {

// The orders to search, each variant a search: the one named, or every built-in one.
bool ordersOf(const std::string &name, TextEncoding encoding, std::vector<Search> &searches)
{
    const std::vector<std::string> names =
        name.empty() ? builtInOrderNames() : std::vector<std::string>{name};
    for (const std::string &n : names) {
        std::vector<Order> variants;
        if (!builtInOrder(n, variants) && !readOrderFile(n, encoding, variants))
            return false;
        for (const Order &order : variants) {
            searches.emplace_back();
            searches.back().order = order;
        }
    }
    return true;
}

// The words once each, with a warning for each given again.
std::vector<Word> wordsOf(const std::vector<std::string> &given, std::vector<Diagnostic> &said)
{
    std::vector<Word> words;
    std::unordered_set<std::string> seen;
    for (const std::string &text : given) {
        if (!seen.insert(text).second) {
            said.push_back(fileMessage(false, "word " + quoted(text) + " given twice: searched once"));
            continue;
        }
        words.push_back(wordOf(text));
    }
    return words;
}

void sayAll(const std::vector<Diagnostic> &said)
{
    for (const Diagnostic &d : summarised(said))
        say((d.error ? "" : "warning: ") + d.message);
}

// The refusals of the order taken, each with its word.
void refusals(const Search &search, const std::vector<Word> &words, std::vector<Diagnostic> &said)
{
    for (std::size_t w = 0; w < words.size(); ++w)
        if (!search.placed[w].refusal.empty())
            said.push_back(
                fileMessage(true, "word " + quoted(words[w].text) + " skipped: " + search.placed[w].refusal));
}

// Whether a hit of a font of marks shows the code of ゛ or ゜: then that
// font, and not its plain twin, is what the hits read.
bool showsMarks(const Search &search)
{
    return search.order.marks && std::any_of(search.fills.begin(), search.fills.end(), [](const WordFill &f) {
               return f.c == VoicedMark || f.c == SemiVoicedMark;
           });
}

// Of two orders, the one with more hits; of as many, the one whose hits
// show a mark's code, else the plain one: a word without voiced letters hits
// a font of marks and its twin alike.
bool better(const Search &a, const Search &b)
{
    return std::make_tuple(a.score, showsMarks(a), !a.order.marks) >
           std::make_tuple(b.score, showsMarks(b), !b.order.marks);
}

// The best order, the first of a tie; the first comment's account of the
// choice, naming the orders with hits and the one taken, the rest counted.
// A filled letter's hit counts for its run, not for its order: it is the
// same hit again, and would count a chance hit twice.
std::size_t chosen(const std::vector<Search> &searches, std::string &why)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < searches.size(); ++i)
        if (better(searches[i], searches[best]))
            best = i;
    std::vector<std::string> named;
    for (std::size_t i = 0; i < searches.size(); ++i)
        if (i == best || searches[i].score > 0)
            named.push_back(orderTitle(searches[i].order) + " " + std::to_string(searches[i].score));
    const std::size_t others = searches.size() - named.size();
    if (others > 0)
        named.push_back(others == 1 ? "the other 0" : "the " + std::to_string(others) + " others 0");
    why = " (the most hits: " + listed(named, named.size()) + ")";
    return best;
}

} // namespace

int findWords(const FindRequest &request)
{
    std::vector<Search> searches;
    if (!ordersOf(request.order, request.encoding, searches))
        return 1;
    std::vector<Diagnostic> said;
    const std::vector<Word> words = wordsOf(request.words, said);
    bool any = false;
    for (Search &search : searches) {
        for (const Word &word : words) {
            search.placed.push_back(placedIn(word, search.order));
            any = any || search.placed.back().refusal.empty();
        }
        search.hits.assign(words.size(), {});
    }
    if (!any) {
        refusals(searches[0], words, said);
        sayAll(said);
        return 2;
    }
    TableBytes given{};
    std::string what;
    WalkedImage walked;
    if (readsItsOutput(request.table, request.output) ||
        (!request.table.empty() && !readTableFile(request.table, request.encoding, given, what)) ||
        overwritesImage(request.output, request.image) || !openImage(request.image) ||
        !walkImage(request.image, walked))
        return 1;
    const Stretches stretches = stretchesOf(walked);
    searchAll(stretches, searches);
    for (Search &search : searches)
        settleAll(search, words, stretches);
    std::string why;
    const Search &search = searches[searches.size() > 1 ? chosen(searches, why) : 0];

    refusals(search, words, said);
    std::string out =
        comment("keldor-tbl find " + shownText(request.image, 200) + ", order " +
                    shownText(orderTitle(search.order), 200) + why + (what.empty() ? "" : ", " + what),
                request.encoding) +
        "\n";
    bool found = false;
    for (std::size_t w = 0; w < words.size(); ++w) {
        found = found || search.hits[w].kept > 0;
        out += comment(wordLine(search, words, stretches, w), request.encoding) + "\n";
        const std::string near = nearHits(search, stretches, w);
        if (!near.empty())
            out += comment(near, request.encoding) + "\n";
    }
    for (std::size_t r = 0; r < search.order.runs.size(); ++r)
        for (Base b : search.settled[r].taken)
            out += comment("taken: " + baseName(search.order.runs[r], b) + " (" +
                               hitsOf(search.evidence[r].at(b)) + ")",
                           request.encoding) +
                   "\n";
    runWarnings(search, said);
    const Table table = tableOf(search, words, said);
    out += entries(table, request.table.empty() ? nullptr : &given, request.encoding);
    sayAll(said);
    // Standard output shows what was searched all the same; a file keeps
    // the table it had rather than one of no hit.
    if (!found && request.output != StandardOutput)
        return fileError(request.image, "no word was found; " + request.output + " not written");
    if (!writeTableText(request.output, out))
        return 1;
    return found ? 0 : fileError(request.image, "no word was found");
}

int showOrder(const std::string &name, TextEncoding encoding)
{
    std::vector<Order> variants;
    if (!builtInOrder(name, variants)) {
        say("order " + quoted(name) + " is no built-in order: they are " + builtInOrderList());
        return 2;
    }
    const std::string out = orderFileText(variants, encoding);
    (void)std::fwrite(out.data(), 1, out.size(), stdout); // checked at the run's end
    return 0;
}
