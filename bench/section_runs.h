// New sections set up one after the other through the command processor,
// each followed (untimed) by PLAN, with the fields read per section counted.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>

#include "fields/routes.h"
#include "sample_session.h"

namespace nimbo::bench {

// `line` sets up the section; `before` runs ahead of each one, `shown`
// tells whether it was set up.
inline void run_new_sections(benchmark::State& state, const char* line,
                             const std::function<void()>& before,
                             const std::function<bool(LineStatus status)>& shown) {
    int64_t fetches = 0, sections = 0;
    FieldRoutes& f = field_routes();
    const auto stored = f.getit;
    f.getit = [&fetches, stored](const C8& n, float* g, int32_t nx, int32_t ny, C4& l, int16_t h,
                                 FieldStatus& st) {
        ++fetches;
        stored(n, g, nx, ny, l, h, st);
    };
    for (auto _ : state) {
        before();
        if (!shown(run_line(line))) {
            state.SkipWithError("the section was not set up");
            break;
        }
        ++sections;
        state.PauseTiming();
        static_cast<void>(run_line("PLAN")); // back to the plan view for the next section
        state.ResumeTiming();
    }
    f = FieldRoutes::standard();
    if (sections > 0)
        state.counters["fetches/section"] =
            static_cast<double>(fetches) / static_cast<double>(sections);
}

} // namespace nimbo::bench
