// The -t table's unsure codes, which guess and font leave open, are the
// codes that the grid and view's page mark unsure: one reading of the mark
// lines for all of them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tbl/grid.h"
#include "tbl/table_file.h"

namespace {

// The codes that the unsure lines of text mark, as readTableFile gives them
// and as tableMarks does.
std::pair<std::vector<unsigned>, std::vector<unsigned>> bothReadings(const std::string &text)
{
    const char *tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/keldor-unsure-XXXXXX";
    const int fd = mkstemp(path.data());
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    TableBytes table{};
    std::string what;
    std::vector<unsigned> listed;
    EXPECT_TRUE(readTableFile(path, TextEncoding::Utf8, table, what, &listed));
    std::remove(path.c_str());
    std::sort(listed.begin(), listed.end());
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
    unsigned char marks[256] = {};
    tableMarks(text, TextEncoding::Utf8, marks);
    std::vector<unsigned> marked;
    for (unsigned c = 0; c < 256; ++c)
        if (marks[c] == 2)
            marked.push_back(c);
    return {listed, marked};
}

TEST(UnsureCodes, AsTheGridMarksThem)
{
    const struct {
        std::string lines;
        std::vector<unsigned> codes;
    } cases[] = {
        {"# unsure, check these first: 0A, 10-12\n", {0x0A, 0x10, 0x11, 0x12}},
        {"# unsure, no reading: 2A (53 uses), 2B (1 use)\n", {0x2A, 0x2B}},
        // The tool writes its codes in upper case; a line of another form marks nothing.
        {"# unsure, check these first: 0a\n", {}},
        {"# unsure, check these first: 0A, 0x\n", {}},
        {"# unsure, check these first: 12-10\n", {}},
        {"# unsure, no reading: 2A (53 uses), 2B\n", {}},
        {"# unsure, no reading: 2A-2B (3 uses)\n", {}},
    };
    for (const auto &c : cases) {
        const auto [listed, marked] = bothReadings(c.lines + "0A=\xE3\x81\x82\n");
        EXPECT_EQ(listed, c.codes) << c.lines;
        EXPECT_EQ(marked, c.codes) << c.lines;
    }
}

} // namespace
