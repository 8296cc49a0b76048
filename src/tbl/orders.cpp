#include "orders.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <set>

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

constexpr char32_t Wa = 0x308F, Wi = 0x3090, We = 0x3091; // わ ゐ ゑ

template <std::size_t N>
Run runOf(const char *name, const char32_t (&chars)[N], char32_t shift)
{
    Run run{name, {}};
    for (char32_t c : chars)
        run.chars.push_back(c + shift);
    return run;
}

// The 46 letters, with ゐ ゑ after わ where the font keeps them.
Run lettersOf(const char *name, char32_t shift, bool wiWe)
{
    Run run = runOf(name, Letters, shift);
    if (wiWe) {
        const auto wa = std::find(run.chars.begin(), run.chars.end(), Wa + shift);
        run.chars.insert(wa + 1, {Wi + shift, We + shift});
    }
    return run;
}

// The runs of one script: its letters, its voiced and its small kana; a
// font of marks has no voiced letters. Fonts that put the small kana before
// the letters need no variant of their own: find and guess place each run
// by its own hits, wherever it stands.
std::vector<Run> scriptRuns(const std::string &script, char32_t shift, bool wiWe, bool marks)
{
    std::vector<Run> runs{lettersOf(script.c_str(), shift, wiWe)};
    if (!marks)
        runs.push_back(runOf(("voiced " + script).c_str(), Voiced, shift));
    runs.push_back(runOf(("small " + script).c_str(), Small, shift));
    return runs;
}

// How a variant of a built-in order differs: "ゐゑ in the run, ゛゜ codes".
std::string variantName(bool wiWe, bool marks)
{
    std::string variant;
    if (wiWe) {
        appendUtf8(variant, Wi);
        appendUtf8(variant, We);
        variant += " in the run";
    }
    if (marks) {
        variant += variant.empty() ? "" : ", ";
        appendUtf8(variant, VoicedMark);
        appendUtf8(variant, SemiVoicedMark);
        variant += " codes";
    }
    return variant;
}

Order gojuonOf(bool wiWe, bool marks)
{
    Order order{"gojuon", variantName(wiWe, marks), scriptRuns("hiragana", 0, wiWe, marks), marks};
    for (Run &run : scriptRuns("katakana", KatakanaOfHiragana, wiWe, marks)) {
        if (run.name == "voiced katakana")
            run.chars.push_back(Vu);
        order.runs.push_back(run);
    }
    return order;
}

// The run without the voiced kana, for a font of marks.
Run withoutVoiced(Run run)
{
    run.chars.erase(std::remove_if(run.chars.begin(), run.chars.end(),
                                   [](char32_t c) { return splitVoiced(c).second != 0; }),
                    run.chars.end());
    return run;
}

Order kanaOf(bool marks)
{
    Order order{"kana",
                variantName(false, marks),
                {{"hiragana", charactersOf(0x829F, 0x82F1)}, {"katakana", charactersOf(0x8340, 0x8396)}},
                marks};
    if (marks)
        for (Run &run : order.runs)
            run = withoutVoiced(run);
    return order;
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

// The line that starts a variant of the order, before the variant's name.
constexpr std::string_view VariantLine = "variant ";

// A new variant, named by the rest of its line; false with why where the
// name is none, one already given (named holds those given), or holds what
// a run could not.
bool startVariant(std::string_view rest, TextSource source, std::vector<Order> &variants,
                  std::set<std::string> &named, std::string &why)
{
    std::string name(rest);
    if (source == TextSource::Sjis && !toUtf8(rest, name)) {
        why = "not valid Shift-JIS (code page 932)";
        return false;
    }
    std::vector<char32_t> chars;
    if (!runChars(name, chars, why))
        return false;
    if (isBlank(name) || !named.insert(name).second) {
        why = isBlank(name) ? "a variant line without a name: \"variant NAME\""
                            : "variant '" + shownText(name, 200) + "' given twice";
        return false;
    }
    variants.push_back({variants.front().name, name, {}});
    return true;
}

bool isMarksLine(std::string_view line, TextSource source)
{
    std::string utf8(line);
    return (source != TextSource::Sjis || toUtf8(line, utf8)) && utf8 == MarksLine;
}

// The marks line for the order or variant that it stands in, or false with
// why where that has one already.
bool setMarks(Order &order, std::string &why)
{
    if (order.marks) {
        why = "\"" + std::string(MarksLine) + "\" given twice for " +
              (order.variant.empty() ? "the order" : "variant '" + shownText(order.variant, 200) + "'");
        return false;
    }
    order.marks = true;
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

// Each character of a variant's runs at one place: on two, a word's letter
// would be read at the first only, and no search could tell the two codes
// apart. Look-alikes that Shift-JIS writes as one (U+301C, U+FF5E) are one
// character. A later place of one is taken as '?', with a warning in why
// naming the first such character and its line, of those in placedAt
// (the line of each character so far), which takes those of the run.
void placeOnce(Run &run, unsigned number, std::map<unsigned, unsigned> &placedAt, std::string &why)
{
    std::size_t again = 0;
    for (char32_t &c : run.chars) {
        if (c == UnknownPlace)
            continue;
        const auto [at, first] = placedAt.emplace(cp932Code(c), number);
        if (first)
            continue;
        if (again++ == 0)
            why = characterName(c) + " is in " +
                  (at->second == number ? "this line" : "line " + std::to_string(at->second)) + " already";
        c = UnknownPlace;
    }
    if (again > 1)
        why += ", and " + std::to_string(again - 1) + " more of this line";
    if (again > 0)
        why += ": taken as ? here, as a character has one place in an order";
}

} // namespace

const char MarksLine[] = "voiced as \xE3\x82\x9B\xE3\x82\x9C"; // ゛゜ in UTF-8

std::pair<char32_t, char32_t> splitVoiced(char32_t c)
{
    constexpr char32_t Hu = 0x3046, Gu = 0x3094; // う ゔ
    for (const char32_t shift : {char32_t{0}, KatakanaOfHiragana}) {
        const char32_t *voiced = std::find(std::begin(Voiced), std::end(Voiced), c - shift);
        const std::size_t i = static_cast<std::size_t>(voiced - std::begin(Voiced));
        if (i < 20)
            return {c - 1, VoicedMark};
        if (i < 25)
            return {c - 2, SemiVoicedMark};
        if (c == Gu + shift)
            return {Hu + shift, VoicedMark};
    }
    return {c, 0};
}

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

std::string orderTitle(const Order &order)
{
    return order.name + (order.variant.empty() ? "" : " (" + order.variant + ")");
}

bool builtInOrder(const std::string &name, std::vector<Order> &variants)
{
    variants.clear();
    if (name == "kana")
        for (const bool marks : {false, true})
            variants.push_back(kanaOf(marks));
    else if (name == "gojuon")
        for (const bool marks : {false, true})
            for (const bool wiWe : {false, true})
                variants.push_back(gojuonOf(wiWe, marks));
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

bool parseOrder(std::string_view data, TextEncoding encoding, const std::string &name,
                std::vector<Order> &variants, std::vector<Diagnostic> &diagnostics)
{
    variants.assign(1, {name, "", {}});
    if (data.size() > MostOrderBytes) {
        diagnostics.push_back(fileMessage(true, "more than 1 MiB: an order file is a line a run"));
        return false;
    }
    std::string converted;
    TextSource source = encoding == TextEncoding::Sjis ? TextSource::Sjis : TextSource::Utf8;
    if (!readEncoding(data, converted, source, diagnostics,
                      "holds zero bytes: an order file is text, a line a run"))
        return false;
    bool ok = true;
    std::set<std::string> named;           // the variants
    bool tooMany = false;                  // variant lines past MostVariants
    std::map<unsigned, unsigned> placedAt; // the line of each Shift-JIS code of the variant's runs
    std::vector<Diagnostic> twice;         // its warnings, said of a file without errors
    std::string_view line;
    for (unsigned number = 1; nextLine(data, line); ++number) {
        if (isBlank(line) || isComment(line))
            continue;
        std::string why;
        if (isMarksLine(line, source)) {
            ok = setMarks(variants.back(), why) && ok;
            if (!why.empty())
                diagnostics.push_back({number, true, why, Unfit::None, "variant lines", false, ""});
            continue;
        }
        if (line.substr(0, VariantLine.size()) == VariantLine && named.size() == MostVariants) {
            // Its runs are read into the last variant, for their errors: the file is refused.
            if (!tooMany)
                diagnostics.push_back({number, true,
                                       "a variant past the first " + std::to_string(MostVariants) +
                                           ": an order file holds that many at most",
                                       Unfit::None, "variant lines", false, ""});
            tooMany = true;
            ok = false;
            continue;
        }
        if (line.substr(0, VariantLine.size()) == VariantLine) {
            const std::size_t before = variants.size();
            ok = startVariant(line.substr(VariantLine.size()), source, variants, named, why) && ok;
            if (variants.size() != before)
                placedAt.clear();
            if (!why.empty())
                diagnostics.push_back({number, true, why, Unfit::None, "variant lines", false, ""});
            continue;
        }
        Order &order = variants.back();
        Run run{"run " + std::to_string(order.runs.size() + 1), {}};
        if (!runOfLine(line, source, run, why)) {
            diagnostics.push_back({number, true, why, Unfit::None, "lines that are no run", false, ""});
            ok = false;
        }
        std::string again;
        placeOnce(run, number, placedAt, again);
        if (!again.empty())
            twice.push_back(
                {number, false, again, Unfit::None, "lines of characters given before", false, ""});
        order.runs.push_back(run);
    }
    // The marks line before the first variant line is the order's: it holds for every variant.
    if (variants.front().runs.empty() && variants.size() > 1) {
        const bool marks = variants.front().marks;
        variants.erase(variants.begin());
        for (Order &order : variants)
            order.marks = order.marks || marks;
    }
    if (std::any_of(variants.begin(), variants.end(), [](const Order &o) { return o.runs.empty(); })) {
        diagnostics.push_back(fileMessage(true, variants.size() > 1
                                                    ? "a variant without a run: give a line of "
                                                      "characters in the font's order after it"
                                                    : "no run: give a line of characters in the "
                                                      "font's order"));
        return false;
    }
    if (ok)
        diagnostics.insert(diagnostics.end(), twice.begin(), twice.end());
    return ok;
}

bool readOrderFile(const std::string &path, TextEncoding encoding, std::vector<Order> &variants)
{
    std::string data;
    std::string why;
    if (!readInput(path, data, why)) {
        fileError(path, why);
        return false;
    }
    std::vector<Diagnostic> diagnostics;
    const bool ok = parseOrder(data, encoding, path, variants, diagnostics);
    sayDiagnostics(path, diagnostics);
    return ok;
}

namespace {

// A line of the file in its encoding, which can write any character that a run or variant holds.
std::string inEncoding(const std::string &utf8, TextEncoding encoding)
{
    std::string sjis;
    return encoding == TextEncoding::Sjis && toCp932(utf8, sjis) ? sjis : utf8;
}

std::string runsText(const Order &order, TextEncoding encoding)
{
    std::string out;
    for (const Run &run : order.runs) {
        std::string line;
        for (char32_t c : run.chars)
            appendUtf8(line, c == UnknownPlace ? U'?' : c);
        out += comment(run.name + ", " + std::to_string(run.chars.size()) + " characters", encoding) + "\n" +
               inEncoding(line, encoding) + "\n";
    }
    return out;
}

} // namespace

std::string orderFileText(const std::vector<Order> &variants, TextEncoding encoding)
{
    std::string out = comment("keldor-tbl order " + variants.front().name +
                                  ": a run a line, its characters in the order "
                                  "of the font's codes" +
                                  (variants.size() > 1 ? "; each variant after its \"variant\" line" : ""),
                              encoding) +
                      "\n";
    for (const Order &order : variants)
        out +=
            (order.variant.empty() ? ""
                                   : inEncoding(std::string(VariantLine) + order.variant, encoding) + "\n") +
            (order.marks ? inEncoding(MarksLine, encoding) + "\n" : "") + runsText(order, encoding);
    return out;
}
