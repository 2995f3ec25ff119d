// A 48-hour trajectory on an 850 hPa wind of a 200x150 Lambert conformal
// file: hours 0 to 42 every 6 hours (the last interval runs on to 48), 288
// sub-steps of 10 minutes, each reading UGRD and VGRD on the 8 x 8 window
// about the parcel; milliseconds per trajectory and the fetches made.
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "command/records.h"
#include "core/console/statuses.h"
#include "gridfile/levellists.h"
#include "gridfile/opener.h"
#include "kit/paths.h"
#include "pgdwriter/sample.h"
#include "sample_folder.h"
#include "soundingviews/trajectory.h"

namespace {

namespace pw = nimbo::pgdwriter;

void open_wind_file() {
    nimbo::bench::use_sample_folder("trajectory");
    pw::FileSpec s = nimbo::bench::fine_sample_spec();
    for (int16_t h = 0; h <= 42; h += 6) {
        s.fields.push_back(pw::formula_field("UGRD", " 850", h, [](const pw::Point& q) {
            return 8 + 0.05f * static_cast<float>(q.j);
        }));
        s.fields.push_back(
            pw::formula_field("VGRD", " 850", h, [](const pw::Point&) { return 2.0f; }));
    }
    if (!pw::write_pgd2(nimbo::resolve("TRAJ.PGD"), s).ok) std::abort();
    nimbo::CMDLINE = "OPEN TRAJ.PGD";
    int32_t nx = 0, ny = 0;
    nimbo::FileStatus status = nimbo::kFileFailed;
    GRDOPN(true, nx, ny, status);
    if (status != nimbo::kNoFailure) std::abort();
    nimbo::SPCBLK.IFHR = 0;
    nimbo::SPCBLK.LVL = nimbo::C4(" 850");
}

void BM_Trajectory48h(benchmark::State& state) {
    static const bool opened = (open_wind_file(), true);
    benchmark::DoNotOptimize(opened);
    std::vector<int32_t> hours;
    for (int32_t h = 0; h <= 42; h += 6)
        hours.push_back(h);
    int64_t fetches = 0, steps = 0;
    for (auto _ : state) {
        int32_t nx = 0, ny = 0;
        const nimbo::ParcelWindSource wind = nimbo::open_file_wind(nx, ny, false);
        const auto counted = [&](float lat, float lon, int32_t hour) {
            fetches += 2;
            return wind(lat, lon, hour);
        };
        const nimbo::Trajectory t = nimbo::follow_parcel(hours, 1, 10, 40, 100, counted);
        if (t.steps.size() != 288) std::abort();
        steps += static_cast<int64_t>(t.steps.size());
        benchmark::DoNotOptimize(t.steps.back().lon);
    }
    state.counters["fetches_per_trajectory"] =
        benchmark::Counter(static_cast<double>(fetches) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(steps);
}
BENCHMARK(BM_Trajectory48h)->Unit(benchmark::kMillisecond);

} // namespace
