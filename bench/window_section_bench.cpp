// A cross section typed into the command pane of the real window, from GO
// to the finished picture on the screen, against the same line run with no
// window (headless). The window's run should take at most twice the other.
// It needs an X server and must create the process's application itself:
//
//   xvfb-run -a nimbo_bench --benchmark_filter=SectionTyped
//
// With no X server (or after another benchmark started the kit headless)
// the window's variant is skipped.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>

#include "command/followup.h"
#include "gridfile/records.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/face.h"
#include "kit/kit.h"
#include "kit/main_window.h"
#include "kit/surface.h"
#include "setup/user_files.h"
#include "shell/entry.h"
#include "shell/event_loop.h"

#include "sample_folder.h"

namespace {

using namespace nimbo;

// The line typed and GO pressed, the pass of the loop that runs it, and the
// window brought up to date and painted.
void type_line(EventLoop& loop, const char* text) {
    put_field_text(kPaneDialog, kPaneField, text);
    post_event(kEventButton, {kPaneDialog, kPaneGo});
    // A size or paint event of the window may come first: passes until GO
    // has been served.
    do
        loop.pass();
    while (pending_events() > 0);
    if (!is_headless()) {
        face::refresh();
        QApplication::processEvents();
    }
}

void BM_SectionTypedIn(benchmark::State& state) {
    const bool window = state.range(0) == 1;
    static int argc = 1;
    static char name[] = "nimbo_bench";
    static char* argv[] = {name, nullptr};
    kit_start(argc, argv, false);
    set_headless(!window); // the headless variant forces it; the window's lifts it again
    if (window && is_headless()) {
        state.SkipWithError("no real window: run this benchmark alone under xvfb-run");
        return;
    }
    const auto home = bench::start_bench_folder(window ? "xsct-window" : "xsct-headless", true);
    close_all_windows();
    clear_events();
    std::string reason;
    if (!setup::write_sample_folder(home) || !bench::copy_map_outlines() || !start_up(reason)) {
        state.SkipWithError("the run did not start (or the build has no map outlines)");
        return;
    }
    EventLoop loop;
    // The opener's listing stops at its first page.
    for (int k = 0; k < 4; ++k)
        script_followup_answer("X");
    type_line(loop, "OPEN SAMPLE.PGD");
    clear_followup_script();
    if (FILBLK.open_count != 1) {
        state.SkipWithError("the sample did not open");
        shut_down();
        return;
    }
    // The window's first size and paint events are served before timing.
    type_line(loop, "PLAN");
    for (auto _ : state) {
        type_line(loop, "XSCT 40 100 35 80");
        state.PauseTiming();
        type_line(loop, "PLAN");
        state.ResumeTiming();
    }
    clear_events();
    shut_down();
    close_all_windows();
    set_headless(true);
}
BENCHMARK(BM_SectionTypedIn)
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
