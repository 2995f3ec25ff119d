// A new cross section on the sample with the built-in set-up lines: the
// ends checked, the level axis, the layout, the five lines run twice with
// their fetches, CROS.BMP kept (ms per section, fetches per section).
#include <benchmark/benchmark.h>

#include "fields/routes.h"
#include "sample_session.h"

namespace {

void BM_NewCrossSection(benchmark::State& state) {
    using namespace nimbo;
    static const bool ready = nimbo::bench::open_sample_session("cross");
    if (!ready) {
        state.SkipWithError("the sample did not open");
        return;
    }
    int64_t fetches = 0, sections = 0;
    FieldRoutes& f = field_routes();
    const auto stored = f.getit;
    f.getit = [&fetches, stored](const C8& n, float* g, int32_t nx, int32_t ny, C4& l, int16_t h,
                                 int32_t& st) {
        ++fetches;
        stored(n, g, nx, ny, l, h, st);
    };
    for (auto _ : state) {
        if (nimbo::bench::run_line("XSCT 40 100 35 80") != 0) {
            state.SkipWithError("the section was not set up");
            break;
        }
        ++sections;
        state.PauseTiming();
        nimbo::bench::run_line("PLAN");
        state.ResumeTiming();
    }
    f = FieldRoutes::standard();
    if (sections > 0)
        state.counters["fetches/section"] =
            static_cast<double>(fetches) / static_cast<double>(sections);
}
BENCHMARK(BM_NewCrossSection)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
