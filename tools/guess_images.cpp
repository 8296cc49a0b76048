// Makes images as games hold their text, from a text of kana lines, for
// measuring keldor-tbl guess on text its model never saw, and scores the
// table guess writes for one against the font:
//
//   guess_images image TEXT FONT CODES SEED IMAGE TRUTH
//   guess_images score TRUTH TABLE
//   guess_images correct TRUTH TABLE EDITS OUT [GIVEN]
//
// FONT is kana (code page 932's order), gojuon (runs apart, a gap of four
// codes), katakana-first (with that gap), random (a shuffle by SEED),
// wiwe (hiragana alone, ゐ ゑ in the run, the small kana first), marks
// (gojuon with codes for ゛ ゜ and no voiced kana) or marks-kana (code page
// 932's order, the voiced kana left out, ゛ ゜ after the hiragana). CODES is
// about how many character codes the messages hold; SEED picks where in
// the text they start, the messages' layout, the control codes inside
// lines, the numbers and the filler. TRUTH lists each used code, its uses
// and its character. score prints a line of figures (see runScore);
// correct writes the table as a reader of the text corrects it in a round
// of the loop (see runCorrect). Run by tools/guess_measure.sh and
// tools/guess_loop.sh.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "front/message_ranges.h"
#include "game_messages.h"
#include "game_random.h"
#include "kana.h"
#include "texttable/cp932.h"

namespace {

using Bytes = std::string;

constexpr char32_t Gap = 0; // a code the font leaves unused

const std::u32string Digits = charRange(0xFF10, 0xFF19);
const std::u32string Punctuation = U"\u3000\u3001\u3002\u300C\u300D\uFF01\uFF1F\u2026\u30FB\u30FC";

// The font's characters from code 09 on, or none for a name not known.
std::u32string layout(const std::string &font, std::uint64_t seed)
{
    const std::u32string hiragana = charRange(0x3041, 0x3093), katakana = charRange(0x30A1, 0x30F6);
    const std::u32string gap(4, Gap), marks = {VoicedMark, SemiVoicedMark};
    std::u32string kana = Digits + hiragana + katakana + Punctuation;
    if (font == "kana")
        return kana;
    if (font == "gojuon")
        return Digits + GojuonLetters.substr(0, 18) + gap + GojuonLetters.substr(18) + Punctuation +
               katakanaOf(GojuonLetters) + VoicedKana + SmallKana + katakanaOf(VoicedKana) + U"\u30F4" +
               katakanaOf(SmallKana);
    if (font == "katakana-first")
        return Digits + katakanaOf(GojuonLetters) + katakanaOf(VoicedKana) + U"\u30F4" +
               katakanaOf(SmallKana) + Punctuation + GojuonLetters.substr(0, 18) + gap +
               GojuonLetters.substr(18) + VoicedKana + SmallKana;
    if (font == "wiwe")
        return Digits + SmallKana + GojuonLetters.substr(0, 44) + U"\u3090\u3091" + GojuonLetters.substr(44) +
               VoicedKana + Punctuation;
    if (font == "marks")
        return Digits + GojuonLetters + marks + SmallKana + Punctuation + katakanaOf(GojuonLetters) +
               katakanaOf(SmallKana);
    if (font == "marks-kana")
        return Digits + withoutVoiced(hiragana) + marks + withoutVoiced(katakana) + Punctuation;
    if (font != "random")
        return U"";
    std::u32string shuffled = kana;
    Lcg random{seed * 7919 + 28};
    for (std::size_t i = shuffled.size() - 1; i > 0; --i) // Fisher-Yates
        std::swap(shuffled[i], shuffled[random.below(i + 1)]);
    return shuffled;
}

// Code of each character: all but the control codes 00 to 08 and 45, in order.
std::map<char32_t, unsigned> codesOf(const std::u32string &chars)
{
    std::map<char32_t, unsigned> of;
    unsigned code = 0x09;
    for (const char32_t c : chars) {
        if (code == 0x45)
            ++code;
        if (code > 0xFF)
            break;
        if (c != Gap)
            of[c] = code;
        ++code;
    }
    return of;
}

// The text's lines of kana, comments left out; empty where it cannot be read.
std::vector<std::u32string> linesOf(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return kanaLines(in);
}

struct Made {
    Bytes image = Bytes(FullImageSize, '\x03');
    std::map<unsigned, std::size_t> uses;
};

// The messages: lines of the text from a place the seed picks, a number in
// one line of four, one to four lines a message, a control code inside a
// line now and then; lines with a character the font lacks left out.
std::vector<Bytes> messagesOf(const std::vector<std::u32string> &lines,
                              const std::map<char32_t, unsigned> &font, std::size_t size, Lcg &random,
                              Made &made)
{
    const bool marks = font.count(VoicedMark) == 1;
    MessageWriter writer(random);
    std::size_t characters = 0;
    const std::size_t start = random.below(lines.size());
    for (std::size_t n = 0; n < lines.size() && characters < size; ++n) {
        std::u32string line = lines[(start + n) % lines.size()];
        if (random.below(4) == 0)
            line.insert(random.below(line.size() + 1), gameNumber(random));
        if (marks)
            line = withMarks(line);
        if (!std::all_of(line.begin(), line.end(), [&](char32_t c) { return font.count(c) == 1; }))
            continue;
        writer.add(line, font, made.uses);
        characters += line.size();
    }
    return writer.finish();
}

// Each range holds its share of the messages, then filler (FF or 00) to
// its end; on odd seeds the second range begins with bytes of other data.
bool place(const std::vector<Bytes> &messages, std::uint64_t seed, Lcg &random, Made &made)
{
    const char filler = seed % 2 == 0 ? '\xFF' : '\x00';
    std::vector<Bytes> heads(2);
    if (seed % 2 == 1)
        for (int i = 0; i < 96; ++i)
            heads[1] += static_cast<char>(random.below(256));
    const Packing p = packMessages(messages, heads);
    for (std::size_t i = 0; i < p.ranges.size(); ++i) {
        const MessageRange &r = MessageRanges[i];
        const std::size_t length = r.last - r.first + 1;
        made.image.replace(r.first, length, p.ranges[i] + Bytes(length - p.ranges[i].size(), filler));
    }
    return p.placed == messages.size();
}

bool writeFile(const std::string &path, const std::string &data)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "guess_images: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    if (std::fclose(f) != 0 || !written) {
        std::fprintf(stderr, "guess_images: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

int runImage(char *argv[])
{
    const std::vector<std::u32string> lines = linesOf(argv[2]);
    const std::string fontName = argv[3];
    const std::size_t size = std::strtoul(argv[4], nullptr, 10);
    const std::uint64_t seed = std::strtoull(argv[5], nullptr, 10);
    const std::map<char32_t, unsigned> font = codesOf(layout(fontName, seed));
    const char *const fault = lines.empty()  ? "no kana in"
                              : font.empty() ? "no font"
                              : size == 0    ? "no size"
                                             : "";
    if (*fault != '\0') {
        std::fprintf(stderr, "guess_images: %s %s\n", fault,
                     lines.empty()  ? argv[2]
                     : font.empty() ? argv[3]
                                    : argv[4]);
        return 2;
    }
    Lcg random{seed * 2654435761u + 5};
    Made made;
    if (!place(messagesOf(lines, font, size, random, made), seed, random, made)) {
        std::fprintf(stderr, "guess_images: %zu codes do not fit the message ranges\n", size);
        return 2;
    }
    std::string truth;
    for (const auto &[c, code] : font) {
        const auto n = made.uses.find(code);
        if (n == made.uses.end())
            continue;
        char head[32];
        std::snprintf(head, sizeof head, "%02X %zu ", code, n->second);
        truth += head;
        appendUtf8(truth, c);
        truth += '\n';
    }
    return writeFile(argv[6], made.image) && writeFile(argv[7], truth) ? 0 : 1;
}

// A table's entries in UTF-8 by code, its unsure codes, whether it calls
// itself poor and the bits a character it says the messages read at.
struct Table {
    std::map<unsigned, std::string> entries;
    std::vector<unsigned> unsure;
    bool poor = false;
    double bits = 0;
    std::string cover = "-", open = "-"; // as the coverage comment says them, in %
    std::vector<std::string> lines;
};

// The figure after what in line, as written: "93.2" of "cover 93.2 %"; "-" for none.
std::string figureAfter(const std::string &line, const std::string &what)
{
    const std::size_t at = line.find(what);
    if (at == std::string::npos)
        return "-";
    const std::size_t from = at + what.size(), to = line.find(' ', from);
    return line.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

void addListed(const std::string &list, std::vector<unsigned> &codes)
{
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, ',');) {
        const std::size_t at = item.find_first_not_of(' ');
        if (at == std::string::npos)
            continue;
        // "0C" or "10-12"
        char *end = nullptr;
        const unsigned long first = std::strtoul(item.c_str() + at, &end, 16);
        const unsigned long last = *end == '-' ? std::strtoul(end + 1, nullptr, 16) : first;
        for (unsigned long c = first; c <= last && c < 256; ++c)
            codes.push_back(static_cast<unsigned>(c));
    }
}

Table tableOf(const std::string &path)
{
    const std::string Marker = "# unsure, check these first: ";
    std::ifstream in(path, std::ios::binary);
    Table t;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        t.lines.push_back(line);
        if (line.compare(0, Marker.size(), Marker) == 0)
            addListed(line.substr(Marker.size()), t.unsure);
        else if (line.compare(0, 2, "# ") == 0 && line.find(" bits a character") != std::string::npos) {
            t.poor = line.find(": poor") != std::string::npos;
            const std::size_t at = line.find("read at ");
            t.bits = at == std::string::npos ? 0 : std::strtod(line.c_str() + at + 8, nullptr);
            t.cover = figureAfter(line, "sure entries cover ");
            t.open = figureAfter(line, "bits a character; ");
        } else if (line.size() > 3 && line[0] != '#' && line[2] == '=')
            t.entries[static_cast<unsigned>(std::strtoul(line.substr(0, 2).c_str(), nullptr, 16))] =
                line.substr(3);
    }
    return t;
}

// One line: occurrences right and all, used codes right and all, sure
// entries of used codes right and all, the occurrences sure entries
// cover, 1 where the table calls itself poor, the bits a character, and
// the shares of the messages that the table says its sure entries take
// and its unsure codes of no placed run ("-" where it says none).
int runScore(char *argv[])
{
    std::ifstream in(argv[2], std::ios::binary);
    const Table t = tableOf(argv[3]);
    std::size_t all = 0, right = 0, codes = 0, rightCodes = 0, sure = 0, rightSure = 0, covered = 0;
    unsigned code = 0;
    std::size_t uses = 0;
    std::string character;
    while (in >> std::hex >> code >> std::dec >> uses >> character) {
        const auto g = t.entries.find(code);
        const bool ok = g != t.entries.end() && g->second == character;
        const bool isSure = g != t.entries.end() && std::count(t.unsure.begin(), t.unsure.end(), code) == 0;
        all += uses;
        right += ok ? uses : 0;
        ++codes;
        rightCodes += ok;
        sure += isSure;
        rightSure += isSure && ok;
        covered += isSure ? uses : 0;
    }
    if (codes == 0) {
        std::fprintf(stderr, "guess_images: no used codes in %s\n", argv[2]);
        return 2;
    }
    std::printf("%zu %zu %zu %zu %zu %zu %zu %d %.1f %s %s\n", right, all, rightCodes, codes, rightSure, sure,
                covered, t.poor ? 1 : 0, t.bits, t.cover.c_str(), t.open.c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// A used code of the font: its uses and its character.
struct Used {
    std::size_t uses = 0;
    std::string character;
};

std::map<unsigned, Used> truthOf(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::map<unsigned, Used> truth;
    unsigned code = 0;
    Used u;
    while (in >> std::hex >> code >> std::dec >> u.uses >> u.character)
        truth[code] = u;
    return truth;
}

// The used codes that the table reads wrong, in the order a reader of the
// text corrects them: the unsure entries, then the sure ones, then the
// codes with no entry; within each, the most used first.
std::vector<unsigned> wrongCodes(const std::map<unsigned, Used> &truth, const Table &t)
{
    struct Wrong {
        int kind; // 0 unsure, 1 sure, 2 no entry
        std::size_t uses;
        unsigned code;
    };
    std::vector<Wrong> wrong;
    for (const auto &[code, u] : truth) {
        const auto e = t.entries.find(code);
        if (e != t.entries.end() && e->second == u.character)
            continue;
        const bool unsure = std::count(t.unsure.begin(), t.unsure.end(), code) > 0;
        wrong.push_back({e == t.entries.end() ? 2 : unsure ? 0 : 1, u.uses, code});
    }
    std::sort(wrong.begin(), wrong.end(), [](const Wrong &a, const Wrong &b) {
        return a.kind != b.kind ? a.kind < b.kind : a.uses != b.uses ? a.uses > b.uses : a.code < b.code;
    });
    std::vector<unsigned> codes(wrong.size());
    std::transform(wrong.begin(), wrong.end(), codes.begin(), [](const Wrong &w) { return w.code; });
    return codes;
}

// The table with the codes corrected: each given its right entry, as a
// fact (on no unsure line); the other unsure entries listed as unsure.
std::string corrected(const Table &t, const std::map<unsigned, Used> &truth,
                      const std::vector<unsigned> &codes)
{
    const auto isCorrected = [&](unsigned c) { return std::count(codes.begin(), codes.end(), c) > 0; };
    std::string unsure;
    for (const unsigned c : t.unsure) {
        char item[8];
        std::snprintf(item, sizeof item, "%02X", c);
        if (t.entries.count(c) == 1 && !isCorrected(c))
            unsure += (unsure.empty() ? "" : ", ") + std::string(item);
    }
    std::string out;
    bool listed = false;
    for (const std::string &line : t.lines) {
        if (line.compare(0, 9, "# unsure,") == 0) {
            if (!listed && !unsure.empty())
                out += "# unsure, check these first: " + unsure + "\n";
            listed = true;
            continue;
        }
        const bool entry = line.size() > 3 && line[0] != '#' && line[2] == '=';
        const unsigned code =
            entry ? static_cast<unsigned>(std::strtoul(line.substr(0, 2).c_str(), nullptr, 16)) : 256;
        if (!entry || !isCorrected(code))
            out += line + "\n";
    }
    if (!listed && !unsure.empty())
        out += "# unsure, check these first: " + unsure + "\n";
    for (const unsigned c : codes) {
        char head[8];
        std::snprintf(head, sizeof head, "%02X=", c);
        out += head + truth.at(c).character + "\n";
    }
    return out;
}

// One round of a reader's corrections: at most EDITS of the codes that the
// table reads wrong, written into OUT; prints how many used codes it reads
// wrong, the edits, its sure entries that are wrong, and, against GIVEN
// (the table guess was given with -t, if any): of those, the ones that
// GIVEN does not hold as the same sure entry, and the entries right in
// GIVEN that it reads wrong, sure ones in GIVEN and unsure ones.
int runCorrect(int argc, char *argv[])
{
    const std::map<unsigned, Used> truth = truthOf(argv[2]);
    const Table t = tableOf(argv[3]);
    const std::size_t most = std::strtoul(argv[4], nullptr, 10);
    if (truth.empty() || t.lines.empty()) {
        std::fprintf(stderr, "guess_images: no used codes in %s or no table in %s\n", argv[2], argv[3]);
        return 2;
    }
    std::vector<unsigned> wrong = wrongCodes(truth, t);
    const Table given = argc == 7 ? tableOf(argv[6]) : Table{};
    const auto isSure = [](const Table &of, unsigned c) {
        return of.entries.count(c) == 1 && std::count(of.unsure.begin(), of.unsure.end(), c) == 0;
    };
    std::size_t sureWrong = 0, newSureWrong = 0, lostSure = 0, lostOpen = 0;
    for (const unsigned c : wrong) {
        const auto g = given.entries.find(c);
        const bool wasRight = g != given.entries.end() && g->second == truth.at(c).character;
        const auto e = t.entries.find(c);
        const bool kept = isSure(given, c) && e != t.entries.end() && g->second == e->second;
        sureWrong += isSure(t, c);
        newSureWrong += isSure(t, c) && !kept;
        lostSure += wasRight && isSure(given, c);
        lostOpen += wasRight && !isSure(given, c);
    }
    const std::size_t all = wrong.size();
    wrong.resize(std::min(all, most));
    if (!writeFile(argv[5], corrected(t, truth, wrong)))
        return 1;
    std::printf("%zu %zu %zu %zu %zu %zu\n", all, wrong.size(), sureWrong, newSureWrong, lostSure, lostOpen);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "image" && argc == 8)
        return runImage(argv);
    if (mode == "score" && argc == 4)
        return runScore(argv);
    if (mode == "correct" && (argc == 6 || argc == 7))
        return runCorrect(argc, argv);
    std::fprintf(stderr, "usage: guess_images image TEXT FONT CODES SEED IMAGE TRUTH\n"
                         "       guess_images score TRUTH TABLE\n"
                         "       guess_images correct TRUTH TABLE EDITS OUT [GIVEN]\n");
    return 2;
}
