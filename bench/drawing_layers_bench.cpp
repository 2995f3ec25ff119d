// The drawing layers' throughput on a 1000x800 panel: a dense plot's
// contours (20,000 segments of about 5 pixels in 100 closed lines) through
// DLINE, drawn 3 pixels wide by the layers' own strokes or by the kit, with
// and without a page recorded; and 10,000 small polygons through IFILL.
#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

#include "graphics/attributes.h"
#include "graphics/fill.h"
#include "graphics/page_file.h"
#include "graphics/pen.h"
#include "graphics/polyline.h"
#include "graphics/records.h"
#include "kit/paths.h"
#include "kit/recorder.h"
#include "kit/surface.h"
#include "panel.h"

namespace {

constexpr int kLines = 100, kPoints = 201; // 200 segments per line
constexpr int kPolygons = 10'000;

struct Line {
    std::vector<float> x, y;
};

// Closed wavy rings around four centres, 3 to 8 pixels per segment.
const std::vector<Line>& contours() {
    static const std::vector<Line> lines = [] {
        std::vector<Line> out;
        for (int k = 0; k < kLines; ++k) {
            const double cx = 250 + 500 * (k % 2), cy = 200 + 400 * ((k / 2) % 2);
            const double r = 30 + 7 * (k / 4);
            Line l;
            for (int i = 0; i < kPoints; ++i) {
                const double a = 2 * std::numbers::pi * i / (kPoints - 1);
                const double rr = r * (1 + 0.15 * std::sin(5 * a + k));
                l.x.push_back(static_cast<float>(cx + rr * std::cos(a)));
                l.y.push_back(static_cast<float>(cy + rr * std::sin(a)));
            }
            out.push_back(std::move(l));
        }
        return out;
    }();
    return lines;
}

void set_up_panel() {
    nimbo::bench::use_panel(1000, 800);
    DINIT();
    GINIT();
    HINIT();
}

void draw_contours() {
    nimbo::DrawStatus st;
    for (const Line& l : contours())
        DLINE(l.x, l.y, st);
    nimbo::ignore_status(st); // the time is measured; the tests check the drawing
}

void BM_ContourLines(benchmark::State& state) {
    set_up_panel();
    const bool recorded = state.range(0) != 0;
    const bool software_width = state.range(1) != 0;
    int32_t a, b, c, d;
    nimbo::DrawStatus st;
    DSLINE(1, 1, 3, software_width ? 1 : 2, a, b, c, d, st);
    nimbo::ignore_status(st); // the time is measured; the tests check the drawing
    {
        nimbo::Recorder r;
        draw_contours();
        state.counters["kit_calls_per_segment"] =
            double(r.calls().size()) / (kLines * (kPoints - 1));
    }
    if (recorded) {
        nimbo::page_file().open(nimbo::resolve("BENCH.SVG"));
        nimbo::PAGUNT = 1;
    }
    for (auto _ : state) {
        if (recorded) nimbo::page_file().rewind();
        draw_contours();
        benchmark::DoNotOptimize(nimbo::window_pixel(nimbo::kMainWindow, 0, 0));
    }
    nimbo::PAGUNT = 0;
    nimbo::page_file().close();
    state.SetItemsProcessed(state.iterations() * kLines * (kPoints - 1));
    state.SetLabel(std::string(recorded ? "page recorded" : "plain") +
                   (software_width ? ", layers' width" : ", kit width"));
}
BENCHMARK(BM_ContourLines)->Args({0, 1})->Args({1, 1})->Args({0, 0})->Unit(benchmark::kMillisecond);

void BM_SmallPolygons(benchmark::State& state) {
    set_up_panel();
    // Hexagons of radius 6 on a lattice that runs over the window's edges.
    std::vector<std::vector<int32_t>> xs, ys;
    for (int k = 0; k < kPolygons; ++k) {
        const int32_t cx = -20 + (k % 100) * 10 + (k / 100) % 3, cy = -20 + (k / 100) * 8;
        std::vector<int32_t> x, y;
        for (int i = 0; i < 6; ++i) {
            x.push_back(cx +
                        static_cast<int32_t>(std::lround(6 * std::cos(i * std::numbers::pi / 3))));
            y.push_back(cy +
                        static_cast<int32_t>(std::lround(6 * std::sin(i * std::numbers::pi / 3))));
        }
        xs.push_back(std::move(x));
        ys.push_back(std::move(y));
    }
    for (auto _ : state) {
        nimbo::DrawStatus st;
        for (int k = 0; k < kPolygons; ++k)
            IFILL(xs[k], ys[k], st);
        nimbo::ignore_status(st); // the time is measured; the tests check the drawing
        benchmark::DoNotOptimize(nimbo::window_pixel(nimbo::kMainWindow, 0, 0));
    }
    state.SetItemsProcessed(state.iterations() * kPolygons);
}
BENCHMARK(BM_SmallPolygons)->Unit(benchmark::kMillisecond);

} // namespace
