// The search's models. The model of marks is worked out in integers from
// the kana model's own values, so that every platform makes the same one:
// a trigram of the kana text stands for a few trigrams of the text with
// marks (が き ゃ for か ゛ き, ゛ き ゃ), and each of those gets the
// kana trigram's share of the lines.
#include "guess_model.h"

#include <algorithm>

#include "orders.h"

namespace {

constexpr int S = SearchSymbols;
constexpr int K = KanaSymbols; // the kana model's symbols, 0 to K - 1
constexpr int Impossible = 2 * NeverSeen;

std::size_t cell(int a, int b, int c)
{
    return (static_cast<std::size_t>(a) * S + static_cast<std::size_t>(b)) * S + static_cast<std::size_t>(c);
}

std::vector<int> likelyOf(const SearchModel &model)
{
    std::vector<int> out;
    for (int s = 1; s < model.symbols; ++s)
        out.insert(
            out.end(),
            static_cast<std::size_t>(4096 >> std::min(12, -model.unigram[static_cast<std::size_t>(s)] / 8)),
            s);
    return out;
}

void setBigram(SearchModel &model, int b, int c, int value)
{
    model.bigram[SearchModel::pair(b, c)] = value;
    model.before[SearchModel::pair(c, b)] = value;
}

SearchModel makeKanaModel()
{
    SearchModel model;
    model.symbols = K;
    model.unigram.fill(NeverSeen);
    model.bigram.assign(static_cast<std::size_t>(S) * S, NeverSeen);
    model.before.assign(static_cast<std::size_t>(S) * S, NeverSeen);
    model.trigram.assign(static_cast<std::size_t>(S) * S * S, Impossible);
    for (int a = 0; a < K; ++a) {
        model.unigram[static_cast<std::size_t>(a)] = int{KanaUnigram[a]};
        for (int b = 0; b < K; ++b) {
            setBigram(model, a, b, int{KanaBigram[a][b]});
            for (int c = 0; c < K; ++c)
                model.trigram[cell(a, b, c)] =
                    static_cast<std::int16_t>(int{KanaBackoff[a][b]} + int{KanaBigram[b][c]});
        }
    }
    for (std::size_t i = 0; i < KanaTrigramCount; ++i) {
        const std::uint32_t k = KanaTrigramKeys[i];
        model.trigram[cell(static_cast<int>(k >> 16), static_cast<int>(k >> 8 & 0xFF),
                           static_cast<int>(k & 0xFF))] =
            static_cast<std::int16_t>(static_cast<int>(KanaTrigramValues[i]));
    }
    model.likely = likelyOf(model);
    return model;
}

// How a font of marks writes each symbol of the kana model: its letter, and
// its mark's symbol or -1; and the voiced symbol of a letter and a mark.
struct Splits {
    int letter[K];
    int mark[K];
    int voiced[K][2]; // -1 for none
    std::vector<int> withMark[2];

    Splits()
    {
        for (auto &v : voiced)
            v[0] = v[1] = -1;
        for (int s = 0; s < K; ++s) {
            const auto [base, sign] = splitVoiced(kanaCharOf(s));
            const int l = kanaSymbolOf(base);
            letter[s] = sign != 0 && l > 0 ? l : s;
            mark[s] = sign == 0 || l <= 0 ? -1 : sign == VoicedMark ? 0 : 1;
            if (mark[s] >= 0) {
                voiced[l][mark[s]] = s;
                withMark[mark[s]].push_back(s);
            }
        }
    }
    bool isVoiced(int s) const { return s < K && mark[s] >= 0; }
};

// 2^(e/8) in units of 2^-52, for e <= 0; 2^(-k/8) for k from 0 to 7 first.
constexpr std::uint64_t Eighths[8] = {4503599627370496, 4129819067273796, 3787060782393815, 3472750049316974,
                                      3184525836262886, 2920223067542804, 2677856359996299, 2455605109237949};

std::uint64_t power(int e)
{
    const int n = -std::min(e, 0);
    return n / 8 >= 53 ? 0 : Eighths[n % 8] >> (n / 8);
}

// The share of the kana trigram (a, b, c) in the model's lines: P(a) P(b |
// a) P(c | a b), a line's start being a = b = 0; none for an edge after a
// character, where the model's lines start afresh.
std::uint64_t joint(const SearchModel &kana, int a, int b, int c)
{
    if (a != 0 && b == 0)
        return 0;
    const int start = kana.unigram[0];
    if (a == 0 && b == 0)
        return power(start + kana.trigram[cell(0, 0, c)]);
    if (a == 0)
        return power(start + kana.trigram[cell(0, 0, b)] + kana.trigram[cell(0, b, c)]);
    return power(kana.unigram[static_cast<std::size_t>(a)] + kana.bi(a, b) + kana.trigram[cell(a, b, c)]);
}

// The kana symbols whose last symbol with marks is x: x's voiced ones for a mark, else x.
std::vector<int> endingIn(const Splits &sp, int x)
{
    return x >= K ? sp.withMark[x - K] : std::vector<int>{x};
}

// log2 of each share of the row, in eighths of a bit, at least floor.
template <class Set>
void conditional(const std::uint64_t (&row)[S], int floor, Set set)
{
    std::uint64_t sum = 0;
    for (std::uint64_t n : row)
        sum += n;
    const std::int64_t whole = sum == 0 ? 0 : log2x8(sum);
    for (int z = 0; z < S; ++z)
        set(z, row[z] == 0 ? floor : static_cast<int>(std::max<std::int64_t>(log2x8(row[z]) - whole, floor)));
}

void marksUnigrams(const SearchModel &kana, const Splits &sp, SearchModel &model)
{
    std::uint64_t row[S] = {};
    for (int s = 0; s < K; ++s) {
        const std::uint64_t p = power(kana.unigram[static_cast<std::size_t>(s)]);
        row[sp.letter[s]] += p;
        if (sp.mark[s] >= 0)
            row[K + sp.mark[s]] += p;
    }
    conditional(row, NeverSeen, [&](int z, int v) { model.unigram[static_cast<std::size_t>(z)] = v; });
}

void marksBigrams(const SearchModel &kana, const Splits &sp, SearchModel &model)
{
    for (int y = 0; y < S; ++y) {
        if (sp.isVoiced(y))
            continue; // no text with marks has it
        std::uint64_t row[S] = {};
        for (const int b : endingIn(sp, y))
            for (int c = 0; c < K; ++c)
                row[sp.letter[c]] += power(kana.unigram[static_cast<std::size_t>(b)] + kana.bi(b, c));
        for (int mark = 0; y < K && mark < 2; ++mark)
            if (sp.voiced[y][mark] >= 0)
                row[K + mark] += power(kana.unigram[static_cast<std::size_t>(sp.voiced[y][mark])]);
        conditional(row, NeverSeen, [&](int z, int v) { setBigram(model, y, z, v); });
    }
}

// The row of context (x, y) of the text with marks: after a mark, the kana
// symbol that it ends; after a letter, its mark, where the kana symbol is
// voiced, or the next symbol's letter, where it is not.
void marksRow(const SearchModel &kana, const Splits &sp, const std::vector<std::uint64_t> &behind, int x,
              int y, std::uint64_t (&row)[S])
{
    const auto sumBehind = [&](int b, int c) {
        return behind[static_cast<std::size_t>(b) * K + static_cast<std::size_t>(c)];
    };
    if (y >= K) {
        const int b = x < K ? sp.voiced[x][y - K] : -1;
        for (int c = 0; b >= 0 && c < K; ++c)
            row[sp.letter[c]] += sumBehind(b, c);
        return;
    }
    const std::vector<int> before = endingIn(sp, x);
    for (int mark = 0; mark < 2; ++mark)
        if (const int c = sp.voiced[y][mark]; c >= 0)
            for (const int b : before)
                row[K + mark] += sumBehind(b, c);
    for (const int a : before)
        for (int c = 0; c < K; ++c)
            row[sp.letter[c]] += joint(kana, a, y, c);
}

void marksTrigrams(const SearchModel &kana, const Splits &sp, SearchModel &model)
{
    // Each kana bigram (b, c)'s share with whatever stands before it.
    std::vector<std::uint64_t> behind(static_cast<std::size_t>(K) * K, 0);
    for (int a = 0; a < K; ++a)
        for (int b = 0; b < K; ++b)
            for (int c = 0; c < K; ++c)
                behind[static_cast<std::size_t>(b) * K + static_cast<std::size_t>(c)] += joint(kana, a, b, c);
    for (int x = 0; x < S; ++x)
        for (int y = 0; y < S; ++y) {
            if (sp.isVoiced(x) || sp.isVoiced(y) || (y == 0 && x != 0))
                continue; // no text with marks has it; after an edge a line starts afresh
            std::uint64_t row[S] = {};
            marksRow(kana, sp, behind, x, y, row);
            conditional(row, Impossible,
                        [&](int z, int v) { model.trigram[cell(x, y, z)] = static_cast<std::int16_t>(v); });
        }
    // An edge after a character: the search never reads one, as the model's lines start afresh.
    for (int x = 1; x < S; ++x)
        std::copy_n(&model.trigram[cell(0, 0, 0)], S, &model.trigram[cell(x, 0, 0)]);
}

SearchModel makeMarksPairs()
{
    const SearchModel &kana = kanaModel();
    const Splits sp;
    SearchModel model;
    model.symbols = S;
    model.unigram.fill(NeverSeen);
    model.bigram.assign(static_cast<std::size_t>(S) * S, NeverSeen);
    model.before.assign(static_cast<std::size_t>(S) * S, NeverSeen);
    marksUnigrams(kana, sp, model);
    marksBigrams(kana, sp, model);
    model.likely = likelyOf(model);
    return model;
}

SearchModel makeMarksModel(const SearchModel &pairs)
{
    SearchModel model = pairs;
    model.trigram.assign(static_cast<std::size_t>(S) * S * S, Impossible);
    marksTrigrams(kanaModel(), Splits(), model);
    return model;
}

} // namespace

std::int64_t log2x8(std::uint64_t n)
{
    int whole = 0; // the highest bit set, found in six halvings
    for (int step = 32; step > 0; step /= 2)
        if ((n >> (whole + step)) != 0)
            whole += step;
    // n / 2^whole in [1, 2) as a fraction of 2^30
    std::uint64_t x = whole >= 30 ? n >> (whole - 30) : n << (30 - whole);
    int fraction = 0;
    for (int bit = 0; bit < 3; ++bit) {
        x = (x * x) >> 30;
        fraction <<= 1;
        if (x >= (std::uint64_t{1} << 31)) {
            x >>= 1;
            fraction |= 1;
        }
    }
    return whole * 8 + fraction;
}

const SearchModel &kanaModel()
{
    static const SearchModel model = makeKanaModel();
    return model;
}

const SearchModel &marksModel(bool trigrams)
{
    static const SearchModel pairs = makeMarksPairs();
    if (!trigrams)
        return pairs;
    static const SearchModel model = makeMarksModel(pairs);
    return model;
}

int searchSymbolOf(char32_t c)
{
    return c == VoicedMark ? VoicedSymbol : c == SemiVoicedMark ? SemiVoicedSymbol : kanaSymbolOf(c);
}

char32_t searchCharOf(int symbol)
{
    return symbol == VoicedSymbol       ? VoicedMark
           : symbol == SemiVoicedSymbol ? SemiVoicedMark
                                        : kanaCharOf(symbol);
}
