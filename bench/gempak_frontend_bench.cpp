// GEMPAK grid files as data files: opening a file of 30,000 grids (100 hours
// x 30 levels x 10 parameters) with its inventory and working directory,
// and one field of a real file fetched by name.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/console/statuses.h"
#include "core/nav/kgds_words.h"
#include "core/nav/records.h"
#include "fields/grdget.h"
#include "gempak/grid/gd_file.h"
#include "gempak/records.h"
#include "gempakwriter/gempakwriter.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "kit/paths.h"
#include "sample_folder.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::gempakwriter;

namespace {

std::array<int32_t, 2> folded(const std::string& time) {
    Grdtim t{};
    std::array<int32_t, 2> pair{};
    nimbo::GempakStatus st;
    TG_CTOI(time, t, st);
    TG_ITOF(t, pair, st);
    nimbo::ignore_status(st); // the time is measured; the tests check the result
    return pair;
}

void write_thirty_thousand(const fs::path& file) {
    std::vector<Grid> grids;
    for (int32_t hour = 0; hour < 100; ++hour) {
        char time[32];
        std::snprintf(time, sizeof time, "230101/0000F%03d", 3 * hour);
        const auto t = folded(time);
        for (int32_t level = 0; level < 30; ++level)
            for (int32_t p = 0; p < 10; ++p) {
                Grid g;
                g.kx = g.ky = 3;
                g.time1 = t;
                g.level1 = 1000 - 25 * level;
                g.param = "PAR" + std::to_string(p);
                g.data = pack_none(std::vector<float>(9, static_cast<float>(p)));
                grids.push_back(std::move(g));
            }
    }
    DmSpec spec = grid_file(grids, 2, "CED");
    auto& nav = spec.file_headers[0].values;
    nav[6] = rw(30.0f);
    nav[7] = rw(-100.0f);
    nav[8] = rw(34.0f);
    nav[9] = rw(-96.0f);
    write(file, spec);
}

// Opens a file of the program folder as the OPEN command does, closing
// the GEMPAK file first so that each open reads it anew.
bool open_fresh(const std::string& name) {
    nimbo::GempakStatus ier;
    if (GDTBLK.file(1).access > 0) GD_CLOS(GDTBLK.file(1).access, ier);
    nimbo::ignore_status(ier); // closing after the run: nothing is left to read
    DIRBUILD = {};
    OPNSTA = {};
    CMDLINE = "OPEN " + name;
    int32_t nx = 0, ny = 0;
    nimbo::FileStatus status = nimbo::kFileFailed;
    GRDOPN(true, nx, ny, status);
    return !nimbo::build_failed(status);
}

void BM_GempakOpenThirtyThousandGrids(benchmark::State& state) {
    bench::use_sample_folder("gempak");
    if (!fs::exists(resolve("G30K.GRD"))) write_thirty_thousand(resolve("G30K.GRD"));
    for (auto _ : state)
        if (!open_fresh("G30K.GRD")) state.SkipWithError("the file did not open");
    state.counters["grids"] = 30000;
}
BENCHMARK(BM_GempakOpenThirtyThousandGrids)->Unit(benchmark::kMillisecond);

void BM_GempakConicalTemperature(benchmark::State& state) {
    bench::use_sample_folder("gempak");
    const fs::path src = fs::path(NIMBO_SHARED_DATA) / "gempak" / "metpy" / "gem_conical.grd";
    if (!fs::exists(src)) {
        state.SkipWithError("shared data absent");
        return;
    }
    fs::copy_file(src, resolve("CONICAL.GRD"), fs::copy_options::overwrite_existing);
    if (!open_fresh("CONICAL.GRD")) {
        state.SkipWithError("the file did not open");
        return;
    }
    int32_t nx = KGDBLK.KGDS[kgds::kNx], ny = KGDBLK.KGDS[kgds::kNy];
    SUBWIN = {1, nx, 1, ny, 1};
    SPCBLK.LVL = C4(" 850");
    SPCBLK.IFHR = 24;
    std::vector<float> grid(3 * static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
    for (auto _ : state) {
        C10 name("TMPK");
        nimbo::FieldStatus status = kSilentFetch;
        GRDGET(name, grid.data(), nx, ny, status);
        if (status != nimbo::kNoFailure) state.SkipWithError("TMPK not fetched");
        benchmark::DoNotOptimize(grid.data());
    }
}
BENCHMARK(BM_GempakConicalTemperature)->Unit(benchmark::kMillisecond);

} // namespace
