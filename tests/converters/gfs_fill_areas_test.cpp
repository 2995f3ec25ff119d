// Colour fills of the shared GFS run (2.5 degrees) on areas from a degree
// across, a cell or less of the grid, to a hemisphere: the bands follow the
// lines of their levels on every area, with no strip across the whole map
// painted in another band's colour than the rows above and below it; and
// on the whole grid, of this run and of every other shared run that
// converts (polar stereographic, Mercator, Lambert and regional latitude-
// longitude grids, fields with undefined points among them), no sliver of
// a band's colour one or two rows high.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

// The command headers before any that brings Qt's keywords.
#include "gfs_run_fixture.h"

#include "core/state/panels.h"
#include "graphics/label_layout.h"
#include "kit/presentation.h"
#include "kit/surface.h"

using namespace nimbo;
using namespace nimbo::converters::testing;

namespace {

using GfsFillAreas = StartedGfsRun;

// The rows of the picture's map (left of the colour key, between the title
// rows and the colour bar) that lie in strips across the whole map of one
// colour, where the rows just above and below the strip agree with each
// other on another colour: a band's fill that the lines around it do not
// bound.
int stray_strip_rows(const QImage& picture, int x0, int x1, int top, int bottom) {
    const auto colour = [&](int x, int y) { return picture.pixel(x, y) & 0xFFFFFF; };
    const int width = x1 - x0 + 1;
    // Each row's commonest colour, where it covers the row but for a few
    // pixels (a coast, a meridian).
    std::vector<QRgb> whole(static_cast<std::size_t>(bottom - top + 1), 0xFF000000u);
    for (int y = top; y <= bottom; ++y) {
        std::map<QRgb, int> count;
        for (int x = x0; x <= x1; ++x)
            ++count[colour(x, y)];
        const auto most = std::max_element(count.begin(), count.end(), [](auto& a, auto& b) {
            return a.second < b.second;
        });
        if (most->second * 100 >= width * 97) whole[static_cast<std::size_t>(y - top)] = most->first;
    }
    int stray = 0;
    for (int a = top; a <= bottom;) {
        const QRgb c = whole[static_cast<std::size_t>(a - top)];
        int b = a;
        while (b + 1 <= bottom && c != 0xFF000000u && whole[static_cast<std::size_t>(b + 1 - top)] == c)
            ++b;
        if (c != 0xFF000000u && a > top && b < bottom) {
            int agree = 0;
            for (int x = x0; x <= x1; ++x)
                agree += colour(x, a - 1) == colour(x, b + 1) && colour(x, a - 1) != c;
            if (agree * 10 >= width * 9) stray += b - a + 1;
        }
        a = b + 1;
    }
    return stray;
}

// The pixels of the map in slivers one or two rows high of a band's colour
// between rows that agree on another band's colour, in runs of `run` or
// more along the row (a band's tip is a pixel or two).
int sliver_pixels(const QImage& picture, const ColourKeyColumn& key, int top, int bottom,
                  int run = 8) {
    const auto colour = [&](int x, int y) { return picture.pixel(x, y) & 0xFFFFFF; };
    // The bands' colours: those of the key's boxes, the colours that cover
    // a hundred pixels or more of its column (its labels' ink does not).
    std::map<QRgb, int> in_key;
    for (int y = key.top; y <= key.bottom; ++y)
        for (int x = key.left; x <= key.right; ++x)
            ++in_key[colour(x, y)];
    std::set<QRgb> bands;
    for (const auto& [c, n] : in_key)
        if (n >= 100 && c != 0x000000 && c != 0xFFFFFF) bands.insert(c);
    int stray = 0;
    for (int y = top + 1; y + 2 <= bottom; ++y) {
        int length = 0;
        for (int x = 2; x <= key.left - 3; ++x) {
            const QRgb up = colour(x, y - 1), c = colour(x, y);
            bool sliver = false;
            if (bands.contains(up) && bands.contains(c) && c != up)
                sliver = colour(x, y + 1) == up ||
                         (colour(x, y + 1) != up && bands.contains(colour(x, y + 1)) &&
                          colour(x, y + 2) == up);
            length = sliver ? length + 1 : 0;
            if (length == run) stray += run;
            else if (length > run) ++stray;
        }
    }
    return stray;
}

// Each line's fill of the whole grid: no sliver pixels on its map.
void expect_whole_grid_fills_clear(std::span<const char* const> lines) {
    ASSERT_EQ(nimbo::testing::command_line("AREA 0 0 0"), kNoFailure);
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        ASSERT_EQ(nimbo::testing::command_line(line), kNoFailure);
        const QImage picture = window_image(kMainWindow);
        const ColourKeyColumn key = colour_key_column();
        ASSERT_TRUE(key.drawn);
        const PixelBox seen = map_area();
        const int H = picture.height();
        EXPECT_EQ(sliver_pixels(picture, key, H - static_cast<int>(seen.y1) + 2,
                                H - 1 - static_cast<int>(seen.y0) - 2),
                  0);
    }
}

TEST_F(GfsFillAreas, WholeGridFillsHaveNoStraySlivers) {
    const char* const lines[] = {"LFT4 SFC CTFC NULL", "CAPE SFC CTFC NULL", "TEMP 850 CTFC NULL",
                                 "RELH 700 CTFC NULL", "AVOR 500 CTFC NULL"};
    expect_whole_grid_fills_clear(lines);
}

// The other shared runs, each opened at a level and hour it holds.
struct SharedRun {
    const char* file;
    const char* level;
    int hour;
    std::vector<const char*> lines;
};

class SharedRunFills : public StartedRun {
  protected:
    void open_run(const SharedRun& run) {
        ASSERT_TRUE(setup::write_sample_folder(folder_.path()));
        char hour[8];
        std::snprintf(hour, sizeof hour, "%4d", run.hour);
        const std::string level(run.level), h(hour);
        std::ofstream(folder_.path() / "USER" / "INITGRID.SPC")
            << level << level << level << h << h << h
            << "   0   0\r\n 61000 850 700 500 300 250\r\n 1" << h << std::string(72, ' ')
            << " 1\r\n";
        start_on(convert({nimbo::testing::shared_data("grib2") / run.file}));
    }
};

TEST_F(SharedRunFills, WholeGridFillsHaveNoStraySlivers) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const SharedRun runs[] = {
        {"pygrib/safrica.grib2", " SFC", 0, {"PWAT SFC CTFC NULL"}},
        {"pygrib/dspr.temp.bin", " SFC", 14, {"TMAX SFC CTFC NULL"}},
        {"grib-rs/ds.minrh.bin", "  2M", 19, {"MNRH 2M CTFC NULL"}},
        {"g2c/gdaswave.t00z.wcoast.0p16.f000.grib2",
         " SFC",
         0,
         {"WSPD SFC CTFC NULL", "WVHT SFC CTFC NULL", "WWPR SFC CTFC NULL"}},
    };
    for (const SharedRun& run : runs) {
        SCOPED_TRACE(run.file);
        open_run(run);
        if (HasFatalFailure()) return;
        expect_whole_grid_fills_clear(run.lines);
    }
}

TEST_F(GfsFillAreas, BandsFollowTheirLinesOnEveryArea) {
    // Centres (longitude positive west) over land and sea, both
    // hemispheres, the seam and the date line.
    const char* centres[] = {"45 -90", "40 100", "35 80",  "20 0",   "0 180", "-30 -20",
                             "60 120", "-45 60", "10 100", "50 10", "-15 -140", "70 -40"};
    for (const int size : {1, 2, 3, 5, 10, 40})
        for (const char* centre : centres) {
            const std::string area = "AREA " + std::string(centre) + " " + std::to_string(size);
            SCOPED_TRACE(area);
            ASSERT_EQ(nimbo::testing::command_line(area.c_str()), kNoFailure);
            ASSERT_EQ(nimbo::testing::command_line("TEMP 850 CTFC NULL"), kNoFailure);
            const QImage picture = window_image(kMainWindow);
            const ColourKeyColumn key = colour_key_column();
            ASSERT_TRUE(key.drawn);
            const PixelBox seen = map_area();
            const int H = picture.height();
            const int top = H - static_cast<int>(seen.y1) + 2;
            const int bottom = H - 1 - static_cast<int>(seen.y0) - 2;
            EXPECT_EQ(stray_strip_rows(picture, 2, key.left - 3, top, bottom), 0);
        }
}

} // namespace
