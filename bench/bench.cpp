// Side-by-side benchmark: the tool's plain and listing runs against
// `xxd -c 1` over the same three ranges and `cat` of the listing; and
// keldor-tbl find with 2, 5 and 10 words against the plain run, on an image
// whose ranges hold character codes only, the most that find has to search;
// keldor-tbl's build of a long text table read as UTF-8 and as Shift-JIS,
// which must take time linear in the file either way; find with 1,000
// words on an image of rising codes, where each hits nearly everywhere,
// which must take 2 s and 64 MiB at most; with TEXT, keldor-tbl guess too,
// on an image whose ranges are full of TEXT's kana lines, in the kana order
// and in a random one, which must take 2 s and 64 MiB at most, and once
// with the largest order file guess tries, which must take 2 s at most.
//
//   bench TOOL TBL WORKDIR [RUNS [TEXT]]
//
// Instructions come from valgrind's callgrind (repeatable on a busy machine),
// wall time is the median over RUNS runs, memory the peak resident set.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "font/formats.h"
#include "front/message_ranges.h"

namespace {

using Argv = std::vector<std::string>;

struct Command {
    std::string name;
    std::vector<Argv> runs; // run one after the other; the figures add up
    int status = 0;         // that each run exits with
};

struct Figures {
    std::uint64_t instructions = 0;
    double wallMs = 0;
    long peakKiB = 0;
};

std::string workDir;
// Whether a wall time over its bound fails the run. The full benchmark's
// does; a smoke run's (two runs, on a machine that may be doing other work)
// only says so, as its times gate nothing.
bool timesGate = true;

[[noreturn]] void die(const std::string &why)
{
    std::fprintf(stderr, "bench: %s\n", why.c_str());
    std::exit(1);
}

// Runs argv in the work directory with its output to outPath and its
// diagnostics to errPath; gives the exit status and adds to peakKiB.
int spawn(const Argv &argv, const std::string &outPath, const std::string &errPath, long &peakKiB)
{
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || chdir(workDir.c_str()) != 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(126);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        die("cannot run " + argv[0]);
    peakKiB = std::max(peakKiB, usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

void runChecked(const Argv &argv, const std::string &outPath, long &peakKiB, int status = 0)
{
    if (spawn(argv, outPath, workDir + "/stderr", peakKiB) != status)
        die(argv[0] + " failed; see " + workDir + "/stderr");
}

std::string slurp(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::uint64_t countInstructions(const Argv &argv, int status)
{
    Argv cmd = {"valgrind", "--tool=callgrind", "--callgrind-out-file=" + workDir + "/callgrind.out"};
    cmd.insert(cmd.end(), argv.begin(), argv.end());
    long ignored = 0;
    const std::string log = workDir + "/callgrind.log";
    if (spawn(cmd, "/dev/null", log, ignored) != status)
        die("valgrind failed; see " + log);
    const std::string text = slurp(log);
    const std::size_t at = text.find("Collected : ");
    if (at == std::string::npos)
        die("no instruction count in " + log);
    return std::strtoull(text.c_str() + at + 12, nullptr, 10);
}

Figures measure(const Command &c, long runs)
{
    Figures f;
    for (const Argv &argv : c.runs)
        f.instructions += countInstructions(argv, c.status);
    std::vector<double> walls;
    for (long i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        for (const Argv &argv : c.runs)
            runChecked(argv, "/dev/null", f.peakKiB, c.status);
        walls.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(walls.begin(), walls.end());
    f.wallMs = walls[walls.size() / 2];
    return f;
}

// Random message bytes (a fixed seed, so every run measures the same image)
// and a table of double-byte characters.
void writeInputs()
{
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<unsigned char>(state >> 24);
    };
    std::string image(FullImageSize, '\0');
    for (char &b : image)
        b = static_cast<char>(next());
    std::string table;
    for (int i = 0; i < 256; ++i) {
        table += static_cast<char>(0x82 + (next() & 1));
        table += static_cast<char>(0x40 + next() % 0xBC);
    }
    std::ofstream(workDir + "/bench.smc", std::ios::binary) << image;
    std::ofstream(workDir + "/keldor.tbl", std::ios::binary) << table;
    // Character codes only: 09 to FF but 45.
    for (char &b : image) {
        const unsigned c = 0x09u + next() % (0x100u - 0x09u);
        b = static_cast<char>(c == 0x45 ? 0x46 : c);
    }
    // こうげき in code page 932's order from 09, so that find finds a word.
    image.replace(EventRanges[0].first, 4, "\x1B\x0E\x1A\x15");
    std::ofstream(workDir + "/chars.smc", std::ios::binary) << image;
}

// Words that find is given, of the kana and of several runs of each order.
const char *const Words[] = {
    "\xE3\x81\x93\xE3\x81\x86\xE3\x81\x92\xE3\x81\x8D",                         // こうげき
    "\xE3\x83\x80\xE3\x83\xA1\xE3\x83\xBC\xE3\x82\xB8",                         // ダメージ
    "\xE3\x81\xBC\xE3\x81\x86\xE3\x81\x91\xE3\x82\x93",                         // ぼうけん
    "\xE3\x82\xA2\xE3\x82\xA4\xE3\x83\x86\xE3\x83\xA0",                         // アイテム
    "\xE3\x81\xB2\xE3\x81\xAA\xE3\x81\xBE\xE3\x81\xA4\xE3\x82\x8A",             // ひなまつり
    "\xE3\x81\xA0\xE3\x81\x84\xE3\x81\x98\xE3\x82\x87\xE3\x81\x86\xE3\x81\xB6", // だいじょうぶ
    "\xE3\x82\x8A\xE3\x82\x87\xE3\x81\x86\xE3\x81\x97\xE3\x82\x85\xE3\x81\x86", // りょうしゅう
    "\xE3\x81\xBE\xE3\x81\xBB\xE3\x81\x86\xE3\x81\xA4\xE3\x81\x8B\xE3\x81\x84", // まほうつかい
    "\xE3\x81\xA1\xE3\x81\x8B\xE3\x82\x89",                                     // ちから
    "\xE3\x81\xAE\xE3\x81\xAF\xE3\x82\x89",                                     // のはら
};

// Runs of three to six characters side by side in the kana's code page
// order and in gojuon's, each once: words that hit at nearly every code of
// rising codes, in several orders.
std::vector<std::string> sideBySideWords(std::size_t most)
{
    const std::u32string gojuon = U"\u3042\u3044\u3046\u3048\u304A\u304B\u304D\u304F\u3051\u3053\u3055"
                                  U"\u3057\u3059\u305B\u305D\u305F\u3061\u3064\u3066\u3068\u306A\u306B"
                                  U"\u306C\u306D\u306E\u306F\u3072\u3075\u3078\u307B\u307E\u307F\u3080"
                                  U"\u3081\u3082\u3084\u3086\u3088\u3089\u308A\u308B\u308C\u308D\u308F"
                                  U"\u3092\u3093";
    std::u32string hiragana, katakana, gojuonKatakana;
    for (char32_t c = 0x3041; c <= 0x3093; ++c)
        hiragana += c;
    for (char32_t c = 0x30A1; c <= 0x30F6; ++c)
        katakana += c;
    for (char32_t c : gojuon)
        gojuonKatakana += static_cast<char32_t>(c + 0x60);
    const std::u32string *const runs[] = {&hiragana, &katakana, &gojuon, &gojuonKatakana};
    std::vector<std::string> words;
    for (std::size_t length = 3; length <= 6; ++length)
        for (const std::u32string *run : runs)
            for (std::size_t at = 0; at + length <= run->size(); ++at) {
                std::string word;
                for (char32_t c : run->substr(at, length)) {
                    word += static_cast<char>(0xE0 | c >> 12);
                    word += static_cast<char>(0x80 | (c >> 6 & 0x3F));
                    word += static_cast<char>(0x80 | (c & 0x3F));
                }
                if (words.size() < most && std::find(words.begin(), words.end(), word) == words.end())
                    words.push_back(word);
            }
    return words;
}

// Each range full of the character codes rising, 09 to FF but 45, again and again.
void writeRisingImage()
{
    std::vector<unsigned char> codes;
    for (unsigned c = 0x09; c < 0x100; ++c)
        if (c != 0x45)
            codes.push_back(static_cast<unsigned char>(c));
    std::string image(FullImageSize, '\x03');
    for (const MessageRange &r : MessageRanges)
        for (std::uint32_t o = r.first; o <= r.last; ++o)
            image[o] = static_cast<char>(codes[(o - r.first) % codes.size()]);
    std::ofstream(workDir + "/rising.smc", std::ios::binary) << image;
}

// An order file of as many variants as one may hold, each of as many runs
// as guess places besides its digits, each run as long as the character
// codes: the kana in a shuffled order, a share a run, the rest places not known.
void writeWideOrder()
{
    std::u32string kana;
    for (char32_t c = 0x3041; c <= 0x3093; ++c)
        kana += c;
    for (char32_t c = 0x30A1; c <= 0x30F6; ++c)
        kana += c;
    std::uint64_t state = 0x2545F4914F6CDD1Du;
    std::string text;
    for (int v = 0; v < 64; ++v) {
        for (std::size_t i = kana.size() - 1; i > 0; --i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            std::swap(kana[i], kana[state % (i + 1)]);
        }
        text += "variant " + std::to_string(v) + "\n";
        for (std::size_t r = 0; r < 15; ++r) {
            std::size_t n = 0;
            for (std::size_t k = r; k < kana.size(); k += 15, ++n) {
                const char32_t c = kana[k];
                text += static_cast<char>(0xE0 | c >> 12);
                text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
                text += static_cast<char>(0x80 | (c & 0x3F));
            }
            text += std::string(246 - n, '?') + "\n";
        }
    }
    std::ofstream(workDir + "/wide.order", std::ios::binary) << text;
}

// Fails the benchmark where a command takes more memory than its bound,
// or more time where times gate; says so where they do not.
void bounded(const std::string &name, double wallMs, long peakKiB, double mostMs, long mostKiB)
{
    const std::string why = name + " takes " + std::to_string(wallMs) + " ms and " + std::to_string(peakKiB) +
                            " KiB: more than its bound of " + std::to_string(mostMs) + " ms" +
                            (mostKiB > 0 ? " and " + std::to_string(mostKiB) + " KiB" : "");
    if (mostKiB > 0 && peakKiB > mostKiB)
        die(why);
    if (wallMs > mostMs && timesGate)
        die(why);
    if (wallMs > mostMs)
        std::printf("bench: %s (not failed: a smoke run's times gate nothing)\n", why.c_str());
}

void bounded(const Command &c, const Figures &f, double mostMs, long mostKiB)
{
    bounded(c.name, f.wallMs, f.peakKiB, mostMs, mostKiB);
}

Argv find(const std::string &tbl, std::size_t words)
{
    Argv argv = {tbl, "find", "chars.smc"};
    argv.insert(argv.end(), Words, Words + words);
    return argv;
}

// A UTF-8 text table of TextLines lines, each an error in either encoding
// (a code given twice, a text too long), which both reads report line by
// line before they sum the file up.
constexpr int TextLines = 160000;

void writeTextTable()
{
    std::string text;
    for (int i = 0; i < TextLines; ++i) {
        const char digits[] = "0123456789ABCDEF";
        text += digits[i >> 4 & 0xF];
        text += digits[i & 0xF];
        text += "=\xE3\x81\x82\xE3\x81\x84\n"; // two hiragana, six bytes of Shift-JIS too
    }
    std::ofstream(workDir + "/long.txt", std::ios::binary) << text;
}

void printTable(const std::vector<Command> &commands, const std::vector<Figures> &figures, double base,
                const char *baseName)
{
    std::printf("| command | instructions | x %s | wall ms (median) | peak RSS KiB |\n", baseName);
    std::printf("|---|---:|---:|---:|---:|\n");
    for (std::size_t i = 0; i < commands.size(); ++i)
        std::printf("| %s | %llu | %.4f | %.2f | %ld |\n", commands[i].name.c_str(),
                    static_cast<unsigned long long>(figures[i].instructions),
                    static_cast<double>(figures[i].instructions) / base, figures[i].wallMs,
                    figures[i].peakKiB);
}

std::vector<Figures> measureAll(const std::vector<Command> &commands, long runs)
{
    std::vector<Figures> figures;
    figures.reserve(commands.size());
    for (const Command &c : commands)
        figures.push_back(measure(c, runs));
    return figures;
}

// The build of the long text table both ways; Shift-JIS may take at most
// three times the instructions of UTF-8, else the benchmark fails.
void benchTextTable(const std::string &tbl, long runs)
{
    writeTextTable();
    const std::vector<Command> builds = {
        {"keldor-tbl build, UTF-8", {{tbl, "build", "-o", "long.tbl", "long.txt"}}, 1},
        {"keldor-tbl build --sjis", {{tbl, "build", "--sjis", "-o", "long.tbl", "long.txt"}}, 1},
    };
    const std::vector<Figures> figures = measureAll(builds, runs);
    const double utf8 = static_cast<double>(figures[0].instructions);
    std::printf("\n%d lines of a UTF-8 text table, every one an error\n\n", TextLines);
    printTable(builds, figures, utf8, "UTF-8");
    if (static_cast<double>(figures[1].instructions) > 3 * utf8)
        die("build --sjis takes more than three times the instructions of the UTF-8 build");
}

// The characters of a UTF-8 line of kana (three bytes each).
std::vector<char32_t> charactersOf(const std::string &line)
{
    std::vector<char32_t> chars;
    for (std::size_t i = 0; i + 2 < line.size(); i += 3)
        chars.push_back((static_cast<char32_t>(line[i] & 0x0F) << 12) |
                        (static_cast<char32_t>(line[i + 1] & 0x3F) << 6) |
                        static_cast<char32_t>(line[i + 2] & 0x3F));
    return chars;
}

// The bench's font from code 09 on: the digits, the hiragana, the katakana
// and the punctuation.
std::vector<char32_t> kanaFont()
{
    std::vector<char32_t> font;
    for (char32_t c = 0xFF10; c <= 0xFF19; ++c)
        font.push_back(c);
    for (char32_t c = 0x3041; c <= 0x3093; ++c)
        font.push_back(c);
    for (char32_t c = 0x30A1; c <= 0x30F6; ++c)
        font.push_back(c);
    for (char32_t c : std::u32string(U"\u3000\u3001\u3002\u300C\u300D\uFF01\uFF1F\u2026\u30FB\u30FC"))
        font.push_back(c);
    return font;
}

// The same image in a font of random order, the hardest full image for
// guess: each character code of the font swapped for another, a fixed
// shuffle so that every run reads the same bytes.
void writeShuffled(std::string image, const std::vector<unsigned> &codes)
{
    std::vector<unsigned> shuffled = codes;
    std::mt19937 random(28);
    for (std::size_t i = shuffled.size() - 1; i > 0; --i)
        std::swap(shuffled[i], shuffled[std::uniform_int_distribution<std::size_t>(0, i)(random)]);
    unsigned char to[256];
    for (unsigned c = 0; c < 256; ++c)
        to[c] = static_cast<unsigned char>(c);
    for (std::size_t i = 0; i < codes.size(); ++i)
        to[codes[i]] = static_cast<unsigned char>(shuffled[i]);
    for (const MessageRange &r : MessageRanges)
        for (std::uint32_t o = r.first; o <= r.last; ++o)
            image[o] = static_cast<char>(to[static_cast<unsigned char>(image[o])]);
    std::ofstream(workDir + "/guess-random.smc", std::ios::binary) << image;
}

// An image whose three ranges hold the lines of text again and again, in a
// font of the digits, the hiragana and the katakana from code 09 on: what
// guess reads on a full image of a game's text.
void writeTextImage(const std::string &textPath)
{
    const std::vector<char32_t> font = kanaFont();
    std::vector<unsigned> codes;
    for (unsigned c = 0x09; c < 0x100; ++c)
        if (c != 0x45)
            codes.push_back(c);
    std::ifstream in(textPath);
    std::string messages;
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        for (char32_t c : charactersOf(line)) {
            const auto at = std::find(font.begin(), font.end(), c);
            if (at != font.end())
                messages += static_cast<char>(codes[static_cast<std::size_t>(at - font.begin())]);
        }
        messages += static_cast<char>(++lines % 3 == 0 ? 0x00 : 0x01);
    }
    if (messages.empty())
        die("no text in " + textPath);
    std::string image(FullImageSize, '\x03');
    std::size_t at = 0;
    for (const MessageRange &r : MessageRanges)
        for (std::uint32_t o = r.first; o <= r.last; ++o)
            image[o] = messages[at++ % messages.size()];
    std::ofstream(workDir + "/guess.smc", std::ios::binary) << image;
    writeShuffled(image, codes);
    // As a game holds some 16,000 codes of text: each range its share, then FF to its end.
    const std::size_t text = std::min<std::size_t>(messages.size(), 17000);
    std::size_t room = 0;
    for (const MessageRange &r : MessageRanges)
        room += r.last - r.first + 1;
    at = 0;
    for (const MessageRange &r : MessageRanges) {
        const std::size_t share = (r.last - r.first + 1) * text / room;
        for (std::uint32_t o = r.first; o <= r.last; ++o)
            image[o] = o - r.first < share ? messages[at++] : '\xFF';
    }
    std::ofstream(workDir + "/guess-padded.smc", std::ios::binary) << image;
}

// A 2 MiB image: guess-padded.smc's messages, random bytes round them, and
// at 1 MiB the font of its codes, 1 bit a pixel, 16 x 16, Unifont's glyphs
// drawn 12 pixels high and 2 in: what font reads on a large image.
void writeFontImage()
{
    std::ifstream in(workDir + "/guess-padded.smc", std::ios::binary);
    std::string messages((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::uint64_t state = 0x2545F4914F6CDD1Du;
    std::string image(std::size_t{2} << 20, '\0');
    for (char &c : image) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        c = static_cast<char>(state >> 24);
    }
    for (const MessageRange &r : MessageRanges)
        image.replace(r.first, r.last - r.first + 1, messages, r.first, r.last - r.first + 1);
    const std::vector<char32_t> font = kanaFont();
    const std::size_t at = std::size_t{1} << 20;
    std::fill(image.begin() + static_cast<long>(at),
              image.begin() + static_cast<long>(at + std::size_t{8192}), '\0');
    std::size_t code = 0x09;
    for (char32_t c : font) {
        code += code == 0x45 ? 1 : 0;
        const Bitmap g = referenceGlyph(c, References::Unifont, 16);
        for (int y = 0; y < 12 && g.width > 0; ++y)
            for (int x = 0; x < 12; ++x) {
                const int sx = x * g.width / 12, sy = y * g.height / 12;
                if (g.ink[cellAt(sx, sy, g.width)] == 0)
                    continue;
                const std::size_t byte = at + code * 32 + static_cast<std::size_t>(2 * (y + 2) + (x + 2) / 8);
                image[byte] = static_cast<char>(image[byte] | static_cast<char>(0x80 >> ((x + 2) % 8)));
            }
        ++code;
    }
    std::ofstream(workDir + "/font.smc", std::ios::binary) << image;
}

// keldor-tbl font on the 2 MiB image: at most 2 seconds and 256 MiB, else
// the benchmark fails. Wall time only: under callgrind it would take minutes.
void benchFont(const std::string &tbl, long runs)
{
    writeFontImage();
    Figures f;
    std::vector<double> walls;
    for (long i = 0; i < std::min(runs, 5L); ++i) {
        const auto start = std::chrono::steady_clock::now();
        runChecked({tbl, "font", "font.smc"}, workDir + "/font.txt", f.peakKiB);
        walls.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(walls.begin(), walls.end());
    f.wallMs = walls[walls.size() / 2];
    std::printf("\nkeldor-tbl font, a 2 MiB image with a 16 x 16 font: %.1f ms (median), peak RSS %ld KiB\n",
                f.wallMs, f.peakKiB);
    bounded("keldor-tbl font", f.wallMs, f.peakKiB, 2000, 262144L);
}

Argv xxd(const MessageRange &r)
{
    return {"xxd",      "-c", "1", "-s", std::to_string(r.first), "-l", std::to_string(r.last - r.first + 1),
            "bench.smc"};
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4 || argc > 6) {
        std::fputs("usage: bench TOOL TBL WORKDIR [RUNS [TEXT]]\n"
                   "       (KELDORAX_BENCH_TIMES=report: times over their bounds are said, not failed)\n",
                   stderr);
        return 2;
    }
    const char *times = std::getenv("KELDORAX_BENCH_TIMES");
    timesGate = times == nullptr || std::string(times) != "report";
    const std::string tool = argv[1];
    const std::string tbl = argv[2];
    workDir = argv[3];
    char *end = nullptr;
    const long runs = argc >= 5 ? std::strtol(argv[4], &end, 10) : 20;
    if (runs < 1 || (end != nullptr && *end != '\0'))
        die("RUNS must be at least 1");
    mkdir(workDir.c_str(), 0755);
    long ignored = 0;
    for (const char *needed : {"valgrind", "xxd"})
        if (spawn({needed, "--version"}, "/dev/null", "/dev/null", ignored) == 127)
            die(std::string(needed) + " not found: apt-get install " + needed);
    writeInputs();

    runChecked({tool, "bench.smc", "-l"}, workDir + "/listing.txt", ignored);
    struct stat listing {};
    stat((workDir + "/listing.txt").c_str(), &listing);

    const std::vector<Command> commands = {
        {"keldorax (plain)", {{tool, "bench.smc"}}},
        {"keldorax (listing)", {{tool, "bench.smc", "-l"}}},
        {"xxd -c 1, three ranges", {xxd(EventRanges[0]), xxd(EventRanges[1]), xxd(BattleRange)}},
        {"cat of the listing", {{"cat", "listing.txt"}}},
    };
    const std::vector<Figures> figures = measureAll(commands, runs);
    const double xxdInstructions = static_cast<double>(figures[2].instructions);

    std::size_t bytes = 0;
    for (const MessageRange &r : EventRanges)
        bytes += r.last - r.first + 1;
    bytes += BattleRange.last - BattleRange.first + 1;
    std::printf("%zu message bytes of random codes; the listing is %lld bytes; %ld timed runs each\n\n",
                bytes, static_cast<long long>(listing.st_size), runs);
    printTable(commands, figures, xxdInstructions, "xxd");

    const std::vector<Command> finds = {
        {"keldorax (plain), character codes only", {{tool, "chars.smc"}}},
        {"keldor-tbl find, 2 words", {find(tbl, 2)}},
        {"keldor-tbl find, 5 words", {find(tbl, 5)}},
        {"keldor-tbl find, 10 words", {find(tbl, 10)}},
    };
    std::printf("\nThe same ranges of character codes only, every built-in order searched:\n\n");
    const std::vector<Figures> found = measureAll(finds, runs);
    printTable(finds, found, static_cast<double>(found[0].instructions), "plain");

    writeRisingImage();
    Argv risingFind = {tbl, "find", "rising.smc"};
    for (const std::string &word : sideBySideWords(1000))
        risingFind.push_back(word);
    const std::vector<Command> rising = {
        {"keldorax (plain), rising codes", {{tool, "rising.smc"}}},
        {"keldor-tbl find, 1,000 words", {risingFind}},
    };
    std::printf(
        "\nRanges of the character codes rising again and again, 1,000 words of kana side by side:\n\n");
    const std::vector<Figures> rose = measureAll(rising, runs);
    printTable(rising, rose, static_cast<double>(rose[0].instructions), "plain");
    bounded(rising[1], rose[1], 2000, 64L * 1024);

    benchTextTable(tbl, runs);
    if (argc == 6) {
        writeTextImage(argv[5]);
        const std::vector<Command> guesses = {
            {"keldorax (plain), ranges of text", {{tool, "guess.smc"}}},
            {"keldor-tbl guess, ranges of text", {{tbl, "guess", "guess.smc"}}},
            {"keldor-tbl guess, 16,000 codes of text and FF", {{tbl, "guess", "guess-padded.smc"}}},
            {"keldor-tbl guess, ranges of random codes", {{tbl, "guess", "bench.smc"}}},
            {"keldor-tbl guess, ranges of text in a random font", {{tbl, "guess", "guess-random.smc"}}},
            {"keldor-tbl guess, 64 variants of 16 full runs",
             {{tbl, "guess", "--order", "wide.order", "guess.smc"}}},
        };
        writeWideOrder();
        std::printf(
            "\nRanges full of kana text (the tests' held-out text, again and again), in a font of code "
            "page 932's order:\n\n");
        const std::vector<Figures> guessed = measureAll(guesses, runs);
        printTable(guesses, guessed, static_cast<double>(guessed[0].instructions), "plain");
        // Full images, the kana order and a random one: 2 s and 64 MiB each.
        for (std::size_t i : {1U, 4U})
            bounded(guesses[i], guessed[i], 2000, 64L * 1024);
        bounded(guesses.back(), guessed.back(), 2000, 0);
        benchFont(tbl, runs);
    }
    return 0;
}
