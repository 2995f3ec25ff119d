// The map pickers and the custom-grid designer on the sample's grid with
// the converted Natural Earth outlines: one area-picker map pass (with the
// child window it opens in), and one designer rebuild and preview per
// track-bar move (ms_per_move, the opening's own preview included). Skipped when the build
// converted no outlines.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/surface.h"
#include "maps/pickers.h"
#include "sample_folder.h"
#include "shell/custom_map_designer.h"
#include "shell/statuses.h"

namespace {

using namespace nimbo;
namespace fs = std::filesystem;

bool prepare() {
    bench::use_sample_folder("pickers");
    if (!bench::copy_map_outlines()) return false;
    close_all_windows();
    open_window(kMainWindow, 1300, 800);
    int32_t nx = 0, ny = 0;
    return bench::open_sample(nx, ny);
}

void BM_AreaPickerMapPass(benchmark::State& state) {
    if (!prepare()) {
        state.SkipWithError("no converted map outlines, or the sample did not open");
        return;
    }
    for (auto _ : state) {
        float lat = 0, lon = 0, distance = 0;
        char ns = ' ', ew = ' ';
        MapPickStatus status;
        clear_events(); // nothing waiting: the picker's wait cancels it
        MAPSELECTPLAN(lat, ns, lon, ew, distance, status);
        ignore_status(status); // the wait is cancelled: the pass is what is timed
    }
}
BENCHMARK(BM_AreaPickerMapPass)->Unit(benchmark::kMillisecond);

void BM_DesignerTrackBarMove(benchmark::State& state) {
    if (!prepare()) {
        state.SkipWithError("no converted map outlines, or the sample did not open");
        return;
    }
    constexpr int32_t kMoves = 20;
    for (auto _ : state) {
        clear_events();
        for (int32_t k = 0; k < kMoves; ++k)
            script_user_step([k] { put_field_number(141, 1597, 200 + 2 * k); });
        float lat = 40, lon = 100, distance = 20;
        char ns = 'N', ew = 'W';
        MapDesignStatus status;
        MAPSELECTCUSTOM(lat, ns, lon, ew, distance, status);
        // Only the moves are timed: how the designer closed changes nothing here.
        ignore_status(status);
    }
    state.counters["ms_per_move"] =
        benchmark::Counter(kMoves * static_cast<double>(state.iterations()) / 1000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DesignerTrackBarMove)->Unit(benchmark::kMillisecond);

} // namespace
