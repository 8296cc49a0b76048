// The fixture of the tests of keldor-tbl's files: a text table to build,
// and what a build left behind.
#ifndef KELDORAX_TESTS_TBL_FILES_FIXTURES_H
#define KELDORAX_TESTS_TBL_FILES_FIXTURES_H

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "harness.h"

// Named: its inline helpers must not meet another test file's of the same name.
namespace tbl_files_fixtures {

inline const Bytes Table41a = binaryTable({{0x41, "a"}});

inline struct stat statOf(const std::string &path)
{
    struct stat st = {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

// The names in a folder that a build left behind it: none, when all went well.
inline std::vector<std::string> leftovers(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(".keldor-tbl", 0) == 0)
            names.push_back(entry.path().filename().string());
    return names;
}

class TblFiles : public ToolTest {
  protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        writeFile("t.txt", "41=a\n");
    }
};

} // namespace tbl_files_fixtures

#endif
