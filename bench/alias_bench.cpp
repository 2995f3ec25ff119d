// Alias replacement: command groups per second through ALIAS with a
// 200-line alias file, the table kept between groups.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "command/alias.h"
#include "command/words.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "sample_folder.h"

namespace {

void BM_AliasGroups(benchmark::State& state) {
    using namespace nimbo;
    const std::filesystem::path home = bench::start_bench_folder("alias", false);
    if (!runlog::is_open()) runlog::open(home / "BENCH.LOG");
    std::filesystem::create_directories(home / "DATA");
    std::filesystem::create_directories(home / "USER");
    std::ofstream(home / "DATA" / "ALIAS.DAT") << "# shipped: comments only\n";
    {
        std::ofstream user(home / "USER" / "ALIAS.USR");
        for (int k = 1; k <= 200; ++k) {
            char line[64];
            std::snprintf(line, sizeof line, "AL%03d=TEMP DWPT & HGHT LV+1\n", k);
            user << line;
        }
    }
    // A group of eight words, two of them aliases (found late in the table).
    const char* group[] = {"SMTH", "AL150", "PMSL", "UGRD", "AL199", "VGRD", "OMEG", "RELH"};
    std::vector<C10> words(kGroupSlots);
    std::vector<char> delims(kGroupSlots, ' ');
    int64_t n = 0;
    for (auto _ : state) {
        for (int k = 0; k < 8; ++k) {
            words[k] = group[k];
            delims[k] = ' ';
        }
        int32_t slots = 0;
        ALIAS(words, delims, kGroupSlots, 8, slots);
        if (slots != 14) {
            state.SkipWithError("the aliases were not replaced");
            return;
        }
        ++n;
    }
    state.counters["groups/s"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AliasGroups)->Unit(benchmark::kMicrosecond);

} // namespace
