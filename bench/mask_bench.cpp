// A mask line against the same line without its mask part: "TEMP" masked
// by three groups (moist air, a temperature band, less a height band) on
// the sample at 500 hPa and hour 12 (lines per second).
#include <benchmark/benchmark.h>

#include "sample_session.h"

namespace {

bool sample_ready() {
    static const bool ready = nimbo::bench::open_sample_session("mask");
    return ready;
}

void lines_per_second(benchmark::State& state, const char* text) {
    if (!sample_ready()) {
        state.SkipWithError("the sample did not open");
        return;
    }
    int64_t n = 0;
    for (auto _ : state) {
        for (int k = 0; k < 100; ++k)
            if (nimbo::bench::run_line(text) != nimbo::kNoFailure) {
                state.SkipWithError("the line failed");
                return;
            }
        n += 100;
    }
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}

void BM_ThreeGroupMaskLine(benchmark::State& state) {
    lines_per_second(state, "TEMP POSMASK (RELH GTLT 70 100) OR (TEMP GTLT -30 -20) NOT "
                            "(HGHT GTLT 5500 5600)");
}
BENCHMARK(BM_ThreeGroupMaskLine)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SameLineWithoutItsMask(benchmark::State& state) {
    lines_per_second(state, "TEMP");
}
BENCHMARK(BM_SameLineWithoutItsMask)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
