/*
 * Turns what the search settled into one character per code and writes the result as table lines.
 * tableOf lays each run's letters along its taken bases, then adds the single letters that words
 * filled. Both go through fill, which decides between rival claims, so the order of these steps
 * settles ties. entries then walks the codes once, puts the given table's entries over the fills
 * and sets apart the letters that rest on inference alone.
 */
#include "find_table.h"

#include <algorithm>

#include "texttable/cp932.h"

namespace finding {
namespace {

// Puts f on a code or settles it against the claim already there. Two claims of the same letter do
// not conflict: the first keeps its name and hit count, and only the seen marks are joined.
// Different letters leave a warning, whichever wins.
void fill(Table &table, unsigned code, const Fill &f, std::vector<Diagnostic> &said)
{
    Fill &old = table.fills[code];
    if (old.c == UnknownPlace || old.c == f.c) {
        const bool seen = old.seen || f.seen;
        if (old.c == UnknownPlace)
            old = f;
        old.seen = seen;
        return;
    }
    // A hit's fact outweighs the order's inference, more hits fewer.
    const bool replace = f.seen != old.seen ? f.seen : f.hits > old.hits;
    // A full tie keeps the old claim, since replacing needs strictly more hits. An inferred letter
    // with 9 hits loses to a seen one with 2; of two inferred ones with 4 hits each, the first
    // stays.
    const char *why = f.seen != old.seen   ? "seen in a hit"
                      : f.hits != old.hits ? "with more hits"
                                           : "with as many hits and first";
    const std::string hex = hexDigits(code, 2);
    said.push_back({0, false,
                    "code " + hex + ": both " + old.by + " and " + f.by +
                        " fill it: " + (replace ? f.by : old.by) + " keeps it, " + why,
                    Unfit::None, "codes that two runs fill", false, hex});
    if (replace)
        old = f;
}

// The letters between confirmed letters of two bases: no code is known for
// them, so they are written as a comment where they would stand.
void gap(Table &table, const Search &search, std::size_t r, std::size_t i, std::vector<Diagnostic> &said)
{
    const Run &run = search.order.runs[r];
    const std::vector<Base> &taken = search.settled[r].taken;
    const Evidence &low = search.evidence[r].at(taken[i]), &high = search.evidence[r].at(taken[i + 1]);
    std::vector<char32_t> letters;
    // If the lower base confirms up to place 12 and the upper one from 20, the letters 13 to 19
    // belong to neither. Unknown places are passed over.
    for (int p = *low.places.rbegin() + 1; p < *high.places.begin(); ++p)
        if (run.chars[static_cast<std::size_t>(p)] != UnknownPlace)
            letters.push_back(run.chars[static_cast<std::size_t>(p)]);
    if (letters.empty())
        return;
    const std::string stretch =
        utf8Of(letters.front()) + (letters.size() > 1 ? "-" + utf8Of(letters.back()) : "");
    const std::string message = stretch + ": between " + baseName(run, taken[i]) + " and " +
                                baseName(run, taken[i + 1]) +
                                ": a gap in the font? a word with these letters tells";
    said.push_back({0, false, message, Unfit::None, "", false, ""});
    // The note hangs on the upper base's first confirmed letter; base plus place is an index into
    // the character codes, not a code.
    const Base next = taken[i + 1] + *high.places.begin();
    table.notes[slots().codes[static_cast<std::size_t>(next)]].push_back(message);
}

// Whether a base that was not taken confirms letters of the run beyond the
// taken ones, below them (or above): the taken bases' codes do not reach
// there, as it puts those letters elsewhere, and the font may have a gap
// before them.
bool fencedBeyond(const Search &search, std::size_t r, bool below)
{
    // Needs at least one taken base, which fillRun makes sure of. A rejected base counts only when
    // all its places lie outside the taken ones on that side.
    const Settled &settled = search.settled[r];
    const Evidences &evidence = search.evidence[r];
    const int first = *evidence.at(settled.taken.front()).places.begin();
    const int last = *evidence.at(settled.taken.back()).places.rbegin();
    return std::any_of(settled.verdicts.begin(), settled.verdicts.end(), [&](const auto &v) {
        const std::vector<int> &places = evidence.at(v.first).places;
        return v.second != Verdict::Taken && (below ? *places.rbegin() < first : *places.begin() > last);
    });
}

// The index among the taken bases of the one that gives place p of a run;
// below 0 where p falls in a gap between two, and the number of taken bases
// where it lies beyond them on a side that another base fences.
int baseOfPlace(const Search &search, std::size_t r, int p, const bool (&fenced)[2])
{
    // With bases that confirm 5 to 12 and 20 to 30, place 8 gives 0, place 25 gives 1 and place 15
    // gives -1. The outer bases reach on to the run's ends, so place 3 gives 0 and place 40 gives
    // 1, but 2 where that side is fenced.
    const std::vector<Base> &taken = search.settled[r].taken;
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const Evidence &e = search.evidence[r].at(taken[i]);
        if (p <= *e.places.rbegin()) {
            if (p >= *e.places.begin())
                return static_cast<int>(i);
            return i > 0 ? -static_cast<int>(i) : fenced[0] ? static_cast<int>(taken.size()) : 0;
        }
    }
    return fenced[1] ? static_cast<int>(taken.size()) : static_cast<int>(taken.size()) - 1;
}

void fillRun(Table &table, const Search &search, std::size_t r, std::vector<Diagnostic> &said)
{
    const Run &run = search.order.runs[r];
    const std::vector<Base> &taken = search.settled[r].taken;
    const std::vector<unsigned> &codes = slots().codes;
    for (std::size_t i = 0; i + 1 < taken.size(); ++i)
        gap(table, search, r, i, said);
    if (taken.empty())
        return;
    const bool fenced[2] = {fencedBeyond(search, r, true), fencedBeyond(search, r, false)};
    for (std::size_t p = 0; p < run.chars.size(); ++p) {
        const int i = baseOfPlace(search, r, static_cast<int>(p), fenced);
        if (i < 0 || i >= static_cast<int>(taken.size()) || run.chars[p] == UnknownPlace)
            continue;
        const Base base = taken[static_cast<std::size_t>(i)];
        // A negative base puts the run's first letters before the first character code, and a long
        // run may pass the last. With base -3, places 0 to 2 are skipped and place 3 lands on slot
        // 0.
        const Base k = base + static_cast<Base>(p);
        if (k < 0 || k >= static_cast<Base>(codes.size()))
            continue;
        const Evidence &e = search.evidence[r].at(base);
        // Each letter carries the hit count of its whole base, but only a place that a hit
        // confirmed is marked as seen.
        fill(table, codes[static_cast<std::size_t>(k)],
             {run.chars[p], run.name, e.hits,
              std::binary_search(e.places.begin(), e.places.end(), static_cast<int>(p))},
             said);
    }
}

} // namespace

std::string entries(const Table &table, const TableBytes *given, TextEncoding encoding)
{
    std::string out;
    std::vector<unsigned> inferred;
    std::string group;
    const auto flush = [&] {
        // Guessed entries wait in group because the comment before them lists their codes, which
        // are known only once the group ends.
        if (!inferred.empty())
            out += comment("from the run, not seen in a hit: " + codeList(inferred), encoding) + "\n" + group;
        inferred.clear();
        group.clear();
    };
    for (unsigned code = 0; code < 256; ++code) {
        const std::string hex = hexDigits(code, 2);
        std::string own;
        const std::size_t at = 2 * std::size_t{code};
        // Each code has two bytes in the given table, and a zero ends its entry early: code 0x41
        // reads bytes 0x82 and 0x83.
        for (std::size_t k = 0; given != nullptr && k < 2 && (*given)[at + k] != 0; ++k)
            own += static_cast<char>((*given)[at + k]);
        const Fill &f = table.fills[code];
        const std::string filled = f.c == UnknownPlace ? "" : cp932Bytes(f.c);
        std::string notes;
        for (const std::string &note : table.notes[code])
            notes += comment(note, encoding) + "\n";
        if (!own.empty() && !filled.empty() && filled != own)
            notes +=
                comment(hex + ": " + f.by + " would put " + utf8Of(f.c) + " here; the table's entry is kept",
                        encoding) +
                "\n";
        const std::string &entry = own.empty() ? filled : own;
        const bool guess = own.empty() && !filled.empty() && !f.seen;
        // A code with neither entry nor note leaves the group open, so guesses on 10, 11 and 13
        // share one comment if 12 is empty. A note closes it, as it would otherwise be written
        // ahead of the waiting entries.
        if (!notes.empty() || (!entry.empty() && !guess))
            flush();
        out += notes;
        if (entry.empty())
            continue;
        const std::string line = hex + "=" + entryText(entry, encoding) + "\n";
        if (guess) {
            inferred.push_back(code);
            group += line;
        } else {
            out += line;
        }
    }
    flush();
    return out;
}

Table tableOf(const Search &search, const std::vector<Word> &words, std::vector<Diagnostic> &said)
{
    Table table;
    for (std::size_t r = 0; r < search.order.runs.size(); ++r)
        fillRun(table, search, r, said);
    // Word fills come second, so a run's seen letter with as many hits stays. Marked as seen, they
    // outrank letters that a run only infers.
    for (const WordFill &f : search.fills)
        fill(table, f.code, {f.c, "word " + quoted(words[f.word].text), f.hits.first, true}, said);
    return table;
}

} // namespace finding
