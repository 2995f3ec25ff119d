/*
 * Checks the numbered grid descriptions that W3FI71 hands out against a text copy of the table,
 * parsed here by separate code. The generated rows are first compared with that text; each number
 * then goes through W3FI71, whose result must also appear in the shared KGDBLK. Unknown numbers
 * must clear the caller's array yet leave KGDBLK alone. The last test feeds selected descriptions
 * to GDSWIZ in both directions, to show that the navigation can use them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/nav/gdswiz.h"
#include "core/nav/gridnums.h"
#include "support/fixtures.h"

using nimbo::KGDBLK;
using nimbo::Kgds;

namespace {

// The table copy kept with the tests, read independently of the generator.
std::map<int32_t, std::array<int32_t, 14>> read_table_copy() {
    std::ifstream in(std::string(NIMBO_TEST_DIR) + "/core/nav/data/grid_numbers.md");
    std::map<int32_t, std::array<int32_t, 14>> rows;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        for (std::string c; std::getline(ss, c, '|');)
            cells.push_back(c);
        // "", grid, words 1..11, "12-14"
        if (cells.size() < 14) continue;
        std::istringstream head(cells[1]);
        int32_t grid = 0;
        // Heading, rule and prose lines have no leading integer in this cell, so the failed
        // extraction skips them.
        if (!(head >> grid)) continue;
        std::array<int32_t, 14> w{};
        for (int n = 0; n < 11; ++n)
            w[n] = std::stoi(cells[2 + n]);
        std::istringstream tail(cells[13]);
        // The last cell packs words 12-14 together; if it holds fewer numbers, the remaining words
        // stay zero.
        for (int n = 11; n < 14 && tail >> w[n]; ++n) {
        }
        rows[grid] = w;
    }
    return rows;
}

class GridNumbers : public nimbo::testing::NimboTest {};

TEST_F(GridNumbers, GeneratedTableEqualsTheTextAndEveryRowIsFound) {
    const auto text = read_table_copy();
    // A file that cannot be opened yields an empty map, so this count also stops the test from
    // passing with nothing compared.
    ASSERT_EQ(text.size(), 112u);
    ASSERT_EQ(nimbo::grid_number_rows().size(), text.size());
    for (const auto& row : nimbo::grid_number_rows()) {
        ASSERT_TRUE(text.count(row.grid)) << row.grid;
        EXPECT_EQ(row.words, text.at(row.grid)) << "grid " << row.grid;
    }
    // Every row through W3FI71 into one reused array: words 1-8 as written,
    // nothing left behind by the previous row, KGDBLK in step.
    Kgds k{};
    for (const auto& [grid, w] : text) {
        // Starting from -1 means success is seen only if the call really sets the status.
        nimbo::GridNumberStatus status = nimbo::GridNumberStatus::from_number(-1);
        W3FI71(grid, k, status);
        ASSERT_EQ(status, nimbo::kNoFailure) << grid;
        for (int n = 0; n < 8; ++n)
            EXPECT_EQ(k[n], w[n]) << "grid " << grid << " word " << n + 1;
        // A second word of 65535 marks a grid whose rows differ in length, with the row counts
        // stored from k[16]. With 73 rows they fill k[16] to k[88] and the zero check starts at
        // k[90]; other grids must be zero from k[14].
        const int last = w[1] == 65535 ? 16 + w[2] + 1 : 14;
        for (int n = last; n < 100; ++n)
            EXPECT_EQ(k[n], 0) << "grid " << grid << " word " << n + 1;
        EXPECT_EQ(KGDBLK.KGDS, k) << grid;
    }
}

TEST_F(GridNumbers, NamedRows) {
    Kgds k{};
    nimbo::GridNumberStatus st = nimbo::GridNumberStatus::from_number(-1);
    W3FI71(211, k, st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    const int32_t g211[14] = {3,     93,    65, 12190, -133459, 8,     -95000,
                              81271, 81271, 0,  64,    25000,   25000, 0};
    for (int n = 0; n < 14; ++n)
        EXPECT_EQ(k[n], g211[n]) << "word " << n + 1;

    // 241 keeps its standard latitudes in words 13 and 14 of the table; the
    // navigation reads them from words 12 and 13.
    W3FI71(241, k, st);
    EXPECT_EQ(read_table_copy().at(241)[12], 45000);
    EXPECT_EQ(read_table_copy().at(241)[13], 45000);
    EXPECT_EQ(k[11], 45000);
    EXPECT_EQ(k[12], 45000);
    EXPECT_EQ(k[13], 0);

    W3FI71(37, k, st);
    EXPECT_EQ(k[1], 65535);
    EXPECT_EQ(k[2], 73);
    // Points per row, starting at the equator end; they shrink to 2 at the pole.
    const int32_t head[10] = {73, 73, 73, 73, 73, 73, 73, 73, 72, 72};
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(k[16 + n], head[n]);
    EXPECT_EQ(k[16 + 72], 2);      // the last row, next to the pole
    for (int n = 89; n < 100; ++n) // words 90-100
        EXPECT_EQ(k[n], 0);
    W3FI71(41, k, st); // southern: pole first
    EXPECT_EQ(k[16], 2);
    EXPECT_EQ(k[16 + 72], 73);
    // The array still holds grid 41's list, which runs to k[88], so the zero at k[53] also
    // requires the old counts to be cleared.
    W3FI71(23, k, st); // south-pole row first, then 36 rows of 37
    EXPECT_EQ(k[16], 1);
    EXPECT_EQ(k[17], 37);
    EXPECT_EQ(k[16 + 36], 37);
    EXPECT_EQ(k[16 + 37], 0);

    // Different numbers may stand for the same grid; all 100 words are compared.
    Kgds a{}, b{};
    W3FI71(238, a, st);
    W3FI71(244, b, st);
    EXPECT_EQ(a, b);
    W3FI71(218, a, st);
    W3FI71(226, b, st);
    EXPECT_EQ(a, b);
}

TEST_F(GridNumbers, UnknownNumbersLeaveTheCurrentDescription) {
    // A recognisable description is planted first, so that any write to the shared block shows up.
    KGDBLK.KGDS.fill(0);
    KGDBLK.KGDS[0] = 3;
    KGDBLK.KGDS[6] = -95000;
    const Kgds before = KGDBLK.KGDS;
    for (int32_t grid : {7, 9, 99, 102, 254, 0, -1}) {
        Kgds k{};
        // Nonzero filler makes the all-zero result below proof that the call cleared the array.
        k.fill(5);
        nimbo::GridNumberStatus st;
        W3FI71(grid, k, st);
        EXPECT_EQ(st, nimbo::kGridNumberUnknown) << grid;
        EXPECT_EQ(k, Kgds{}) << grid;
        EXPECT_EQ(KGDBLK.KGDS, before) << grid;
    }
}

// Rows written in another word order navigate: the first point converts to
// grid point (1, 1) and back, and the middle of the grid to a real position.
TEST_F(GridNumbers, RowsInOtherWordOrdersNavigate) {
    constexpr float kFill = 9.9e31f;
    for (int32_t grid : {1, 8, 53, 204, 208, 210, 225, 98, 126, 170, 241, 245, 246, 247, 252}) {
        SCOPED_TRACE(grid);
        Kgds k{};
        nimbo::GridNumberStatus st = nimbo::GridNumberStatus::from_number(-1);
        W3FI71(grid, k, st);
        ASSERT_EQ(st, nimbo::kNoFailure);
        const float lat1 = k[3] * 0.001f, lon1 = k[4] * 0.001f;
        float x = 0, y = 0, lon = lon1, lat = lat1;
        int32_t nret = -1;
        // Each call gets a fresh copy, so nothing GDSWIZ may do to its description reaches the
        // next call or the later reads of k.
        Kgds kk = k;
        GDSWIZ(kk, -1, 1, kFill, {&x, 1}, {&y, 1}, {&lon, 1}, {&lat, 1}, nret);
        EXPECT_EQ(nret, 1);
        EXPECT_NEAR(x, 1.0f, 0.02f);
        EXPECT_NEAR(y, 1.0f, 0.02f);

        x = 1, y = 1;
        kk = k;
        GDSWIZ(kk, 1, 1, kFill, {&x, 1}, {&y, 1}, {&lon, 1}, {&lat, 1}, nret);
        EXPECT_EQ(nret, 1);
        EXPECT_NEAR(lat, lat1, 0.02f);
        // Lambert hands longitudes out west-positive, the others east.
        const float want = k[0] == 3 ? -lon1 : lon1;
        // The remainder folds whole turns away: 359.99 against -0.01 differs by 360 and counts as
        // equal.
        EXPECT_NEAR(std::remainder(lon - want, 360.0f), 0.0f, 0.02f);

        x = 0.5f * static_cast<float>(k[1]);
        y = 0.5f * static_cast<float>(k[2]);
        kk = k;
        GDSWIZ(kk, 1, 1, kFill, {&x, 1}, {&y, 1}, {&lon, 1}, {&lat, 1}, nret);
        EXPECT_EQ(nret, 1);
        // The range limit is needed beside isfinite, because the fill value 9.9e31 is itself
        // finite.
        EXPECT_TRUE(std::isfinite(lat) && std::fabs(lat) <= 90.0f) << lat;
        EXPECT_TRUE(std::isfinite(lon) && std::fabs(lon) <= 360.0f) << lon;
    }
}

} // namespace
