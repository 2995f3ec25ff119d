// The sounding diagrams on an 800x600 panel with the views' box: the skew-T
// (both adiabat families included) and the tephigram backgrounds with every
// family switched on, and a hodograph of a 60-level profile; milliseconds
// per picture.
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

#include "graphics/attributes.h"
#include "graphics/records.h"
#include "kit/surface.h"
#include "panel.h"
#include "shell/records.h"
#include "soundingviews/hodograph.h"
#include "soundingviews/records.h"
#include "soundingviews/skewt_background.h"
#include "soundingviews/tephigram_background.h"

namespace {

void set_up_panel(int32_t kind) {
    nimbo::bench::use_panel(800, 600);
    DINIT();
    GINIT();
    HINIT();
    nimbo::SKWBLK.left = nimbo::SKWBLK.bottom = 50;
    nimbo::SKWBLK.top = 550;
    nimbo::SKWBLK.right = 500;
    nimbo::SKWBLK.kind = kind;
    nimbo::HODBLK.X0 = nimbo::HODBLK.Y0 = 50;
    nimbo::HODBLK.X1 = 500;
    nimbo::HODBLK.Y1 = 550;
    for (std::size_t i = 0; i < nimbo::SETBLK.sounding.size(); ++i)
        nimbo::SETBLK.sounding[i] = {static_cast<int32_t>(10 + 15 * i), 40, 200};
    nimbo::SETBLK.sounding_show.fill(1);
    nimbo::SETBLK.hodograph[3] = {200, 70, 60};
    for (std::size_t i = 0; i < nimbo::SETBLK.wind.size(); ++i)
        nimbo::SETBLK.wind[i] = {120, 200, static_cast<int32_t>(10 + 30 * i)};
}

// Times whole pictures: the panel cleared, drawn and read back.
template <typename Draw> void time_pictures(benchmark::State& state, Draw draw) {
    for (auto _ : state) {
        WindowClear();
        draw();
        benchmark::DoNotOptimize(nimbo::window_pixel(nimbo::kMainWindow, 400, 300));
    }
    state.SetLabel("ms per picture");
}

void BM_SkewT(benchmark::State& state) {
    set_up_panel(1);
    time_pictures(state, [] { DRAW_SKEWT(); });
}
BENCHMARK(BM_SkewT)->Unit(benchmark::kMillisecond);

void BM_Tephigram(benchmark::State& state) {
    set_up_panel(0);
    nimbo::TPHBLK.left_bound = 233.16f;
    nimbo::TPHBLK.right_bound = 318.16f;
    time_pictures(state, [] {
        nimbo::TPHBLK.mode = 1;
        DRAW_TEPHI();
    });
}
BENCHMARK(BM_Tephigram)->Unit(benchmark::kMillisecond);

void BM_Hodograph60(benchmark::State& state) {
    set_up_panel(1);
    std::vector<float> z, d, s;
    for (int32_t i = 0; i < 60; ++i) {
        z.push_back(static_cast<float>(250 * i));
        d.push_back(static_cast<float>(150 + 2 * i));
        s.push_back(static_cast<float>(5 + 0.8 * i + 3 * std::sin(i * 0.7)));
    }
    time_pictures(state, [&] { DRAW_HODO(z, d, s, 60, 250, 20, 240, 25, 260, 30, 50); });
}
BENCHMARK(BM_Hodograph60)->Unit(benchmark::kMillisecond);

} // namespace
