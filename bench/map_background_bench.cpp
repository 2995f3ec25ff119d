// The map background of the sample's whole window at 1300 x 800 from the
// converted Natural Earth outlines: the classic world map and the map list
// (coast, borders, states), each drawn through SETQCN as a picture draws
// it (outlines, grid, labels, the kept picture); then starting a picture
// on the kept background (DUMPMP) and redrawing the outlines and the grid
// over a finished picture (REDRAWBG). Points: the outline points read per
// second. Skipped when the build converted no outlines.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "graphics/pen.h"
#include "graphics/records.h"
#include "kit/surface.h"
#include "maps/keeping.h"
#include "maps/mapwindow.h"
#include "maps/outlines.h"
#include "maps/records.h"
#include "sample_folder.h"
#include "shell/records.h"

namespace {

using namespace nimbo;
namespace fs = std::filesystem;

// The outline points of a list of files (pairs in their records).
double points_in(std::initializer_list<std::pair<const char*, const OutlineForm*>> files) {
    double n = 0;
    std::error_code ec;
    for (const auto& [name, form] : files)
        n += static_cast<double>(fs::file_size(resolve(std::string("MAPFIL\\") + name), ec)) /
             (2.0 * form->bytes);
    return n;
}

// The sample open on a 1300 x 800 window with the converted maps and the
// map list; false when the maps are absent or the sample did not open.
bool prepare(bool list) {
    bench::use_sample_folder("background");
    if (!bench::copy_map_outlines()) return false;
    std::error_code ec;
    fs::create_directories(resolve("USER"), ec);
    std::ofstream(resolve("USER\\MAPFILE.DAT"))
        << "COAST50.MAP blue 1 0\nBORDER50.MAP red 1 0\nSTATES10.MAP\n";
    close_all_windows();
    open_window(kMainWindow, 1300, 800);
    SETGRAPHICSPARMS();
    int32_t nx = 0, ny = 0;
    if (!bench::open_sample(nx, ny)) return false;
    CLRSTA.map_rgb = 0;
    CLRSTA.grid_rgb = 0x808080;
    SETBLK.standard_map = !list;
    MAPNAM.file = "MAPFIL\\WORLD.MAP";
    return true;
}

void background(benchmark::State& state, bool list) {
    if (!prepare(list)) {
        state.SkipWithError("no converted map outlines, or the sample did not open");
        return;
    }
    for (auto _ : state) {
        nimbo::MapWindowStatus status;
        SETQCN(0, 0, 0, status);
        nimbo::ignore_status(status); // the set-up hands back no failure
        benchmark::DoNotOptimize(PNLBLK.picture_kind);
    }
    const double points = list ? points_in({{"COAST50.MAP", &kTenThousandthsForm},
                                            {"BORDER50.MAP", &kHundredthsForm},
                                            {"STATES10.MAP", &kTenThousandthsForm}})
                               : points_in({{"WORLD.MAP", &kClassicForm}});
    state.counters["points"] = points;
    state.counters["points/s"] =
        benchmark::Counter(points, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_BackgroundClassicWorld(benchmark::State& state) {
    background(state, false);
}
BENCHMARK(BM_BackgroundClassicWorld)->Unit(benchmark::kMillisecond);

void BM_BackgroundMapList(benchmark::State& state) {
    background(state, true);
}
BENCHMARK(BM_BackgroundMapList)->Unit(benchmark::kMillisecond);

// The classic background followed by the start of a picture on it, as the
// first picture of a display gets it.
void BM_BackgroundClassicAndDumpmp(benchmark::State& state) {
    if (!prepare(false)) {
        state.SkipWithError("no converted map outlines, or the sample did not open");
        return;
    }
    for (auto _ : state) {
        nimbo::MapWindowStatus status;
        SETQCN(0, 0, 0, status);
        nimbo::ignore_status(status); // the set-up hands back no failure
        DUMPMP();
    }
}
BENCHMARK(BM_BackgroundClassicAndDumpmp)->Unit(benchmark::kMillisecond);

void BM_Dumpmp(benchmark::State& state) {
    if (!prepare(false)) {
        state.SkipWithError("no converted map outlines, or the sample did not open");
        return;
    }
    nimbo::MapWindowStatus status;
    SETQCN(0, 0, 0, status);
    nimbo::ignore_status(status); // the set-up hands back no failure
    for (auto _ : state)
        DUMPMP();
}
BENCHMARK(BM_Dumpmp)->Unit(benchmark::kMillisecond);

void BM_Redrawbg(benchmark::State& state) {
    const bool list = state.range(0) != 0;
    if (!prepare(list)) {
        state.SkipWithError("no converted map outlines, or the sample did not open");
        return;
    }
    nimbo::MapWindowStatus status;
    SETQCN(0, 0, 0, status);
    nimbo::ignore_status(status); // the set-up hands back no failure
    for (auto _ : state)
        REDRAWBG();
    state.SetLabel(list ? "map list" : "classic world map");
}
BENCHMARK(BM_Redrawbg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
