// Writes the model of Japanese text that keldor-tbl guess scores by, and the
// text held out of it for the tests:
//
//   gen_kana_model TRAIN.tok HELD.tok MODEL.cpp HELD.txt SOURCE HELD_SOURCE
//
// Run by tools/kana_corpus.sh, which makes the token files with mecab from
// Debian packages; SOURCE and HELD_SOURCE name them for the generated files. A token in
// kanji becomes its reading in hiragana, kana stay as written, ASCII digits
// become full-width, and any other character that a kana font lacks ends a
// piece of text; pieces are cut into lines of 16 to 20 characters, as
// message lines are.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tbl/kana_model.h"
#include "texttable/cp932.h"

namespace {

constexpr double Discount = 0.75;
constexpr std::size_t MostTrigrams = 60000; // 300 KB of keys and values
constexpr std::size_t HeldCharacters = 24000;

using Line = std::vector<int>; // symbols, without the edges

bool hasKanji(const std::string &text)
{
    std::size_t i = 0;
    char32_t c = 0;
    while (nextUtf8(text, i, c))
        if ((c >= 0x4E00 && c <= 0x9FFF) || c == 0x3005 || c == 0x3006)
            return true;
    return false;
}

// The kana of a token: a kanji token's reading, turned into hiragana.
std::u32string kanaOf(const std::string &surface, const std::string &reading)
{
    const bool kanji = hasKanji(surface);
    const std::string &text = kanji ? reading : surface;
    std::u32string out;
    std::size_t i = 0;
    char32_t c = 0;
    while (nextUtf8(text, i, c)) {
        if (kanji && c >= 0x30A1 && c <= 0x30F6 && c - 0x60 <= HiraganaLast)
            c -= 0x60;
        if (c >= '0' && c <= '9')
            c += 0xFF10 - '0';
        out += kanji && kanaSymbolOf(c) < 0 ? char32_t{0} : c; // a reading that is not kana: none
    }
    if (kanji && reading.empty())
        out = std::u32string(1, 0);
    return out;
}

// The lines of a token file: each sentence's pieces, cut at 16 to 20.
std::vector<Line> linesOf(const std::string &path)
{
    std::ifstream in(path);
    std::vector<Line> lines;
    Line piece;
    std::size_t cut = 0;
    const auto flush = [&] {
        for (std::size_t at = 0; at < piece.size();) {
            const std::size_t length = 16 + cut++ % 5;
            const std::size_t end = std::min(piece.size(), at + length);
            if (end - at >= 2)
                lines.emplace_back(piece.begin() + static_cast<long>(at),
                                   piece.begin() + static_cast<long>(end));
            at = end;
        }
        piece.clear();
    };
    std::string token;
    while (std::getline(in, token)) {
        const std::size_t tab = token.find('\t');
        if (tab == std::string::npos) { // EOS
            flush();
            continue;
        }
        for (char32_t c : kanaOf(token.substr(0, tab), token.substr(tab + 1))) {
            const int s = c == 0 ? -1 : kanaSymbolOf(c);
            if (s < 0)
                flush();
            else
                piece.push_back(s);
        }
    }
    flush();
    return lines;
}

constexpr int N = KanaSymbols;
constexpr std::size_t Square = static_cast<std::size_t>(N) * N;

// The place of the pair b c in a table of N by N.
std::size_t at(int b, int c)
{
    return static_cast<std::size_t>(b) * static_cast<std::size_t>(N) + static_cast<std::size_t>(c);
}

struct Counts {
    std::vector<double> uni = std::vector<double>(N);
    std::vector<double> bi = std::vector<double>(Square);
    std::map<std::uint32_t, double> tri;
};

std::uint32_t key(int a, int b, int c)
{
    return static_cast<std::uint32_t>(a) << 16 | static_cast<std::uint32_t>(b) << 8 |
           static_cast<std::uint32_t>(c);
}

Counts count(const std::vector<Line> &lines)
{
    Counts n;
    for (const Line &line : lines) {
        Line s = {0, 0};
        s.insert(s.end(), line.begin(), line.end());
        s.push_back(0);
        for (std::size_t i = 2; i < s.size(); ++i) {
            n.uni[static_cast<std::size_t>(s[i])] += 1;
            n.bi[at(s[i - 1], s[i])] += 1;
            n.tri[key(s[i - 2], s[i - 1], s[i])] += 1;
        }
    }
    return n;
}

int quantised(double p, int lowest, int highest)
{
    return std::clamp(static_cast<int>(std::lround(std::log2(p) * 8)), lowest, highest);
}

struct Model {
    std::vector<double> p1 = std::vector<double>(N);
    std::vector<double> p2 = std::vector<double>(Square);
    std::vector<int> backoff = std::vector<int>(Square);
    std::map<std::uint32_t, double> p3;
};

// Absolute discounting, interpolated with the order below; the trigrams kept
// are the most frequent, and what the rest leave is given back through the
// context's backoff.
Model estimate(const Counts &n)
{
    Model m;
    double total = 0;
    for (double u : n.uni)
        total += u;
    for (int c = 0; c < N; ++c)
        m.p1[static_cast<std::size_t>(c)] = (n.uni[static_cast<std::size_t>(c)] + 1) / (total + N);
    for (int b = 0; b < N; ++b) {
        double sum = 0;
        int types = 0;
        for (int c = 0; c < N; ++c) {
            sum += n.bi[at(b, c)];
            types += n.bi[at(b, c)] > 0;
        }
        for (int c = 0; c < N; ++c) {
            const double k = n.bi[at(b, c)];
            m.p2[at(b, c)] =
                sum == 0
                    ? m.p1[static_cast<std::size_t>(c)]
                    : (std::max(k - Discount, 0.0) + Discount * types * m.p1[static_cast<std::size_t>(c)]) /
                          sum;
        }
    }
    std::map<std::uint32_t, double> context; // a << 8 | b: count, then types
    std::map<std::uint32_t, int> types;
    for (const auto &[k, v] : n.tri) {
        context[k >> 8] += v;
        ++types[k >> 8];
    }
    std::vector<double> frequencies;
    for (const auto &kv : n.tri)
        frequencies.push_back(kv.second);
    std::sort(frequencies.rbegin(), frequencies.rend());
    const double least = frequencies.size() > MostTrigrams ? frequencies[MostTrigrams] + 1 : 1;
    std::map<std::uint32_t, std::pair<double, double>> kept; // context: P3 mass, P2 mass
    for (const auto &[k, v] : n.tri) {
        if (v < least)
            continue;
        const std::uint32_t ab = k >> 8;
        const std::size_t bc = at(static_cast<int>(k >> 8 & 0xFF), static_cast<int>(k & 0xFF));
        const double p = (std::max(v - Discount, 0.0) + Discount * types[ab] * m.p2[bc]) / context[ab];
        m.p3[k] = p;
        kept[ab].first += p;
        kept[ab].second += m.p2[bc];
    }
    for (const auto &[ab, mass] : kept)
        m.backoff[at(static_cast<int>(ab >> 8), static_cast<int>(ab & 0xFF))] =
            quantised((1 - mass.first) / (1 - mass.second), -127, 127);
    return m;
}

std::string utf8(const Line &line)
{
    std::string out;
    for (int s : line)
        appendUtf8(out, kanaCharOf(s));
    return out;
}

void writeHeld(const std::vector<Line> &lines, const std::string &path, const std::string &source)
{
    std::ofstream out(path, std::ios::binary);
    out << "# Held out of keldor-tbl guess's model for its tests: " << source
        << ", turned into kana by tools/kana_corpus.sh.\n";
    std::size_t characters = 0;
    for (const Line &line : lines) {
        if (characters >= HeldCharacters)
            break;
        if (line.size() < 4)
            continue;
        out << utf8(line) << "\n";
        characters += line.size();
    }
}

void writeRow(std::FILE *f, const std::vector<int> &values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        std::fprintf(f, "%s%d,", i % 20 == 0 ? "\n    " : " ", values[i]);
}

void writeModel(const Model &m, const std::string &path, const std::string &source)
{
    std::FILE *f = std::fopen(path.c_str(), "w");
    if (f == nullptr)
        return;
    std::fprintf(f, "// keldor-tbl guess's model of Japanese text. Generated by tools/gen_kana_model.cpp\n"
                    "// from\n");
    std::string line = "//";
    std::size_t from = 0;
    while (from < source.size()) { // the source, wrapped at 100 columns
        const std::size_t space = source.find(' ', from);
        const std::string word =
            source.substr(from, space == std::string::npos ? std::string::npos : space - from);
        if (line.size() + 1 + word.size() > 100) {
            std::fprintf(f, "%s\n", line.c_str());
            line = "//";
        }
        line += " " + word;
        from = space == std::string::npos ? source.size() : space + 1;
    }
    std::fprintf(f,
                 "%s,\n"
                 "// turned into kana with mecab and mecab-ipadic-utf8; remade by\n"
                 "//   tools/kana_corpus.sh build/default/tests/gen_kana_model\n"
                 "// Do not edit: change the generator and run it again.\n"
                 "#include \"kana_model.h\"\n\n// clang-format off\n",
                 line.c_str());
    std::vector<int> row(N);
    for (int c = 0; c < N; ++c)
        row[static_cast<std::size_t>(c)] = quantised(m.p1[static_cast<std::size_t>(c)], -127, 0);
    std::fprintf(f, "const std::int8_t KanaUnigram[KanaSymbols] = {");
    writeRow(f, row);
    std::fprintf(f, "\n};\n\nconst std::int8_t KanaBigram[KanaSymbols][KanaSymbols] = {\n");
    for (int b = 0; b < N; ++b) {
        for (int c = 0; c < N; ++c)
            row[static_cast<std::size_t>(c)] = quantised(m.p2[at(b, c)], -127, 0);
        std::fprintf(f, "  {");
        writeRow(f, row);
        std::fprintf(f, "\n  },\n");
    }
    std::fprintf(f, "};\n\nconst std::int8_t KanaBackoff[KanaSymbols][KanaSymbols] = {\n");
    for (int a = 0; a < N; ++a) {
        std::fprintf(f, "  {");
        writeRow(f, std::vector<int>(m.backoff.begin() + static_cast<long>(at(a, 0)),
                                     m.backoff.begin() + static_cast<long>(at(a + 1, 0))));
        std::fprintf(f, "\n  },\n");
    }
    std::fprintf(
        f, "};\n\nconst std::size_t KanaTrigramCount = %zu;\n\nconst std::uint32_t KanaTrigramKeys[] = {",
        m.p3.size());
    std::size_t i = 0;
    for (const auto &kv : m.p3)
        std::fprintf(f, "%s0x%06X,", i++ % 10 == 0 ? "\n    " : " ", static_cast<unsigned>(kv.first));
    std::fprintf(f, "\n};\n\nconst std::int8_t KanaTrigramValues[] = {");
    std::vector<int> values;
    for (const auto &kv : m.p3)
        values.push_back(quantised(kv.second, -127, 0));
    writeRow(f, values);
    std::fprintf(f, "\n};\n");
    std::fclose(f);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 7) {
        std::fprintf(stderr,
                     "usage: gen_kana_model TRAIN.tok HELD.tok MODEL.cpp HELD.txt SOURCE HELD_SOURCE\n");
        return 2;
    }
    const std::vector<Line> train = linesOf(argv[1]);
    std::size_t characters = 0;
    for (const Line &line : train)
        characters += line.size();
    std::fprintf(stderr, "gen_kana_model: %zu lines, %zu characters\n", train.size(), characters);
    writeModel(estimate(count(train)), argv[3], argv[5]);
    writeHeld(linesOf(argv[2]), argv[4], argv[6]);
    return 0;
}
