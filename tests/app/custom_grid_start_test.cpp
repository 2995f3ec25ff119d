// A custom grid file named in the settings is the display grid from the
// first command line of the run on: the fields come interpolated to it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "maps/custom_grid.h"
#include "pgdwriter/sample.h"
#include "support/fixtures.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;

namespace {

class CustomGridStart : public nimbo::testing::ProgramRunTest {
  protected:
    void settings_name(const std::string& name) {
        const fs::path settings = folder_.path() / "USER" / "NIMBCFG.DAT";
        std::ifstream in(settings);
        std::string text, line;
        for (int k = 1; std::getline(in, line); ++k) {
            if (k == 98) line = "    1\r";
            if (k == 99) line = name + "\r";
            text += line + "\n";
        }
        in.close();
        std::ofstream(settings, std::ios::binary | std::ios::trunc) << text;
    }
};

TEST_F(CustomGridStart, SettingsGridFileIsTheDisplayGrid) {
    // A latitude/longitude grid about 40 N 100 W, 10 degrees, as the
    // designer keeps it.
    float lon = -100;
    CustomGridFile file;
    Kgds& k = file.kgds;
    k = {0, 50, 50, 0, 0, 128, 0, 0, 0, 0, 0};
    k[kgds::kListPlace] = 255;
    const auto latlon = kgds::view<kgds::latlon>(k);
    USERGRIDLTLNCALC(40, lon, 10, k[kgds::kLat1], k[kgds::kLon1], latlon[kgds::latlon::kLat2],
                     latlon[kgds::latlon::kLon2], latlon[kgds::latlon::kDlat],
                     latlon[kgds::latlon::kDlon]);
    file.lat = 40000;
    file.lon = 260000;
    file.size = 10000;
    ASSERT_TRUE(write_custom_grid_file(folder_.path() / "USER" / "ll.grd", file));
    settings_name("LL.GRD");

    const auto r = run({"SAMPLE.PGD", "DUMP TEMP"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_NE(run_log().find(" START-UP NEW GRID DESCRIPTION SECTION ="), std::string::npos);
    const auto grids = nimbo::testing::dumped_grids(folder_.path() / "GRIDS.OUT");
    ASSERT_EQ(grids.size(), 1u);
    ASSERT_EQ(grids[0].nx, 50);
    ASSERT_EQ(grids[0].ny, 50);
    ASSERT_EQ(grids[0].values.size(), 2500u);

    // The sample's 500 hPa temperature at hour 12 (the initial request) at
    // each point of the custom grid; the dump is in degrees Celsius.
    pgdwriter::Formula temp;
    for (const auto& f : pgdwriter::sample_spec().fields)
        if (f.param == "TEMP" && f.level == " 500" && f.hour == 12) temp = f.formula;
    ASSERT_TRUE(temp);
    double worst = 0;
    for (int32_t j = 1; j <= 50; ++j)
        for (int32_t i = 1; i <= 50; ++i) {
            Kgds d = k;
            float x = static_cast<float>(i), y = static_cast<float>(j), plon = 0, plat = 0;
            int32_t nret = 0;
            GDSWIZ(d, 1, 1, -9999, {&x, 1}, {&y, 1}, {&plon, 1}, {&plat, 1}, nret);
            pgdwriter::Point p;
            p.lat = plat;
            p.lon = plon > 180 ? plon - 360 : plon;
            const double v = grids[0].values[static_cast<std::size_t>((j - 1) * 50 + i - 1)];
            worst = std::max(worst, std::fabs(v + 273.15 - temp(p)));
        }
    EXPECT_LT(worst, 0.5);
}

} // namespace
