// Streamlines of a regional run on NCEP's Lambert grid 211 (a NAM's), its
// whole grid shown on a map wider than it: nothing of the streamlines (a
// line, an arrowhead) reaches off the grid's area into the map beside it,
// which holds no data, as nothing of the barbs does.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The command headers before any that brings Qt's keywords.
#include "gfs_run_fixture.h"

#include "core/state/panels.h"
#include "graphics/label_layout.h"
#include "graphics/records.h"
#include "gribmake.h"
#include "kit/presentation.h"
#include "maps/records.h"
#include "planview/grid_window.h"
#include "planview/plot_positions.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

// Winds at 250 hPa on grid 211: a westerly jet with a wave on it, strong
// across the grid's western edge.
bool write_jet(const fs::path& file) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    bool ok = true;
    for (const long number : {2L, 3L}) {
        LatLonMessage m;
        m.ni = 93;
        m.nj = 65;
        m.lat1 = 12;
        m.lon1 = 226;
        m.step = 0.7;
        m.rows_north = true;
        m.category = 2;
        m.number = number;
        m.level = 25000;
        m.grid = [](codes_handle* h) { return set_lambert_grid(h, {}); };
        m.value = [number](double lat, double lon) {
            return number == 2 ? 30 + 15 * std::cos(0.09 * (lat - 35)) + 5 * std::sin(0.1 * lon)
                               : 12 * std::sin(0.12 * lon) * std::cos(0.05 * (lat - 30));
        };
        const std::vector<unsigned char> b = make_latlon_message(m);
        ok = ok && !b.empty() && std::fwrite(b.data(), 1, b.size(), out) == b.size();
    }
    return std::fclose(out) == 0 && ok;
}

class LambertStreamlines : public StartedRun {
  protected:
    void SetUp() override {
        GribConverter::SetUp();
        const fs::path grib = folder_.path() / "jet.grib2";
        ASSERT_TRUE(write_jet(grib));
        const ConvertResult r = convert({grib});
        ASSERT_TRUE(setup::write_sample_folder(folder_.path()));
        // No outlines: the map beside the grid holds the background, its
        // degree labels and the latitude and longitude lines alone.
        folder_.write("USER/MAPFILE.DAT", "! no outlines\n");
        start_on(r);
    }
};

// The pixels of the map beside the grid's area inked by anything but the
// latitude and longitude lines and the degree labels.
int32_t ink_beside_the_grid(const QImage& picture) {
    const Window w = plan_window();
    std::vector<float> x{0, static_cast<float>(w.width - 1)},
        y{0, static_cast<float>(w.height - 1)};
    CTRANS(x, y, 2, w.width, w.height);
    const auto W = static_cast<float>(PNLBLK.width), H = static_cast<float>(PNLBLK.height);
    // The grid's area, and half the width of a line round it.
    const PixelBox grid = PixelBox{std::min(x[0], x[1]) * W, std::min(y[0], y[1]) * H,
                                   std::max(x[0], x[1]) * W, std::max(y[0], y[1]) * H}
                              .grown(1.5f);
    const PixelBox map = map_area();
    const ColourKeyColumn key = colour_key_column();
    // The kit's colours pack red in the lowest byte.
    const auto rgb = [](int32_t k) {
        return qRgb(k & 0xff, (k >> 8) & 0xff, (k >> 16) & 0xff) & 0xFFFFFF;
    };
    const QRgb ground = rgb(CLRSTA.background_rgb), lines = rgb(CLRSTA.grid_rgb);
    int32_t inked = 0;
    for (int r = 0; r < picture.height(); ++r)
        for (int c = 0; c < picture.width(); ++c) {
            const PixelPoint p{static_cast<float>(c), static_cast<float>(picture.height() - 1 - r)};
            if (!map.contains(p) || grid.contains(p)) continue;
            if (key.drawn && c >= key.left) continue;
            if (std::any_of(MAP_LABEL_BOXES.begin(), MAP_LABEL_BOXES.end(),
                            [&](const PixelBox& b) { return b.grown(1).contains(p); }))
                continue;
            const QRgb c0 = picture.pixel(c, r) & 0xFFFFFF;
            inked += c0 != ground && c0 != lines;
        }
    return inked;
}

TEST_F(LambertStreamlines, NothingReachesOffTheGridsArea) {
    ASSERT_EQ(nimbo::testing::command_line("AREA 0 0 0"), kNoFailure);
    for (const char* line : {"UGRD VGRD STRM 250", "UGRD VGRD STRM 250 & MAGN WIND 250 CTFC NULL",
                             "UGRD VGRD BARB 250"}) {
        SCOPED_TRACE(line);
        ASSERT_EQ(nimbo::testing::command_line(line), kNoFailure);
        const QImage picture = window_image(kMainWindow);
        // The map is wider than the grid: room beside it on both sides.
        const Window w = plan_window();
        std::vector<float> x{0}, y{0};
        CTRANS(x, y, 1, w.width, w.height);
        ASSERT_GT(x[0] * static_cast<float>(PNLBLK.width), 50) << "no map beside the grid";
        EXPECT_EQ(ink_beside_the_grid(picture), 0);
    }
}

} // namespace
