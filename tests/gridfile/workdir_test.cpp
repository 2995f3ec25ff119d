#include <gtest/gtest.h>

#include "gridfile/workdir.h"
#include "support/fixtures.h"

using namespace nimbo;

class WorkdirTest : public nimbo::testing::NimboTest {};

TEST_F(WorkdirTest, PointerWordsOfALargeFile) {
    // 70 hours, 40 levels, 33 parameters: two records for each table and
    // 21 records per hour block.
    EXPECT_EQ(hour_records(70), 2);
    EXPECT_EQ(level_records(40), 2);
    EXPECT_EQ(param_records(33), 2);
    EXPECT_EQ(pointer_words(33, 40), 1344);
    const int32_t istart = 100;
    EXPECT_EQ(pointer_place(istart, 70, 40, 33, 1, 1, 1).record, istart + 6);
    EXPECT_EQ(pointer_place(istart, 70, 40, 33, 1, 1, 1).position, 1);
    // Word 65 of the first block starts its second record; the second hour
    // block follows 21 records later.
    const PointerPlace p65 = pointer_place(istart, 70, 40, 33, 1, 2, 32);
    EXPECT_EQ(p65.record, istart + 7);
    EXPECT_EQ(p65.position, 1);
    EXPECT_EQ(pointer_place(istart, 70, 40, 33, 2, 1, 1).record, istart + 6 + 21);
    const PointerPlace last = pointer_place(istart, 70, 40, 33, 70, 40, 33);
    EXPECT_EQ(last.record, istart + 6 + 69 * 21 + 1319 / 64);
    EXPECT_EQ(last.position, 1319 % 64 + 1);
}

TEST_F(WorkdirTest, SlotsAreFoundByNameOrTakenFromTheFirstFree) {
    ASSERT_TRUE(clear_slots());
    SlotRecord s;
    s.name = "FIRST.DAT";
    s.NRECFL = 5;
    s.IPJTYP = "NLCC";
    s.TRULAT = 25.0f;
    ASSERT_TRUE(write_slot(1, s));
    s.name = std::string(45, 'X') + "TAIL";
    ASSERT_TRUE(write_slot(2, s));

    EXPECT_EQ(find_slot(C45("FIRST.DAT")).slot, 1);
    EXPECT_TRUE(find_slot(C45("FIRST.DAT")).existing);
    // Names compare on their first 45 characters.
    EXPECT_EQ(find_slot(C45(std::string(45, 'X'))).slot, 2);
    const SlotChoice fresh = find_slot(C45("OTHER.DAT"));
    EXPECT_EQ(fresh.slot, 3);
    EXPECT_FALSE(fresh.existing);

    SlotRecord back;
    ASSERT_TRUE(read_slot(1, back));
    EXPECT_EQ(back.IPJTYP, "NLCC");
    EXPECT_EQ(back.TRULAT, 25.0f);
    EXPECT_EQ(back.NRECFL, 5);

    for (int n = 3; n <= kMaxSlots; ++n) {
        s.name = "F" + std::to_string(n);
        ASSERT_TRUE(write_slot(n, s));
    }
    EXPECT_EQ(find_slot(C45("OTHER.DAT")).slot, 0);
    EXPECT_FALSE(write_slot(100, s)); // no path reaches a slot above 99
}
