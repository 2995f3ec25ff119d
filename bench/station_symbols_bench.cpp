// Station plots and fronts on a 1000x800 panel: 10,000 wind barbs at
// speeds of 0 to 195, 10,000 four-character stroke texts, both together
// (the target: under 50 ms), and one front of 5000 points drawn through
// the pattern table (a cold front, width 3).
#include <benchmark/benchmark.h>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/attributes.h"
#include "graphics/polyline.h"
#include "graphics/records.h"
#include "graphics/special_lines.h"
#include "graphics/stroke_text.h"
#include "graphics/wind.h"
#include "kit/paths.h"
#include "panel.h"

namespace {

constexpr int kItems = 10'000, kFrontPoints = 5000;

struct Stations {
    std::vector<float> x, y, speed, direction;
    std::vector<std::string> text;
};

// A lattice of 100 by 100 stations over the panel.
const Stations& stations() {
    static const Stations s = [] {
        Stations out;
        for (int k = 0; k < kItems; ++k) {
            out.x.push_back(5.0f + 9.9f * (k % 100));
            out.y.push_back(5.0f + 7.9f * (k / 100));
            out.speed.push_back(float((k * 7) % 200));
            out.direction.push_back(float((k * 37) % 360));
            out.text.push_back(std::to_string(1000 + k % 9000).substr(0, 4));
        }
        return out;
    }();
    return s;
}

void set_up_panel() {
    nimbo::bench::use_panel(1000, 800);
    nimbo::seed_program_folder(nimbo::program_folder()); // the pattern table
    DINIT();
    GINIT();
    HINIT();
    int32_t a, b, c, d;
    nimbo::DrawStatus st;
    DSLINE(1, 1, 1, 1, a, b, c, d, st);
    nimbo::ignore_status(st); // the time is measured; the tests check the drawing
}

void barbs() {
    const Stations& s = stations();
    nimbo::DrawStatus st;
    DBARB(kItems, s.x, s.y, s.speed, s.direction, st);
    nimbo::ignore_status(st); // the time is measured; the tests check the drawing
}

void texts() {
    const Stations& s = stations();
    nimbo::DrawStatus st;
    std::string buffer(4, ' ');
    for (int k = 0; k < kItems; ++k) {
        buffer = s.text[static_cast<std::size_t>(k)];
        DTEXT(4, s.x[static_cast<std::size_t>(k)], s.y[static_cast<std::size_t>(k)], buffer, 4, 0,
              -9, 1, st);
    }
    nimbo::ignore_status(st); // the time is measured; the tests check the drawing
}

void BM_StationPlot(benchmark::State& state) {
    set_up_panel();
    const int what = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (what != 1) barbs();
        if (what != 0) texts();
        benchmark::DoNotOptimize(nimbo::window_pixel(nimbo::kMainWindow, 0, 0));
    }
    state.SetItemsProcessed(state.iterations() * kItems * (what == 2 ? 2 : 1));
    state.SetLabel(what == 0 ? "10^4 barbs" : what == 1 ? "10^4 texts" : "barbs and texts");
}
BENCHMARK(BM_StationPlot)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Front(benchmark::State& state) {
    set_up_panel();
    // A wavy front across the panel, 0.19 pixels between points.
    std::vector<float> x, y;
    for (int i = 0; i < kFrontPoints; ++i) {
        x.push_back(20.0f + 0.19f * i);
        y.push_back(400.0f + 150.0f * std::sin(i * 0.002f));
    }
    nimbo::DRWBLK.SLNTYP = 1400;
    nimbo::DRWBLK.SLNWID = 3;
    nimbo::DRWBLK.SMOKND = 0;
    for (auto _ : state) {
        nimbo::DrawStatus st;
        DSPLN(x, y, st);
        nimbo::ignore_status(st); // the time is measured; the tests check the drawing
        benchmark::DoNotOptimize(nimbo::window_pixel(nimbo::kMainWindow, 0, 0));
    }
    state.SetItemsProcessed(state.iterations() * kFrontPoints);
}
BENCHMARK(BM_Front)->Unit(benchmark::kMillisecond);

} // namespace
