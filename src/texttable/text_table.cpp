#include "text_table.h"

#include <algorithm>
#include <cstring>

#include "cp932.h"
#include "decode/range_walker.h"

namespace {

const char Hex[] = "0123456789ABCDEF";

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
    return {Hex[(value >> 4) & 0xF], Hex[value & 0xF]};
}

// The first byte of a double-byte character in code page 932.
bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Lines the binary table cannot hold: what a code does, in other tools' tables.
bool isSpecialLine(char first)
{
    return std::strchr("*/$!@>^(", first) != nullptr && first != '\0';
}

// "U+XXXX", with the character itself where it shows.
std::string characterName(char32_t c)
{
    std::string name = "U+";
    for (int shift = c > 0xFFFF ? 16 : 12; shift >= 0; shift -= 4)
        name += Hex[(c >> shift) & 0xF];
    if (c >= 0xA0) {
        name += ' ';
        appendUtf8(name, c);
    }
    return name;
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

bool isBlank(std::string_view line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

class Parser {
  public:
    Parser(TextEncoding encoding, ParsedTable &result) : encoding_(encoding), result_(result) {}

    void line(std::string_view text, unsigned number);

  private:
    void report(bool error, std::string message)
    {
        result_.diagnostics.push_back({number_, error, std::move(message)});
    }
    bool validEncoding(std::string_view text);
    bool code(std::string_view digits, unsigned &value);
    bool entryBytes(std::string_view text, unsigned value, std::string &bytes);
    bool flushLiteral(std::string &literal, unsigned value, std::string &bytes);
    void store(unsigned value, const std::string &bytes, bool textOk);

    TextEncoding encoding_;
    ParsedTable &result_;
    unsigned number_ = 0;
    unsigned firstLine_[256] = {};
};

bool Parser::validEncoding(std::string_view text)
{
    if (encoding_ == TextEncoding::Utf8) {
        if (validUtf8(text))
            return true;
        report(true, "not valid UTF-8 (for a Shift-JIS file, use --sjis)");
        return false;
    }
    std::string ignored;
    if (toUtf8(text, ignored))
        return true;
    report(true, "not valid Shift-JIS (code page 932)");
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
    if (allHex && digits.size() > 2)
        report(true, "code " + std::string(digits) +
                         " is more than one byte: the table holds single-byte codes only");
    else
        report(true, "not an entry: expected HH=TEXT, with HH two hexadecimal digits");
    return false;
}

// Literal text as Shift-JIS: converted from UTF-8, or as it stands.
bool Parser::flushLiteral(std::string &literal, unsigned value, std::string &bytes)
{
    if (literal.empty())
        return true;
    std::string converted;
    char32_t lacking = NoCharacter;
    if (encoding_ == TextEncoding::Sjis) {
        converted = literal;
    } else if (!toCp932(literal, converted, &lacking)) {
        report(true, "the text of code " + hexByte(value) + " has " + unencodable(lacking));
        literal.clear();
        return false;
    }
    bytes += converted;
    literal.clear();
    return true;
}

// TEXT with its escapes read: \n, \\ and \xHH; any other backslash stands for itself.
bool Parser::entryBytes(std::string_view text, unsigned value, std::string &bytes)
{
    std::string literal;
    bool ok = true;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (encoding_ == TextEncoding::Sjis && isLeadByte(b) && i + 1 < text.size()) {
            literal.append(text.substr(i, 2)); // its second byte may be 0x5C, never an escape
            i += 2;
            continue;
        }
        const std::string_view rest = text.substr(i);
        int escaped = -1;
        std::size_t length = 2;
        if (rest.size() >= 2 && rest[0] == '\\' && rest[1] == 'n')
            escaped = '\n';
        else if (rest.size() >= 2 && rest[0] == '\\' && rest[1] == '\\')
            escaped = '\\';
        else if (rest.size() >= 4 && rest[0] == '\\' && rest[1] == 'x' && hexValue(rest[2]) >= 0 &&
                 hexValue(rest[3]) >= 0) {
            escaped = hexValue(rest[2]) * 16 + hexValue(rest[3]);
            length = 4;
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
    if (firstLine_[value] != 0) {
        report(true, "code " + code + " given twice: first on line " + std::to_string(firstLine_[value]));
        return;
    }
    firstLine_[value] = number_;
    if (!textOk)
        return;
    bool ok = true;
    if (bytes.find('\0') != std::string::npos) {
        report(true, "the text of code " + code + " holds a zero byte, which would end the entry");
        ok = false;
    }
    if (bytes.size() > 2) {
        report(true, "the text of code " + code + " is " + std::to_string(bytes.size()) +
                         " bytes in Shift-JIS: an entry holds at most 2");
        ok = false;
    }
    if (!ok)
        return;
    std::copy(bytes.begin(), bytes.end(), result_.bytes.begin() + 2 * static_cast<std::ptrdiff_t>(value));
    if (controlCode(static_cast<unsigned char>(value)) != nullptr)
        report(false, "code " + code + " is a control code: keldorax never shows its entry");
}

void Parser::line(std::string_view text, unsigned number)
{
    number_ = number;
    if (!validEncoding(text) || isBlank(text) || text[0] == '#')
        return;
    if (isSpecialLine(text[0])) {
        report(false, std::string("'") + text[0] + "' line skipped: the table holds characters only");
        return;
    }
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) {
        report(true, "not an entry: expected HH=TEXT");
        return;
    }
    unsigned value = 0;
    if (!code(text.substr(0, eq), value))
        return;
    std::string bytes;
    const bool textOk = entryBytes(text.substr(eq + 1), value, bytes);
    store(value, bytes, textOk);
}

// Decoded text of exactly one character, neither a control nor private use.
bool oneShownCharacter(const std::string &utf8)
{
    std::size_t count = 0;
    for (char c : utf8)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (count != 1)
        return false;
    const auto lead = static_cast<unsigned char>(utf8[0]);
    if (lead < 0x20 || lead == 0x7F)
        return false;
    if (lead == 0xC2 && static_cast<unsigned char>(utf8[1]) < 0xA0) // U+0080 to U+009F
        return false;
    // U+E000 to U+F8FF: private use, which no font shows alike; escapes say more.
    const bool privateUse =
        utf8.size() == 3 && (lead == 0xEE || (lead == 0xEF && static_cast<unsigned char>(utf8[1]) < 0xA4));
    return !privateUse;
}

// The character that bytes form, in the output encoding, when they read back as themselves.
bool asCharacter(std::string_view bytes, TextEncoding encoding, std::string &out)
{
    if (bytes == "\\")
        return false;
    std::string utf8;
    std::string back;
    if (!toUtf8(bytes, utf8) || !oneShownCharacter(utf8) || !toCp932(utf8, back) || back != bytes)
        return false;
    out += encoding == TextEncoding::Utf8 ? utf8 : std::string(bytes);
    return true;
}

std::string escape(unsigned char b)
{
    if (b == '\n')
        return "\\n";
    if (b == '\\')
        return "\\\\";
    return "\\x" + hexByte(b);
}

} // namespace

bool ParsedTable::ok() const
{
    return std::none_of(diagnostics.begin(), diagnostics.end(), [](const Diagnostic &d) { return d.error; });
}

ParsedTable parseTextTable(std::string_view text, TextEncoding encoding)
{
    ParsedTable result;
    if (encoding == TextEncoding::Utf8 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    Parser parser(encoding, result);
    unsigned number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        parser.line(line, ++number);
    }
    return result;
}

std::string entryText(std::string_view entry, TextEncoding encoding)
{
    std::string out;
    for (std::size_t i = 0; i < entry.size();) {
        const auto b = static_cast<unsigned char>(entry[i]);
        if (isLeadByte(b) && i + 1 < entry.size()) {
            // Both bytes of a double-byte code, as a character or as escapes.
            if (!asCharacter(entry.substr(i, 2), encoding, out))
                out.append(escape(b)).append(escape(static_cast<unsigned char>(entry[i + 1])));
            i += 2;
        } else {
            if (!asCharacter(entry.substr(i, 1), encoding, out))
                out += escape(b);
            ++i;
        }
    }
    return out;
}

std::string writeTextTable(const char (&entries)[256][3], TextEncoding encoding)
{
    std::string out;
    for (unsigned code = 0; code < 256; ++code) {
        const std::string_view entry(entries[code], strnlen(entries[code], 2));
        if (!entry.empty())
            out.append(hexByte(code)).append("=").append(entryText(entry, encoding)).append("\n");
    }
    return out;
}
