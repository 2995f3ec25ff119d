// Station plots on the sample's map: "STWX" over 20,000 surface reports with
// the overlap test on and off, and "STID" over the shipped station tables.
// Reports (stations) per second.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

// The command processor before the kit's Qt headers (their "slots").
#include "sample_session.h"

#include "command/records.h"
#include "gridfile/records.h"
#include "kit/surface.h"
#include "pgdwriter/obs_writer.h"
#include "planview/observation_file.h"
#include "planview/stations.h"
#include "shell/records.h"

namespace {

using namespace nimbo;

constexpr int kReports = 20000;

// The sample open with its map drawn about the middle of the US (once).
bool open_map() {
    static const bool ready = bench::open_sample_map("stations");
    return ready;
}

// 20,000 surface reports spread over the map.
bool write_reports() {
    pgdwriter::ObsFile f;
    f.heading.clear();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> lat(25, 50), lon(-125, -70), t(-20, 35);
    for (int i = 0; i < kReports; ++i) {
        pgdwriter::ObsSurface s;
        s.id = "K" + std::to_string(100 + i % 900);
        s.number = "72000";
        const float temperature = t(random);
        s.first = {lat(random), lon(random), 300, temperature, temperature - 5, -9999, -9999};
        s.second = {1012, 270, 12, -9999, 3002, 4, 6, 61};
        f.surface.push_back(s);
    }
    const auto path = obs::observation_path();
    std::string error;
    return path && pgdwriter::write_obs(*path, pgdwriter::obs_lines(f), error);
}

void BM_StationWx20000(benchmark::State& state) {
    if (!open_map() || !write_reports()) {
        state.SkipWithError("the sample or its observations could not be written");
        return;
    }
    SPCBLK.LVL = " SFC";
    OBSFLG = 1;
    PNLBLK.full_resolution = state.range(0) == 0; // the overlap test off
    for (auto _ : state)
        STATIONWX();
    state.SetItemsProcessed(state.iterations() * kReports);
    PNLBLK.full_resolution = false;
    OBSFLG = 0;
}
BENCHMARK(BM_StationWx20000)->Arg(1)->Arg(0)->ArgNames({"overlap"})->Unit(benchmark::kMillisecond);

void BM_StationIdTables(benchmark::State& state) {
    if (!open_map()) {
        state.SkipWithError("the sample could not be opened");
        return;
    }
    OBSFLG = 0;
    for (auto _ : state)
        STATIONID(1);
    state.SetItemsProcessed(state.iterations() * 9133);
}
BENCHMARK(BM_StationIdTables)->Unit(benchmark::kMillisecond);

} // namespace
