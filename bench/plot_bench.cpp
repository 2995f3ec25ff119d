// The pen layer's throughput: one million PLOT segments into a 1600x1200
// panel, plain, while a page is recorded, and through the recording pen.
#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <vector>

#include "command/records.h"
#include "graphics/page_file.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "graphics/strokes.h"
#include "kit/paths.h"
#include "kit/surface.h"
#include "panel.h"

namespace {

// Two benchmarks replay one fixed walk of points, so their times differ by the pen calls and not
// by the data. Each prepares the panel, lifts the pen to the first point with code 3, then draws
// to the others with code 2. Recording is switched through global state, so the page benchmark
// clears PAGUNT before it ends. Items are counted as segments, without the opening move.
constexpr int kSegments = 1'000'000;

// Short contour-like segments wandering over the panel.
const std::vector<float>& walk() {
    static const std::vector<float> xy = [] {
        std::vector<float> v;
        // One point more than there are segments, two floats each: 2,000,002 values.
        v.reserve(2 * (kSegments + 1));
        double x = 0.5, y = 0.5, a = 0;
        for (int i = 0; i <= kSegments; ++i) {
            a += 0.37 + 0.01 * (i % 17);
            // Adding 1 keeps the operand of fmod positive, so a step off the left edge re-enters
            // at the right: 0.001 - 0.004 becomes 0.997, not -0.003.
            x = std::fmod(x + 0.004 * std::cos(a) + 1.0, 1.0);
            y = std::fmod(y + 0.004 * std::sin(a) + 1.0, 1.0);
            v.push_back(static_cast<float>(x));
            v.push_back(static_cast<float>(y));
        }
        return v;
    }();
    return xy;
}

void set_up_panel() {
    nimbo::bench::use_panel(1600, 1200);
}

void BM_PlotSegments(benchmark::State& state) {
    set_up_panel();
    const bool recorded = state.range(0) != 0;
    if (recorded) {
        nimbo::page_file().open(nimbo::resolve("BENCH.SVG"));
        nimbo::PAGUNT = 1;
    }
    const std::vector<float>& xy = walk();
    for (auto _ : state) {
        if (recorded) nimbo::page_file().rewind();
        PLOT(xy[0], xy[1], 3);
        for (int i = 1; i <= kSegments; ++i)
            PLOT(xy[2 * static_cast<std::size_t>(i)], xy[2 * static_cast<std::size_t>(i) + 1], 2);
    }
    // Runs in the plain case too, so that neither case leaves a page number set for the next
    // benchmark.
    nimbo::PAGUNT = 0;
    nimbo::page_file().close();
    state.SetItemsProcessed(state.iterations() * kSegments);
    state.SetLabel(recorded ? "page recorded" : "plain");
}
BENCHMARK(BM_PlotSegments)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlotMpSegments(benchmark::State& state) {
    set_up_panel();
    nimbo::MODBLK.recording_state = 4;
    const std::vector<float>& xy = walk();
    for (auto _ : state) {
        PLOTMP(xy[0], xy[1], 3);
        for (int i = 1; i <= kSegments; ++i)
            PLOTMP(xy[2 * static_cast<std::size_t>(i)], xy[2 * static_cast<std::size_t>(i) + 1], 2);
        // The closing call is timed with the segments, so each iteration covers a whole stroke.
        PLOTMP(0, 0, 999);
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
    state.SetLabel("stroke recorded");
}
BENCHMARK(BM_PlotMpSegments)->Unit(benchmark::kMillisecond);

} // namespace
