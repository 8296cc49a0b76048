/*
 * Turns one settled search into the text that the command shows: a line for each word, a near hit
 * for a word without hits, and the warnings of each run. It decides nothing itself but reads the
 * verdicts, evidence, fills and dropped-hit counts that settleAll leaves in Search, so settleAll
 * must have run first. Bases are looked up with at(), which throws for a base that was never
 * weighed. Positions in Stretches are turned into image offsets through s.offsets before they are
 * shown.
 */
#include "find_lines.h"

#include <algorithm>
#include <tuple>

#include "texttable/cp932.h"

namespace finding {
namespace {

// Why the stronger of two bases that contradict each other was taken.
std::string strongerBy(const Evidence &winner, const Evidence &loser)
{
    // Holds only for a pair that stronger() has ranked: where the hits are equal, the winner can
    // have won by mostLetters alone. With 3 hits against 2 the first text is given; with 2 against
    // 2 and words of 5 and 4 letters, the second.
    return winner.hits > loser.hits ? "of more hits" : "of as many hits and a longer word";
}

// Why a base of a word's hits was not taken, for its word's line.
std::string dropped(const Search &search, std::size_t r, Base base)
{
    const Settled &settled = search.settled[r];
    const Evidences &evidence = search.evidence[r];
    const Run &run = search.order.runs[r];
    // Every base with a kept group has been weighed and so has a verdict here; an empty answer
    // means that there is nothing to explain.
    switch (settled.verdicts.at(base)) {
    case Verdict::Taken: return "";
    case Verdict::Unfilled: return run.name + " left unfilled: a tie";
    case Verdict::Tie:
        // A tie with the strongest base leaves the whole run unfilled, while a tie further down
        // costs only the two bases, so the latter names its rival.
        if (tiesForTheBest(settled, evidence, base))
            return run.name + " left unfilled: a tie";
        return baseName(run, base) + " dropped: a tie with " + baseName(run, settled.against.at(base));
    case Verdict::Chance: return baseName(run, base) + " dropped: as likely to be chance as a gap";
    case Verdict::Contradicts: break;
    }
    // Set by settle for each contradicted base: the first standing base, strongest first, that it
    // clashes with.
    const Base against = settled.against.at(base);
    return baseName(run, base) + " dropped: it contradicts " + baseName(run, against) + ", " +
           strongerBy(evidence.at(against), evidence.at(base));
}

} // namespace

std::string wordLine(const Search &search, const std::vector<Word> &words, const Stretches &s, std::size_t w)
{
    const Placed &p = search.placed[w];
    const std::string word = shownText(words[w].text, 200);
    if (!p.refusal.empty())
        return word + ": skipped: " + p.refusal;
    const WordHits &hits = search.hits[w];
    // Hits that settleAll dropped because of letters outside the run; they are told even where no
    // hit is left, so that the word does not seem absent.
    const std::size_t others = search.notTheWord[w];
    const std::string notTheWord = others == 0 ? ""
                                               : "; " + numbered(others, "place") +
                                                     " not the word: a letter that its run lacks stands on a "
                                                     "code that the other hits or the run contradict";
    // Must come before firstHits, which dereferences the first kept group and has none to read
    // here.
    if (hits.kept == 0)
        return word + ": no hit" + notTheWord;
    const Run &run = search.order.runs[p.run];
    std::vector<std::string> shown;
    // One hit more than the ten that listed is given as its limit, so a word with over ten hits
    // passes a longer list than is to be shown.
    for (const Hit &hit : firstHits(hits, p.places, s, 11))
        shown.push_back(hexDigits(s.offsets[hit.at], 8) + " (" + baseName(run, hit.base) + ")");
    // Groups of one base can differ in the codes of letters that the run lacks, so a base may come
    // up more than once. The set filters repeats, while the vector keeps the order that the set
    // would lose.
    std::vector<Base> bases; // in the order of their first hits
    std::set<Base> named;
    for (const HitGroup &g : hits.groups)
        if (g.kept && named.insert(g.base).second)
            bases.push_back(g.base);
    std::string line = word + ": " + numbered(hits.kept, "hit") + ": " + listed(shown, 10) + notTheWord;
    // Several bases can give the same text, as all those of an unfilled run do; it is said once.
    std::set<std::string> reasons;
    for (Base b : bases) {
        const std::string why = dropped(search, p.run, b);
        if (!why.empty() && reasons.insert(why).second)
            line += "; " + why;
    }
    for (const WordFill &f : search.fills)
        if (f.word == w)
            line += "; " + utf8Of(f.c) + " on " + hexDigits(f.code, 2);
    return line;
}

namespace {

// Where all the letters of its run but one lie at one base, the one's code and that base.
struct NearHit {
    Base base;
    std::size_t letter; // in the word
    unsigned char code;
    bool operator<(const NearHit &o) const
    {
        // Makes NearHit a map key: places alike in base, letter and code are counted as one
        // finding.
        return std::tie(base, letter, code) < std::tie(o.base, o.letter, o.code);
    }
};

// The base that all the letters of the run at at but one give, and that one: false where none.
// known holds the word's letters of the run, by their place in the word.
bool nearHitAt(const Stretches &s, std::size_t at, const std::vector<int> &places,
               const std::vector<std::size_t> &known, NearHit &near)
{
    // Two candidates are enough: if only one letter is off, the first or the second is right and
    // gives the base. With places 0 1 2 3 on slots 20 11 12 13, the first gives base 20 and fails
    // at once on two letters; the second gives base 10, with only the first letter off.
    for (std::size_t candidate = 0; candidate < 2; ++candidate) {
        const Base base = s.slots[at + known[candidate]] - places[known[candidate]];
        std::size_t off = 0, offs = 0;
        for (std::size_t i = 0; i < known.size() && offs < 2; ++i)
            if (s.slots[at + known[i]] - places[known[i]] != base && offs++ == 0)
                off = known[i];
        // No letter off is a full fit, which still occurs where all of the word's hits were
        // dropped, and is no near hit.
        if (offs == 1) {
            near = {base, off, s.codes[at + off]};
            return true;
        }
    }
    return false;
}

} // namespace

std::string nearHits(const Search &search, const Stretches &s, std::size_t w)
{
    const Placed &p = search.placed[w];
    // With four letters, three must still agree on the base; with fewer, chance would give near
    // hits too readily.
    if (!p.refusal.empty() || search.hits[w].kept > 0 ||
        std::count_if(p.places.begin(), p.places.end(), [](int place) { return place >= 0; }) < 4)
        return "";
    std::vector<std::size_t> known;
    for (std::size_t k = 0; k < p.places.size(); ++k)
        if (p.places[k] >= 0)
            known.push_back(k);
    std::map<NearHit, std::pair<std::size_t, std::uint32_t>> found; // places, the first's offset
    for (const auto &[begin, end] : s.spans)
        for (std::size_t at = begin; at + p.places.size() <= end; ++at) {
            NearHit near{};
            // The lookup creates a zero count for a new key, so the offset is stored at the first
            // place only. nearHitAt has to come first, as it fills the key.
            if (nearHitAt(s, at, p.places, known, near) && found[near].first++ == 0)
                found[near].second = s.offsets[at];
        }
    if (found.empty())
        return "";
    // The most places win; of as many, the smaller offset counts as greater, so the earliest is
    // shown.
    const auto most = std::max_element(found.begin(), found.end(), [](const auto &a, const auto &b) {
        return a.second.first != b.second.first ? a.second.first < b.second.first
                                                : a.second.second > b.second.second;
    });
    const NearHit &near = most->first;
    const Run &run = search.order.runs[p.run];
    // The slot where the run would put the stray letter: base 30 and place 5 give slot 35. Near
    // either end of the slots it can fall outside them, hence the range check before the cast.
    const Base own = near.base + p.places[near.letter];
    const std::vector<unsigned> &codes = slots().codes;
    return "near hit at " + hexDigits(most->second.second, 8) + " (" + baseName(run, near.base) +
           "): " + utf8Of(p.letters[near.letter]) + " on " + hexDigits(near.code, 2) +
           ", where the run has " +
           (own >= 0 && own < static_cast<Base>(codes.size())
                ? "it on " + hexDigits(codes[static_cast<std::size_t>(own)], 2)
                : "no code for it") +
           " (" + numbered(most->second.first, "place") + ")";
}

namespace {

// A base as the warnings name it: with its first hit's offset.
std::string namedAt(const Search &search, std::size_t r, Base base)
{
    return baseName(search.order.runs[r], base) + " (at " + hexDigits(search.evidence[r].at(base).offset, 8) +
           ")";
}

} // namespace

// "1 hit", or "1 hit, 4 with repeats".
std::string hitsOf(const Evidence &e)
{
    // Hits count different code strings, all counts every occurrence: one string found at four
    // places gives "1 hit, 4 with repeats".
    return numbered(e.hits, "hit") + (e.all != e.hits ? ", " + std::to_string(e.all) + " with repeats" : "");
}

namespace {

// The warnings of one run: the tie that leaves it unfilled, the ties below
// its strongest base, the bases dropped against another with hits of their
// own words, and those dropped as chance.
void runWarnings(const Search &search, std::size_t r, std::vector<Diagnostic> &said)
{
    const Run &run = search.order.runs[r];
    const Settled &settled = search.settled[r];
    const Evidences &evidence = search.evidence[r];
    std::vector<std::string> tied;
    // Ties below the strongest base match no branch here; they are told in pairs from settled.ties
    // afterwards.
    for (const auto &[base, verdict] : settled.verdicts) {
        const Evidence &e = evidence.at(base);
        const std::string named = namedAt(search, r, base);
        if (tiesForTheBest(settled, evidence, base)) {
            // Gathered for a single warning after the loop, since together they leave the run
            // unfilled.
            tied.push_back(named);
        } else if (verdict == Verdict::Contradicts && e.direct > 0) {
            // A base with direct at 0 rests on filled letters alone, with no word's own hit lost,
            // so it gets no such warning.
            const Base against = settled.against.at(base);
            said.push_back(fileMessage(false, named + " dropped: " + hitsOf(e) + ", against " +
                                                  namedAt(search, r, against) + ", " +
                                                  strongerBy(evidence.at(against), e) +
                                                  ", which it contradicts; a longer word of that run tells"));
        } else if (verdict == Verdict::Chance) {
            // Reached by a base with one hit of fewer than four letters, such as a single hit of
            // three, beside a stronger base that it does not contradict.
            said.push_back(
                fileMessage(false, named + " dropped: " + numbered(e.hits, "hit") + " of " +
                                       std::to_string(e.mostLetters) +
                                       " letters of the run, as likely to be chance as a gap in the "
                                       "font; a second hit, or one of a word of four letters of "
                                       "the run, tells"));
        }
    }
    // Both bases of a pair are equally strong, so testing one tells whether the pair belongs to
    // the tie for the best, and the hits of one stand for both.
    for (const auto &[later, earlier] : settled.ties)
        if (!tiesForTheBest(settled, evidence, later))
            said.push_back(
                fileMessage(false, namedAt(search, r, earlier) + " and " + namedAt(search, r, later) +
                                       " dropped: as many hits (" + std::to_string(evidence.at(later).hits) +
                                       "), which cannot both hold; a longer word of that run tells"));
    // Each base listed has as many hits as the strongest, so its count serves for all.
    if (!tied.empty())
        said.push_back(fileMessage(false, run.name + " left unfilled: as many hits (" +
                                              std::to_string(evidence.at(settled.best).hits) + ") for " +
                                              listed(tied, 10) +
                                              ", which cannot both hold: give a longer word, or "
                                              "another word of that run"));
}

} // namespace

void runWarnings(const Search &search, std::vector<Diagnostic> &said)
{
    for (std::size_t r = 0; r < search.order.runs.size(); ++r)
        runWarnings(search, r, said);
}

} // namespace finding
