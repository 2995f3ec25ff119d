// Saved pages: line segments drawn through the pen layer with the page
// recording off and on, and the replay of a page of 100,000 records, on a
// 1000 x 800 panel.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>

#include "graphics/pages.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "graphics/statuses.h"
#include "kit/surface.h"
#include "planview/label_files.h"

#include "sample_folder.h"

namespace {

using namespace nimbo;

constexpr int64_t kSegments = 100000;

void start_panel() {
    bench::start_bench_folder("pages", false);
    close_all_windows();
    open_window(kMainWindow, 1000, 800);
    SETGRAPHICSPARMS();
    REWLBL();
}

// A zigzag of short segments across the panel.
void draw_segments() {
    PLOT(0.0f, 0.1f, 3);
    for (int64_t k = 1; k <= kSegments; ++k)
        PLOT(static_cast<float>(k % 1000) * 0.001f, (k & 1) ? 0.2f : 0.1f, 2);
}

void BM_SegmentsDrawn(benchmark::State& state) {
    start_panel();
    const bool recording = state.range(0) == 1;
    for (auto _ : state) {
        if (recording) DRWPAG("BNCH");
        draw_segments();
        if (recording) DRWSTP();
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
    state.SetLabel(recording ? "recording on (segments/s)" : "recording off (segments/s)");
}
BENCHMARK(BM_SegmentsDrawn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PageReplay(benchmark::State& state) {
    start_panel();
    DRWPAG("BNCH");
    draw_segments();
    DRWSTP();
    for (auto _ : state) {
        nimbo::PageFileStatus status = nimbo::kPageNotShown;
        SEEPAG("BNCH", status);
        benchmark::DoNotOptimize(status);
    }
    state.SetItemsProcessed(state.iterations() * (kSegments + 1));
    state.SetLabel("records/s");
}
BENCHMARK(BM_PageReplay)->Unit(benchmark::kMillisecond);

} // namespace
