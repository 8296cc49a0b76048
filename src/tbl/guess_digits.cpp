// Digits told apart by the numbers they make. A model of text knows the
// digits by the words around them, which say little of which digit stands
// in a number, and a font of its own order places no run of them: the
// solve reads a number's codes as digits in the wrong order, or reads
// some of them as katakana and gives their digits to katakana codes.
// The codes of digits stand beside each other, in numbers; a number's
// first digit follows Benford's law (１ leads about three numbers in ten,
// ９ one in twenty-two, for money, damage and counts alike), and ０ seldom
// leads: the count of numbers that each code leads orders them, where the
// messages' other bigrams do not.
#include "guess_digits.h"

#include <algorithm>

namespace guessing {

namespace {

constexpr int FirstDigit = kanaSymbolOf(U'\uFF10'); // ０'s symbol
constexpr int Digits = 10;
static_assert(kanaSymbolOf(U'\uFF19') == FirstDigit + Digits - 1, "the digits' symbols follow each other");
// A code read as none is one of the numbers' where more than this share of
// its uses stand beside a code read as a digit (a quarter: chosen
// leave-one-source-out of a quarter, a half and three quarters on random
// fonts of 16,000 codes of text held out of the model, in five folds of
// six and on all six; a half read as many right but on one source).
constexpr std::int64_t BesideShare[2] = {1, 4};

// 8 log2 of Benford's share of numbers that lead with 1 to 9, in eighths
// of a bit; a number led by ０, or by a code of no digit, as by ９, the
// least likely.
constexpr std::int64_t Leading[Digits] = {-36, -14, -20, -24, -27, -29, -31, -33, -34, -36};
// The digits by the numbers they lead are taken where the first digits
// read better by Benford's law, weighed this many times, than the text
// reads worse by the model, whose digits are those of manuals and
// catalogues (versions, dates): chosen leave-one-source-out of 1, 2, 4, 8,
// 16 and 64 times and always, on random fonts of 16,000 codes of text
// held out of the model (docs/guess-measured.md), 8 in five folds of six
// (16 with the prose held out) and on all six. Always cost the held-out
// prose packed end to end (its own numbers only) 0.3 to 0.8 points; 8
// costs one shuffle of it 0.8.
constexpr std::int64_t LeadingWeight = 8;

bool isDigit(int s)
{
    return s >= FirstDigit && s < FirstDigit + Digits;
}

bool isFree(const State &st, unsigned u)
{
    return u < Edge && !st.held[u] && !st.pinned[u] && !st.fixed[u] && st.runOf[u] == 0;
}

using Codes = std::array<bool, Units>;

// Per code, how often it stands beside a code of digits (twice where both
// sides are), and how often it leads a number: follows a code of no digit.
struct InNumbers {
    std::array<std::int64_t, Units> beside{}, leads{};
};

InNumbers countIn(const Messages &m, const Codes &digit)
{
    InNumbers in;
    for (const Gram &g : m.bigrams) {
        if (digit[g.z] && !digit[g.y])
            in.leads[g.z] += g.n;
        if (digit[g.y])
            in.beside[g.z] += g.n;
        if (digit[g.z])
            in.beside[g.y] += g.n;
    }
    return in;
}

// The codes of the numbers: the free codes that st reads as digits, and
// those it reads as none that stand beside them in more than
// BesideShare of their uses (the solve's digits on other codes of the
// numbers).
std::vector<unsigned> numberCodes(const Messages &m, const State &st)
{
    Codes digit{};
    for (unsigned u : m.used)
        digit[u] = isFree(st, u) && isDigit(st.symbols[u]);
    const InNumbers in = countIn(m, digit);
    for (unsigned u : m.used)
        if (isFree(st, u) && st.symbols[u] == 0 && in.beside[u] * BesideShare[1] > m.uses[u] * BesideShare[0])
            digit[u] = true;
    std::vector<unsigned> codes;
    for (unsigned u : m.used)
        if (digit[u])
            codes.push_back(u);
    return codes;
}

// How likely the numbers' first digits are as st reads their codes, by
// Benford's law.
std::int64_t leadingScore(const State &st, const std::vector<unsigned> &codes, const InNumbers &in)
{
    std::int64_t score = 0;
    for (unsigned u : codes)
        score += in.leads[u] * Leading[isDigit(st.symbols[u]) ? st.symbols[u] - FirstDigit : 0];
    return score;
}

// The numbers' codes given the digits by how often they lead.
void rankBy(const Messages &m, State &st, std::vector<unsigned> codes, const std::vector<int> &digits,
            const InNumbers &in)
{
    for (unsigned u : codes)
        apply(st, {{u, 0}, {0, 0}, 1});
    // The most used, as many as there are digits to give: the others none.
    std::stable_sort(codes.begin(), codes.end(),
                     [&](unsigned a, unsigned b) { return m.uses[a] > m.uses[b]; });
    codes.resize(std::min(codes.size(), digits.size()));
    std::size_t next = 0;
    if (digits[0] == FirstDigit) { // ０: the code that leads least for its uses
        const auto zero = std::min_element(codes.begin(), codes.end(), [&](unsigned a, unsigned b) {
            return in.leads[a] * m.uses[b] < in.leads[b] * m.uses[a];
        });
        apply(st, {{*zero, 0}, {FirstDigit, 0}, 1});
        codes.erase(zero);
        next = 1;
    }
    std::stable_sort(codes.begin(), codes.end(),
                     [&](unsigned a, unsigned b) { return in.leads[a] > in.leads[b]; });
    for (unsigned u : codes)
        apply(st, {{u, 0}, {digits[next++], 0}, 1});
}

} // namespace

void rankDigits(const Messages &m, State &st)
{
    const std::vector<unsigned> codes = numberCodes(m, st);
    std::vector<int> digits; // those that no code outside the numbers' holds
    Codes digit{};
    for (unsigned u : codes)
        digit[u] = true;
    for (int s = FirstDigit; s < FirstDigit + Digits; ++s) {
        const int owner = st.owner[static_cast<std::size_t>(s)];
        if (owner < 0 || digit[static_cast<unsigned>(owner)])
            digits.push_back(s);
    }
    if (codes.size() < 2 || digits.empty())
        return;
    const InNumbers in = countIn(m, digit);
    State ranked = st;
    rankBy(m, ranked, codes, digits, in);
    // Taken where the first digits gain more than the text loses.
    const std::int64_t loss =
        total(m.trigrams, st.symbols, TrigramScore(m)) - total(m.trigrams, ranked.symbols, TrigramScore(m));
    if ((leadingScore(ranked, codes, in) - leadingScore(st, codes, in)) * LeadingWeight > loss)
        st = ranked;
}

} // namespace guessing
