// The event loop's own cost: one pass without a command (the kept pictures
// put back, the settings read again, the colour tables rebuilt, the
// reminder row) and one save of the pictures, with one panel and with four,
// on a 1300 x 800 drawing pane (the sample settings' size).
#include <benchmark/benchmark.h>

#include <string>

#include "kit/events.h"
#include "kit/surface.h"
#include "setup/user_files.h"
#include "shell/entry.h"
#include "shell/event_loop.h"
#include "shell/picture_keeping.h"
#include "shell/records.h"
#include "shell/window_setup.h"

#include "sample_folder.h"

namespace {

using namespace nimbo;

// A started run with `panels` panels; false when the start failed.
bool started_run(int64_t panels) {
    const auto home = bench::start_bench_folder("loop", true);
    if (!setup::write_sample_folder(home)) return false;
    close_all_windows();
    std::string reason;
    if (!start_up(reason)) return false;
    if (panels == 4) {
        build_four_panels();
        WINSAVELOAD(1);
    }
    return true;
}

void BM_LoopPassWithoutCommand(benchmark::State& state) {
    if (!started_run(state.range(0))) {
        state.SkipWithError("the run did not start");
        return;
    }
    EventLoop loop([](C555&) { return kNoFailure; });
    for (auto _ : state) {
        loop.begin_pass();
        loop.handle(kEventNone, {});
    }
    shut_down();
}
BENCHMARK(BM_LoopPassWithoutCommand)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_PictureSave(benchmark::State& state) {
    if (!started_run(state.range(0))) {
        state.SkipWithError("the run did not start");
        return;
    }
    for (auto _ : state)
        WINSAVELOAD(1);
    shut_down();
}
BENCHMARK(BM_PictureSave)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

} // namespace
