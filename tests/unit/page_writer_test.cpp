// The page's data from hostile text: escaped so that no HTML parser ends
// its block early, and valid JSON of valid UTF-8 whatever the bytes.
#include <gtest/gtest.h>

#include "view/page_writer.h"

namespace {

std::size_t count(const std::string &text, const std::string &what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(PageWriter, JsonStringEscapesWhatEndsABlock)
{
    const struct {
        std::string text, json;
    } cases[] = {
        {"", "\"\""},
        {"\xE3\x81\x82", "\"\xE3\x81\x82\""}, // あ as it is
        {"</script>", "\"\\u003C/script\\u003E\""},
        {"<!--&", "\"\\u003C!--\\u0026\""},
        {"\"\\", "\"\\\"\\\\\""},
        {"\n\t\x1F", "\"\\u000A\\u0009\\u001F\""},
        {"\xE2\x80\xA8\xE2\x80\xA9", "\"\\u2028\\u2029\""},
        // No UTF-8: a stray byte, a cut sequence, an overlong one, a surrogate.
        {"\x80", "\"\xEF\xBF\xBD\""},
        {"a\xE3\x81", "\"a\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""}, // beyond U+FFFF, kept
    };
    for (const auto &c : cases)
        EXPECT_EQ(jsonString(c.text), c.json) << c.text;
}

TEST(PageWriter, EntriesNeverCloseTheDataBlock)
{
    WalkedImage walked;
    PageInput plain;
    plain.walked = &walked;
    const std::string page = viewPage(plain);
    PageInput hostile;
    hostile.walked = &walked;
    hostile.image = "</script><script>alert(1)</script>";
    for (std::string &entry : hostile.entries)
        entry = "</";
    hostile.entries[1] = "script>";
    const std::string written = viewPage(hostile);
    EXPECT_EQ(count(written, "</"), count(page, "</"));
    EXPECT_EQ(count(written, "<script"), count(page, "<script"));
    EXPECT_NE(written.find("\"image\":\"\\u003C/script\\u003E"), std::string::npos);
}

TEST(PageWriter, ChecksumTellsImagesApart)
{
    EXPECT_EQ(checksum("").size(), 16u);
    EXPECT_EQ(checksum("a"), checksum("a"));
    EXPECT_NE(checksum("a"), checksum("b"));
    EXPECT_NE(checksum(std::string(2, '\0')), checksum(std::string(1, '\0')));
}
