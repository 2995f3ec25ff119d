// The pointwise thermodynamic library: nanoseconds per call over a fixed
// table of (T, Td, p), and the saturated lift of a 40-level profile, the
// inner loop of the CAPE-type column work (goal: 200,000 profiles a second
// on one core, about 5 us a profile).
//
// Release build, one core of the shared 8-core development machine under a
// load of 7 to 15 (2026-12), per call: W 25 ns, OS 41, TSA 53, WETLIFT 123
// (a new start each call), OW 465, THTAE 41, MYTW 50, THOTHE 357 (with the
// THTAE that feeds it). 40-level profiles: lifted level by level 198,000 a
// second (5.1 us), reached from one start 302,000 a second (3.3 us).
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "sounding/library/equivalent.h"
#include "sounding/library/humidity.h"
#include "sounding/library/saturated.h"
#include "sounding/library/wetbulb.h"

namespace {

struct Point {
    float t, td, p; // Celsius, Celsius, hPa
};

// 64 points over the troposphere: temperatures and dew points falling with
// pressure, depressions from 0 to 20 K.
const std::vector<Point>& points() {
    static const std::vector<Point> table = [] {
        std::vector<Point> v;
        for (int i = 0; i < 8; ++i) {
            const float p = 1000.0f - 100.0f * static_cast<float>(i);
            for (int j = 0; j < 8; ++j) {
                const float t = 30.0f - 7.0f * static_cast<float>(i) - 2.0f * static_cast<float>(j);
                v.push_back({t, t - 2.5f * static_cast<float>(j), p});
            }
        }
        return v;
    }();
    return table;
}

template <class F> void per_call(benchmark::State& state, F f) {
    const auto& pts = points();
    for (auto _ : state)
        for (const Point& x : pts)
            benchmark::DoNotOptimize(f(x));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pts.size()));
}

void BM_W(benchmark::State& s) {
    per_call(s, [](const Point& x) {
        float t = x.t;
        return W(t, x.p);
    });
}
void BM_OS(benchmark::State& s) {
    per_call(s, [](const Point& x) { return OS(x.t, x.p); });
}
void BM_TSA(benchmark::State& s) {
    per_call(s, [](const Point& x) { return TSA(x.t + 40.0f, x.p); });
}
void BM_WETLIFT(benchmark::State& s) {
    per_call(s, [](const Point& x) { return WETLIFT(x.p, x.td, x.p - 150.0f); });
}
void BM_OW(benchmark::State& s) {
    per_call(s, [](const Point& x) { return OW(x.t, x.td, x.p); });
}
void BM_THTAE(benchmark::State& s) {
    per_call(s, [](const Point& x) { return THTAE(x.p, x.t, x.td); });
}
void BM_MYTW(benchmark::State& s) {
    per_call(s, [](const Point& x) { return MYTW(x.t + 273.15f, x.td + 273.15f, x.p); });
}
void BM_THOTHE(benchmark::State& s) {
    per_call(s, [](const Point& x) { return THOTHE(x.p, THTAE(x.p, x.t, x.td) + 273.15f, 0, 0); });
}
BENCHMARK(BM_W);
BENCHMARK(BM_OS);
BENCHMARK(BM_TSA);
BENCHMARK(BM_WETLIFT);
BENCHMARK(BM_OW);
BENCHMARK(BM_THTAE);
BENCHMARK(BM_MYTW);
BENCHMARK(BM_THOTHE);

// A saturated parcel at each table dew point lifted level by level from
// 1000 hPa through 40 levels 20 hPa apart, as a CAPE-type column loop does.
void BM_WetliftProfile(benchmark::State& state) {
    const auto& pts = points();
    for (auto _ : state)
        for (const Point& x : pts) {
            float t = x.td;
            float p = 1000.0f;
            for (int k = 0; k < 40; ++k) {
                t = WETLIFT(p, t, p - 20.0f);
                p -= 20.0f;
            }
            benchmark::DoNotOptimize(t);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pts.size()));
}
BENCHMARK(BM_WetliftProfile);

// The same 40 levels reached from one start each, as the parcel-level
// search does from the condensation level.
void BM_WetliftFromStart(benchmark::State& state) {
    const auto& pts = points();
    for (auto _ : state)
        for (const Point& x : pts)
            for (int k = 1; k <= 40; ++k)
                benchmark::DoNotOptimize(WETLIFT(1000.0f, x.td, 1000.0f - 20.0f * k));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pts.size()));
}
BENCHMARK(BM_WetliftFromStart);

} // namespace
