// Relative search: in most fonts the kana stand in a fixed order, so the
// letters of a word lie as far apart in the codes as in that order, whatever
// code its first letter has. A hit fixes the codes of the letters that it
// shows; the rest of the run follows from the order, and is said to.
#include "find.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "decode/range_walker.h"
#include "messages.h"
#include "orders.h"
#include "table_file.h"
#include "texttable/cp932.h"
#include "walk.h"

namespace {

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
    std::string text;              // as given, UTF-8
    std::vector<char32_t> letters; // '?' as UnknownPlace
    std::string refusal;           // why it cannot be searched for in any order
};

// A word in one order: its letters as the order's font writes them, the
// run that holds most of the different ones, and the place there of each
// letter, -1 for one that matches any code.
struct Placed {
    std::string refusal; // empty where it is searched for
    std::vector<char32_t> letters;
    std::size_t run = 0;
    std::vector<int> places;
    std::size_t runLetters = 0; // letters of the run, repeats included
};

// The character codes of the messages, the stretches between control codes
// one after another; a word never has a control code among its letters.
struct Stretches {
    std::vector<unsigned char> codes;
    std::vector<int> slots; // of each code
    std::vector<std::uint32_t> offsets;
    std::vector<std::pair<std::size_t, std::size_t>> spans; // where each stretch begins and ends
};

struct Hit {
    std::size_t at; // in Stretches, of the word's first letter
    Base base;
};

// The hits of a word that show one code string: one base, and the letters
// that its run lacks on the same codes. What the search weighs of a hit is
// all in its code string, so that a word's hits are kept once for each.
struct HitGroup {
    Base base;
    std::uint32_t first; // in Stretches, of the first hit's first letter
    std::uint32_t count; // hits
    bool kept;           // not dropped as no hit of the word
};

// Where the groups of a word's hits are. A word of its run's letters alone
// has one code string a base, found by the slot of its first letter; any
// other by the string itself.
struct HitIndex {
    std::vector<std::int32_t> ofSlot;                            // group + 1, 0 for none
    std::unordered_map<std::string_view, std::uint32_t> ofCodes; // group of each code string
};

// The hits of one word in one order: its code strings in the order of their
// first hits, found by an index that words whose letters lie alike share.
struct WordHits {
    std::vector<HitGroup> groups;
    std::shared_ptr<HitIndex> index; // null until the first hit
    std::size_t kept = 0;            // hits of the groups kept
};

// What the hits of one base of a run show.
struct Evidence {
    std::size_t hits = 0;        // repeats of one code string once: one message written twice is one
    std::size_t all = 0;         // the hits with their repeats
    std::size_t direct = 0;      // of the hits, those of a word of the run: no filled letter's
    std::set<int> places;        // the letters of the run that they confirm
    std::size_t mostLetters = 0; // of a word that hits here, its letters of the run
    std::uint32_t offset = 0;    // of its first hit
};
using Evidences = std::map<Base, Evidence>;

// Tie: as many hits of as long a word as a base that it contradicts, so
// neither is taken; Unfilled: a base that the most hits' tie leaves out.
enum class Verdict { Taken, Contradicts, Chance, Tie, Unfilled };

struct Settled {
    std::vector<Base> taken; // rising
    std::map<Base, Verdict> verdicts;
    std::map<Base, Base> against;            // of a base that contradicts or ties: the one it meets
    std::vector<std::pair<Base, Base>> ties; // each tie below the best, the later base first
    Base best = 0;                           // the strongest
    bool unfilled = false;                   // it ties
};

// A letter that a word's run lacks, on the code that every hit of the word puts under it.
struct WordFill {
    std::size_t word;
    char32_t c;
    unsigned code;
    std::pair<std::size_t, std::size_t> hits; // code strings, hits
};

// One order's search: its words placed, their hits, and what the runs take.
struct Search {
    Order order;
    std::vector<Placed> placed;
    std::vector<WordHits> hits;
    std::vector<Evidences> evidence;
    std::vector<Settled> settled;
    std::vector<WordFill> fills;
    std::vector<std::size_t> notTheWord; // of each word, the hits dropped for letters on other letters' codes
    std::map<char32_t, unsigned> otherCodes; // of the letters that words' runs lack, where the hits agree
    std::size_t score = 0;                   // hits of the bases taken, those of words of their runs
};

std::string quoted(const std::string &word)
{
    return "'" + shownText(word, 200) + "'";
}

// Characters that no message shows as a letter: controls and line ends.
bool notText(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

Word wordOf(const std::string &text)
{
    Word word{text, {}, ""};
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
    const auto at = c == UnknownPlace ? run.chars.end() : std::find(run.chars.begin(), run.chars.end(), c);
    return at == run.chars.end() ? -1 : static_cast<int>(at - run.chars.begin());
}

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
        if (mark != 0)
            letters.push_back(mark);
    }
    return letters;
}

// Three different letters of one run tell one base from another; fewer
// match by chance, and a repeated letter tells nothing more.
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
                if (s.codes.size() > begin)
                    s.spans.emplace_back(begin, s.codes.size());
                begin = s.codes.size();
                continue;
            }
            s.codes.push_back(code.c);
            s.slots.push_back(slot);
            s.offsets.push_back(code.offset);
        }
        if (s.codes.size() > begin)
            s.spans.emplace_back(begin, s.codes.size());
    }
    return s;
}

// The words whose first two letters of their run stand k0 and k1 apart in
// the word, by how far apart those letters are in the run: at each position
// one difference of two codes rules out nearly every word at once.
struct Group {
    std::size_t k0;
    std::size_t k1;
    std::vector<std::vector<std::size_t>> byDifference; // spacings
};

// placedIn refuses a word whose letters lie as far apart as the slots, or farther.
constexpr int MostDifference = 256; // more than the slots
constexpr std::size_t Differences = 2 * std::size_t{MostDifference};

std::size_t differenceIndex(int difference)
{
    const int index = difference + MostDifference;
    return static_cast<std::size_t>(index);
}

// Words whose letters lie alike in their runs, of any order (あいう and いうえ
// in kana's): they hit at the same places, so the search looks for them once.
struct Spacing {
    std::vector<std::pair<std::size_t, std::size_t>> words; // search, word; the first is searched for
    WordHits hits;                                          // the first's
};

// The places of a word from its first letter of the run, INT_MIN for a letter that it lacks.
std::vector<int> spacingOf(const std::vector<int> &places)
{
    const int first = *std::find_if(places.begin(), places.end(), [](int p) { return p >= 0; });
    std::vector<int> spacing;
    spacing.reserve(places.size());
    for (int p : places)
        spacing.push_back(p < 0 ? std::numeric_limits<int>::min() : p - first);
    return spacing;
}

std::vector<Spacing> spacingsOf(const std::vector<Search> &searches)
{
    std::vector<Spacing> spacings;
    std::map<std::vector<int>, std::size_t> ofSpacing;
    for (std::size_t s = 0; s < searches.size(); ++s) {
        for (std::size_t w = 0; w < searches[s].placed.size(); ++w) {
            const std::vector<int> &places = searches[s].placed[w].places;
            if (places.empty())
                continue;
            const auto [at, added] = ofSpacing.emplace(spacingOf(places), spacings.size());
            if (added)
                spacings.emplace_back();
            spacings[at->second].words.emplace_back(s, w);
        }
    }
    return spacings;
}

std::vector<Group> groupsOf(const std::vector<Search> &searches, const std::vector<Spacing> &spacings)
{
    std::vector<Group> groups;
    for (std::size_t i = 0; i < spacings.size(); ++i) {
        const auto [s, w] = spacings[i].words[0];
        const std::vector<int> &places = searches[s].placed[w].places;
        std::vector<std::size_t> known;
        for (std::size_t k = 0; k < places.size() && known.size() < 2; ++k)
            if (places[k] >= 0)
                known.push_back(k);
        if (known.size() < 2)
            continue;
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group &g) { return g.k0 == known[0] && g.k1 == known[1]; });
        if (group == groups.end()) {
            group = groups.insert(groups.end(), Group{known[0], known[1], {}});
            group->byDifference.resize(Differences);
        }
        const int difference = places[known[1]] - places[known[0]];
        group->byDifference[differenceIndex(difference)].push_back(i);
    }
    return groups;
}

// A word of its run's letters alone, whose hits are told apart by their base.
bool ofItsRunOnly(const std::vector<int> &places)
{
    return std::none_of(places.begin(), places.end(), [](int p) { return p < 0; });
}

// The word's codes at at, as a key of its group.
std::string_view codeString(const Stretches &s, std::size_t at, std::size_t length)
{
    return {reinterpret_cast<const char *>(s.codes.data()) + at, length};
}

// The group of the word's hit at at, at base, or null where it has none.
const HitGroup *groupAt(const WordHits &hits, const Stretches &s, std::size_t at,
                        const std::vector<int> &places, Base base)
{
    if (!hits.index)
        return nullptr;
    const HitIndex &index = *hits.index;
    if (ofItsRunOnly(places)) {
        const int slot = base + places[0]; // of the first letter
        const std::int32_t group = index.ofSlot.empty() ? 0 : index.ofSlot[static_cast<std::size_t>(slot)];
        return group == 0 ? nullptr : &hits.groups[static_cast<std::size_t>(group - 1)];
    }
    const auto group = index.ofCodes.find(codeString(s, at, places.size()));
    return group == index.ofCodes.end() ? nullptr : &hits.groups[group->second];
}

// Counts a hit of the word at at, at base, in its group; runOnly: ofItsRunOnly(places).
void addHit(WordHits &hits, const Stretches &s, std::size_t at, const std::vector<int> &places, Base base,
            bool runOnly)
{
    std::size_t group = hits.groups.size();
    if (!hits.index)
        hits.index = std::make_shared<HitIndex>();
    HitIndex &index = *hits.index;
    if (runOnly) {
        if (index.ofSlot.empty())
            index.ofSlot.assign(slots().codes.size(), 0);
        const int slot = base + places[0]; // of the first letter
        std::int32_t &g = index.ofSlot[static_cast<std::size_t>(slot)];
        if (g == 0)
            g = static_cast<std::int32_t>(group + 1);
        group = static_cast<std::size_t>(g - 1);
    } else {
        group = index.ofCodes.emplace(codeString(s, at, places.size()), static_cast<std::uint32_t>(group))
                    .first->second;
    }
    if (group == hits.groups.size())
        hits.groups.push_back({base, static_cast<std::uint32_t>(at), 0, true});
    ++hits.groups[group].count;
    ++hits.kept;
}

// Whether one base puts every letter of the word at on the code there.
bool fits(const Stretches &s, std::size_t at, const std::vector<int> &places, Base base)
{
    for (std::size_t k = 0; k < places.size(); ++k)
        if (places[k] >= 0 && s.slots[at + k] - places[k] != base)
            return false;
    return true;
}

// One pass over the stretches for every word of every order, a group at a
// time; a word is of one group, so its hits come in the order of the messages.
void searchAll(const Stretches &s, std::vector<Search> &searches)
{
    std::vector<Spacing> spacings = spacingsOf(searches);
    std::vector<bool> runOnly(spacings.size()); // of each spacing
    for (std::size_t i = 0; i < spacings.size(); ++i)
        runOnly[i] =
            ofItsRunOnly(searches[spacings[i].words[0].first].placed[spacings[i].words[0].second].places);
    for (const Group &g : groupsOf(searches, spacings)) {
        for (const auto &[begin, end] : s.spans) {
            for (std::size_t at = begin; at + g.k1 < end; ++at) {
                const int difference = s.slots[at + g.k1] - s.slots[at + g.k0];
                for (std::size_t i : g.byDifference[differenceIndex(difference)]) {
                    const auto [search, word] = spacings[i].words[0];
                    const std::vector<int> &places = searches[search].placed[word].places;
                    const Base base = s.slots[at + g.k0] - places[g.k0];
                    if (at + places.size() <= end && fits(s, at, places, base))
                        addHit(spacings[i].hits, s, at, places, base, runOnly[i]);
                }
            }
        }
    }
    // Each word of a spacing has the first's hits, at its own bases.
    for (Spacing &sp : spacings) {
        const auto [s0, w0] = sp.words[0];
        const std::vector<int> &first = searches[s0].placed[w0].places;
        const std::size_t known = static_cast<std::size_t>(
            std::find_if(first.begin(), first.end(), [](int p) { return p >= 0; }) - first.begin());
        for (const auto &[search, word] : sp.words) {
            WordHits &hits = searches[search].hits[word];
            hits = sp.hits;
            const Base shift = first[known] - searches[search].placed[word].places[known];
            for (HitGroup &group : hits.groups)
                group.base += shift;
        }
    }
}

// "hiragana from 0A"; where the run's first characters have no slot, named by
// the first that has one: "hiragana from な=09".
std::string baseName(const Run &run, Base base)
{
    const std::vector<unsigned> &codes = slots().codes;
    if (base >= 0)
        return run.name + " from " + hexDigits(codes[static_cast<std::size_t>(base)], 2);
    const char32_t first = run.chars[static_cast<std::size_t>(-base)];
    return run.name + " from " + (first == UnknownPlace ? "?" : utf8Of(first)) + "=" + hexDigits(codes[0], 2);
}

void addEvidence(Evidence &e, std::pair<std::size_t, std::size_t> hits, const std::vector<int> &places,
                 std::size_t letters, std::uint32_t offset)
{
    if (e.all == 0)
        e.offset = offset;
    e.hits += hits.first;
    e.all += hits.second;
    for (int p : places)
        if (p >= 0)
            e.places.insert(p);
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

// Whether a base ties with the strongest, so that its run is left unfilled.
bool tiesForTheBest(const Settled &settled, const Evidences &evidence, Base base)
{
    return settled.unfilled && settled.verdicts.at(base) == Verdict::Tie &&
           !stronger(evidence.at(settled.best), evidence.at(base));
}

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

// The first group of the word's hits that is kept, of its first hit; null where there is none.
const HitGroup *firstKept(const WordHits &hits)
{
    const auto g =
        std::find_if(hits.groups.begin(), hits.groups.end(), [](const HitGroup &h) { return h.kept; });
    return g == hits.groups.end() ? nullptr : &*g;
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

// What one code gets: a character, from what, on how many hits, and
// whether a hit shows it there.
struct Fill {
    char32_t c = UnknownPlace;
    std::string by;
    std::size_t hits = 0;
    bool seen = false;
};

// The codes' fills, and the comments that stand before a code's entry.
struct Table {
    Fill fills[256];
    std::vector<std::string> notes[256];
};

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
    const Base next = taken[i + 1] + *high.places.begin();
    table.notes[slots().codes[static_cast<std::size_t>(next)]].push_back(message);
}

// Whether a base that was not taken confirms letters of the run beyond the
// taken ones, below them (or above): the taken bases' codes do not reach
// there, as it puts those letters elsewhere, and the font may have a gap
// before them.
bool fencedBeyond(const Search &search, std::size_t r, bool below)
{
    const Settled &settled = search.settled[r];
    const Evidences &evidence = search.evidence[r];
    const int first = *evidence.at(settled.taken.front()).places.begin();
    const int last = *evidence.at(settled.taken.back()).places.rbegin();
    return std::any_of(settled.verdicts.begin(), settled.verdicts.end(), [&](const auto &v) {
        const std::set<int> &places = evidence.at(v.first).places;
        return v.second != Verdict::Taken && (below ? *places.rbegin() < first : *places.begin() > last);
    });
}

// The index among the taken bases of the one that gives place p of a run;
// below 0 where p falls in a gap between two, and the number of taken bases
// where it lies beyond them on a side that another base fences.
int baseOfPlace(const Search &search, std::size_t r, int p, const bool (&fenced)[2])
{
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
        const Base k = base + static_cast<Base>(p);
        if (k < 0 || k >= static_cast<Base>(codes.size()))
            continue;
        const Evidence &e = search.evidence[r].at(base);
        fill(table, codes[static_cast<std::size_t>(k)],
             {run.chars[p], run.name, e.hits, e.places.count(static_cast<int>(p)) != 0}, said);
    }
}

// The entries in order of code: the table's (-t) winning over a fill, with a
// comment where a fill would put something else; each group of entries that
// no hit shows after a comment that lists their codes.
std::string entries(const Table &table, const TableBytes *given, TextEncoding encoding)
{
    std::string out;
    std::vector<unsigned> inferred;
    std::string group;
    const auto flush = [&] {
        if (!inferred.empty())
            out += comment("from the run, not seen in a hit: " + codeList(inferred), encoding) + "\n" + group;
        inferred.clear();
        group.clear();
    };
    for (unsigned code = 0; code < 256; ++code) {
        const std::string hex = hexDigits(code, 2);
        std::string own;
        const std::size_t at = 2 * std::size_t{code};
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

// Why the stronger of two bases that contradict each other was taken.
std::string strongerBy(const Evidence &winner, const Evidence &loser)
{
    return winner.hits > loser.hits ? "of more hits" : "of as many hits and a longer word";
}

// Why a base of a word's hits was not taken, for its word's line.
std::string dropped(const Search &search, std::size_t r, Base base)
{
    const Settled &settled = search.settled[r];
    const Evidences &evidence = search.evidence[r];
    const Run &run = search.order.runs[r];
    switch (settled.verdicts.at(base)) {
    case Verdict::Taken: return "";
    case Verdict::Unfilled: return run.name + " left unfilled: a tie";
    case Verdict::Tie:
        if (tiesForTheBest(settled, evidence, base))
            return run.name + " left unfilled: a tie";
        return baseName(run, base) + " dropped: a tie with " + baseName(run, settled.against.at(base));
    case Verdict::Chance: return baseName(run, base) + " dropped: as likely to be chance as a gap";
    case Verdict::Contradicts: break;
    }
    const Base against = settled.against.at(base);
    return baseName(run, base) + " dropped: it contradicts " + baseName(run, against) + ", " +
           strongerBy(evidence.at(against), evidence.at(base));
}

// The first most hits of a word that are kept, found again: the groups
// keep no hit but their first, and only the order taken shows its hits.
std::vector<Hit> firstHits(const WordHits &hits, const std::vector<int> &places, const Stretches &s,
                           std::size_t most)
{
    std::vector<Hit> found;
    const HitGroup *first = firstKept(hits);
    std::size_t known = 0;
    while (places[known] < 0)
        ++known;
    for (const auto &[begin, end] : s.spans) {
        for (std::size_t at = std::max<std::size_t>(begin, first->first);
             at + places.size() <= end && found.size() < most; ++at) {
            const Base base = s.slots[at + known] - places[known];
            const HitGroup *g = fits(s, at, places, base) ? groupAt(hits, s, at, places, base) : nullptr;
            if (g != nullptr && g->kept)
                found.push_back({at, base});
        }
    }
    return found;
}

// What the search found of a word: its hits with their bases, and what
// became of them.
std::string wordLine(const Search &search, const std::vector<Word> &words, const Stretches &s, std::size_t w)
{
    const Placed &p = search.placed[w];
    const std::string word = shownText(words[w].text, 200);
    if (!p.refusal.empty())
        return word + ": skipped: " + p.refusal;
    const WordHits &hits = search.hits[w];
    const std::size_t others = search.notTheWord[w];
    const std::string notTheWord = others == 0 ? ""
                                               : "; " + numbered(others, "place") +
                                                     " not the word: a letter that its run lacks stands on a "
                                                     "code that the other hits or the run contradict";
    if (hits.kept == 0)
        return word + ": no hit" + notTheWord;
    const Run &run = search.order.runs[p.run];
    std::vector<std::string> shown;
    for (const Hit &hit : firstHits(hits, p.places, s, 11))
        shown.push_back(hexDigits(s.offsets[hit.at], 8) + " (" + baseName(run, hit.base) + ")");
    std::vector<Base> bases; // in the order of their first hits
    std::set<Base> named;
    for (const HitGroup &g : hits.groups)
        if (g.kept && named.insert(g.base).second)
            bases.push_back(g.base);
    std::string line = word + ": " + numbered(hits.kept, "hit") + ": " + listed(shown, 10) + notTheWord;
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

// Where all the letters of its run but one lie at one base, the one's code and that base.
struct NearHit {
    Base base;
    std::size_t letter; // in the word
    unsigned char code;
    bool operator<(const NearHit &o) const
    {
        return std::tie(base, letter, code) < std::tie(o.base, o.letter, o.code);
    }
};

// The base that all the letters of the run at at but one give, and that one: false where none.
// known holds the word's letters of the run, by their place in the word.
bool nearHitAt(const Stretches &s, std::size_t at, const std::vector<int> &places,
               const std::vector<std::size_t> &known, NearHit &near)
{
    for (std::size_t candidate = 0; candidate < 2; ++candidate) {
        const Base base = s.slots[at + known[candidate]] - places[known[candidate]];
        std::size_t off = 0, offs = 0;
        for (std::size_t i = 0; i < known.size() && offs < 2; ++i)
            if (s.slots[at + known[i]] - places[known[i]] != base && offs++ == 0)
                off = known[i];
        if (offs == 1) {
            near = {base, off, s.codes[at + off]};
            return true;
        }
    }
    return false;
}

// For a word of four letters of its run or more with no hit: the places
// where all of them but one lie as the run says, the most alike first, as
// a comment; a gap or a letter out of place in the font shows so. Empty
// where there are none.
std::string nearHits(const Search &search, const Stretches &s, std::size_t w)
{
    const Placed &p = search.placed[w];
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
            if (nearHitAt(s, at, p.places, known, near) && found[near].first++ == 0)
                found[near].second = s.offsets[at];
        }
    if (found.empty())
        return "";
    const auto most = std::max_element(found.begin(), found.end(), [](const auto &a, const auto &b) {
        return a.second.first != b.second.first ? a.second.first < b.second.first
                                                : a.second.second > b.second.second;
    });
    const NearHit &near = most->first;
    const Run &run = search.order.runs[p.run];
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

// A base as the warnings name it: with its first hit's offset.
std::string namedAt(const Search &search, std::size_t r, Base base)
{
    return baseName(search.order.runs[r], base) + " (at " + hexDigits(search.evidence[r].at(base).offset, 8) +
           ")";
}

// "1 hit", or "1 hit, 4 with repeats".
std::string hitsOf(const Evidence &e)
{
    return numbered(e.hits, "hit") + (e.all != e.hits ? ", " + std::to_string(e.all) + " with repeats" : "");
}

// The warnings of one run: the tie that leaves it unfilled, the ties below
// its strongest base, the bases dropped against another with hits of their
// own words, and those dropped as chance.
void runWarnings(const Search &search, std::size_t r, std::vector<Diagnostic> &said)
{
    const Run &run = search.order.runs[r];
    const Settled &settled = search.settled[r];
    const Evidences &evidence = search.evidence[r];
    std::vector<std::string> tied;
    for (const auto &[base, verdict] : settled.verdicts) {
        const Evidence &e = evidence.at(base);
        const std::string named = namedAt(search, r, base);
        if (tiesForTheBest(settled, evidence, base)) {
            tied.push_back(named);
        } else if (verdict == Verdict::Contradicts && e.direct > 0) {
            const Base against = settled.against.at(base);
            said.push_back(fileMessage(false, named + " dropped: " + hitsOf(e) + ", against " +
                                                  namedAt(search, r, against) + ", " +
                                                  strongerBy(evidence.at(against), e) +
                                                  ", which it contradicts; a longer word of that run tells"));
        } else if (verdict == Verdict::Chance) {
            said.push_back(
                fileMessage(false, named + " dropped: " + numbered(e.hits, "hit") + " of " +
                                       std::to_string(e.mostLetters) +
                                       " letters of the run, as likely to be chance as a gap in the "
                                       "font; a second hit, or one of a word of four letters of "
                                       "the run, tells"));
        }
    }
    for (const auto &[later, earlier] : settled.ties)
        if (!tiesForTheBest(settled, evidence, later))
            said.push_back(
                fileMessage(false, namedAt(search, r, earlier) + " and " + namedAt(search, r, later) +
                                       " dropped: as many hits (" + std::to_string(evidence.at(later).hits) +
                                       "), which cannot both hold; a longer word of that run tells"));
    if (!tied.empty())
        said.push_back(fileMessage(false, run.name + " left unfilled: as many hits (" +
                                              std::to_string(evidence.at(settled.best).hits) + ") for " +
                                              listed(tied, 10) +
                                              ", which cannot both hold: give a longer word, or "
                                              "another word of that run"));
}

void runWarnings(const Search &search, std::vector<Diagnostic> &said)
{
    for (std::size_t r = 0; r < search.order.runs.size(); ++r)
        runWarnings(search, r, said);
}

Table tableOf(const Search &search, const std::vector<Word> &words, std::vector<Diagnostic> &said)
{
    Table table;
    for (std::size_t r = 0; r < search.order.runs.size(); ++r)
        fillRun(table, search, r, said);
    for (const WordFill &f : search.fills)
        fill(table, f.code, {f.c, "word " + quoted(words[f.word].text), f.hits.first, true}, said);
    return table;
}

} // namespace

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
