// keldor-tbl guess in the loop a user follows: every used code in the
// table, digits and runs placed as the facts and the numbers say, and the
// table written with -o over the one read with -t.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

#include "game_random.h"
#include "harness.h"
#include "texttable/cp932.h"
#include "texttable/text_table.h"

namespace {

const std::u32string Digits = charRange(0xFF10, 0xFF19);
const std::u32string Hiragana = charRange(0x3041, 0x3093), Katakana = charRange(0x30A1, 0x30F6);
const std::u32string Punctuation = U"\u3000\u3001\u3002\u300C\u300D\uFF01\uFF1F\u2026\u30FB\u30FC";

// The font: its characters on the character codes from 09 on, 0 for a code it leaves unused.
using Font = std::map<char32_t, unsigned>;

Font fontOf(const std::u32string &chars, std::size_t from = 0)
{
    const std::vector<unsigned> codes = characterCodes();
    Font font;
    for (std::size_t i = 0; i < chars.size() && from + i < codes.size(); ++i)
        if (chars[i] != 0)
            font[chars[i]] = codes[from + i];
    return font;
}

// The lines of held-out text, kana each, that the font can write.
std::vector<std::u32string> linesFor(const Font &font, const char *path = KELDORAX_GUESS_DIALOGUE)
{
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::vector<std::u32string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::u32string text;
        for (std::size_t i = 0; i < line.size();)
            text += nextUtf8Char(line, i);
        if (std::all_of(text.begin(), text.end(), [&](char32_t c) { return font.count(c) == 1; }))
            lines.push_back(text);
    }
    return lines;
}

// Messages of the lines, a line a message, in range 1 and then filler: the
// codes of the characters, with what extra gives put before a character.
struct Text {
    Image image;
    std::map<unsigned, std::size_t> uses;
};

template <class Extra>
Text textOf(const std::vector<std::u32string> &lines, const Font &font, std::size_t size, Extra extra)
{
    Text text;
    Bytes messages;
    std::size_t characters = 0;
    for (const std::u32string &line : lines) {
        if (characters >= size)
            break;
        for (const char32_t c : line) {
            for (const unsigned code : extra()) {
                messages += static_cast<char>(code);
                ++text.uses[code];
            }
            messages += static_cast<char>(font.at(c));
            ++text.uses[font.at(c)];
            ++characters;
        }
        messages += '\x00';
    }
    EXPECT_LE(messages.size(), Range1Last + 1 - Range1First);
    text.image.put(Range1First, messages + Bytes(Range1Last + 1 - Range1First - messages.size(), '\xFF'));
    return text;
}

[[maybe_unused]] Text textOf(const std::vector<std::u32string> &lines, const Font &font, std::size_t size)
{
    return textOf(lines, font, size, [] { return std::vector<unsigned>{}; });
}

// The entries of a text table in UTF-8, by code.
std::map<unsigned, std::string> entriesOf(const Bytes &table)
{
    std::map<unsigned, std::string> entries;
    for (const std::string &line : splitLines(table))
        if (line.size() > 3 && line[0] != '#' && line[2] == '=')
            entries[static_cast<unsigned>(std::stoul(line.substr(0, 2), nullptr, 16))] = line.substr(3);
    return entries;
}

// The comment line that begins so, or none.
std::string commentLine(const Bytes &table, const std::string &start)
{
    for (const std::string &line : splitLines(table))
        if (line.compare(0, start.size(), start) == 0)
            return line;
    return "";
}

// The cell of a code in dump --grid's output: three columns, a character
// of two columns as a terminal of East Asian width shows it.
std::string gridCell(const Bytes &grid, unsigned code)
{
    const std::string row = splitLines(grid).at(1 + code / 16);
    std::size_t at = 2;
    std::string cell;
    for (unsigned column = 0; column <= code % 16; ++column) {
        cell.clear();
        ++at; // the space before each cell
        for (std::size_t width = 0; width < 3 && at < row.size();) {
            const std::size_t start = at;
            const char32_t c = nextUtf8Char(row, at);
            width += c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) ? 1 : 2;
            cell += row.substr(start, at - start);
        }
    }
    return cell;
}

class GuessLoop : public ToolTest {};

// Codes of characters that the model lacks, kanji say, among kana text:
// a code that the search reads as no character still stands in the table,
// on the line of codes with no reading, with its uses; dump --grid marks
// it unsure, and -t keeps it open while the line lists it.
TEST_F(GuessLoop, ListsEveryUsedCode)
{
    const std::u32string kana = Digits + Hiragana + Punctuation;
    const Font font = fontOf(kana);
    Lcg random{3};
    const std::vector<unsigned> codes = characterCodes();
    // On every code past the font's: more kinds of code than the model has
    // characters, so that some are read as none whatever the search does.
    const Text text = textOf(linesFor(font), font, 8000, [&] {
        const std::size_t past = kana.size() + random.below(codes.size() - kana.size());
        return random.below(8) == 0 ? std::vector<unsigned>{codes[past]} : std::vector<unsigned>{};
    });
    ASSERT_GT(text.uses.size(), 192U);
    writeFile("rom.smc", text.image.data);
    const Result r = runTbl({"guess", "rom.smc"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::map<unsigned, std::string> entries = entriesOf(r.out);
    std::string unread;
    std::vector<unsigned> open;
    for (const auto &[code, n] : text.uses)
        if (entries.count(code) == 0) {
            unread += (unread.empty() ? "" : ", ") + hexDigits(code, 2) + " (" + std::to_string(n) +
                      (n == 1 ? " use)" : " uses)");
            open.push_back(code);
        }
    ASSERT_GE(open.size(), 2U) << r.out.substr(0, 2000); // the fault this shows: used codes vanished
    const std::string line = "# unsure, no reading: " + unread;
    EXPECT_EQ(commentLine(r.out, "# unsure, no reading: "), line);
    // Before the coverage line, after the runs'.
    EXPECT_NE(r.out.find(native(line + "\n# sure entries cover ")), std::string::npos);

    // The grid shows each as unsure, not as an unused code.
    writeFile("t.txt", r.out);
    const Result grid = runTbl({"dump", "--grid", "t.txt"});
    ASSERT_EQ(grid.status, 0) << grid.err;
    for (const unsigned code : open)
        EXPECT_EQ(gridCell(grid.out, code), "  ?") << hexDigits(code, 2);

    // An entry given for a code that the line still lists is no fact; one
    // that it lists no more, or that a line of another form lists, is.
    const unsigned first = open[0], second = open[1];
    const std::string a = hexDigits(first, 2), b = hexDigits(second, 2);
    const struct {
        std::string line;
        bool open;
    } cases[] = {
        {line, true},
        {"# unsure, no reading: " + b + " (1 use), " + a + " (2 uses)", true},
        {"# unsure, no reading: " + b + " (7 uses)", false},
        {"# unsure, no reading: " + a, false},
        {"# unsure, no reading: " + a + " (many uses)", false},
        {"# unsure, no reading: " + a + "-" + b + " (9 uses)", false},
        {"# unsure, no reading: " + a + " (9 uses) ", false},
    };
    for (const auto &c : cases) {
        Bytes edited;
        for (const std::string &l : splitLines(r.out))
            edited += (l.rfind("# unsure, no reading: ", 0) == 0 ? c.line : l) + "\n";
        writeFile("t.txt", edited + a + "=\xE6\x97\xA5\n"); // 日
        const Result again = runTbl({"guess", "-t", "t.txt", "rom.smc"});
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(entriesOf(again.out).count(first) == 0 || entriesOf(again.out).at(first) != "\xE6\x97\xA5",
                  c.open)
            << c.line;
        const Result marked = runTbl({"dump", "--grid", "t.txt"});
        EXPECT_EQ(gridCell(marked.out, first), c.open ? "\xE6\x97\xA5?" : "\xE6\x97\xA5 ") << c.line;
    }
}

// -o writes what standard output would get, to a file replaced whole, so
// that the table read with -t can be the one written: the loop of guess.
TEST_F(GuessLoop, WritesTheTableItReads)
{
    const Font font = fontOf(Digits + Hiragana + Katakana + Punctuation);
    writeFile("rom.smc", textOf(linesFor(font), font, 3000).image.data);
    const Result plain = runTbl({"guess", "rom.smc"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"guess", "-o", "t.txt", "rom.smc"}, {"guess", "rom.smc", "-o", "t.txt"}}) {
        writeFile("t.txt", "old\n");
        const Result r = runTbl(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(readFile("t.txt"), plain.out);
    }
    const Result dash = runTbl({"guess", "-o", "-", "rom.smc"});
    EXPECT_EQ(dash.status, 0);
    EXPECT_EQ(dash.out, plain.out);

    // Read, then replaced: what -t of a copy gives, the copy's name aside.
    writeFile("u.txt", plain.out);
    const Result copy = runTbl({"guess", "-t", "u.txt", "rom.smc"});
    const Result again = runTbl({"guess", "-t", "t.txt", "-o", "t.txt", "rom.smc"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "");
    Bytes expected = copy.out;
    expected.replace(expected.find("text table u.txt"), 16, "text table t.txt");
    EXPECT_EQ(readFile("t.txt"), expected);
    EXPECT_EQ(listDir(), (std::vector<std::string>{"rom.smc", "t.txt", "u.txt"}));
    // A table that cannot be replaced fails the run, after the search.
    makeDir("dir");
    const Result folder = runTbl({"guess", "-o", "dir", "rom.smc"});
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(folder.out, "");
    EXPECT_EQ(folder.err, message("keldor-tbl: dir: not a regular file\n"));
}

// Where the command fails, or would write over its image, the file named
// with -o is left as it was and nothing else is left behind.
TEST_F(GuessLoop, KeepsTheOutputWhereItFails)
{
    const Font font = fontOf(Hiragana);
    Image small;
    small.put(Range1First, Bytes{static_cast<char>(font.at(U'\u3053')), static_cast<char>(font.at(U'\u3046')),
                                 static_cast<char>(font.at(U'\u3052')), static_cast<char>(font.at(U'\u304D')),
                                 '\x00'}); // こうげき
    writeFile("rom.smc", small.data);
    makeDir("dir");
    const struct {
        std::vector<std::string> args;
        Bytes err;
    } cases[] = {
        {{"guess", "-o", "t.txt", "rom.smc"},
         "keldor-tbl: rom.smc: only 4 character codes in the messages: too little text to guess from; "
         "`keldor-tbl find` places codes from a few words known to be there\n"},
        {{"find", "-o", "t.txt", "rom.smc", "\xE3\x81\xAA\xE3\x81\xAB\xE3\x82\x82"}, // なにも
         "keldor-tbl: rom.smc: no word was found; t.txt not written\n"},
        {{"guess", "-o", "rom.smc", "rom.smc"},
         "keldor-tbl: rom.smc: is IMAGE too: the table would overwrite the image\n"},
        {{"find", "-o", "./rom.smc", "rom.smc", "\xE3\x81\x93\xE3\x81\x86\xE3\x81\x92"}, // こうげ
         "keldor-tbl: ./rom.smc: is IMAGE too: the table would overwrite the image\n"},
        {{"find", "-o", "dir", "rom.smc", "\xE3\x81\x93\xE3\x81\x86\xE3\x81\x92"},
         "keldor-tbl: dir: not a regular file\n"},
    };
    for (const auto &c : cases) {
        writeFile("t.txt", "41=a\n");
        const Result r = runTbl(c.args);
        EXPECT_EQ(r.status, 1) << c.args[0];
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, message(c.err));
        EXPECT_EQ(readFile("t.txt"), "41=a\n");
        EXPECT_EQ(readFile("rom.smc"), small.data);
        EXPECT_EQ(listDir(), (std::vector<std::string>{"dir", "rom.smc", "t.txt"}));
    }
}

// -t naming the file that standard output writes to, as "> t.txt" makes
// it: refused, with the way that works, before any work is done.
TEST_F(GuessLoop, RefusesToReadItsStandardOutput)
{
    const Font font = fontOf(Digits + Hiragana + Katakana + Punctuation);
    writeFile("rom.smc", textOf(linesFor(font), font, 3000).image.data);
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"guess", "-t", "t.txt", "rom.smc"},
          {"find", "-t", "t.txt", "rom.smc", "\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F"}}) { // ました
        writeFile("t.txt", "41=a\n");
        RunOptions redirected;
        redirected.stdoutPath = work + "/t.txt";
        const Result r = runTbl(args, redirected);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.err, message("keldor-tbl: t.txt: is standard output too: a shell's '>' empties the file "
                                 "before the table is read; write it with -o t.txt instead\n"));
        EXPECT_EQ(readFile("t.txt"), "");
        // Another file on standard output, or -o with it, is no such fault.
        RunOptions other;
        other.stdoutPath = work + "/u.txt";
        writeFile("t.txt", "41=a\n");
        EXPECT_EQ(runTbl(args, other).status, 0) << args[0];
        std::vector<std::string> named = args;
        named.insert(named.begin() + 1, {"-o", "t.txt"});
        EXPECT_EQ(runTbl(named, redirected).status, 0) << args[0];
    }
}

// find's table too, with its -t the file it replaces; -o given twice, empty
// or with --show-order is a usage error.
TEST_F(GuessLoop, FindWritesTheTableItReads)
{
    const Font font = fontOf(Hiragana);
    Bytes messages;
    for (const char32_t c :
         std::u32string(U"\u3053\u3046\u3052\u304D\u3092\u3046\u3051\u305F")) // こうげきをうけた
        messages += static_cast<char>(font.at(c));
    Image image;
    image.put(Range1First, messages + '\x00');
    writeFile("rom.smc", image.data);
    const std::string word = "\xE3\x81\x93\xE3\x81\x86\xE3\x81\x92\xE3\x81\x8D"; // こうげき
    const Result plain = runTbl({"find", "rom.smc", word});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const Result r = runTbl({"find", "-o", "f.txt", "rom.smc", word});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFile("f.txt"), plain.out);
    const Result copy = runTbl({"find", "-t", "f.txt", "rom.smc", word});
    const Result again = runTbl({"find", "-t", "f.txt", "-o", "f.txt", "rom.smc", word});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(readFile("f.txt"), copy.out);
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"find", "-o", "a", "-o", "b", "rom.smc", word},
          {"guess", "-o", "", "rom.smc"},
          {"guess", "rom.smc", "-o"},
          {"find", "--show-order", "kana", "-o", "k.txt"}}) {
        const Result bad = runTbl(args);
        EXPECT_EQ(bad.status, 2) << args[2];
        EXPECT_EQ(bad.out, "");
    }
    EXPECT_EQ(listDir(), (std::vector<std::string>{"f.txt", "rom.smc"}));
}

// The lines with a number put into one in every few of them, each number
// drawn by number().
template <class Number>
std::vector<std::u32string> withNumbers(std::vector<std::u32string> lines, std::size_t every, Number number)
{
    Lcg random{11};
    for (std::u32string &line : lines)
        if (!line.empty() && random.below(every) == 0)
            line.insert(random.below(line.size()), number(random));
    return lines;
}

// A number as games have them: one to four digits, 1 leading most often.
std::u32string plainNumber(Lcg &random)
{
    std::u32string number(1, Digits[leadingDigit(random)]);
    for (std::size_t i = 1 + random.below(4); i > 1; --i)
        number += Digits[random.below(2) == 0 ? 0 : random.below(10)];
    return number;
}

// The unsure codes that a table's lines list.
std::vector<unsigned> unsureOf(const Bytes &table)
{
    std::vector<unsigned> codes;
    const std::string marker = "# unsure, check these first: ";
    for (const std::string &line : splitLines(table)) {
        if (line.compare(0, marker.size(), marker) != 0)
            continue;
        std::istringstream items(line.substr(marker.size()));
        for (std::string item; std::getline(items, item, ',');) {
            item.erase(0, item.find_first_not_of(' '));
            const auto first = static_cast<unsigned>(std::stoul(item.substr(0, 2), nullptr, 16));
            const unsigned last =
                item.size() == 5 ? static_cast<unsigned>(std::stoul(item.substr(3), nullptr, 16)) : first;
            for (unsigned c = first; c <= last; ++c)
                codes.push_back(c);
        }
    }
    return codes;
}

// Facts for digits place the digit run around them: the search's other
// digit codes read from the facts' base, sure, with no digit lost.
TEST_F(GuessLoop, DigitFactsPlaceTheDigits)
{
    const Font font = fontOf(Digits + Hiragana + Katakana + Punctuation);
    const Text text = textOf(withNumbers(linesFor(font), 3, plainNumber), font, 8000);
    writeFile("rom.smc", text.image.data);
    const struct {
        Bytes facts;
        std::string line;
    } cases[] = {
        {"09=\xEF\xBC\x90\n0A=\xEF\xBC\x91\n", "# digits: from 09"}, // ０ １
        {"0E=\xEF\xBC\x95\n", "# digits: from 09"},                  // ５
        {"12=\xEF\xBC\x99\n", "# digits: from 09"},                  // ９
    };
    for (const auto &c : cases) {
        writeFile("t.txt", c.facts);
        const Result r = runTbl({"guess", "-t", "t.txt", "rom.smc"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(commentLine(r.out, "# digits: "), c.line) << c.facts;
        const std::map<unsigned, std::string> entries = entriesOf(r.out);
        const std::vector<unsigned> unsure = unsureOf(r.out);
        for (unsigned d = 0; d < 10; ++d) {
            const unsigned code = 0x09 + d;
            if (text.uses.count(code) == 0)
                continue;
            EXPECT_EQ(entries.count(code) == 1 ? entries.at(code) : "", utf8Of(Digits[d]))
                << c.facts << hexDigits(code, 2);
            EXPECT_EQ(std::count(unsure.begin(), unsure.end(), code), 0) << c.facts << hexDigits(code, 2);
        }
    }
}

// Digits apart in the font, ０-４ before the hiragana and ５-９ after the
// katakana: facts for them put no run of ten over the kana, whether two
// disagree on where it stands or one alone gives it.
TEST_F(GuessLoop, DigitFactsPutNoRunOverTheKana)
{
    const Font font = fontOf(Digits.substr(0, 5) + Hiragana + Katakana + Digits.substr(5) + Punctuation);
    const Text text = textOf(withNumbers(linesFor(font), 3, plainNumber), font, 8000);
    writeFile("rom.smc", text.image.data);
    const Bytes one = "0A=\xEF\xBC\x91\n",
                six = hexDigits(font.at(Digits[6]), 2) + "=\xEF\xBC\x96\n"; // １ ６
    for (const Bytes &facts : {one + six, one}) {
        writeFile("t.txt", facts);
        const Result r = runTbl({"guess", "-t", "t.txt", "rom.smc"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::map<unsigned, std::string> entries = entriesOf(r.out);
        for (std::size_t i = 0; i < 5; ++i) { // ぁ あ ぃ い ぅ, where ５-９ would be
            const unsigned code = font.at(Hiragana[i]);
            ASSERT_EQ(code, 0x0E + i);
            std::size_t at = 0;
            if (text.uses.count(code) == 1 && entries.count(code) == 1) {
                EXPECT_EQ(Digits.find(nextUtf8Char(entries.at(code), at)), std::u32string::npos)
                    << facts << hexDigits(code, 2) << "=" << entries.at(code);
            }
        }
    }
}

// The lines with the numbers put into them, one a line in every fourth
// line from the first.
std::vector<std::u32string> withTheseNumbers(std::vector<std::u32string> lines,
                                             const std::vector<std::string> &numbers)
{
    for (std::size_t i = 0; i < numbers.size() && 4 * i < lines.size(); ++i) {
        std::u32string number;
        for (const char d : numbers[i])
            number += Digits[static_cast<std::size_t>(d - '0')];
        std::u32string &line = lines[4 * i];
        line.insert(line.size() / 2, number);
    }
    return lines;
}

// How the numbers tell the digits' order, at the edges of what tells it.
struct NumbersCase {
    const char *name;
    std::size_t
        digitsAt; // the slot of ０: 0 before the kana, 179 after them (BD), 236 (F6) the font's last ten
    std::vector<std::string> numbers;
    std::string line; // the digits' comment
    bool told;
};

void PrintTo(const NumbersCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<std::string> numbersFrom(unsigned first, unsigned step, std::size_t count)
{
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < count; ++i)
        numbers.push_back(std::to_string(first + step * i));
    return numbers;
}

// count numbers of four digits, each led by 1 and ending in 0, every digit
// among them: their order as plain as numbers make it, but for their count.
std::vector<std::string> roundNumbers(std::size_t count)
{
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < count; ++i)
        numbers.push_back("1" + std::to_string(10 + (37 * i) % 90) + "0");
    return numbers;
}

// 26 numbers of the digits 1 to 5 alone, leads of them beginning with 1:
// 1 leading them is all that tells the base from the next one.
std::vector<std::string> oneToFive(std::size_t leads)
{
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < 26; ++i)
        numbers.push_back(std::string(1, i < leads ? '1' : "2345"[i % 4]) + "2345"[(i / 4) % 4] +
                          "3245"[i % 4]);
    return numbers;
}

// 40 numbers of three digits ending in 1, 8 of them led by 1: where ０
// stands on F6 and the text never uses it, no base but F6's holds the ten.
std::vector<std::string> endingInOne()
{
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < 40; ++i)
        numbers.push_back(std::string(1, i < 8    ? '1'
                                         : i < 18 ? '2'
                                                  : "3456789"[i % 7]) +
                          "23456789"[i % 8] + "1");
    return numbers;
}

class GuessNumbers : public ToolTest, public ::testing::WithParamInterface<NumbersCase> {};

// Every digit that the text uses read right, told or not; told, the
// comment says nothing more, and not told, every digit is unsure.
TEST_P(GuessNumbers, TellTheDigitsOrder)
{
    const NumbersCase &c = GetParam();
    std::u32string layout = Hiragana + Katakana + Punctuation;
    if (c.digitsAt == 0)
        layout = Digits + layout;
    else
        layout = layout + std::u32string(c.digitsAt - layout.size(), 0) + Digits;
    const Font font = fontOf(layout);
    std::vector<std::u32string> lines; // no number but the case's
    for (const std::u32string &line : linesFor(font))
        if (line.find_first_of(Digits) == std::u32string::npos)
            lines.push_back(line);
    const Text text = textOf(withTheseNumbers(lines, c.numbers), font, 8000);
    writeFile("rom.smc", text.image.data);
    const Result r = runTbl({"guess", "rom.smc"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(commentLine(r.out, "# digits: "),
              c.line + (c.told ? "" : " (too few numbers to tell their order or no run of ten)"));
    const std::map<unsigned, std::string> entries = entriesOf(r.out);
    const std::vector<unsigned> unsure = unsureOf(r.out);
    for (const char32_t d : Digits) {
        const unsigned code = font.at(d);
        if (text.uses.count(code) == 0)
            continue;
        EXPECT_EQ(entries.count(code) == 1 ? entries.at(code) : "", utf8Of(d)) << hexDigits(code, 2);
        EXPECT_TRUE(c.told || std::count(unsure.begin(), unsure.end(), code) == 1) << hexDigits(code, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, GuessNumbers,
    ::testing::Values(NumbersCase{"TwentyNumbers", 0, roundNumbers(20), "# digits: from 09", true},
                      NumbersCase{"NineteenNumbers", 0, roundNumbers(19), "# digits: from 09", false},
                      NumbersCase{"TwentyOfTwoDigits", 0, numbersFrom(10, 4, 20), "# digits: from 09", true},
                      NumbersCase{"OneToFiveEightLedByOne", 0, oneToFive(8), "# digits: from 09", true},
                      NumbersCase{"OneToFiveSevenLedByOne", 0, oneToFive(7), "# digits: from 09", false},
                      NumbersCase{"AfterTheKana", 179, roundNumbers(20), "# digits: from BD", true},
                      NumbersCase{"TheFontsLastTen", 236, endingInOne(), "# digits: from F6", true}),
    CaseName());

// A run's comment names the pieces that the entries keep: a piece reaches
// over unused codes to the run's own first and last letter, and else
// begins and ends on an entry it keeps; a run kept whole is named whole,
// its unused first letters and all.
TEST_F(GuessLoop, RunCommentsNameTheirPieces)
{
    const std::u32string katakana = katakanaOf(GojuonLetters), small = katakanaOf(SmallKana);
    const Font font = fontOf(Digits + GojuonLetters + VoicedKana + SmallKana + Punctuation + katakana +
                             katakanaOf(VoicedKana) + U"\u30F4" + small);
    // Unused: ア, the katakana's first letter, ネ before ノ and ハ after it;
    // ィ, ゥ and ョ of the small katakana, after ァ and its last; ぁ and ぃ,
    // the small hiragana's first two.
    const std::u32string unused = U"\u30A2\u30CD\u30CF\u30A3\u30A5\u30E7\u3041\u3043";
    std::vector<std::u32string> lines = linesFor(font, KELDORAX_GUESS_TEXT); // prose, of many katakana
    for (std::u32string &line : lines)
        line.erase(std::remove_if(line.begin(), line.end(),
                                  [&](char32_t c) { return unused.find(c) != std::u32string::npos; }),
                   line.end());
    const Text text = textOf(lines, font, 16000);
    writeFile("rom.smc", text.image.data);
    // ノ's code is 日 and ァ's 月: their runs are cut there.
    writeFile("t.txt", hexDigits(font.at(U'\u30CE'), 2) + "=\xE6\x97\xA5\n" +
                           hexDigits(font.at(U'\u30A1'), 2) + "=\xE6\x9C\x88\n");
    const Result r = runTbl({"guess", "-t", "t.txt", "rom.smc"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto code = [&](char32_t c) { return hexDigits(font.at(c), 2); };
    EXPECT_EQ(commentLine(r.out, "# katakana: "),
              "# katakana: \xE3\x82\xA2-\xE3\x83\x8C from " + code(U'\u30A2') + // ア-ヌ
                  ", \xE3\x83\x92-\xE3\x83\xB3 from " + code(U'\u30D2'));       // ヒ-ン
    EXPECT_EQ(commentLine(r.out, "# small katakana: "),
              "# small katakana: \xE3\x82\xA7-\xE3\x83\xA7 from " + code(U'\u30A7')); // ェ-ョ
    EXPECT_EQ(commentLine(r.out, "# small hiragana: "), "# small hiragana: from " + code(U'\u3041'));
    for (const char32_t c : unused)
        EXPECT_EQ(entriesOf(r.out).count(font.at(c)), 0U) << code(c);
}

} // namespace
