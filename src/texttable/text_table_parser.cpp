// Reading a text table: its lines, each checked and stored, then what the
// file as a whole says (another encoding, every line skipped).
#include "text_table.h"

#include <algorithm>
#include <cstring>

#include "cp932.h"
#include "decode/range_walker.h"
#include "text_encoding.h"

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string hexByte(unsigned value)
{
    return hexDigits(value, 2);
}

// Lines the binary table cannot hold: what a code does, in other tools' tables.
bool isSpecialLine(std::string_view line)
{
    return std::strchr("*/$!@>^(", line[0]) != nullptr && line[0] != '\0';
}

bool isComment(std::string_view line)
{
    return line[0] == '#' || line[0] == ';' || line.substr(0, 2) == "//";
}

// Why a character has no code, and for the two that Unicode input gives for
// ASCII bytes, what to write instead: neither would read back as itself.
std::string unencodable(char32_t c)
{
    const std::string name = characterName(c);
    if (c == 0xA5)
        return name + ", which code page 932 lacks: write \xEF\xBF\xA5 for the full-width yen sign, "
                      "or \\x5C for the byte 5C";
    if (c == 0x203E)
        return name + ", which code page 932 lacks: write \xEF\xBF\xA3 for the full-width overline, "
                      "or \\x7E for the byte 7E";
    return "a character that Shift-JIS cannot encode: " + name;
}

// What each kind of skipped line is called in the summary of --skip-unfit.
const char *const UnfitNames[] = {"", "code of more than one byte",
                                  "text of more than two bytes in Shift-JIS",
                                  "a character that Shift-JIS cannot encode"};

// The kinds of message that a summary counts, by what it calls them.
const char NotAnEntry[] = "not an entry";
const char ControlEntries[] = "entries of control codes, which keldorax never shows";

class Parser {
  public:
    Parser(TextSource source, bool skipUnfit, ParsedTable &result)
        : source_(source), skipUnfit_(skipUnfit), result_(result)
    {
    }

    void line(std::string_view text, unsigned number);
    void finish(std::string_view text);

  private:
    void report(bool error, std::string message, const char *kind, Unfit unfit = Unfit::None)
    {
        result_.diagnostics.push_back({number_, error, std::move(message), unfit, kind, false, ""});
    }
    void warnOfKind(std::string message, std::string kind, std::string item = "")
    {
        result_.diagnostics.push_back(
            {number_, false, std::move(message), Unfit::None, std::move(kind), true, std::move(item)});
    }
    void summariseSkipped();
    void wrongEncoding(std::string_view text);
    void utf8ReadAsSjis();
    void nothingLeft();
    void unfit(Unfit kind, std::string message);
    bool validEncoding(std::string_view text);
    bool code(std::string_view digits, unsigned &value);
    bool escape(std::string_view rest, int &byte, std::size_t &length);
    std::string quotedEscape(std::string_view rest) const;
    bool entryBytes(std::string_view text, unsigned value, std::string &bytes);
    bool flushLiteral(std::string &literal, unsigned value, std::string &bytes);
    void store(unsigned value, const std::string &bytes, bool textOk);

    TextSource source_;
    bool skipUnfit_;
    ParsedTable &result_;
    unsigned number_ = 0;
    std::string_view line_; // the current line
    bool skipped_ = false;  // the current line, by --skip-unfit
    unsigned firstLine_[256] = {};
    std::vector<unsigned> skippedLines_[4];
    unsigned lines_ = 0;              // that are not blank
    std::vector<unsigned> badLines_;  // not valid in the encoding
    std::vector<unsigned> highLines_; // with bytes beyond ASCII
};

// A line the binary table cannot hold: an error, or with --skip-unfit a line skipped.
void Parser::unfit(Unfit kind, std::string message)
{
    if (!skipUnfit_) {
        report(true, std::move(message), UnfitNames[static_cast<int>(kind)], kind);
        return;
    }
    if (!skipped_)
        skippedLines_[static_cast<int>(kind)].push_back(number_);
    skipped_ = true;
}

// The name of the encoding that the lines are read in.
const char *encodingName(TextSource source)
{
    return source == TextSource::Utf8 ? "UTF-8" : source == TextSource::Utf16 ? "UTF-16" : "Shift-JIS";
}

bool Parser::validEncoding(std::string_view text)
{
    std::string ignored;
    if (source_ == TextSource::Sjis ? toUtf8(text, ignored) : validUtf8(text))
        return true;
    badLines_.push_back(number_);
    const std::string kind = std::string("not valid ") + encodingName(source_);
    report(true,
           source_ == TextSource::Utf8    ? "not valid UTF-8 (for a Shift-JIS file, use --sjis)"
           : source_ == TextSource::Utf16 ? "not valid UTF-16: a lone surrogate, or the file cut short"
                                          : "not valid Shift-JIS (code page 932)",
           kind.c_str());
    return false;
}

bool Parser::code(std::string_view digits, unsigned &value)
{
    const bool allHex =
        !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return hexValue(c) >= 0; });
    if (allHex && digits.size() == 2) {
        value = static_cast<unsigned>(hexValue(digits[0]) * 16 + hexValue(digits[1]));
        return true;
    }
    if (allHex && digits.size() == 1)
        report(true, "code " + std::string(digits) + " has one digit: write 0" + std::string(digits),
               "code of one digit");
    else if (allHex)
        unfit(Unfit::LongCode,
              "code " + shownText(digits) + " is more than one byte: the table holds single-byte codes only");
    else
        report(true, "not an entry (expected HH=TEXT, with HH two hexadecimal digits): " + shownText(line_),
               NotAnEntry);
    return false;
}

// Literal text as Shift-JIS: converted from UTF-8, or as it stands.
bool Parser::flushLiteral(std::string &literal, unsigned value, std::string &bytes)
{
    if (literal.empty())
        return true;
    std::string converted;
    char32_t lacking = NoCharacter;
    if (source_ == TextSource::Sjis) {
        converted = literal;
    } else if (!toCp932(literal, converted, &lacking)) {
        unfit(Unfit::Unencodable, "the text of code " + hexByte(value) + " has " + unencodable(lacking));
        literal.clear();
        return false;
    }
    bytes += converted;
    literal.clear();
    return true;
}

// The escape at the start of rest, if any: \n, \r, \t, \\ or \xHH. False for
// a \x without its two digits; any other backslash stands for itself.
bool Parser::escape(std::string_view rest, int &byte, std::size_t &length)
{
    byte = -1;
    if (rest.size() < 2 || rest[0] != '\\')
        return true;
    length = 2;
    switch (rest[1]) {
    case 'n': byte = '\n'; return true;
    case 'r': byte = '\r'; return true;
    case 't': byte = '\t'; return true;
    case '\\': byte = '\\'; return true;
    case 'x': break;
    default: return true;
    }
    if (rest.size() >= 4 && hexValue(rest[2]) >= 0 && hexValue(rest[3]) >= 0) {
        byte = hexValue(rest[2]) * 16 + hexValue(rest[3]);
        length = 4;
        return true;
    }
    report(true,
           "\\x in the text of a code must be followed by two hexadecimal digits: " + quotedEscape(rest),
           "\\x without two hexadecimal digits");
    return false;
}

// The four bytes of an escape, to the end of a character that they cut:
// its first bytes alone would be quoted as bytes, not as the character.
std::string Parser::quotedEscape(std::string_view rest) const
{
    std::size_t end = std::min<std::size_t>(rest.size(), 4);
    while (source_ != TextSource::Sjis && end < rest.size() &&
           (static_cast<unsigned char>(rest[end]) & 0xC0) == 0x80)
        ++end;
    return shownText(rest.substr(0, end));
}

// TEXT with its escapes read.
bool Parser::entryBytes(std::string_view text, unsigned value, std::string &bytes)
{
    std::string literal;
    bool ok = true;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (source_ == TextSource::Sjis && isLeadByte(b) && i + 1 < text.size()) {
            literal.append(text.substr(i, 2)); // its second byte may be 0x5C, never an escape
            i += 2;
            continue;
        }
        int escaped = -1;
        std::size_t length = 0;
        if (!escape(text.substr(i), escaped, length)) {
            ok = false;
            i += 2;
            continue;
        }
        if (escaped < 0) {
            literal += text[i++];
            continue;
        }
        ok = flushLiteral(literal, value, bytes) && ok;
        bytes += static_cast<char>(escaped);
        i += length;
    }
    return flushLiteral(literal, value, bytes) && ok;
}

// The entry of a code, once its text has been read; textOk says whether it could be.
void Parser::store(unsigned value, const std::string &bytes, bool textOk)
{
    const std::string code = hexByte(value);
    const bool zero = textOk && bytes.find('\0') != std::string::npos;
    const bool tooLong = textOk && bytes.size() > 2;
    const auto longText = [&] {
        unfit(Unfit::LongText, "the text of code " + code + " is " + std::to_string(bytes.size()) +
                                   " bytes in Shift-JIS: an entry holds at most 2");
    };
    // A line that --skip-unfit skips claims no code. A zero byte is no
    // reason to skip one: it stays an error.
    if (skipUnfit_ && tooLong && !zero)
        longText();
    if (skipped_)
        return;
    if (firstLine_[value] != 0) {
        report(true, "code " + code + " given twice: first on line " + std::to_string(firstLine_[value]),
               "code given twice");
        return;
    }
    firstLine_[value] = number_;
    if (zero)
        report(true, "the text of code " + code + " holds a zero byte, which would end the entry",
               "text with a zero byte");
    if (tooLong && !skipUnfit_)
        longText();
    if (!textOk || zero || tooLong)
        return;
    std::copy(bytes.begin(), bytes.end(), result_.bytes.begin() + 2 * static_cast<std::ptrdiff_t>(value));
    if (controlCode(static_cast<unsigned char>(value)) != nullptr)
        warnOfKind("code " + code + " is a control code: keldorax never shows its entry", ControlEntries,
                   code);
}

void Parser::line(std::string_view text, unsigned number)
{
    number_ = number;
    line_ = text;
    skipped_ = false;
    if (isBlank(text))
        return;
    ++lines_;
    if (beyondAscii(text))
        highLines_.push_back(number);
    if (!validEncoding(text) || isComment(text))
        return;
    if (isSpecialLine(text)) {
        const std::string prefix = std::string("'") + text[0] + "'";
        warnOfKind(prefix + " line skipped: the table holds characters only",
                   prefix + " lines skipped: the table holds characters only");
        return;
    }
    if (text.find('\r') != std::string_view::npos) {
        report(true, "a carriage return inside the line: write \\r for one in a text",
               "carriage return inside a line");
        return;
    }
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) {
        report(true, "not an entry (expected HH=TEXT): " + shownText(text), NotAnEntry);
        return;
    }
    unsigned value = 0;
    if (!code(text.substr(0, eq), value))
        return;
    std::string bytes;
    const bool textOk = entryBytes(text.substr(eq + 1), value, bytes);
    store(value, bytes, textOk);
}

// What --skip-unfit skipped, a line for each kind.
void Parser::summariseSkipped()
{
    for (int kind = 1; kind < 4; ++kind) {
        const std::vector<unsigned> &lines = skippedLines_[kind];
        if (lines.empty())
            continue;
        std::vector<std::string> numbers;
        numbers.reserve(lines.size());
        for (unsigned line : lines)
            numbers.push_back(std::to_string(line));
        report(false,
               counted(lines.size()) + (lines.size() == 1 ? " line" : " lines") + " skipped: " +
                   UnfitNames[kind] + " (line" + (lines.size() == 1 ? " " : "s ") + listed(numbers, 3) + ")",
               "");
    }
}

template <class Drop>
void dropMessages(std::vector<Diagnostic> &diagnostics, Drop drop)
{
    diagnostics.erase(std::remove_if(diagnostics.begin(), diagnostics.end(), drop), diagnostics.end());
}

// Most lines not valid in the encoding they are read in: the file is in
// another. The last line of a failed build says which, where the file reads
// as the other; and more than a screen of them is one message for the file.
void Parser::wrongEncoding(std::string_view text)
{
    if (badLines_.size() * 2 <= lines_)
        return;
    std::string ignored;
    std::string fix;
    if (source_ == TextSource::Utf8 && toUtf8(text, ignored)) {
        fix = ": a Shift-JIS file? use --sjis";
        result_.encodingFix = "reads as Shift-JIS: use --sjis";
    } else if (source_ == TextSource::Sjis && validUtf8(text)) {
        fix = ": a UTF-8 file? leave out --sjis";
        result_.encodingFix = "reads as UTF-8: leave out --sjis";
    }
    if (badLines_.size() <= ShownOfAKind)
        return;
    const std::string kind = std::string("not valid ") + encodingName(source_);
    dropMessages(result_.diagnostics, [&](const Diagnostic &d) { return d.kind == kind; });
    result_.diagnostics.insert(result_.diagnostics.begin(),
                               fileMessage(true, kind + " on " + counted(badLines_.size()) + " of " +
                                                     counted(lines_) + " lines" + fix));
}

// A UTF-8 file read as Shift-JIS: its characters beyond ASCII are three
// bytes each, too long for an entry. Where most such lines fail, that is
// the cause, and past a screen of them said once.
void Parser::utf8ReadAsSjis()
{
    std::vector<unsigned> failedLines; // sorted, so that a file of many lines takes no square of them
    for (const Diagnostic &d : result_.diagnostics)
        if (d.error)
            failedLines.push_back(d.line);
    std::sort(failedLines.begin(), failedLines.end());
    const auto failed = [&](unsigned line) {
        return std::binary_search(failedLines.begin(), failedLines.end(), line);
    };
    const auto count = static_cast<std::size_t>(std::count_if(highLines_.begin(), highLines_.end(), failed));
    if (count * 2 <= highLines_.size())
        return;
    result_.encodingFix = "reads as UTF-8: leave out --sjis";
    if (count <= ShownOfAKind)
        return;
    dropMessages(result_.diagnostics, [&](const Diagnostic &d) {
        return d.line == 0 || std::binary_search(highLines_.begin(), highLines_.end(), d.line);
    });
    result_.diagnostics.insert(
        result_.diagnostics.begin(),
        fileMessage(true, "reads as UTF-8, and " + counted(count) + " of its " + counted(highLines_.size()) +
                              " lines beyond ASCII fail as Shift-JIS: a UTF-8 file? leave "
                              "out --sjis"));
}

// --skip-unfit that skipped every line with text leaves nothing to build:
// the old table is worth more than an empty one. A table of empty entries
// alone (a first scan) is built, with a word on it.
void Parser::nothingLeft()
{
    const bool empty =
        std::all_of(result_.bytes.begin(), result_.bytes.end(), [](unsigned char b) { return b == 0; });
    if (!empty || !result_.ok())
        return;
    const bool skipped = std::any_of(std::begin(skippedLines_), std::end(skippedLines_),
                                     [](const std::vector<unsigned> &lines) { return !lines.empty(); });
    if (skipped)
        report(true, "every line with text was skipped: nothing to build", "");
    else
        report(false, "no entry has any text: the table is all empty", "");
}

void Parser::finish(std::string_view text)
{
    number_ = 0;
    wrongEncoding(text);
    if (source_ == TextSource::Sjis && beyondAscii(text) && validUtf8(text))
        utf8ReadAsSjis();
    summariseSkipped();
    nothingLeft();
}

} // namespace

bool ParsedTable::ok() const
{
    return std::none_of(diagnostics.begin(), diagnostics.end(), [](const Diagnostic &d) { return d.error; });
}

ParsedTable parseTextTable(std::string_view text, TextEncoding encoding, bool skipUnfit)
{
    ParsedTable result;
    TextSource source = encoding == TextEncoding::Sjis ? TextSource::Sjis : TextSource::Utf8;
    std::string converted;
    if (!readEncoding(text, converted, source, result.diagnostics))
        return result;
    const std::string_view whole = text;
    Parser parser(source, skipUnfit, result);
    unsigned number = 0;
    std::string_view line;
    while (nextLine(text, line))
        parser.line(line, ++number);
    parser.finish(whole);
    return result;
}
