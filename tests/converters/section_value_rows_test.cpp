// A cross section's printed values stand at their levels on runs of 6, 12
// and 30 pressure levels (a section takes 19 of the last): each value's box
// centred on its level's row of the picture, within 2 pixels, the top row as
// the others; the labels under the frame inside the picture.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// The command headers before any that brings Qt's keywords.
#include "gfs_run_fixture.h"

#include "command/executor.h"
#include "command/records.h"
#include "core/state/panels.h"
#include "graphics/label_layout.h"
#include "gribmake.h"
#include "planview/plot_positions.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

// The pressure levels (hPa) of a run of 6, 12 or 30 levels; a section
// of the last takes the 19 from 1000 to 100 every 50.
std::vector<long> run_levels(int levels) {
    if (levels == 6) return {1000, 850, 700, 500, 300, 100};
    if (levels == 12) return {1000, 925, 850, 700, 600, 500, 400, 300, 250, 200, 150, 100};
    std::vector<long> v;
    for (long p = 1000; p >= 100; p -= 50)
        v.push_back(p);
    for (long p = 975; p >= 475; p -= 50)
        v.push_back(p);
    return v;
}

// A regional run of heights and temperatures at those levels, on half a
// degree over North America.
bool write_levels_run(const fs::path& file, int levels) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    bool ok = true;
    for (const long hpa : run_levels(levels)) {
        for (const long number : {0L, 5L}) {
            LatLonMessage m;
            m.ni = 81;
            m.nj = 41;
            m.step = 0.5;
            m.lat1 = 50;
            m.lon1 = 240;
            m.category = number == 0 ? 0 : 3;
            m.number = number;
            m.level = hpa * 100;
            const double z = 44330 * (1 - std::pow(hpa / 1013.0, 0.19));
            m.value = [number, z](double lat, double lon) {
                return number == 0 ? 300 - 0.0065 * z - 0.5 * (lat - 30) + 0.01 * lon
                                   : z + 10 * (lat - 30);
            };
            const std::vector<unsigned char> b = make_latlon_message(m);
            ok = ok && !b.empty() && std::fwrite(b.data(), 1, b.size(), out) == b.size();
        }
    }
    return std::fclose(out) == 0 && ok;
}

class SectionValueRows : public StartedRun, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        GribConverter::SetUp();
        const fs::path grib = folder_.path() / "levels.grib2";
        ASSERT_TRUE(write_levels_run(grib, GetParam()));
        const ConvertResult r = convert({grib});
        ASSERT_TRUE(setup::write_sample_folder(folder_.path()));
        start_on(r);
    }
};

TEST_P(SectionValueRows, ValuesAreCentredOnTheirLevels) {
    for (const char* ends : {"XSCT 40 110 30 85", "XSCT 45 100 35 100"}) {
        SCOPED_TRACE(ends);
        // Every level of the file (the 19 a section takes of 30).
        ASSERT_EQ(nimbo::testing::command_line("ALVL"), kNoFailure);
        ASSERT_EQ(nimbo::testing::command_line(ends), kNoFailure);
        ASSERT_TRUE(MODBLK.xsect_defined);
        EXPECT_EQ(LVLBLK.NPLVL, std::min(GetParam(), 19));
        const int W = PNLBLK.width;
        // The labels the set-up wrote (under the frame, left of it) lie
        // inside the picture.
        for (const BoardBox& b : LABEL_BOARD.boxes()) {
            EXPECT_GE(b.box.x0, 0) << b.box.y0;
            EXPECT_LE(b.box.x1, W) << b.box.y0;
        }
        ASSERT_EQ(nimbo::testing::command_line("TEMP DATA"), kNoFailure);
        // The section grid's rows in the picture, as the values are laid out.
        const int32_t nx = EXCBLK.section_sizes.row_length, ny = EXCBLK.section_sizes.rows;
        ASSERT_GT(ny, 5);
        std::vector<float> x(static_cast<std::size_t>(ny)), y(static_cast<std::size_t>(ny));
        for (int j = 0; j < ny; ++j)
            y[static_cast<std::size_t>(j)] = static_cast<float>(j);
        CTRANS(x, y, ny, nx, ny);
        const int32_t field = LABEL_BOARD.field() - 1;
        int values = 0;
        for (const BoardBox& b : LABEL_BOARD.boxes()) {
            if (b.field != field) continue;
            ++values;
            const float centre = 0.5f * (b.box.y0 + b.box.y1);
            float nearest = 1e9f;
            for (int j = 1; j < ny; ++j)
                nearest = std::min(nearest,
                                   std::fabs(centre - y[static_cast<std::size_t>(j)] *
                                                          static_cast<float>(PNLBLK.height)));
            EXPECT_LE(nearest, 2.0f) << "a value at " << b.box.x0 << "," << b.box.y0;
        }
        EXPECT_GE(values, 2 * (ny - 1));
        ASSERT_EQ(nimbo::testing::command_line("PLAN"), kNoFailure);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SectionValueRows, ::testing::Values(6, 12, 30),
                         [](const auto& info) { return std::to_string(info.param) + "Levels"; });

} // namespace
