// The request words of a typical macro: a million words through FLGSET, and
// groups of setting words through the executor's whole word chain (words
// per second), on the `make run` sample at 500 hPa and hour 12.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "command/executor.h"
#include "command/flag_words.h"
#include "command/group.h"
#include "command/records.h"
#include "command/statuses.h"
#include "command/words.h"
#include "core/grid/gridstack.h"

#include "sample_session.h"

namespace {

using namespace nimbo;

bool sample_ready() {
    static const bool ready = bench::open_sample_session("flagwords");
    return ready;
}

// A macro's request words, as a forecaster writes them: colour, interval,
// mode, limits, format, vector kind, layer and hour words, and field names
// that go on to the fetch.
constexpr const char* kMix = "CLR3 C004 CTLN GT10 LT+3 SCL0 BARB LDIF HGHT LAYR 850 500 F012 TEMP";

WordList words_of(const char* text) {
    WordList l;
    int32_t n = 0;
    CONVSTRG2CMD(C555(text), l.words, l.delims, n);
    return l;
}

void BM_FlagWordsOfAMacroMix(benchmark::State& state) {
    if (!sample_ready()) {
        state.SkipWithError("the sample did not open");
        return;
    }
    WordList l = words_of(kMix);
    constexpr int32_t kWords = 14;
    const C4 level = SPCBLK.LVL;
    int64_t n = 0;
    for (auto _ : state) {
        for (int32_t k = 0; k < 1000000; ++k) {
            int32_t index = kWords - k % kWords, consumed = 0;
            nimbo::FlagStatus result;
            int16_t ngrid = 1;
            FLGSET(GRDSTK, GRDSTK.nx, GRDSTK.ny, ngrid, l.words, l.delims, index, consumed, result,
                   10);
            benchmark::DoNotOptimize(result);
        }
        n += 1000000;
        SPCBLK.LVL = level;
    }
    state.counters["words/s"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FlagWordsOfAMacroMix)->Unit(benchmark::kMillisecond)->Iterations(1);

// Groups of setting words only: every word runs the chain down to FLGSET
// and the group returns without fetching or drawing.
void BM_SettingWordsThroughTheChain(benchmark::State& state) {
    if (!sample_ready()) {
        state.SkipWithError("the sample did not open");
        return;
    }
    const WordList settings = words_of("C004 CTLN CLR3 GT10 LT+3 SCL0 BARB LDIF LAYR 850 500 F012");
    constexpr int32_t kWords = 12;
    const C4 level = SPCBLK.LVL;
    LineWork work;
    work.placeholders();
    int64_t n = 0;
    for (auto _ : state) {
        for (int32_t k = 0; k < 1000000 / kWords; ++k) {
            WordList l = settings;
            GroupCall call{l.words,   l.delims,  kLineWords, &l,        &GRDSTK,
                           GRDSTK.nx, GRDSTK.ny, &work,      kNoFailure};
            DOIT(call);
            benchmark::DoNotOptimize(call.status);
        }
        n += 1000000 / kWords * kWords;
        SPCBLK.LVL = level;
    }
    state.counters["words/s"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SettingWordsThroughTheChain)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
