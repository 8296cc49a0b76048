#include "find_settle.h"

#include <algorithm>

#include "texttable/cp932.h"

namespace finding {
namespace {

void addEvidence(Evidence &e, std::pair<std::size_t, std::size_t> hits, const std::vector<int> &places,
                 std::size_t letters, std::uint32_t offset)
{
    if (e.all == 0)
        e.offset = offset;
    e.hits += hits.first;
    e.all += hits.second;
    // A flat set: of the many bases of many words, each confirms a few letters.
    for (int p : places) {
        const auto at = std::lower_bound(e.places.begin(), e.places.end(), p);
        if (p >= 0 && (at == e.places.end() || *at != p))
            e.places.insert(at, p);
    }
    e.mostLetters = std::max(e.mostLetters, letters);
}

// Two bases agree where the codes still rise along the run: the letters
// that the lower one confirms all come before those of the higher, with a
// gap in the font between them.
bool agree(Base a, const Evidence &ea, Base b, const Evidence &eb)
{
    if (a > b)
        return agree(b, eb, a, ea);
    return *ea.places.rbegin() < *eb.places.begin();
}

// More than chance: two hits, or one of a word of four letters of the run.
bool strong(const Evidence &e)
{
    return e.hits >= 2 || e.mostLetters >= 4;
}

// Of two bases, the one with more hits, of as many the one of a longer word.
bool stronger(const Evidence &a, const Evidence &b)
{
    return a.hits != b.hits ? a.hits > b.hits : a.mostLetters > b.mostLetters;
}

// The bases that a run takes: the strongest, and those that agree with it
// and are more than chance. Two that contradict each other and are as
// strong are a tie, and neither is taken; a tie of the strongest leaves the
// run unfilled.
Settled settle(const Evidences &evidence)
{
    Settled settled;
    std::vector<Base> bases;
    for (const auto &[base, e] : evidence)
        bases.push_back(base);
    std::stable_sort(bases.begin(), bases.end(),
                     [&](Base a, Base b) { return stronger(evidence.at(a), evidence.at(b)); });
    std::vector<Base> standing; // taken or tied, the strongest first
    for (Base b : bases) {
        const Evidence &e = evidence.at(b);
        const auto clash = std::find_if(standing.begin(), standing.end(),
                                        [&](Base t) { return !agree(t, evidence.at(t), b, e); });
        Verdict verdict = Verdict::Taken;
        if (clash != standing.end()) {
            settled.against[b] = *clash;
            verdict = stronger(evidence.at(*clash), e) ? Verdict::Contradicts : Verdict::Tie;
            if (verdict == Verdict::Tie) {
                settled.verdicts[*clash] = Verdict::Tie;
                settled.against.emplace(*clash, b);
                settled.ties.emplace_back(b, *clash);
            }
        } else if (!standing.empty() && !strong(e)) {
            verdict = Verdict::Chance;
        }
        settled.verdicts[b] = verdict;
        if (verdict == Verdict::Taken || verdict == Verdict::Tie)
            standing.push_back(b);
    }
    settled.best = bases.empty() ? 0 : bases[0];
    settled.unfilled = !bases.empty() && settled.verdicts[bases[0]] == Verdict::Tie;
    for (Base b : standing) {
        if (settled.verdicts[b] != Verdict::Taken)
            continue;
        if (settled.unfilled)
            settled.verdicts[b] = Verdict::Unfilled;
        else
            settled.taken.push_back(b);
    }
    std::sort(settled.taken.begin(), settled.taken.end());
    return settled;
}

} // namespace

// Whether a base ties with the strongest, so that its run is left unfilled.
bool tiesForTheBest(const Settled &settled, const Evidences &evidence, Base base)
{
    return settled.unfilled && settled.verdicts.at(base) == Verdict::Tie &&
           !stronger(evidence.at(settled.best), evidence.at(base));
}

namespace {

// The groups as evidence: how many different code strings, and how many hits.
std::pair<std::size_t, std::size_t> weighed(const std::vector<const HitGroup *> &groups)
{
    std::size_t hits = 0;
    for (const HitGroup *g : groups)
        hits += g->count;
    return {groups.size(), hits};
}

// The first hit of a group, as the predicates of hits take it.
Hit hitOf(const HitGroup &g)
{
    return {g.first, g.base};
}

bool isTaken(const Settled &settled, Base base)
{
    return std::binary_search(settled.taken.begin(), settled.taken.end(), base);
}

// The letters that a word's run lacks, where every hit at a taken base puts
// under them the one code that the hits of every word agree on (ー of ダメージ);
// a letter twice in the word (゛ of ダンジョン) is one fill, its hits counted once.
std::vector<WordFill> wordFills(const Search &search, const std::vector<Word> &words, const Stretches &s)
{
    std::vector<WordFill> fills;
    for (std::size_t w = 0; w < words.size(); ++w) {
        const Placed &p = search.placed[w];
        std::vector<const HitGroup *> taken; // at taken bases, in the order of their first hits
        for (const HitGroup &g : search.hits[w].groups)
            if (g.kept && isTaken(search.settled[p.run], g.base))
                taken.push_back(&g);
        for (std::size_t k = 0; k < p.places.size() && !taken.empty(); ++k) {
            const char32_t c = p.letters[k];
            const bool again = std::any_of(fills.begin(), fills.end(),
                                           [&](const WordFill &f) { return f.word == w && f.c == c; });
            if (p.places[k] >= 0 || c == UnknownPlace || cp932Code(c) == NoCode || again)
                continue;
            const unsigned char code = s.codes[taken[0]->first + k];
            const auto agreed = search.otherCodes.find(c);
            if (agreed != search.otherCodes.end() && agreed->second == code &&
                std::all_of(taken.begin(), taken.end(),
                            [&](const HitGroup *g) { return s.codes[g->first + k] == code; }))
                fills.push_back({w, c, code, weighed(taken)});
        }
    }
    return fills;
}

// Whether the letters of a hit that its run lacks can be the word's: none on
// a code that the run gives another letter at the hit's base, no letter on
// two codes and no code for two letters.
bool othersFit(const Run &run, const Placed &p, const Stretches &s, const Hit &hit)
{
    std::map<char32_t, unsigned char> codeOf;
    std::map<unsigned char, char32_t> letterOf;
    for (std::size_t k = 0; k < p.places.size(); ++k) {
        const char32_t c = p.letters[k];
        if (p.places[k] >= 0 || c == UnknownPlace)
            continue;
        const unsigned char code = s.codes[hit.at + k];
        const int place = s.slots[hit.at + k] - hit.base;
        if (place >= 0 && place < static_cast<int>(run.chars.size()) &&
            run.chars[static_cast<std::size_t>(place)] != UnknownPlace)
            return false;
        if (codeOf.emplace(c, code).first->second != code || letterOf.emplace(code, c).first->second != c)
            return false;
    }
    return true;
}

// Drops the hits for which pred is false, counting them as no hit of the
// word: a group at a time, as its hits are alike.
template <class Pred>
void dropHits(Search &search, std::size_t w, Pred keep)
{
    WordHits &hits = search.hits[w];
    for (HitGroup &g : hits.groups) {
        if (g.kept && !keep(hitOf(g))) {
            g.kept = false;
            hits.kept -= g.count;
            search.notTheWord[w] += g.count;
        }
    }
}

// The code of each letter that words' runs lack, from the hits at taken
// bases: the one that most of them put under it; a letter of two codes of as
// many hits, or a code that two letters take with as many, has none.
std::map<char32_t, unsigned> otherLetterCodes(const Search &search, const std::vector<Word> &words,
                                              const Stretches &s)
{
    std::map<char32_t, std::map<unsigned, std::size_t>> claims;
    for (std::size_t w = 0; w < words.size(); ++w) {
        const Placed &p = search.placed[w];
        for (const HitGroup &g : search.hits[w].groups)
            for (std::size_t k = 0; k < p.places.size() && g.kept && isTaken(search.settled[p.run], g.base);
                 ++k)
                if (p.places[k] < 0 && p.letters[k] != UnknownPlace)
                    claims[p.letters[k]][s.codes[g.first + k]] += g.count;
    }
    std::map<unsigned, std::pair<char32_t, std::size_t>> holder; // code: the letter with most hits there
    std::set<unsigned> tied;
    for (const auto &[c, codes] : claims) {
        const auto most = std::max_element(codes.begin(), codes.end(),
                                           [](const auto &a, const auto &b) { return a.second < b.second; });
        if (std::count_if(codes.begin(), codes.end(),
                          [&](const auto &e) { return e.second == most->second; }) > 1)
            continue;
        const auto [at, inserted] = holder.emplace(most->first, std::make_pair(c, most->second));
        if (inserted || most->second < at->second.second)
            continue;
        if (most->second == at->second.second) {
            tied.insert(most->first);
        } else {
            at->second = {c, most->second};
            tied.erase(most->first);
        }
    }
    std::map<char32_t, unsigned> codes;
    for (const auto &[code, letter] : holder)
        if (tied.count(code) == 0)
            codes[letter.first] = code;
    return codes;
}

// Whether a hit, where it is at a taken base, puts each letter that its run
// lacks on the code that the hits agree on for it, and on no other letter's.
bool agreesWithTheRest(const Search &search, std::size_t w, const Stretches &s, const Hit &h)
{
    const Placed &p = search.placed[w];
    const std::map<char32_t, unsigned> &codes = search.otherCodes;
    for (std::size_t k = 0; k < p.places.size() && isTaken(search.settled[p.run], h.base); ++k) {
        const char32_t c = p.letters[k];
        if (p.places[k] >= 0 || c == UnknownPlace)
            continue;
        const unsigned code = s.codes[h.at + k];
        const auto own = codes.find(c);
        if ((own != codes.end() && own->second != code) ||
            std::any_of(codes.begin(), codes.end(),
                        [&](const auto &e) { return e.first != c && e.second == code; }))
            return false;
    }
    return true;
}

// The evidence of every run from the words' hits, and what it settles.
void weighAll(Search &search, const std::vector<Word> &words, const Stretches &s)
{
    search.evidence.assign(search.order.runs.size(), {});
    for (std::size_t w = 0; w < words.size(); ++w) {
        const Placed &p = search.placed[w];
        std::map<Base, std::vector<const HitGroup *>> byBase; // each in the order of its first hits
        for (const HitGroup &g : search.hits[w].groups)
            if (g.kept)
                byBase[g.base].push_back(&g);
        for (const auto &[base, groups] : byBase)
            addEvidence(search.evidence[p.run][base], weighed(groups), p.places, p.runLetters,
                        s.offsets[groups[0]->first]);
    }
    for (Evidences &run : search.evidence)
        for (auto &entry : run)
            entry.second.direct = entry.second.hits;
    search.settled.clear();
    for (const Evidences &e : search.evidence)
        search.settled.push_back(settle(e));
}

} // namespace

// Settles every run from the words' hits that can be the word, then again
// without the hits at taken bases whose other letters disagree with the rest,
// then again with the hits that the filled letters give their own runs.
void settleAll(Search &search, const std::vector<Word> &words, const Stretches &s)
{
    const std::vector<Run> &runs = search.order.runs;
    search.notTheWord.assign(words.size(), 0);
    for (std::size_t w = 0; w < words.size(); ++w) {
        const Placed &p = search.placed[w];
        if (p.refusal.empty())
            dropHits(search, w, [&](const Hit &h) { return othersFit(runs[p.run], p, s, h); });
    }
    weighAll(search, words, s);
    search.otherCodes = otherLetterCodes(search, words, s);
    const std::vector<std::size_t> dropped = search.notTheWord;
    for (std::size_t w = 0; w < words.size(); ++w)
        dropHits(search, w, [&](const Hit &h) { return agreesWithTheRest(search, w, s, h); });
    if (dropped != search.notTheWord)
        weighAll(search, words, s);
    for (const WordFill &fill : wordFills(search, words, s)) {
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const int place = placeIn(runs[r], fill.c);
            if (place >= 0)
                addEvidence(search.evidence[r][slots().index[fill.code] - place], fill.hits, {place}, 1,
                            s.offsets[firstKept(search.hits[fill.word])->first]);
        }
    }
    search.settled.clear();
    for (const Evidences &e : search.evidence)
        search.settled.push_back(settle(e));
    search.fills = wordFills(search, words, s);
    search.score = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const Settled &settled = search.settled[r];
        for (Base b : settled.taken)
            search.score += search.evidence[r].at(b).direct;
        if (settled.unfilled) // the tie is what the order found, and is said as such
            search.score += search.evidence[r].at(settled.best).direct;
    }
}

} // namespace finding
