// The point profile of a sounding view: a 19-level gridded profile (1000 to
// 100 hPa every 50 hPa) at one point of a 200x150 Lambert conformal file,
// each field read on the 8 x 8 window about the point; milliseconds per
// profile; and the skew-T, tephigram and hodograph views end to end on it,
// milliseconds per view.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <string>

#include "command/records.h"
#include "core/console/statuses.h"
#include "graphics/pen.h"
#include "gridfile/levellists.h"
#include "gridfile/opener.h"
#include "kit/paths.h"
#include "kit/surface.h"
#include "pgdwriter/sample.h"
#include "sample_folder.h"
#include "soundingviews/point_profile.h"
#include "soundingviews/point_views.h"

namespace {

namespace pw = nimbo::pgdwriter;

// Writes and opens PROFILE.PGD (once: the benchmark is run repeatedly): the sample's grid at twice
// the resolution, 200 x 150 points, with a standard atmosphere and a westerly wind.
void open_profile_file() {
    static bool opened = false; // by an earlier benchmark of the run
    if (opened) return;
    opened = true;
    nimbo::bench::use_sample_folder("profile");
    pw::FileSpec s = nimbo::bench::fine_sample_spec();
    const auto z = [](float p) { return 44330.8f * (1.0f - std::pow(p / 1013.25f, 0.1903f)); };
    s.fields.push_back(
        pw::formula_field("HGHT", " SFC", 0, [](const pw::Point&) { return 200.0f; }));
    for (int p = 1000; p >= 100; p -= 50) {
        char code[8];
        std::snprintf(code, sizeof code, "%4d", p);
        const float fp = static_cast<float>(p);
        const float t = 288.15f - 0.0065f * z(fp);
        s.fields.push_back(
            pw::formula_field("PRES", code, 0, [fp](const pw::Point&) { return 100 * fp; }));
        s.fields.push_back(
            pw::formula_field("HGHT", code, 0, [&z, fp](const pw::Point&) { return z(fp); }));
        s.fields.push_back(pw::formula_field("TEMP", code, 0, [t](const pw::Point& q) {
            return t + 0.01f * static_cast<float>(q.i);
        }));
        s.fields.push_back(
            pw::formula_field("DWPT", code, 0, [t](const pw::Point&) { return t - 6; }));
        s.fields.push_back(
            pw::formula_field("UGRD", code, 0, [fp](const pw::Point&) { return 30 - fp / 50; }));
        s.fields.push_back(
            pw::formula_field("VGRD", code, 0, [](const pw::Point&) { return 4.0f; }));
    }
    if (!pw::write_pgd2(nimbo::resolve("PROFILE.PGD"), s).ok) std::abort();
    nimbo::CMDLINE = "OPEN PROFILE.PGD";
    int32_t nx = 0, ny = 0;
    nimbo::FileStatus status = nimbo::kFileFailed;
    GRDOPN(true, nx, ny, status);
    if (status != nimbo::kNoFailure) std::abort();
    nimbo::SPCBLK.IFHR = 0;
    char st = '0';
    SAVLVTM(st);
}

void BM_GriddedProfile19(benchmark::State& state) {
    static const bool opened = (open_profile_file(), true);
    benchmark::DoNotOptimize(opened);
    nimbo::PointPlace place;
    nimbo::PointSounding sounding;
    nimbo::C90 message;
    const auto options = nimbo::skewt_profile_options("SKEW");
    for (auto _ : state) {
        int32_t nx = 200, ny = 150;
        nimbo::PointViewStatus status = nimbo::PointViewStatus::from_number(-1);
        nimbo::POINTPROFILE(options, "SKEW LAT40.00N LON100.00W", nx, ny, place, sounding, status,
                            message);
        if (status != nimbo::kNoFailure || sounding.n != 19) std::abort();
        benchmark::DoNotOptimize(sounding.temp[10]);
    }
    state.SetLabel("ms per profile");
}
BENCHMARK(BM_GriddedProfile19)->Unit(benchmark::kMillisecond);

// The whole views on that file: profile, analysis, diagram or hodograph
// and panel, in a 1000 x 800 window.
template <typename View> void run_view(benchmark::State& state, View view) {
    open_profile_file();
    nimbo::open_window(nimbo::kMainWindow, 1000, 800);
    SETGRAPHICSPARMS();
    for (auto _ : state) {
        int32_t nx = 200, ny = 150;
        nimbo::PointViewStatus status = nimbo::PointViewStatus::from_number(-1);
        view(nx, ny, status);
        if (status != nimbo::kNoFailure) std::abort();
    }
    state.SetLabel("ms per view");
}

void BM_SkewView(benchmark::State& state) {
    run_view(state, [](int32_t& nx, int32_t& ny, nimbo::PointViewStatus& status) {
        nimbo::C555 line("SKEW LAT40.00N LON100.00W");
        SKEWT(nullptr, nx, ny, line, 1, status);
    });
}
BENCHMARK(BM_SkewView)->Unit(benchmark::kMillisecond);

void BM_TephigramView(benchmark::State& state) {
    run_view(state, [](int32_t& nx, int32_t& ny, nimbo::PointViewStatus& status) {
        nimbo::C555 line("TEPH LAT40.00N LON100.00W");
        TEPHIGRAM(nx, ny, line, status);
    });
}
BENCHMARK(BM_TephigramView)->Unit(benchmark::kMillisecond);

void BM_HodographView(benchmark::State& state) {
    run_view(state, [](int32_t& nx, int32_t& ny, nimbo::PointViewStatus& status) {
        nimbo::C555 line("HODO LAT40.00N LON100.00W");
        HODOGRAPH(nullptr, nx, ny, line, status);
    });
}
BENCHMARK(BM_HodographView)->Unit(benchmark::kMillisecond);

} // namespace
