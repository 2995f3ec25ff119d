// The map set-up of a picture and the map fields of the diagnostics: a
// centre and window on the sample (the benchmarks' folder has no outline
// files: the background is its latitude/longitude grid alone), "DMAP" of
// the sample at the displayed stride, and the fields of a 614 x 428 GEMPAK
// Lambert grid computed from its description, the first time and with the
// point positions kept.
#include <benchmark/benchmark.h>
#include <vector>

#include "core/nav/kgds_words.h"
#include "gridfile/records.h"
#include "maps/mapfactors.h"
#include "maps/mapwindow.h"
#include "sample_folder.h"

namespace {

using namespace nimbo;

void BM_SetqcnWithoutTheMap(benchmark::State& state) {
    bench::use_sample_folder("maps");
    int32_t nx = 0, ny = 0;
    if (!bench::open_sample(nx, ny)) {
        state.SkipWithError("the sample did not open");
        return;
    }
    for (auto _ : state) {
        nimbo::MapWindowStatus status;
        SETQCN(40, 100, 20, status);
        nimbo::ignore_status(status); // the set-up hands back no failure
        benchmark::DoNotOptimize(SUBWIN);
    }
}
BENCHMARK(BM_SetqcnWithoutTheMap)->Unit(benchmark::kMicrosecond);

void BM_MpfltnDmapOfTheSample(benchmark::State& state) {
    bench::use_sample_folder("maps");
    int32_t nx = 0, ny = 0;
    if (!bench::open_sample(nx, ny)) {
        state.SkipWithError("the sample did not open");
        return;
    }
    nimbo::MapWindowStatus status;
    SETQCN(0, 0, 0, status); // the whole grid, as a first picture shows it
    nimbo::ignore_status(status); // the set-up hands back no failure
    SPCBLK.IFHR = 12;
    std::vector<float> grid(static_cast<std::size_t>(GRDHDR.nx) * GRDHDR.ny);
    for (auto _ : state) {
        nimbo::MapFieldStatus status;
        MPFLTN(grid, C8("DMAP"), status);
        if (status != nimbo::kNoFailure) {
            state.SkipWithError("no DMAP in the sample");
            break;
        }
        benchmark::DoNotOptimize(grid.data());
    }
    state.SetLabel("stride " + std::to_string(SUBWIN.ISBSKP));
}
BENCHMARK(BM_MpfltnDmapOfTheSample)->Unit(benchmark::kMicrosecond);

// The Lambert grid of gem_conical.grd at stride range(0); range(1) 1 keeps
// the point positions from call to call, 0 alternates two descriptions so
// that every call computes them.
void BM_MkltlngmpkLambert614x428(benchmark::State& state) {
    const int32_t s = static_cast<int32_t>(state.range(0));
    const bool cached = state.range(1) != 0;
    NAVBLK = {};
    NAVBLK.gempak = true;
    NAVBLK.IPJTYP = "NLCC";
    NAVBLK.GLONVT = 95;
    NAVBLK.GMESHL = 12.191f;
    NAVBLK.TRULAT = 25;
    NAVBLK.IXS = NAVBLK.JYS = 1;
    NAVBLK.IXE = 614;
    NAVBLK.JYE = 428;
    const Kgds k = {3, 614, 428, 12190, -133459, 8, -95000, 12191, 12191, 0, 64, 25000, 25000};
    Kgds other = k;
    other[kgds::kLat1] += 1;
    SUBWIN = {1, 1 + s * ((614 - 1) / s), 1, 1 + s * ((428 - 1) / s), s};
    const int32_t nxs = (SUBWIN.i2 - 1) / s + 1, nys = (SUBWIN.j2 - 1) / s + 1;
    std::vector<float> grid(static_cast<std::size_t>(nxs) * nys);
    bool flip = false;
    for (auto _ : state) {
        KGDBLK.KGDS = cached || !flip ? k : other;
        flip = !flip;
        nimbo::MapFieldStatus status;
        MKLTLNGMPK(C8("DMAP"), grid, nxs, nys, 614 * 428, status);
        if (status != nimbo::kNoFailure) {
            state.SkipWithError("no DMAP from the description");
            break;
        }
        benchmark::DoNotOptimize(grid.data());
    }
    state.SetLabel(std::string(cached ? "cached" : "cold") + ", " + std::to_string(nxs) + "x" +
                   std::to_string(nys) + " points");
    NAVBLK = {};
    KGDBLK = {};
}
BENCHMARK(BM_MkltlngmpkLambert614x428)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({8, 0})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
