// Field evaluation of stored fields on the sample data file, repeated as a
// display of several fields at one level and hour does (fields per second).
// The reader's look-up cache keeps the hour and level positions, so only the
// parameter is looked up again.
#include <benchmark/benchmark.h>
#include <vector>

#include "command/records.h"
#include "core/grid/gridstack.h"
#include "fields/grdget.h"
#include "sample_folder.h"

namespace {

void BM_GrdgetStoredField(benchmark::State& state) {
    using namespace nimbo;
    bench::use_sample_folder("grdget");
    int32_t nx = 0, ny = 0;
    if (!bench::open_sample(nx, ny)) {
        state.SkipWithError("the sample did not open");
        return;
    }
    GRDSTK.allocate(nx, ny);
    SPCBLK.IFHR = 12;
    SPCBLK.layer_word = LEVL;
    SPCBLK.time_word = TNONE;
    SPCBLK.LVL = C4(" 500");
    const char* names[] = {"TEMP", "HGHT", "UGRD"};
    int64_t fields = 0;
    int k = 0;
    for (auto _ : state) {
        C10 name(names[k++ % 3]);
        int32_t wx = nx, wy = ny;
        nimbo::FieldStatus st;
        GRDGET(name, GRDSTK.slot(1), wx, wy, st);
        if (st != nimbo::kNoFailure) {
            state.SkipWithError("a field of the sample was not found");
            break;
        }
        ++fields;
        benchmark::DoNotOptimize(GRDSTK.slot(1));
    }
    GRDSTK.release();
    state.SetItemsProcessed(fields);
}
BENCHMARK(BM_GrdgetStoredField)->Unit(benchmark::kMicrosecond);

} // namespace
