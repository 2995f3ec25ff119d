// The real GEMPAK grid files of the shared data against their independent
// expected values: every grid through the opener and the record reader.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "dm_support.h"
#include "gempak/dm/search.h"
#include "gempak/records.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;
using nimbo::testing::open_dm;
using nimbo::testing::read_grid;
using nimbo::testing::shared_data;

namespace {

// Opens real grid files, lists the columns in use, reads their records and holds the values
// against arrays, statistics or plain counts. The helpers work on file number 1, so a file must
// have been opened with open_dm before packing_of, columns or read_grid is called, and their
// results belong to the file opened last. packing_of reads the raw words of a record past the
// record reader, which gives the tests the scale their tolerance depends on.
class DmShared : public nimbo::testing::NimboTest {};

// Joins all lines into one run of numbers, so the order in the file has to be that of the unpacked
// grid. A file that cannot be opened gives an empty list, which the size check of the caller
// catches.
std::vector<double> read_csv(const fs::path& p) {
    std::ifstream in(p);
    std::vector<double> v;
    std::string line, cell;
    while (std::getline(in, line)) {
        std::stringstream s(line);
        while (std::getline(s, cell, ','))
            v.push_back(std::stod(cell));
    }
    return v;
}

// The packing word and the scale of the grid record of a column.
std::pair<int32_t, float> packing_of(int32_t icol) {
    const auto& f = DMTBLK.file(1);
    std::array<int32_t, 1> ptr{}, packing{};
    std::array<float, 2> reals{};
    nimbo::GempakStatus ier;
    // The pointers of the first row lie column by column with one word per part; with one part,
    // column 3 is at pdata + 2.
    DM_RINT(1, f.label.pdata + (icol - 1) * f.label.nprt, ptr, ier);
    // Skips the length word and the part header, which puts start on the packing word.
    const int64_t start = ptr[0] + 1 + f.parts[0].lenhdr;
    DM_RINT(1, start, packing, ier);
    // Difference packing has one integer more than the others, the points per row, which moves the
    // reals on by a word.
    const int32_t ints = packing[0] == 3 ? 4 : 3;
    DM_RFLT(1, start + 1 + ints, reals, ier);
    // For packing 0 the words read as reals are not packing data, so the caller must not use the
    // scale then.
    return {packing[0], reals[1]};
}

// Every column in use, in order.
std::vector<int32_t> columns() {
    std::vector<int32_t> cols;
    int32_t row = 0, col = 0;
    nimbo::GempakStatus ier;
    // DM_NEXT goes on from where the search stands, so the search is set up anew before the first
    // call.
    DM_BEGS(1, ier);
    for (DM_NEXT(1, row, col, ier); ier == nimbo::kNoFailure; DM_NEXT(1, row, col, ier))
        cols.push_back(col);
    return cols;
}

struct Stats {
    // Start values outside the range of the data, so the first present point replaces both. If
    // every point is missing they stay, and the mean is 0.
    double min = 1e30, max = -1e30, mean = 0;
    int64_t missing = 0;
};

Stats stats_of(const std::vector<float>& v) {
    Stats s;
    double sum = 0;
    int64_t n = 0;
    for (float x : v) {
        if (x == -9999.0f) {
            ++s.missing;
            continue;
        }
        s.min = std::min<double>(s.min, x);
        s.max = std::max<double>(s.max, x);
        sum += x;
        ++n;
    }
    s.mean = n ? sum / static_cast<double>(n) : 0;
    return s;
}

} // namespace

TEST_F(DmShared, PackedGridsEqualTheirExpectedArrays) {
    NIMBO_REQUIRE_SHARED_DATA("gempak");
    const fs::path dir = shared_data("gempak") / "metpy";
    struct Case {
        const char* name;
        int32_t packing;
    } cases[] = {{"gem_packing_none", 0},
                 {"gem_packing_grib", 1},
                 {"gem_packing_diff", 3},
                 {"gem_packing_dec", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto o = open_dm(dir / (std::string(c.name) + ".grd"));
        ASSERT_EQ(o.status, nimbo::kNoFailure);
        EXPECT_EQ(o.iftype, 3);
        const auto g = read_grid(1);
        ASSERT_EQ(g.status, nimbo::kNoFailure);
        EXPECT_EQ(g.header[0], 53);
        EXPECT_EQ(g.header[1], 45);
        const std::vector<double> expected = read_csv(dir / (std::string(c.name) + ".values.csv"));
        ASSERT_EQ(g.values.size(), expected.size());
        const auto [packing, scale] = packing_of(1);
        EXPECT_EQ(packing, c.packing);
        // The expected values are listed to 4 decimals; unpacked values lie
        // within half a packing step of them, unpacked ones within a float
        // step.
        std::size_t bad = 0;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const double step = packing == 0 ? 0.0 : scale / 2.0;
            // Half a packing step, half a unit of the fourth decimal, and the relative precision
            // of a float. For 300 without packing that is 0.00005 + 0.000036.
            const double tol = step + 0.5e-4 + std::fabs(expected[k]) * 1.2e-7;
            // Counted and not reported one by one, so a broken unpacker gives one failure instead
            // of thousands. A value that is not a number fails the comparison and counts as bad.
            bad += std::fabs(g.values[k] - expected[k]) <= tol ? 0 : 1;
        }
        EXPECT_EQ(bad, 0u);
    }
}

TEST_F(DmShared, BothByteOrdersGiveOneEverywhere) {
    NIMBO_REQUIRE_SHARED_DATA("gempak");
    for (const char* name : {"gem_big_endian.grd", "gem_little_endian.grd"}) {
        SCOPED_TRACE(name);
        const auto o = open_dm(shared_data("gempak") / "metpy" / name);
        ASSERT_EQ(o.status, nimbo::kNoFailure);
        ASSERT_EQ(o.ncol, 1);
        const auto g = read_grid(1);
        ASSERT_EQ(g.status, nimbo::kNoFailure);
        ASSERT_EQ(g.values.size(), 151u * 113u);
        for (float v : g.values)
            ASSERT_EQ(v, 1.0f);
        // The keys and the navigation read the same in either order.
        std::array<int32_t, 10> keys{};
        nimbo::GempakStatus ier;
        DM_RCLH(1, 1, keys, ier);
        EXPECT_EQ(keys[0], 240304);
        // Text keeps its byte order while the integers beside it are swapped, so the reader must
        // treat the two differently.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&keys[7]), 4), "DUMM");
        std::array<float, 256> navb{};
        int32_t n = 0;
        DM_RFHR(1, "NAVB", navb, n, ier);
        ASSERT_EQ(ier, nimbo::kNoFailure);
        // The projection name sits in an array of reals, so its bytes must come through without
        // being converted as a number.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&navb[1]), 3), "LCC");
        EXPECT_FLOAT_EQ(navb[4], 151.0f);
        EXPECT_NEAR(navb[6], 16.281f, 1e-4);
    }
}

TEST_F(DmShared, GridsMatchTheListedStatistics) {
    NIMBO_REQUIRE_SHARED_DATA("gempak");
    struct Case {
        const char* file;
        double min, max, mean;
        int64_t missing;
    } cases[] = {
        {"metpy/gem_conical.grd", 270.5744, 302.8087, 288.2181, 3913},
        {"metpy/gem_cylindrical.grd", 270.7346, 302.8011, 289.1757, 28784},
        {"metpy/gem_multilevel_multidate.grd", 0, 4.25, 0.228283, 13621},
        {"gempakio/multi_date.grd", 14, 100, 76.99561, 1713},
        {"gempakio/multi_date.grd", 3, 100, 71.28509, 1713},
    };
    std::string last;
    int32_t grid = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A file named in successive rows moves on to its next grid, so the second multi_date row
        // reads grid 1, counted from 0. Rows of one file must therefore stay together.
        grid = c.file == last ? grid + 1 : 0;
        last = c.file;
        ASSERT_EQ(open_dm(shared_data("gempak") / c.file).status, nimbo::kNoFailure);
        const auto cols = columns();
        ASSERT_GT(cols.size(), static_cast<std::size_t>(grid));
        // The number picks among the columns in use, which need not be column numbers without
        // gaps.
        const auto g = read_grid(cols[static_cast<std::size_t>(grid)]);
        ASSERT_EQ(g.status, nimbo::kNoFailure);
        const Stats s = stats_of(g.values);
        EXPECT_EQ(s.missing, c.missing);
        EXPECT_NEAR(s.min, c.min, 1e-4);
        EXPECT_NEAR(s.max, c.max, 1e-4);
        EXPECT_NEAR(s.mean, c.mean, 1e-4);
    }
}

TEST_F(DmShared, EveryGridOfEveryFileReads) {
    NIMBO_REQUIRE_SHARED_DATA("gempak");
    int32_t grids = 0;
    for (const auto& e : fs::recursive_directory_iterator(shared_data("gempak"))) {
        if (e.path().extension() != ".grd") continue;
        SCOPED_TRACE(e.path().filename().string());
        const auto o = open_dm(e.path());
        ASSERT_EQ(o.status, nimbo::kNoFailure);
        for (int32_t col : columns()) {
            const auto g = read_grid(col);
            EXPECT_EQ(g.status, nimbo::kNoFailure);
            EXPECT_EQ(g.count, g.header[0] * g.header[1]);
            ++grids;
        }
    }
    // Without a lower bound, a folder with no grid files would pass with nothing read.
    EXPECT_GE(grids, 17);
}
