#include "orders.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "messages.h"
#include "texttable/text_encoding.h"
#include "walk.h"

namespace {

// The characters of the codes first to last that code page 932 has.
std::vector<char32_t> charactersOf(unsigned first, unsigned last)
{
    std::vector<char32_t> chars;
    for (unsigned code = first; code <= last; ++code)
        if (cp932Char(code) != NoCharacter)
            chars.push_back(cp932Char(code));
    return chars;
}

// あいうえお かきくけこ さしすせそ たちつてと なにぬねの はひふへほ まみむめも やゆよ らりるれろ わをん
const char32_t Letters[] = {0x3042, 0x3044, 0x3046, 0x3048, 0x304A, 0x304B, 0x304D, 0x304F, 0x3051, 0x3053,
                            0x3055, 0x3057, 0x3059, 0x305B, 0x305D, 0x305F, 0x3061, 0x3064, 0x3066, 0x3068,
                            0x306A, 0x306B, 0x306C, 0x306D, 0x306E, 0x306F, 0x3072, 0x3075, 0x3078, 0x307B,
                            0x307E, 0x307F, 0x3080, 0x3081, 0x3082, 0x3084, 0x3086, 0x3088, 0x3089, 0x308A,
                            0x308B, 0x308C, 0x308D, 0x308F, 0x3092, 0x3093};
// がぎぐげご ざじずぜぞ だぢづでど ばびぶべぼ ぱぴぷぺぽ
const char32_t Voiced[] = {0x304C, 0x304E, 0x3050, 0x3052, 0x3054, 0x3056, 0x3058, 0x305A, 0x305C,
                           0x305E, 0x3060, 0x3062, 0x3065, 0x3067, 0x3069, 0x3070, 0x3073, 0x3076,
                           0x3079, 0x307C, 0x3071, 0x3074, 0x3077, 0x307A, 0x307D};
// ぁぃぅぇぉっゃゅょ
const char32_t Small[] = {0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087};
constexpr char32_t KatakanaOfHiragana = 0x60;
constexpr char32_t Vu = 0x30F4; // ヴ, which hiragana fonts lack

template <std::size_t N>
Run runOf(const char *name, const char32_t (&chars)[N], char32_t shift)
{
    Run run{name, {}};
    for (char32_t c : chars)
        run.chars.push_back(c + shift);
    return run;
}

std::vector<Run> gojuonRuns()
{
    std::vector<Run> runs = {runOf("hiragana", Letters, 0),
                             runOf("voiced hiragana", Voiced, 0),
                             runOf("small hiragana", Small, 0),
                             runOf("katakana", Letters, KatakanaOfHiragana),
                             runOf("voiced katakana", Voiced, KatakanaOfHiragana),
                             runOf("small katakana", Small, KatakanaOfHiragana)};
    runs[4].chars.push_back(Vu);
    return runs;
}

// An order file is a few lines; a bigger one is some other file given by mistake.
constexpr std::size_t MostOrderBytes = 1 << 20;

bool isComment(std::string_view line)
{
    return line[0] == '#' || line[0] == ';' || line.substr(0, 2) == "//";
}

// The characters of one line of a run, or why it is none.
bool runChars(std::string_view utf8, std::vector<char32_t> &chars, std::string &why)
{
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        if (!nextUtf8(utf8, i, c)) {
            why = "not valid UTF-8 (for a Shift-JIS file, use --sjis)";
            return false;
        }
        if (c < 0x20 || c == 0x7F) {
            why = "a control character, " + characterName(c) + ": a run holds characters only";
            return false;
        }
        if (c != '?' && cp932Code(c) == NoCode) {
            why = characterName(c) + " has no code in Shift-JIS";
            return false;
        }
        chars.push_back(c == '?' ? UnknownPlace : c);
    }
    return true;
}

// The run of one line that is no comment, or false with why.
bool runOfLine(std::string_view line, TextSource source, Run &run, std::string &why)
{
    if (line.find_first_of(" \t\r") != std::string_view::npos) {
        why = "a space, a tab or a carriage return in the run: its characters stand side by side (an "
              "ideographic space is U+3000)";
        return false;
    }
    std::string utf8;
    if (source == TextSource::Sjis && !toUtf8(line, utf8)) {
        why = "not valid Shift-JIS (code page 932)";
        return false;
    }
    return runChars(source == TextSource::Sjis ? std::string_view(utf8) : line, run.chars, why);
}

} // namespace

const std::vector<std::string> &builtInOrderNames()
{
    static const std::vector<std::string> names = {"kana", "gojuon"};
    return names;
}

std::string builtInOrderList()
{
    std::string list;
    for (const std::string &name : builtInOrderNames())
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

bool builtInOrder(const std::string &name, Order &order)
{
    if (name == "kana")
        order = {name,
                 {{"hiragana", charactersOf(0x829F, 0x82F1)}, {"katakana", charactersOf(0x8340, 0x8396)}}};
    else if (name == "gojuon")
        order = {name, gojuonRuns()};
    else
        return false;
    return true;
}

std::string builtInCaseOf(const std::string &name)
{
    const auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        return s;
    };
    for (const std::string &builtIn : builtInOrderNames())
        if (name != builtIn && lower(name) == builtIn)
            return builtIn;
    return "";
}

bool parseOrder(std::string_view data, TextEncoding encoding, Order &order,
                std::vector<Diagnostic> &diagnostics)
{
    if (data.size() > MostOrderBytes) {
        diagnostics.push_back(fileMessage(true, "more than 1 MiB: an order file is a line a run"));
        return false;
    }
    std::string converted;
    TextSource source = encoding == TextEncoding::Sjis ? TextSource::Sjis : TextSource::Utf8;
    if (!readEncoding(data, converted, source, diagnostics))
        return false;
    bool ok = true;
    std::string_view line;
    for (unsigned number = 1; nextLine(data, line); ++number) {
        if (isBlank(line) || isComment(line))
            continue;
        Run run{"run " + std::to_string(order.runs.size() + 1), {}};
        std::string why;
        if (!runOfLine(line, source, run, why)) {
            diagnostics.push_back({number, true, why, Unfit::None, "lines that are no run", false, ""});
            ok = false;
        }
        order.runs.push_back(run);
    }
    if (order.runs.empty()) {
        diagnostics.push_back(fileMessage(true, "no run: give a line of characters in the font's order"));
        return false;
    }
    return ok;
}

bool readOrderFile(const std::string &path, TextEncoding encoding, Order &order)
{
    std::string data;
    std::string why;
    if (!readInput(path, data, why)) {
        fileError(path, why);
        return false;
    }
    std::vector<Diagnostic> diagnostics;
    order = {path, {}};
    const bool ok = parseOrder(data, encoding, order, diagnostics);
    sayDiagnostics(path, diagnostics);
    return ok;
}

std::string orderFileText(const Order &order, TextEncoding encoding)
{
    std::string out = comment("keldor-tbl order " + order.name +
                                  ": a run a line, its characters in the order "
                                  "of the font's codes",
                              encoding) +
                      "\n";
    for (const Run &run : order.runs) {
        std::string line;
        for (char32_t c : run.chars)
            appendUtf8(line, c == UnknownPlace ? U'?' : c);
        std::string sjis;
        out += comment(run.name + ", " + std::to_string(run.chars.size()) + " characters", encoding) + "\n" +
               (encoding == TextEncoding::Sjis && toCp932(line, sjis) ? sjis : line) + "\n";
    }
    return out;
}
