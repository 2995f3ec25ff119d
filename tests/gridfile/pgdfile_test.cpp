#include <gtest/gtest.h>

#include "core/nav/kgds_words.h"
#include "gridfile/pgdfile.h"

using namespace nimbo;

TEST(PgdLayoutTest, RecordsPerGridAndRecordLength) {
    struct Case {
        int16_t nx, ny;
        int32_t igdsiz;
        int32_t igdrec, w, iflnth, max_slots;
    };
    const Case cases[] = {
        {100, 50, 4, 4, 2500, 1254, 82},          // four records per grid
        {185, 129, 23865, 1, 11933, 23878, 2344}, // the grid size equals the window
        {30, 30, 2000, 1, 1000, 2012, 158},       // small windows are sized as 2000 points
    };
    for (const Case& c : cases) {
        const PgdLayout l = pgd_layout(1, c.nx, 1, c.ny, c.igdsiz, false);
        EXPECT_EQ(l.IGDREC, c.igdrec) << c.nx << "x" << c.ny;
        EXPECT_EQ(l.W, c.w) << c.nx << "x" << c.ny;
        EXPECT_EQ(l.IFLNTH, c.iflnth) << c.nx << "x" << c.ny;
        EXPECT_EQ(pgd_max_slots(l.IFLNTH, false), c.max_slots) << c.nx << "x" << c.ny;
    }
    // One record per grid is the 12-byte head and W words; ensemble records
    // are four times as long and their entries twice as wide.
    const PgdLayout e = pgd_layout(1, 30, 1, 30, 2000, true);
    EXPECT_EQ(e.IFLNTH, 4 * 2012);
    EXPECT_EQ(pgd_header_bytes(3, true), 442 + 40);
}

TEST(PgdLayoutTest, PointersToRecords) {
    // NRECFL 5, one record per grid: pointers 2-5 are records 2-5, record 6
    // heads the second group and pointer 7 is record 7.
    for (int p = 2; p <= 5; ++p)
        EXPECT_EQ(pgd_grid_record(p, 5, 1), p);
    EXPECT_EQ(pgd_header_record(1, 5, 1), 6);
    EXPECT_EQ(pgd_grid_record(7, 5, 1), 7);
    // Two records per grid: the first grid of the second group.
    EXPECT_EQ(pgd_header_record(1, 5, 2), 10);
    EXPECT_EQ(pgd_grid_record(1 * 5 + 2, 5, 2), 11);
    EXPECT_EQ(pgd_grid_record(5, 5, 2), 8);
}

TEST(PgdLayoutTest, HeaderRoundTrip) {
    PgdHeader h;
    h.IMODEL = "ABCD";
    h.IGDSIZ = 23865;
    h.IXS = 3;
    h.IXE = 187;
    h.JYS = 2;
    h.JYE = 130;
    h.NRECFL = 4;
    h.LSTREC = 77;
    h.year = 2026;
    h.hour = 18;
    h.kgds[kgds::kProjection] = 3;
    h.kgds[kgds::kVersion] = 1;
    h.kgds[kgds::kSubKind] = -7;
    h.ensemble = 1;
    std::vector<unsigned char> rec(600);
    pgd_put_header(rec, h);
    PgdEntry e;
    e.param = "TEMP";
    e.level = "0000";
    e.hour = -3;
    e.kind = 4;
    e.lower = 0.5f;
    e.upper = 2.5f;
    pgd_put_entry(rec, 3, e, true);
    // Byte positions the other readers rely on.
    EXPECT_EQ(rec[0], 'A');
    EXPECT_EQ(rec[424], 1);   // word 99
    EXPECT_EQ(rec[436], 1);   // ensemble flag
    EXPECT_EQ(rec[462], 'T'); // entry of slot 3 at 442 + 20

    PgdHeader back;
    pgd_get_header(rec, back);
    EXPECT_EQ(back.IMODEL, h.IMODEL);
    EXPECT_EQ(back.JYE, 130);
    EXPECT_EQ(back.LSTREC, 77);
    EXPECT_EQ(back.kgds, h.kgds);
    const PgdEntry eb = pgd_get_entry(rec, 3, true);
    EXPECT_EQ(eb.param, "TEMP");
    EXPECT_EQ(eb.hour, -3);
    EXPECT_EQ(eb.kind, 4);
    EXPECT_EQ(eb.upper, 2.5f);
}
