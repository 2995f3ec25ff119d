// A new cross section on the sample with the built-in set-up lines: the
// ends checked, the level axis, the layout, the five lines run twice with
// their fetches, CROS.BMP kept (ms per section, fetches per section).
#include <benchmark/benchmark.h>

#include "section_runs.h"

namespace {

void BM_NewCrossSection(benchmark::State& state) {
    using namespace nimbo;
    static const bool ready = nimbo::bench::open_sample_session("cross");
    if (!ready) {
        state.SkipWithError("the sample did not open");
        return;
    }
    nimbo::bench::run_new_sections(
        state, "XSCT 40 100 35 80", [] {},
        [](nimbo::LineStatus status) { return status == nimbo::kNoFailure; });
}
BENCHMARK(BM_NewCrossSection)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
