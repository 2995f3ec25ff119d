/*
 * Checks how names written with either slash and in any case become paths under the test's folder.
 * resolve() turns one name into one path, existing_files() collects every file that matches a list
 * of names, and resolve_inside() gives no path when a name would leave its folder.
 */
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

#include "kit/paths.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;

class PathsTest : public nimbo::testing::NimboTest {};

TEST_F(PathsTest, FindsFilesWithoutRegardToCaseAndSlashes) {
    folder_.write("USER/NIMBCFG.DAT", "x\n");
    const fs::path p = nimbo::resolve("user\\nimbcfg.dat");
    EXPECT_EQ(p, folder_.path() / "USER" / "NIMBCFG.DAT");
    EXPECT_TRUE(fs::exists(p));
    // A new file keeps the spelling it was written with.
    EXPECT_EQ(nimbo::resolve("USER\\New.Dat"), folder_.path() / "USER" / "New.Dat");
    // Blanks that pad the end of a name are cut.
    EXPECT_EQ(nimbo::resolve("NIMBCFG.DAT   "), folder_.path() / "NIMBCFG.DAT");
}

TEST_F(PathsTest, ExistingFilesFindsEverySpellingOfTheNames) {
    // "STOS02" and "stos02" must be two files here, so the test needs a file system that tells
    // case apart.
    for (const char* name : {"Stos01", "STOS02", "stos02", "STOV03", "OTHER"})
        folder_.write(name, "x\n");
    const std::vector<std::string> names = {"STOS01", "STOS02", "STOV03", "STOV04"};
    std::vector<fs::path> found = nimbo::existing_files(names);
    // Sorting makes the comparison independent of the order found; capitals come before small
    // letters, so "STOV03" precedes "Stos01".
    std::sort(found.begin(), found.end());
    const std::vector<fs::path> expected = {folder_.path() / "STOS02", folder_.path() / "STOV03",
                                            folder_.path() / "Stos01", folder_.path() / "stos02"};
    EXPECT_EQ(found, expected);
}

TEST_F(PathsTest, RefusesNamesThatLeaveTheirFolder) {
    EXPECT_FALSE(nimbo::resolve_inside("USER", "..\\x"));
    EXPECT_FALSE(nimbo::resolve_inside("USER", "/etc/passwd"));
    // One step down and two up ends above USER, though the name starts inside it.
    EXPECT_FALSE(nimbo::resolve_inside("USER", "a/../../x"));
    EXPECT_FALSE(nimbo::resolve_inside("USER", "C:\\x"));
    auto ok = nimbo::resolve_inside("USER", "sub\\file.dat");
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, folder_.path() / "USER" / "sub" / "file.dat");
}

TEST_F(PathsTest, SeedsTheProgramFolderFromTheResources) {
    EXPECT_TRUE(fs::exists(nimbo::resolve("DATA\\MESSAGES.TXT")));
}
