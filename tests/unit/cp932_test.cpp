// The code page 932 mapping: its golden list, and glibc's "CP932", which it
// must match but for the places where it means to differ.
#include <map>
#include <string>
#include <string_view>

#include <iconv.h>

#include <gtest/gtest.h>

#include "cp932/golden.h"
#include "texttable/cp932.h"

namespace {

TEST(Cp932, MatchesTheGoldenList)
{
    const std::vector<std::string> differences = goldenDifferences(KELDORAX_GOLDEN);
    for (const std::string &d : differences)
        ADD_FAILURE() << d;
}

// glibc's converter between code page 932 and UTF-32, for one character.
class Glibc {
  public:
    Glibc(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Glibc()
    {
        if (opened())
            iconv_close(cd_);
    }
    Glibc(const Glibc &) = delete;
    Glibc &operator=(const Glibc &) = delete;
    bool opened() const { return cd_ != reinterpret_cast<iconv_t>(-1); } // NOLINT(performance-no-int-to-ptr)

    // What in converts to, or false where glibc refuses it.
    bool convert(std::string in, std::string &out)
    {
        (void)iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buffer[16];
        char *src = in.data();
        std::size_t srcLeft = in.size();
        char *dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) || srcLeft != 0)
            return false;
        out.assign(buffer, sizeof buffer - dstLeft);
        return true;
    }

  private:
    iconv_t cd_;
};

std::string utf32(char32_t c)
{
    std::string s;
    for (int k = 0; k < 4; ++k)
        s += static_cast<char>((c >> (8 * k)) & 0xFF);
    return s;
}

std::string codeBytes(unsigned code)
{
    std::string s;
    if (code > 0xFF)
        s += static_cast<char>(code >> 8);
    return s + static_cast<char>(code & 0xFF);
}

// Every character, encoded by both: the same code, but for ¥ and ‾, which
// glibc takes as the ASCII bytes 5C and 7E and the table refuses.
TEST(Cp932, EncodesAsGlibcDoesButForYenAndOverline)
{
    Glibc glibc("CP932", "UTF-32LE");
    ASSERT_TRUE(glibc.opened());
    std::map<char32_t, std::string> differences;
    unsigned agreed = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        std::string theirs;
        const bool they = glibc.convert(utf32(c), theirs);
        const unsigned code = cp932Code(c);
        const std::string ours = code == NoCode ? "" : codeBytes(code);
        if (they && code != NoCode)
            ++agreed;
        if ((they ? theirs : "") != ours)
            differences[c] = (they ? theirs : "refused") + " / " + (code == NoCode ? "refused" : ours);
    }
    const std::map<char32_t, std::string> expected = {{0xA5, "\\ / refused"}, {0x203E, "~ / refused"}};
    EXPECT_EQ(differences, expected);
    EXPECT_EQ(agreed, 9404u); // every character that the table encodes, glibc too
}

// Every byte and byte pair, decoded by both: the same character everywhere.
TEST(Cp932, DecodesAsGlibcDoes)
{
    Glibc glibc("UTF-32LE", "CP932");
    ASSERT_TRUE(glibc.opened());
    unsigned differences = 0;
    unsigned decoded = 0;
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        const bool pair = code > 0xFF;
        std::string theirs;
        const bool they = glibc.convert(codeBytes(code), theirs) && theirs.size() == 4;
        const char32_t ours = cp932Char(code);
        // A pair whose first byte is a character on its own is two characters to glibc.
        if (pair && cp932Char(code >> 8) != NoCharacter)
            continue;
        decoded += ours != NoCharacter;
        if ((they ? theirs : "") != (ours == NoCharacter ? "" : utf32(ours))) {
            ++differences;
            ADD_FAILURE() << std::hex << "code " << code;
        }
    }
    EXPECT_EQ(differences, 0u);
    EXPECT_EQ(decoded, 128u + 63u + 9604u);
}

// The characters of several codes: the lowest outside ED40 to EEFC.
TEST(Cp932, OneCodeForCharactersOfSeveral)
{
    std::map<char32_t, unsigned> codes;
    unsigned shared = 0;
    for (unsigned code = 0x8140; code <= 0xFCFC; ++code) {
        const char32_t c = cp932Char(code);
        if (c != NoCharacter && ++codes[c] == 2)
            ++shared;
    }
    EXPECT_EQ(shared, 396u);
    EXPECT_EQ(cp932Code(0xFFE2), 0x81CAu); // ¬: 81CA, EEF9 and FA54
    EXPECT_EQ(cp932Code(0x2235), 0x81E6u); // ∵: 81E6, 879A and FA5B
    EXPECT_EQ(cp932Code(0x2170), 0xFA40u); // ⅰ: EEEF and FA40
    EXPECT_EQ(cp932Code(0x2160), 0x8754u); // Ⅰ: 8754 and FA4A
}

TEST(Cp932, ConvertsBothWaysAndTellsFailures)
{
    std::string out;
    char32_t lacking = 0;
    EXPECT_TRUE(toCp932("A\xE3\x81\x82\xEF\xBD\xB1", out));
    EXPECT_EQ(out, "A\x82\xA0\xB1");
    EXPECT_TRUE(toCp932("\xE3\x80\x9C\xE2\x80\x94", out)); // WAVE DASH and EM DASH, as JIS has them
    EXPECT_EQ(out, "\x81\x60\x81\x5C");
    EXPECT_FALSE(toCp932("a\xF0\x9F\x98\x80", out, &lacking)); // no emoji in Shift-JIS
    EXPECT_EQ(lacking, char32_t{0x1F600});
    EXPECT_FALSE(toCp932("\xC2\xA5", out, &lacking));
    EXPECT_EQ(lacking, char32_t{0xA5});
    EXPECT_FALSE(toCp932("\xE3\x81", out, &lacking)); // cut short
    EXPECT_EQ(lacking, NoCharacter);
    EXPECT_TRUE(toUtf8("\x81\x40\x83\x5C\x5C\x7E\x81\x60\xF0\x40", out));
    EXPECT_EQ(out, "\xE3\x80\x80\xE3\x82\xBD\\~\xEF\xBD\x9E\xEE\x80\x80");
    for (const char *notText : {"\x82", "\x80", "\xA0", "\xFD", "\xFE", "\xFF", "\x82\x20", "\x81\x7F"})
        EXPECT_FALSE(toUtf8(notText, out)) << notText;
    EXPECT_TRUE(toUtf8("", out));
    EXPECT_EQ(out, "");
}

TEST(Cp932, Utf8Validity)
{
    for (const char *valid : {"", "a\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\xED\x9F\xBF", "\xC2\x80"})
        EXPECT_TRUE(validUtf8(valid)) << valid;
    for (const char *invalid : {"\xC0\xAF", "\xE0\x80\xAF", "\xF0\x8F\xBF\xBF", // overlong
                                "\xED\xA0\x80", "\xED\xBF\xBF",                 // surrogates
                                "\xF4\x90\x80\x80", "\xF5\x80\x80\x80",         // past U+10FFFF
                                "\xE3\x81", "\x80", "\xE3\x41\x82", "\xFF"})
        EXPECT_FALSE(validUtf8(invalid)) << invalid;
    std::string out;
    for (char32_t c : {char32_t{0}, char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF}, char32_t{0x800},
                       char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
        out.clear();
        appendUtf8(out, c);
        std::size_t i = 0;
        char32_t back = NoCharacter;
        EXPECT_TRUE(nextUtf8(out, i, back) && back == c && i == out.size()) << c;
    }
}

// A loop over the characters ends at the end of its text, reading nothing past it.
TEST(Cp932, NoUtf8CharacterAtTheEnd)
{
    const std::string text = "a\xE3\x81\x82";
    for (const std::string_view view :
         {std::string_view(), std::string_view(text).substr(0, 1), std::string_view(text)}) {
        std::size_t i = view.size();
        char32_t c = U'x';
        EXPECT_FALSE(nextUtf8(view, i, c));
        EXPECT_EQ(i, view.size());
        EXPECT_EQ(c, U'x');
    }
}

} // namespace
