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
    EXPECT_EQ(nimbo::resolve("NIMBCFG.DAT   "), folder_.path() / "NIMBCFG.DAT");
}

TEST_F(PathsTest, RefusesNamesThatLeaveTheirFolder) {
    EXPECT_FALSE(nimbo::resolve_inside("USER", "..\\x"));
    EXPECT_FALSE(nimbo::resolve_inside("USER", "/etc/passwd"));
    EXPECT_FALSE(nimbo::resolve_inside("USER", "a/../../x"));
    EXPECT_FALSE(nimbo::resolve_inside("USER", "C:\\x"));
    auto ok = nimbo::resolve_inside("USER", "sub\\file.dat");
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, folder_.path() / "USER" / "sub" / "file.dat");
}

TEST_F(PathsTest, SeedsTheProgramFolderFromTheResources) {
    EXPECT_TRUE(fs::exists(nimbo::resolve("DATA\\MESSAGES.TXT")));
}
