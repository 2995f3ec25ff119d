// The own contour plot and the gridded values on a 1000x800 panel: a
// 1000x1000 analytic field contoured at 100 levels (interval 2), whole and
// with a missing block of a tenth of its points; the values of a 200x150
// grid written with "DAT" (glyphs per second). The reference script
// tests/planview/make_contour_reference.py times an independent contouring
// library on the same field and levels.
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

#include "core/grid/missing.h"
#include "graphics/label_layout.h"
#include "kit/allocator.h"
#include "maps/records.h"
#include "panel.h"
#include "planview/contour_tracer.h"
#include "planview/gridded_values.h"
#include "shell/records.h"

namespace {

// The same formula as the reference script's benchmark field.
std::vector<float> field(int32_t n, bool holed) {
    std::vector<float> v(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    for (int32_t j = 1; j <= n; ++j)
        for (int32_t i = 1; i <= n; ++i) {
            const double x =
                90.0 * std::sin(i / 97.0) * std::cos(j / 71.0) + 0.01 * (i - j) + 0.0173;
            const bool gone = holed && i >= 343 && i <= 658 && j >= 343 && j <= 658;
            v[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(n) +
              static_cast<std::size_t>(i - 1)] = gone ? nimbo::GMISS : static_cast<float>(x);
        }
    return v;
}

void BM_ContourPlot(benchmark::State& state) {
    // The heap as the program sets it: the first plot of a process
    // (--benchmark_min_time=0) is what an unattended picture costs.
    static const bool heap = (nimbo::start_program_heap(), true);
    static_cast<void>(heap);
    nimbo::bench::use_panel(1000, 800);
    const std::vector<float> g = field(1000, state.range(0) != 0);
    std::size_t labels = 0;
    for (auto _ : state) {
        // Each plot a new picture, as a plan view's is: the lines and labels
        // of the last plot are no obstacles of this one.
        nimbo::LABEL_BOARD.clear();
        nimbo::WINBLK.NMAX = 200;
        nimbo::WINBLK.working_interval = 0;
        float interval = 2;
        CTOUR(g, 1000, 1000, interval);
        labels = nimbo::LABEL_BOARD.boxes().size();
    }
    state.counters["labels"] = static_cast<double>(labels);
}
BENCHMARK(BM_ContourPlot)->Arg(0)->Arg(1)->ArgName("missing_block")->Unit(benchmark::kMillisecond);

void BM_GriddedValues(benchmark::State& state) {
    nimbo::bench::use_panel(1000, 800);
    std::vector<float> g(200 * 150);
    for (std::size_t k = 0; k < g.size(); ++k)
        g[k] = static_cast<float>(1000 + 25 * std::sin(0.05 * static_cast<double>(k % 200)) +
                                  0.1 * static_cast<double>(k / 200));
    for (auto _ : state)
        PRTVAL(g, 200, 150, 0, 0.01f, 0, -0.01f, "DAT", "");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g.size()));
    state.counters["values"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(g.size()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GriddedValues)->Unit(benchmark::kMillisecond);

} // namespace
