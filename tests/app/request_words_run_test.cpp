// Lines that set up their request in words, run unattended on the sample
// and checked against the sample's own formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pgdwriter/sample.h"
#include "setup/user_files.h"
#include "support/datafiles.h"
#include "support/fixtures.h"
#include "support/grids.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;
using nimbo::testing::dumped_grid;

namespace {

class RequestWordsRunTest : public nimbo::testing::NimboTest {
  protected:
    void SetUp() override {
        program_ = nimbo::testing::built_program();
        if (program_.empty()) GTEST_SKIP() << "NIMBO_BIN_DIR is not set";
        ASSERT_TRUE(setup::write_sample_folder(folder_.path()));
    }
    // The grid that `line` dumps (every point of the sample).
    std::vector<double> dump(const std::string& line) {
        const auto r = nimbo::testing::run_program(program_, folder_.path(), {"SAMPLE.PGD", line});
        EXPECT_EQ(r.exit_status, 0) << line << ": " << r.err;
        return dumped_grid(folder_.path() / "GRIDS.OUT");
    }
    // The largest difference between `grid` and `expected` at the dumped
    // points, and the largest expected magnitude.
    template <class F>
    std::pair<double, double> compare(const std::vector<double>& grid, F expected) {
        constexpr int kNx = 90, kNy = 60;
        EXPECT_EQ(grid.size(), std::size_t{kNx * kNy});
        double worst = 0, largest = 0;
        for (std::size_t k = 0; k < grid.size() && k < points_.size(); ++k) {
            const double e = expected(points_[k]);
            worst = std::max(worst, std::fabs(grid[k] - e));
            largest = std::max(largest, std::fabs(e));
        }
        return {worst, largest};
    }
    pgdwriter::Formula formula(const char* param, const char* level, int16_t hour) {
        for (const auto& f : spec_.fields)
            if (f.param == param && f.level == level && f.hour == hour) return f.formula;
        ADD_FAILURE() << param << level << hour;
        return [](const pgdwriter::Point&) { return 0.0f; };
    }

    fs::path program_;
    const pgdwriter::FileSpec spec_ = pgdwriter::sample_spec();
    const std::vector<pgdwriter::Point> points_ = pgdwriter::window_points(spec_);
};

TEST_F(RequestWordsRunTest, TendencyLayerDifferenceAndLevel) {
    const auto t12 = formula("TEMP", " 500", 12), t24 = formula("TEMP", " 500", 24);
    auto [worst, largest] = compare(dump("DUMP TMTN TEMP SFHS 12 24"), [&](const auto& p) {
        return (static_cast<double>(t24(p)) - t12(p)) / 43200.0;
    });
    ASSERT_GT(largest, 1e-6);
    EXPECT_LT(worst, 0.02 / 43200.0) << "largest " << largest; // two packing errors

    const auto z850 = formula("HGHT", " 850", 12), z500 = formula("HGHT", " 500", 12);
    std::tie(worst, largest) = compare(dump("DUMP HGHT LDIF LAYR 850 500"), [&](const auto& p) {
        return static_cast<double>(z500(p)) - z850(p);
    });
    EXPECT_GT(largest, 3000.0);
    EXPECT_LT(worst, 1.0);

    const auto t850 = formula("TEMP", " 850", 12);
    std::tie(worst, largest) = compare(dump("DUMP TEMP 850"), [&](const auto& p) {
        return static_cast<double>(t850(p)) - 273.16;
    });
    EXPECT_LT(worst, 0.02);
}

// A file word first in a group makes that file current and the rest of
// the group runs on it, on its own grid: from a second file back to the
// first (another grid), a step, the file already in use. The map keeps the
// area of the file opened before, so the sample is known by its heights
// (a spread of hundreds of metres), WEST by its own (5500 m plus the
// latitude, 39 to 58 degrees).
TEST_F(RequestWordsRunTest, AFileWordBeforeAFieldDrawsItFromThatFile) {
    ASSERT_TRUE(
        pgdwriter::write_pgd2(folder_.path() / "DATA" / "WEST.PGD", nimbo::testing::west_heights())
            .ok);
    const struct {
        const char* first; // opened first (FIL1), then the other
        const char* line;
        bool sample; // the sample's heights, else WEST's
    } cases[] = {
        {"SAMPLE.PGD", "FIL1 DUMP HGHT 500", true}, {"SAMPLE.PGD", "FI01 DUMP HGHT 500", true},
        {"SAMPLE.PGD", "FI-1 DUMP HGHT 500", true}, {"SAMPLE.PGD", "FIL2 DUMP HGHT 500", false},
        {"WEST.PGD", "FIL1 HGHT 500 DUMP", false},  {"WEST.PGD", "FI-1 DUMP HGHT 500", false},
        {"WEST.PGD", "FIL2 DUMP HGHT 500", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " first: " + c.line);
        const std::string second = std::string(c.first) == "WEST.PGD" ? "SAMPLE.PGD" : "WEST.PGD";
        const auto r =
            nimbo::testing::run_program(program_, folder_.path(), {c.first, second, c.line});
        ASSERT_EQ(r.exit_status, 0) << r.err;
        const auto grids = nimbo::testing::dumped_grids(folder_.path() / "GRIDS.OUT");
        ASSERT_EQ(grids.size(), 1u);
        ASSERT_GT(grids[0].values.size(), 1u);
        const auto [lo, hi] =
            std::minmax_element(grids[0].values.begin() + 1, grids[0].values.end());
        if (c.sample) {
            EXPECT_NE(grids[0].nx * grids[0].ny, 30 * 20);
            EXPECT_GT(*hi - *lo, 150.0);
            EXPECT_GT(*lo, 4500.0);
            EXPECT_LT(*hi, 6200.0);
        } else {
            ASSERT_EQ(grids[0].nx * grids[0].ny, 30 * 20);
            EXPECT_GT(*lo, 5538.0);
            EXPECT_LT(*hi, 5560.0);
            EXPECT_GT(*hi - *lo, 15.0);
        }
    }
}

// A file word alone makes the other file current: a file on another grid
// is drawn anew (its status says so), which is no failure, on its own or
// as a macro's line before the line that uses it.
TEST_F(RequestWordsRunTest, AFileWordAloneIsNoFailure) {
    ASSERT_TRUE(
        pgdwriter::write_pgd2(folder_.path() / "DATA" / "WEST.PGD", nimbo::testing::west_heights())
            .ok);
    folder_.write("MACROS/FILEONE.CMD", "EMAC\r\nFIL1\r\nDUMP HGHT 500\r\n");
    for (const char* line : {"FIL1", "FIL2", "FI-1", "FILEONE."}) {
        SCOPED_TRACE(line);
        const auto r =
            nimbo::testing::run_program(program_, folder_.path(), {"SAMPLE.PGD", "WEST.PGD", line});
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.err.find("status"), std::string::npos) << r.err;
    }
    const auto grids = nimbo::testing::dumped_grids(folder_.path() / "GRIDS.OUT");
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_NE(grids[0].nx * grids[0].ny, 30 * 20); // the sample's, not WEST's
}

} // namespace

// Hours of a thousand and more (monthly and seasonal runs): an hour word
// is read whole, never as the hour of its first four characters.
TEST_F(RequestWordsRunTest, HoursOfAThousandAndMoreAreReadWhole) {
    pgdwriter::FileSpec months;
    months.kgds = nimbo::testing::latlon_test_grid();
    // Hour 0 holds the map fields the opener asks for.
    for (const int16_t hour : {int16_t{0}, int16_t{129}, int16_t{744}, int16_t{1296}, int16_t{2904}})
        months.fields.push_back(pgdwriter::formula_field(
            "HGHT", " 500", hour, [hour](const pgdwriter::Point&) { return 5000.0f + hour; }));
    ASSERT_TRUE(pgdwriter::write_pgd2(folder_.path() / "DATA" / "MONTHS.PGD", months).ok);
    const struct {
        const char* line;
        double value; // 0: the line fails
    } cases[] = {
        {"DUMP HGHT 500 F1296", 6296},  {"DUMP HGHT 500 F2904", 7904},
        {"DUMP HGHT 500 F0744", 5744},  {"DUMP HGHT 500 F129", 5129},
        {"DUMP HGHT 500 SFHR 1296", 6296}, {"DUMP HGHT 500 F12960", 0},
        {"DUMP HGHT 500 F1296X", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto r = nimbo::testing::run_program(program_, folder_.path(), {"MONTHS.PGD", c.line});
        if (c.value == 0) {
            EXPECT_EQ(r.exit_status, 1) << r.err;
            EXPECT_EQ(r.err.find("HOUR 129 "), std::string::npos) << r.err;
            continue;
        }
        ASSERT_EQ(r.exit_status, 0) << r.err;
        const std::vector<double> grid = dumped_grid(folder_.path() / "GRIDS.OUT");
        ASSERT_FALSE(grid.empty());
        EXPECT_TRUE(std::all_of(grid.begin(), grid.end(),
                                [&](double v) { return std::fabs(v - c.value) < 1.0; }))
            << grid.front();
    }
}
