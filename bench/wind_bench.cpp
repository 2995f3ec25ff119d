// Wind on the map: streamlines of a 500 x 500 vortex in a shear flow, barbs
// of a 400 x 300 field, and the colour fill of the speed of a 400 x 300
// field into a 1600 x 1200 panel. Milliseconds per plot.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "graphics/pen.h"
#include "kit/surface.h"
#include "maps/records.h"
#include "planview/streamlines.h"
#include "planview/vector_driver.h"
#include "sample_folder.h"
#include "shell/records.h"

namespace {

using namespace nimbo;

// A vortex of radius 40 points in the middle of a westerly shear flow.
struct WindCase {
    int32_t nx, ny;
    std::vector<float> u, v;
    WindCase(int32_t x, int32_t y) : nx(x), ny(y) {
        bench::use_sample_folder("wind");
        close_all_windows();
        open_window(kMainWindow, 1600, 1200);
        SETGRAPHICSPARMS();
        PNLBLK.plot = {};
        PNLBLK.contour_config = "NULL";
        SETBLK.streamline = {2, 4, 0.5f, 1, 1, 0.5f};
        WINBLK.direction_fill = {0, 360};
        WINBLK.speed_fill = {0, 99999};
        u.resize(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
        v.resize(u.size());
        for (int32_t j = 0; j < ny; ++j)
            for (int32_t i = 0; i < nx; ++i) {
                const double dx = i - nx / 2.0, dy = j - ny / 2.0;
                const double r2 = (dx * dx + dy * dy) / (40.0 * 40.0);
                const double swirl = 30.0 * std::exp(-r2) / 40.0;
                const std::size_t k = static_cast<std::size_t>(j) * nx + i;
                u[k] = static_cast<float>(5.0 + 20.0 * j / ny - swirl * dy);
                v[k] = static_cast<float>(swirl * dx + 3.0 * std::sin(i / 30.0));
            }
    }
};

void BM_Streamlines500(benchmark::State& state) {
    WindCase c(500, 500);
    std::vector<float> u, v;
    for (auto _ : state) {
        u = c.u, v = c.v;
        STRMLN(u.data(), v.data(), c.nx, c.ny);
    }
}
BENCHMARK(BM_Streamlines500)->Unit(benchmark::kMillisecond);

void arrows(benchmark::State& state, int32_t mode) {
    WindCase c(400, 300);
    PNLBLK.contour_mode = mode;
    WINBLK.vector_kind = 1;
    std::vector<float> u, v;
    for (auto _ : state) {
        u = c.u, v = c.v;
        float interval = 0;
        nimbo::ContourConfigStatus status;
        ARROW(u.data(), v.data(), nullptr, c.nx, c.ny, interval, status);
        nimbo::ignore_status(status); // the time is measured; the tests check the drawing
    }
    PNLBLK.contour_mode = 0;
}

void BM_Barbs400x300(benchmark::State& state) {
    arrows(state, 0);
}
BENCHMARK(BM_Barbs400x300)->Unit(benchmark::kMillisecond);

// The barbs over the colour fill of their speed (CTFC NULL).
void BM_SpeedFillBarbs400x300(benchmark::State& state) {
    arrows(state, 4);
}
BENCHMARK(BM_SpeedFillBarbs400x300)->Unit(benchmark::kMillisecond);

} // namespace
