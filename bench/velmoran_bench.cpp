// The command processor: whole command lines, each fetching one parameter
// from the sample data file through the executor (lines per second).
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "command/history.h"
#include "command/processor.h"
#include "command/records.h"
#include "core/grid/gridstack.h"
#include "kit/kit.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "setup/user_files.h"
#include "shell/settings.h"

namespace {

// A program folder of its own with the user files and the sample opened.
bool open_sample() {
    using namespace nimbo;
    static int argc = 1;
    static char name[] = "nimbo_bench";
    static char* argv[] = {name, nullptr};
    kit_start(argc, argv, true);
    const std::filesystem::path home = std::filesystem::temp_directory_path() /
                                       ("nimbo-bench-velmoran-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    set_program_folder(home, true);
    if (!runlog::is_open()) runlog::open(home / "BENCH.LOG");
    if (!setup::write_sample_folder(home)) return false;
    int32_t status = 0;
    PROPERTIESLOAD(status);
    if (status != 0) return false;
    create_history();
    open_command_log();
    SPCBLK.LVL = " 500";
    SPCBLK.IFHR = 12;
    C555 line("OPEN SAMPLE.PGD");
    int32_t nx = 0, ny = 0;
    VELMORAN32(GRDSTK, nx, ny, line, status);
    return status == 0;
}

void BM_CommandLinesWithAFetch(benchmark::State& state) {
    using namespace nimbo;
    static const bool ready = open_sample();
    if (!ready) {
        state.SkipWithError("the sample did not open");
        return;
    }
    const char* lines[] = {"TEMP", "HGHT", "UGRD", "VGRD", "OMEG"};
    int64_t n = 0;
    for (auto _ : state) {
        for (int k = 0; k < 10000; ++k) {
            C555 line(lines[k % 5]);
            int32_t nx = 0, ny = 0, status = 0;
            VELMORAN32(GRDSTK, nx, ny, line, status);
            if (status != 0) {
                state.SkipWithError("a command line failed");
                return;
            }
        }
        n += 10000;
    }
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CommandLinesWithAFetch)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
