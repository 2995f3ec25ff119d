// Animations on a 1300 x 800 panel: frames of a 200 x 150 plan view built
// by an unattended "ANIM" macro (the temperature fetched, contoured over
// the map and saved as a frame file), and frames shown by the playback (the
// frame file loaded); frames per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "command/history.h"
#include "command/processor.h"
#include "command/records.h"
#include "core/format/fortran_format.h"
#include "core/grid/gridstack.h"
#include "graphics/pen.h"
#include "kit/clock.h"
#include "kit/events.h"
#include "kit/menu_ids.h"
#include "kit/os.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "planview/animation.h"
#include "setup/user_files.h"
#include "shell/records.h"
#include "shell/settings.h"

#include "sample_folder.h"
#include "sample_session.h"

namespace {

using namespace nimbo;
namespace pw = nimbo::pgdwriter;

constexpr int kHours = 5; // 0 to 24 by 6

// A 200 x 150 file whose 500 hPa temperature wave moves east hour by hour,
// opened through the processor, with the animation macro beside it.
bool open_animation_file() {
    const auto write_file = [] {
        pw::FileSpec s = bench::fine_sample_spec();
        for (int16_t h = 0; h < 6 * kHours; h += 6)
            s.fields.push_back(pw::formula_field("TEMP", " 500", h, [h](const pw::Point& p) {
                return static_cast<float>(250 - 0.15 * p.j + 6 * std::sin((p.i - 2.0 * h) / 14.0));
            }));
        return pw::write_pgd2(resolve("DATA\\ANIM200.PGD"), s).ok;
    };
    if (!bench::open_session("animation", "ANIM200.PGD", 0, write_file)) return false;
    AUTFLG = true; // frames built, no playback
    close_all_windows();
    open_window(kMainWindow, 1300, 800);
    SETGRAPHICSPARMS();
    std::filesystem::create_directories(resolve("MACROS"));
    std::ofstream(resolve("MACROS\\ANIM1.CMD")) << "ANIM\r\nLOOP\r\nTEMP\r\nENDL\r\n";
    return true;
}

bool animation_ready() {
    static const bool ready = open_animation_file();
    return ready;
}

void BM_AnimationFramesBuilt(benchmark::State& state) {
    if (!animation_ready()) {
        state.SkipWithError("the animation file did not open");
        return;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        // The frames saved are what tells whether the line ran.
        static_cast<void>(bench::run_line("ANIM1."));
        if (!IOsExists(frame_file(kHours))) {
            state.SkipWithError("the frames were not saved");
            return;
        }
        frames += kHours;
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnimationFramesBuilt)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frames shown in turn, ten per playback (then Stop), on a clock that
// does not wait: the time is the playback's own and the loading's.
void BM_AnimationFramesShown(benchmark::State& state) {
    if (!animation_ready()) {
        state.SkipWithError("the animation file did not open");
        return;
    }
    if (!IOsExists(frame_file(kHours))) static_cast<void>(bench::run_line("ANIM1."));
    std::vector<C4> hours;
    for (int k = 0; k < kHours; ++k)
        hours.emplace_back(fmt_i(6 * k, 4));
    FakeClock clock;
    set_clock(&clock);
    int64_t frames = 0;
    for (auto _ : state) {
        for (int k = 1; k < 10; ++k)
            post_event(kEventMouseMove);
        post_event(kEventMenu, {.value1 = button_id::kAnimationStop});
        play_animation(hours, false);
        frames += 10;
    }
    set_clock(nullptr);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnimationFramesShown)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
