/*
 * Writes grids from the stack to numbered files in the test folder and reads them back into other
 * slots. The slot argument names the last slot in use: a write takes the one or two grids that end
 * there, and a read puts its result in the slots after it. So a read at 2 fills slot 3, or 3 and 4
 * for a wind pair.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

#include "core/grid/gridstack.h"
#include "gridfile/stored_grids.h"
#include "kit/runlog.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

class StoredGridsTest : public nimbo::testing::NimboTest {
  protected:
    // Unequal sides make a swapped row and column order show.
    static constexpr int32_t kNx = 60, kNy = 40;
    StoredGridsTest() { GRDSTK.allocate(kNx, kNy); }
    float* slot(int k) { return GRDSTK.slot(k); }
    void fill(int k, float seed) {
        for (int32_t n = 0; n < kNx * kNy; ++n)
            slot(k)[n] = seed + 0.37f * n - 1.0e-3f * n * n;
    }
    // Bytes are compared, so the values must survive exactly, with no rounding allowed.
    bool same(int a, int b) {
        return std::memcmp(slot(a), slot(b), sizeof(float) * kNx * kNy) == 0;
    }
};

} // namespace

TEST_F(StoredGridsTest, ScalarRoundTripIsBitIdenticalAndRewritesTheFile) {
    fill(1, 5.0f);
    fill(2, -3.0f);
    nimbo::StoredGridStatus st = nimbo::StoredGridStatus::from_number(-1);
    WRITESTORAGEFILE(GRDSTK.grids, kNx, kNy, 1, 1, 3, st);
    WRITESTORAGEFILE(GRDSTK.grids, kNx, kNy, 2, 1, 3, st); // the second write wins
    ASSERT_EQ(st, nimbo::kNoFailure);
    EXPECT_TRUE(std::filesystem::exists(folder_.path() / "STOS03"));
    READSTORAGEFILE(GRDSTK.grids, kNx, kNy, 2, 1, 3, st);
    ASSERT_EQ(st, nimbo::kNoFailure);
    EXPECT_TRUE(same(2, 3));
    EXPECT_FALSE(same(1, 3));
    // With seed -3, fill gives about -2.63 at n = 1 and 15.6 at n = 60, the value that would stand
    // here if the grid came back transposed.
    EXPECT_EQ(slot(3)[1], slot(2)[1]); // i fastest in memory survives the transposed file
}

TEST_F(StoredGridsTest, VectorFileReadAsScalarGivesU) {
    fill(1, 1.0f); // u
    fill(2, 9.0f); // v
    nimbo::StoredGridStatus st = nimbo::StoredGridStatus::from_number(-1);
    WRITESTORAGEFILE(GRDSTK.grids, kNx, kNy, 2, 2, 1, st);
    ASSERT_EQ(st, nimbo::kNoFailure);
    READSTORAGEFILE(GRDSTK.grids, kNx, kNy, 2, 1, 1, st);
    EXPECT_EQ(st, nimbo::kStoredGridMissing); // STOS01 is another file: never written
    READSTORAGEFILE(GRDSTK.grids, kNx, kNy, 2, 2, 1, st);
    ASSERT_EQ(st, nimbo::kNoFailure);
    EXPECT_TRUE(same(1, 3));
    EXPECT_TRUE(same(2, 4));
}

TEST_F(StoredGridsTest, MissingOrShortFileLeavesTheStackAndSaysSo) {
    fill(1, 2.0f);
    nimbo::StoredGridStatus st = nimbo::StoredGridStatus::from_number(-1);
    // A pair ending at slot 1 would have to start at slot 0.
    WRITESTORAGEFILE(GRDSTK.grids, kNx, kNy, 1, 2 /* needs two slots */, 4, st);
    EXPECT_EQ(st, nimbo::kStoredGridBadSlot); // a wind pair needs two grids
    WRITESTORAGEFILE(GRDSTK.grids, kNx, kNy, 1, 1, 4, st);
    ASSERT_EQ(st, nimbo::kNoFailure);
    // 1000 bytes cannot hold the grid's 2400 floats, 9600 bytes in memory, and a file cut short
    // counts as missing.
    std::filesystem::resize_file(folder_.path() / "STOS04", 1000);
    fill(2, 7.0f);
    // A read at slot 1 would put its grid in slot 2, so that slot is saved to show that a failed
    // read changes nothing.
    std::vector<float> before(slot(2), slot(2) + kNx * kNy);

    struct Case {
        int16_t kind;
        int32_t num;
        nimbo::StoredGridStatus status;
    };
    for (const Case c :
         {Case{1, 99, nimbo::kStoredGridMissing}, Case{1, 4, nimbo::kStoredGridMissing},
          Case{2, 4, nimbo::kStoredGridMissing}, Case{1, 100, nimbo::kStoredGridBadSlot}}) {
        // Cleared for each case, so that a message found below comes from this read.
        runlog::clear_captured();
        READSTORAGEFILE(GRDSTK.grids, kNx, kNy, 1, c.kind, c.num, st);
        EXPECT_EQ(st, c.status) << c.num;
        EXPECT_EQ(std::memcmp(slot(2), before.data(), before.size() * sizeof(float)), 0) << c.num;
        EXPECT_FALSE(runlog::captured().empty()) << c.num;
    }
    EXPECT_TRUE(runlog::captured_contains("STORED GRID"));
    // The size of the moment must match the stored one.
    READSTORAGEFILE(GRDSTK.grids, 40, 60, 1, 1, 3, st);
    EXPECT_NE(st, nimbo::kNoFailure);
}
