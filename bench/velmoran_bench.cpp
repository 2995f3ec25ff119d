// The command processor: whole command lines, each fetching one parameter
// from the sample data file through the executor and drawing it, the
// picture kept in DA.BMP (lines per second); a 1300 x 800 panel; the mean
// of 20 ensemble members.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "command/history.h"
#include "command/processor.h"
#include "command/records.h"
#include "core/grid/gridstack.h"
#include "graphics/pen.h"
#include "gridfile/records.h"
#include "kit/kit.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "setup/user_files.h"
#include "shell/settings.h"

#include "sample_session.h"

namespace {

bool sample_ready() {
    // The static runs the opening once and keeps its result, so a failure is not tried again and
    // all three benchmarks skip. They share one session: windows and files opened by one are still
    // there for the next.
    static const bool ready = nimbo::bench::open_sample_session("velmoran");
    return ready;
}

void BM_CommandLinesWithAFetch(benchmark::State& state) {
    using namespace nimbo;
    const bool ready = sample_ready();
    if (!ready) {
        state.SkipWithError("the sample did not open");
        return;
    }
    const char* lines[] = {"TEMP", "HGHT", "UGRD", "VGRD", "OMEG"};
    int64_t n = 0;
    for (auto _ : state) {
        // With k % 5 each of the five parameters is run 200 times, and no line repeats the
        // parameter of the line before it.
        for (int k = 0; k < 1000; ++k) {
            // Built anew for each line, so that the processor starts from the full text whatever
            // the previous call did to its argument.
            C555 line(lines[k % 5]);
            int32_t nx = 0, ny = 0;
            LineStatus status;
            VELMORAN32(GRDSTK, nx, ny, line, status);
            if (status != kNoFailure) {
                state.SkipWithError("a command line failed");
                return;
            }
        }
        n += 1000;
    }
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}
// One pass only, so the milliseconds shown are for the whole batch of 1000 lines; lines/s gives
// the speed of a single line.
BENCHMARK(BM_CommandLinesWithAFetch)->Unit(benchmark::kMillisecond)->Iterations(1);

// Runs `text` `count` times; false when a line failed.
bool run_lines(const char* text, int count) {
    using namespace nimbo;
    for (int k = 0; k < count; ++k) {
        C555 line(text);
        int32_t nx = 0, ny = 0;
        LineStatus status;
        VELMORAN32(GRDSTK, nx, ny, line, status);
        // The rest of the batch is not run after a failure, while the lines before it keep their
        // effect on the session.
        if (status != kNoFailure) return false;
    }
    return true;
}

// "TEMP" on a 1300 x 800 panel: fetch, draw stage, DA.BMP saved.
void BM_TemperatureOnAFullPanel(benchmark::State& state) {
    using namespace nimbo;
    const bool ready = sample_ready();
    if (!ready) {
        state.SkipWithError("the sample did not open");
        return;
    }
    // The session is shared, so windows left from earlier are closed first to have the drawing
    // done at this size.
    close_all_windows();
    open_window(kMainWindow, 1300, 800);
    SETGRAPHICSPARMS();
    int64_t n = 0;
    for (auto _ : state) {
        if (!run_lines("TEMP", 200)) {
            state.SkipWithError("a command line failed");
            return;
        }
        n += 200;
    }
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TemperatureOnAFullPanel)->Unit(benchmark::kMillisecond)->Iterations(1);

// "TEMP EAVG" over 20 open copies of the sample: every member reopened.
void BM_EnsembleMeanOfTwentyMembers(benchmark::State& state) {
    using namespace nimbo;
    const bool ready = sample_ready();
    static bool members = false;
    // The copies are made and opened once, even if the library calls this function several times.
    // After a failure the flag stays false and a further call tries again.
    if (ready && !members) {
        // Members 2 to 20 are 19 copies; with the sample the session already has open they make
        // 20.
        for (int m = 2; m <= 20; ++m) {
            const std::string name = "M" + std::to_string(m) + ".PGD";
            std::error_code ec;
            // Overwriting lets copies from an earlier run stand in the folder, and the error code
            // replaces an exception.
            std::filesystem::copy_file(resolve("DATA\\SAMPLE.PGD"), resolve("DATA\\" + name),
                                       std::filesystem::copy_options::overwrite_existing, ec);
            if (ec || !run_lines(("OPEN " + name).c_str(), 1)) break;
        }
        // The count also catches a loop that stopped early, as fewer than 20 files are then open.
        members = FILBLK.open_count == 20;
    }
    if (!members) {
        state.SkipWithError("the members did not open");
        return;
    }
    int64_t n = 0;
    for (auto _ : state) {
        if (!run_lines("TEMP EAVG", 3)) {
            state.SkipWithError("the ensemble line failed");
            return;
        }
        // Counts command lines, not members: three lines over 20 members add 3, not 60.
        n += 3;
    }
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EnsembleMeanOfTwentyMembers)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
