// A new cross section on the sample with the built-in set-up lines: the
// ends checked, the level axis, the layout, the five lines run twice with
// their fetches, CROS.BMP kept (ms per section, fetches per section).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "command/history.h"
#include "command/processor.h"
#include "command/records.h"
#include "core/grid/gridstack.h"
#include "fields/routes.h"
#include "gridfile/records.h"
#include "kit/kit.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "setup/user_files.h"
#include "shell/settings.h"

namespace {

int32_t run(const char* text) {
    using namespace nimbo;
    C555 line(text);
    int32_t nx = 0, ny = 0, status = 0;
    VELMORAN32(GRDSTK, nx, ny, line, status);
    return status;
}

bool open_sample() {
    using namespace nimbo;
    static int argc = 1;
    static char name[] = "nimbo_bench";
    static char* argv[] = {name, nullptr};
    kit_start(argc, argv, true);
    const std::filesystem::path home = std::filesystem::temp_directory_path() /
                                       ("nimbo-bench-cross-" + std::to_string(::getpid()));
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
    return run("OPEN SAMPLE.PGD") == 0;
}

void BM_NewCrossSection(benchmark::State& state) {
    using namespace nimbo;
    static const bool ready = open_sample();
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
        if (run("XSCT 40 100 35 80") != 0) {
            state.SkipWithError("the section was not set up");
            break;
        }
        ++sections;
        state.PauseTiming();
        run("PLAN");
        state.ResumeTiming();
    }
    f = FieldRoutes::standard();
    if (sections > 0)
        state.counters["fetches/section"] =
            static_cast<double>(fetches) / static_cast<double>(sections);
}
BENCHMARK(BM_NewCrossSection)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
