// Writes the model of Japanese text that keldor-tbl guess scores by, and the
// text held out of it for the tests, and measures a model on such text:
//
//   gen_kana_model model MODEL.cpp SOURCE WEIGHT TRAIN.tok [WEIGHT TRAIN.tok]...
//   gen_kana_model held HELD.tok HELD.txt SOURCE CHARACTERS
//   gen_kana_model measure HELD.txt WEIGHT TRAIN.tok [WEIGHT TRAIN.tok]...
//
// Run by tools/kana_corpus.sh, which makes the token files with mecab from
// Debian packages; SOURCE names them for the generated file. A token in
// kanji becomes its reading in hiragana, kana stay as written, ASCII digits
// become full-width, and any other character that a kana font lacks ends a
// piece of text; pieces are cut into lines of 16 to 20 characters, as
// message lines are. Each TRAIN.tok is a source estimated on its own, and
// the model mixes the sources' probabilities in the shares of their WEIGHTs
// (decimal numbers). measure prints the bits a character of HELD.txt under
// the model that model would write, as guess reads it.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tbl/kana_model.h"
#include "texttable/cp932.h"

namespace {

constexpr double Discount = 0.75;
constexpr std::size_t MostTrigrams = 88000; // 440 KB of keys and values

using Line = std::vector<int>; // symbols, without the edges

void sayCannot(const char *what, const std::string &path, int error)
{
    std::fprintf(stderr, "gen_kana_model: cannot %s %s: %s\n", what, path.c_str(), std::strerror(error));
}

// The whole of a file, or nothing (and a message) where it cannot be read.
std::optional<std::string> readAll(const std::string &path)
{
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        sayCannot("read", path, errno);
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, got);
    const int error = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (error != 0) {
        sayCannot("read", path, error);
        return std::nullopt;
    }
    return text;
}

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
std::vector<Line> linesOfTokens(const std::string &tokens)
{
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
    for (std::size_t from = 0; from < tokens.size();) {
        const std::size_t end = std::min(tokens.find('\n', from), tokens.size());
        const std::string token = tokens.substr(from, end - from);
        from = end + 1;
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

// The lines of a held-out text: a line of kana each, after a comment.
std::vector<Line> linesOfText(const std::string &text)
{
    std::vector<Line> lines;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        const std::string line = text.substr(from, end - from);
        from = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        Line symbols;
        std::size_t i = 0;
        char32_t c = 0;
        while (nextUtf8(line, i, c))
            symbols.push_back(std::max(kanaSymbolOf(c), 0));
        lines.push_back(symbols);
    }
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

void count(const std::vector<Line> &lines, double weight, Counts &n)
{
    for (const Line &line : lines) {
        Line s = {0, 0};
        s.insert(s.end(), line.begin(), line.end());
        s.push_back(0);
        for (std::size_t i = 2; i < s.size(); ++i) {
            n.uni[static_cast<std::size_t>(s[i])] += weight;
            n.bi[at(s[i - 1], s[i])] += weight;
            n.tri[key(s[i - 2], s[i - 1], s[i])] += weight;
        }
    }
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

// One source's estimates: absolute discounting, interpolated with the order
// below.
struct Source {
    Counts n;
    double weight = 0; // its share of the mixture
    double total = 0;
    std::vector<double> p1 = std::vector<double>(N);
    std::vector<double> p2 = std::vector<double>(Square);
    std::map<std::uint32_t, std::pair<double, int>> context; // a << 8 | b: count, types

    // P(c | a b), from the order below where the source never saw a b.
    double p3(std::uint32_t k) const
    {
        const std::size_t bc = at(static_cast<int>(k >> 8 & 0xFF), static_cast<int>(k & 0xFF));
        const auto ab = context.find(k >> 8);
        if (ab == context.end())
            return p2[bc];
        const auto v = n.tri.find(k);
        const double seen = v == n.tri.end() ? 0 : v->second;
        return (std::max(seen - Discount, 0.0) + Discount * ab->second.second * p2[bc]) / ab->second.first;
    }
};

void estimate(Source &s)
{
    for (double u : s.n.uni)
        s.total += u;
    for (int c = 0; c < N; ++c)
        s.p1[static_cast<std::size_t>(c)] = (s.n.uni[static_cast<std::size_t>(c)] + 1) / (s.total + N);
    for (int b = 0; b < N; ++b) {
        double sum = 0;
        int types = 0;
        for (int c = 0; c < N; ++c) {
            sum += s.n.bi[at(b, c)];
            types += s.n.bi[at(b, c)] > 0;
        }
        for (int c = 0; c < N; ++c) {
            const double k = s.n.bi[at(b, c)];
            const double below = s.p1[static_cast<std::size_t>(c)];
            s.p2[at(b, c)] =
                sum == 0 ? below : (std::max(k - Discount, 0.0) + Discount * types * below) / sum;
        }
    }
    for (const auto &[k, v] : s.n.tri) {
        s.context[k >> 8].first += v;
        ++s.context[k >> 8].second;
    }
}

// The sources mixed by their weights: the trigrams kept are the most
// frequent in the mixture, and what the rest leave is given back through
// the context's backoff.
Model mixed(const std::vector<Source> &sources)
{
    Model m;
    std::map<std::uint32_t, double> frequency;
    for (const Source &s : sources) {
        for (std::size_t i = 0; i < m.p1.size(); ++i)
            m.p1[i] += s.weight * s.p1[i];
        for (std::size_t i = 0; i < m.p2.size(); ++i)
            m.p2[i] += s.weight * s.p2[i];
        for (const auto &[k, v] : s.n.tri)
            frequency[k] += s.weight * (v / s.total);
    }
    std::vector<double> frequencies;
    frequencies.reserve(frequency.size());
    for (const auto &kv : frequency)
        frequencies.push_back(kv.second);
    std::sort(frequencies.rbegin(), frequencies.rend());
    const double least = frequencies.size() > MostTrigrams ? frequencies[MostTrigrams] : 0;
    std::map<std::uint32_t, std::pair<double, double>> kept; // context: P3 mass, P2 mass
    for (const auto &[k, f] : frequency) {
        if (f <= least)
            continue;
        double p = 0;
        for (const Source &s : sources)
            p += s.weight * s.p3(k);
        m.p3[k] = p;
        kept[k >> 8].first += p;
        kept[k >> 8].second += m.p2[at(static_cast<int>(k >> 8 & 0xFF), static_cast<int>(k & 0xFF))];
    }
    for (const auto &[ab, mass] : kept)
        m.backoff[at(static_cast<int>(ab >> 8), static_cast<int>(ab & 0xFF))] =
            quantised((1 - mass.first) / (1 - mass.second), -127, 127);
    return m;
}

// The weights of the pairs from argv[first] on, or nothing, and a message,
// where one is not a finite number of 0 or more or none is above 0.
std::optional<std::vector<double>> weightsOf(int argc, char *argv[], int first)
{
    std::vector<double> weights;
    double sum = 0;
    for (int i = first; i + 1 < argc; i += 2) {
        char *end = nullptr;
        const double weight = std::strtod(argv[i], &end);
        if (end == argv[i] || *end != '\0' || !std::isfinite(weight) || weight < 0) {
            std::fprintf(stderr, "gen_kana_model: weight '%s' is not a finite number of 0 or more\n",
                         argv[i]);
            return std::nullopt;
        }
        weights.push_back(weight);
        sum += weight;
    }
    if (!(sum > 0) || !std::isfinite(sum)) {
        std::fprintf(stderr, "gen_kana_model: the weights must add up to a finite number above 0\n");
        return std::nullopt;
    }
    return weights;
}

// The model of the weighted token files named from argv[first] on, in
// pairs; nothing, and a message, where one cannot be read or the model
// would be empty. A source of weight 0 is read and left out.
std::optional<Model> modelOf(int argc, char *argv[], int first, const std::vector<double> &weightOf)
{
    std::vector<Source> sources;
    std::size_t lines = 0, characters = 0;
    double weights = 0;
    for (int i = first; i + 1 < argc; i += 2) {
        const double weight = weightOf[static_cast<std::size_t>((i - first) / 2)];
        const std::optional<std::string> tokens = readAll(argv[i + 1]);
        if (!tokens)
            return std::nullopt;
        const std::vector<Line> text = linesOfTokens(*tokens);
        lines += text.size();
        for (const Line &line : text)
            characters += line.size();
        if (weight == 0 || text.empty())
            continue;
        sources.emplace_back();
        count(text, 1, sources.back().n);
        sources.back().weight = weight;
        weights += weight;
    }
    std::fprintf(stderr, "gen_kana_model: %zu lines, %zu characters\n", lines, characters);
    if (sources.empty()) {
        std::fprintf(stderr, "gen_kana_model: no kana in the token files%s: the model would be empty\n",
                     characters > 0 ? " of weight above 0" : "");
        return std::nullopt;
    }
    for (Source &s : sources) {
        s.weight /= weights;
        estimate(s);
    }
    return mixed(sources);
}

std::string utf8(const Line &line)
{
    std::string out;
    for (int s : line)
        appendUtf8(out, kanaCharOf(s));
    return out;
}

// Closes f, written to path: false, and a message, where anything of it
// failed; a file left half written is removed, a device never.
bool closeWritten(std::FILE *f, const std::string &path)
{
    int error = std::ferror(f) ? errno : 0;
    if (std::fclose(f) != 0 && error == 0)
        error = errno;
    if (error == 0)
        return true;
    sayCannot("write", path, error);
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored))
        std::filesystem::remove(path, ignored);
    return false;
}

bool writeHeld(const std::vector<Line> &lines, const std::string &path, const std::string &source,
               std::size_t most)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        sayCannot("write", path, errno);
        return false;
    }
    std::fprintf(f,
                 "# Held out of keldor-tbl guess's model for its tests: %s, turned into kana by "
                 "tools/kana_corpus.sh.\n",
                 source.c_str());
    std::size_t characters = 0;
    for (const Line &line : lines) {
        if (characters >= most)
            break;
        if (line.size() < 4)
            continue;
        std::fprintf(f, "%s\n", utf8(line).c_str());
        characters += line.size();
    }
    return closeWritten(f, path);
}

void writeRow(std::FILE *f, const std::vector<int> &values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        std::fprintf(f, "%s%d,", i % 20 == 0 ? "\n    " : " ", values[i]);
}

// The header's words, wrapped at 100 columns.
void writeWrapped(std::FILE *f, const std::string &text)
{
    std::string line = "//";
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t space = text.find(' ', from);
        const std::string word =
            text.substr(from, space == std::string::npos ? std::string::npos : space - from);
        if (line.size() + 1 + word.size() > 100) {
            std::fprintf(f, "%s\n", line.c_str());
            line = "//";
        }
        line += " " + word;
        from = space == std::string::npos ? text.size() : space + 1;
    }
    std::fprintf(f, "%s,\n", line.c_str());
}

bool writeModel(const Model &m, const std::string &path, const std::string &source)
{
    std::FILE *f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        sayCannot("write", path, errno);
        return false;
    }
    std::fprintf(f, "// keldor-tbl guess's model of Japanese text. Generated by tools/gen_kana_model.cpp\n"
                    "// from\n");
    writeWrapped(f, source);
    std::fprintf(f, "// turned into kana with mecab and mecab-ipadic-utf8; remade by\n"
                    "//   tools/kana_corpus.sh build/default/tests/gen_kana_model\n"
                    "// Do not edit: change the generator and run it again.\n"
                    "#include \"kana_model.h\"\n\n// clang-format off\n");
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
    return closeWritten(f, path);
}

// log2 P(c | a b) * 8 as guess reads the written model: the trigram kept,
// or the context's backoff and the bigram.
int scoreOf(const Model &m, int a, int b, int c)
{
    const auto kept = m.p3.find(key(a, b, c));
    if (kept != m.p3.end())
        return quantised(kept->second, -127, 0);
    return m.backoff[at(a, b)] + quantised(m.p2[at(b, c)], -127, 0);
}

// The bits a character of the held-out lines, each between line edges.
double bitsPerCharacter(const Model &m, const std::vector<Line> &lines)
{
    double eighths = 0;
    std::size_t characters = 0;
    for (const Line &line : lines) {
        int a = 0, b = 0;
        for (int c : line) {
            eighths -= scoreOf(m, a, b, c);
            a = b;
            b = c;
        }
        characters += line.size();
    }
    return characters == 0 ? 0 : eighths / 8 / static_cast<double>(characters);
}

int usage()
{
    std::fprintf(stderr,
                 "usage: gen_kana_model model MODEL.cpp SOURCE WEIGHT TRAIN.tok [WEIGHT TRAIN.tok]...\n"
                 "       gen_kana_model held HELD.tok HELD.txt SOURCE CHARACTERS\n"
                 "       gen_kana_model measure HELD.txt WEIGHT TRAIN.tok [WEIGHT TRAIN.tok]...\n");
    return 2;
}

int runModel(int argc, char *argv[])
{
    const std::optional<std::vector<double>> weights = weightsOf(argc, argv, 4);
    if (!weights)
        return 2;
    const std::optional<Model> m = modelOf(argc, argv, 4, *weights);
    return m && writeModel(*m, argv[2], argv[3]) ? 0 : 1;
}

int runHeld(char *argv[])
{
    // strtoul takes a sign and wraps a negative number round: a digit first.
    char *end = nullptr;
    const bool digit = argv[5][0] >= '0' && argv[5][0] <= '9';
    errno = 0;
    const unsigned long most = digit ? std::strtoul(argv[5], &end, 10) : 0;
    if (!digit || *end != '\0' || most == 0 || errno == ERANGE) {
        std::fprintf(stderr, "gen_kana_model: CHARACTERS '%s' is not a number above 0\n", argv[5]);
        return 2;
    }
    const std::optional<std::string> tokens = readAll(argv[2]);
    if (!tokens)
        return 1;
    const std::vector<Line> lines = linesOfTokens(*tokens);
    if (lines.empty()) {
        std::fprintf(stderr, "gen_kana_model: no kana in %s: the held-out text would be empty\n", argv[2]);
        return 1;
    }
    return writeHeld(lines, argv[3], argv[4], most) ? 0 : 1;
}

int runMeasure(int argc, char *argv[])
{
    const std::optional<std::vector<double>> weights = weightsOf(argc, argv, 3);
    if (!weights)
        return 2;
    const std::optional<std::string> text = readAll(argv[2]);
    if (!text)
        return 1;
    const std::vector<Line> lines = linesOfText(*text);
    const auto kana = [](const Line &line) {
        return std::any_of(line.begin(), line.end(), [](int s) { return s > 0; });
    };
    if (std::none_of(lines.begin(), lines.end(), kana)) {
        std::fprintf(stderr, "gen_kana_model: no kana in %s: nothing to measure\n", argv[2]);
        return 1;
    }
    const std::optional<Model> m = modelOf(argc, argv, 3, *weights);
    if (!m)
        return 1;
    std::printf("%s: %.2f bits a character\n", argv[2], bitsPerCharacter(*m, lines));
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "model" && argc >= 6 && argc % 2 == 0)
        return runModel(argc, argv);
    if (mode == "held" && argc == 6)
        return runHeld(argv);
    if (mode == "measure" && argc >= 5 && argc % 2 == 1)
        return runMeasure(argc, argv);
    return usage();
}
