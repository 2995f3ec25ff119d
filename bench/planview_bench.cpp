// The scalar plan view and the map's projection: a whole picture of a
// 200 x 150 Lambert conformal file (open, heights fetched, contoured over the
// map, saved as PNG), the colour and gradient fills of a 1000 x 1000 grid
// into a 1600 x 1200 panel, and the Lambert conformal conversion of the
// map's points with the cone kept per navigation against a cone made for
// every point.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "command/records.h"
#include "core/console/statuses.h"
#include "core/grid/gridstack.h"
#include "core/nav/earth.h"
#include "core/nav/lambert_cone.h"
#include "core/nav/records.h"
#include "fields/grdget.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "kit/paths.h"
#include "kit/surface.h"
#include "maps/records.h"
#include "planview/kit_contours.h"
#include "planview/kit_levels.h"
#include "planview/scalar_driver.h"
#include "sample_folder.h"
#include "shell/records.h"

namespace {

using namespace nimbo;
namespace fs = std::filesystem;

// 200 x 150 points of 36.57 km from the sample's corner.
bool write_plan_file() {
    pgdwriter::FileSpec s;
    s.model = "PLNZ"; // a grid-type letter of its own in the grid table
    s.kgds = {3, 200, 150, 12190, 226541, 8, 265000, 36572, 36572, 0, 64, 25000, 25000};
    // Heights falling northward with a wave along the rows.
    s.fields.push_back(pgdwriter::formula_field("HGHT", " 500", 0, [](const pgdwriter::Point& p) {
        return static_cast<float>(5900 - 4 * p.j +
                                  90 * std::sin(p.i / 16.0) * std::sin(p.j / 30.0));
    }));
    s.fields.push_back(pgdwriter::formula_field(
        "TEMP", " 500", 0, [](const pgdwriter::Point& p) { return 260.0f - 0.1f * p.j; }));
    return pgdwriter::write_pgd2(resolve("PLAN200.PGD"), s).ok &&
           pgdwriter::add_grid_table_line(resolve("GRIB\\GRID.DAT"), 250, 'Z');
}

bool open_file(const char* name, int32_t& nx, int32_t& ny) {
    DIRBUILD = {};
    OPNSTA = {};
    SPCBLK.IFHR = 0;
    SPCBLK.LVL = C4(" 500");
    CMDLINE = std::string("OPEN ") + name;
    nimbo::FileStatus status = nimbo::kFileFailed;
    GRDOPN(true, nx, ny, status);
    return status == nimbo::kNoFailure;
}

void BM_PlanView200x150(benchmark::State& state) {
    bench::use_sample_folder("planview");
    bench::copy_map_outlines(); // drawn without outlines when the build has none
    if (!write_plan_file()) {
        state.SkipWithError("the plan-view file was not written");
        return;
    }
    close_all_windows();
    open_window(kMainWindow, 1300, 800);
    SETGRAPHICSPARMS();
    SETBLK.standard_map = true;
    PNLBLK.full_resolution = true; // all 200 x 150 points, not a thinned grid
    MAPNAM.file = "MAPFIL\\WORLD.MAP";
    CLRSTA.map_rgb = 0x804000;
    CLRSTA.grid_rgb = 0x808080;
    CLRSTA.palette[0] = 0x0000C0;
    const std::string png = resolve("PLAN200.PNG").string();
    for (auto _ : state) {
        int32_t nx = 0, ny = 0;
        if (!open_file("PLAN200.PGD", nx, ny)) {
            state.SkipWithError("the plan-view file did not open");
            break;
        }
        nx = GRDHDR.nx;
        ny = GRDHDR.ny;
        GRDSTK.allocate(nx, ny);
        SPCBLK.IFHR = 0;
        SPCBLK.LVL = C4(" 500");
        C10 name("HGHT");
        int32_t wx = nx, wy = ny;
        nimbo::FieldStatus st;
        GRDGET(name, GRDSTK.slot(1), wx, wy, st);
        if (st != nimbo::kNoFailure) {
            state.SkipWithError("the heights were not found");
            break;
        }
        OVLCNT = 0;
        WINBLK.window_set = 0;
        DOQCON(GRDSTK.slot(1), wx, wy, {}, C8("MXN"), C8(""), 'M');
        window_image(kMainWindow).save(QString::fromStdString(png));
    }
    GRDSTK.release();
}
BENCHMARK(BM_PlanView200x150)->Unit(benchmark::kMillisecond);

// A 1000 x 1000 grid of rings and a slope into a 1600 x 1200 panel.
struct FillCase {
    std::vector<float> grid;
    KitLevels levels;
    FillCase() {
        bench::use_sample_folder("planview");
        close_all_windows();
        open_window(kMainWindow, 1600, 1200);
        SETGRAPHICSPARMS();
        PNLBLK.plot = {};
        PNLBLK.contour_config = "NULL";
        grid.resize(1000u * 1000u);
        for (int j = 0; j < 1000; ++j)
            for (int i = 0; i < 1000; ++i)
                grid[static_cast<std::size_t>(j) * 1000 + static_cast<std::size_t>(i)] =
                    static_cast<float>(50 * std::sin(std::hypot(i - 500, j - 500) / 40.0) +
                                       i / 20.0);
        float interval = 0;
        CTOURCALC(grid, 1000, 1000, levels, interval);
    }
};

void fill(benchmark::State& state, int32_t mode) {
    FillCase c;
    PNLBLK.contour_mode = mode;
    std::vector<float> work;
    for (auto _ : state) {
        work = c.grid;
        float interval = 0;
        if (mode == 4)
            CTOURFILL(work, 1000, 1000, c.levels, interval);
        else
            CTOURFILLGRAD(work, 1000, 1000, c.levels, interval);
    }
    state.counters["bands"] = c.levels.count;
}

void BM_ColourFill1000(benchmark::State& state) {
    fill(state, 4);
}
BENCHMARK(BM_ColourFill1000)->Unit(benchmark::kMillisecond);

void BM_GradientFill1000(benchmark::State& state) {
    fill(state, 5);
}
BENCHMARK(BM_GradientFill1000)->Unit(benchmark::kMillisecond);

// Earth to grid on the sample's Lambert grid, a point at a time as the map
// outlines are converted: through the navigation (the cone kept), and with
// a cone made for every point.
void lambert_points(benchmark::State& state, bool kept) {
    const float lat1 = 12.19f, lon1 = 133.459f, spacing = 81.271f, orient = 95, truelat = 25;
    float sum = 0;
    for (auto _ : state) {
        for (int k = 0; k < 1000; ++k) {
            float lat = 20 + 0.04f * static_cast<float>(k),
                  lon = 60 + 0.08f * static_cast<float>(k);
            float gx = 0, gy = 0;
            if (kept) {
                W3FBC4(lat, lon, lat1, lon1, spacing, orient, truelat, gx, gy);
            } else {
                const nav::LambertCone cone =
                    nav::lambert_cone(true, lat1, lon1, spacing, orient, truelat);
                nav::lambert_to_grid(cone, lat, lon, gx, gy);
            }
            sum += gx + gy;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_LambertPointsConeKept(benchmark::State& state) {
    lambert_points(state, true);
}
BENCHMARK(BM_LambertPointsConeKept)->Unit(benchmark::kMicrosecond);

void BM_LambertPointsConePerPoint(benchmark::State& state) {
    lambert_points(state, false);
}
BENCHMARK(BM_LambertPointsConePerPoint)->Unit(benchmark::kMicrosecond);

} // namespace
