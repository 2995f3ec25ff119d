// The diagnostic words: the table lookup over every word of the table
// (words per second), and "DUMP GEOS" end to end on the sample (lines per
// second: the height fetch, the map fields, the geostrophic wind, the dump
// and the drawing).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "command/diagnostic_table.h"
#include "command/diagnostic_words.h"

#include "sample_session.h"

namespace {

void BM_DiagnosticLookup(benchmark::State& state) {
    using namespace nimbo;
    std::vector<C10> words;
    for (const DiagRow& row : diagnostic_table())
        for (const DiagMember& m : row.members)
            words.emplace_back(m.word);
    words.emplace_back("TPC6");
    words.emplace_back("VCR3");
    int64_t n = 0, found = 0;
    for (auto _ : state) {
        for (const C10& w : words)
            found += find_diagnostic(w, ExecutorKind::kCommand, true).row != nullptr;
        n += static_cast<int64_t>(words.size());
    }
    benchmark::DoNotOptimize(found);
    state.counters["words"] = static_cast<double>(words.size());
    state.counters["words/s"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DiagnosticLookup);

void BM_DumpGeos(benchmark::State& state) {
    using namespace nimbo;
    static const bool ready = bench::open_sample_session("geos");
    if (!ready) {
        state.SkipWithError("the sample did not open");
        return;
    }
    int64_t n = 0;
    for (auto _ : state) {
        if (bench::run_line("DUMP GEOS") != kNoFailure) {
            state.SkipWithError("DUMP GEOS failed");
            return;
        }
        ++n;
    }
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DumpGeos)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
