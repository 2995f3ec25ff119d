// Lines typed in the window under a cross or time section set up on the
// first of two data files on different grids (a latitude/longitude crop and
// a Lambert grid, either opened first): a line that fails after the second
// file's word took (a field it lacks, an hour, a level) leaves the first
// file's section, on its own levels and hours, as a line after it dumps,
// and the status bar as it was; so does a level the first file lacks.
#include <gtest/gtest.h>

#include <string>

#include "kit/statusbar.h"
#include "support/hourly_file.h"
#include "support/paired_grids.h"
#include "support/sample_window.h"
#include "support/section_files.h"

namespace nimbo {
namespace {

class FailedSectionLine : public testing::TypedLinesTest,
                          public ::testing::WithParamInterface<bool> {};

TEST_P(FailedSectionLine, TheSectionAfterItIsTheFirstFilesOwn) {
    ASSERT_TRUE(pgdwriter::add_grid_table_line(folder_.path() / "GRIB" / "GRID.DAT", 255, 'C'));
    const std::vector<int16_t> hours = testing::every(0, 24, 6);
    ASSERT_TRUE(pgdwriter::write_pgd2(folder_.path() / "DATA" / "LATLON.PGD",
                                      testing::sample_atmosphere_on(
                                          testing::latlon_grid(41, 31, 60000, -125000), hours, 1))
                    .ok);
    ASSERT_TRUE(pgdwriter::write_pgd2(
                    folder_.path() / "DATA" / "LAMBERT.PGD",
                    testing::sample_atmosphere_on(testing::lambert_grid(100, 75, 20000, 235000),
                                                  testing::every(0, 12, 6), 2))
                    .ok);
    const bool swapped = GetParam();
    ASSERT_TRUE(open(swapped ? "LAMBERT.PGD" : "LATLON.PGD"));
    ASSERT_TRUE(open(swapped ? "LATLON.PGD" : "LAMBERT.PGD"));
    for (const std::string view : {"XSCT 43 105 37 95", "TSCT 40 100"}) {
        SCOPED_TRACE(view);
        ASSERT_TRUE(type("FI01 " + view));
        ASSERT_TRUE(type("TEMP"));
        ASSERT_TRUE(type("DUMP TEMP"));
        const testing::DumpedGrid own = dumped();
        const std::string bar = status_bar_text(1);
        ASSERT_GT(own.nx, 1);
        ASSERT_NE(bar.find("LEVEL="), std::string::npos) << bar;
        for (const char* failing : {"FI02 QQQQ", "FI02 TEMP F999", "FI02 TEMP 80M", "TEMP 80M"}) {
            SCOPED_TRACE(failing);
            ASSERT_TRUE(type(failing));
            ASSERT_TRUE(type("DUMP TEMP"));
            const testing::DumpedGrid after = dumped();
            EXPECT_EQ(after.nx, own.nx);
            EXPECT_EQ(after.ny, own.ny);
            EXPECT_EQ(after.values, own.values);
            EXPECT_EQ(status_bar_text(1), bar);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothOrders, FailedSectionLine, ::testing::Bool(), [](const auto& info) {
    return info.param ? "LambertFirst" : "LatLonFirst";
});

} // namespace
} // namespace nimbo
