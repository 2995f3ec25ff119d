// An animation played on the real window: the seven buttons of the
// "Animation Control" toolbar are enabled while it plays, a click on Stop
// ends it and greys them again but Start, which plays it again; Pause and
// the steps are served while its frames are drawn; File > Exit ends it and
// the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "command/processor.h"
#include "core/format/fortran_format.h"
#include "core/grid/gridstack.h"
#include "core/state/request.h"
#include "kit/events.h"
#include "kit/face.h"
#include "kit/kit.h"
#include "kit/main_window.h"
#include "kit/menu_ids.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "planview/animation.h"
#include "setup/user_files.h"
#include "shell/entry.h"
#include "shell/event_loop.h"
#include "shell/records.h"
#include "support/fixtures.h"
#include "support/real_window.h"

// After the program headers: Qt's keywords are macros.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace nimbo {
namespace {

class AnimationWindow : public testing::NimboTest {
  protected:
    void SetUp() override {
        if (!testing::on_x_server())
            GTEST_SKIP() << "not on an X server (run by tools/run-gui-tests)";
        ASSERT_TRUE(setup::write_sample_folder(folder_.path()));
        close_all_windows();
        clear_events();
        set_headless(false);
        face::install();
        std::string reason;
        ASSERT_TRUE(start_up(reason)) << reason;
        face::refresh();
        ASSERT_NE(face::widget(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(face::widget()));
        AUTFLG = false;
    }
    void TearDown() override {
        if (!testing::on_x_server()) return;
        set_group_executor({});
        WindowCloseMain();
        face::refresh();
        clear_events();
        shut_down();
        close_all_windows();
    }
    static QToolBar* toolbar() { return face::widget()->findChild<QToolBar*>("toolbar30102"); }
    std::vector<bool> buttons_enabled() {
        std::vector<bool> on;
        for (QAction* a : toolbar()->actions())
            on.push_back(a->isEnabled());
        return on;
    }
    // "ANMA TEMP" typed: its frames drawn, then played until they end.
    static void animate_temp() {
        WordList l;
        l.words[0] = "ANMA";
        l.words[1] = "TEMP";
        int32_t nx = 0, ny = 0;
        int16_t macro = 0, kind = 2;
        ANIMATION(GRDSTK, l.words, l.delims, nx, ny, macro, kind, 1);
    }
    // Each frame takes `steps` hundredths of a second to draw, the window
    // served meanwhile as a drawing serves it.
    static void slow_frames(int steps) {
        set_group_executor([steps](GroupCall& call) {
            for (int k = 0; k < steps; ++k) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                keep_window_alive();
            }
            call.status = kNoFailure;
        });
    }
    // A click on the toolbar's button `id`.
    static void click(int32_t id) {
        QAction* a = toolbar()->findChild<QAction*>(QStringLiteral("button%1").arg(id));
        QTest::mouseClick(toolbar()->widgetForAction(a), Qt::LeftButton);
    }
};

// Runs `act` once `ready` holds, looked at every 20 ms while the animation
// takes its events (for up to half a minute; then `act` runs anyway, and
// the test's checks say what never came). The looks end with `timers`.
void once(QObject& timers, std::function<bool()> ready, std::function<void()> act,
          int tries = 1500) {
    if (ready() || tries == 0) {
        act();
        return;
    }
    QTimer::singleShot(20, &timers,
                       [&timers, ready = std::move(ready), act = std::move(act), tries]() mutable {
                           once(timers, std::move(ready), std::move(act), tries - 1);
                       });
}

// True once the frames are drawn and their playback has begun (the
// buttons are on from the first frame's drawing).
bool playing() {
    return runlog::captured_contains("ANIMATION: EXECUTE THE ANIMATION LOOP");
}

TEST_F(AnimationWindow, StopEndsAPlaybackAndGreysTheButtons) {
    // Two frames of a typed line; the executor stand-in draws nothing.
    folder_.write("CURRTIM.DSP", fmt_i(0, 4) + fmt_i(6, 4));
    int32_t ran = 0;
    set_group_executor([&ran](GroupCall& call) {
        ++ran;
        call.status = kNoFailure;
    });
    QObject timers;
    std::vector<bool> while_playing;
    int32_t pending_at_click = -1;
    once(timers, playing, [&] {
        while_playing = buttons_enabled();
        pending_at_click = pending_events();
        click(button_id::kAnimationStop);
    });
    animate_temp();
    face::refresh();
    QApplication::processEvents();

    EXPECT_EQ(ran, 2);
    EXPECT_EQ(while_playing, std::vector<bool>(7, true));
    EXPECT_EQ(pending_at_click, 0);
    // All but Start, which plays the frames again.
    std::vector<bool> after(7, false);
    after[1] = true;
    EXPECT_EQ(buttons_enabled(), after);
    EXPECT_EQ(pending_events(), 0);
}

// Pause, Pause again and a step clicked while the frames are drawn: the
// playback then starts paused at the last frame (the one on screen), and
// the steps after it show the hours around it; Stop ends it, and Start
// plays the frames again without a line typed.
TEST_F(AnimationWindow, PauseAndStepClickedWhileFramesAreDrawn) {
    folder_.write("CURRTIM.DSP", fmt_i(0, 4) + fmt_i(6, 4) + fmt_i(12, 4));
    slow_frames(40);
    QObject timers;
    const auto taken = [] { return pending_events() == 0; };
    bool clicked_while_drawn = false;
    std::vector<int> seen; // the hour shown once paused and after each step
    std::function<void(std::vector<int32_t>)> steps = [&](std::vector<int32_t> left) {
        seen.push_back(SPCBLK.IFHR);
        click(left.empty() ? button_id::kAnimationStop : left.front());
        if (left.empty()) return;
        left.erase(left.begin());
        once(timers, taken, [&, left] { steps(left); });
    };
    once(
        timers, [] { return runlog::captured_contains("ANIMATION: FRAME    1"); },
        [&] {
            clicked_while_drawn = !playing();
            click(button_id::kAnimationPause);
            click(button_id::kAnimationPause);
            click(button_id::kAnimationForward);
            // Paused once the playback has shown a frame and waits.
            once(
                timers, [&] { return playing() && taken(); },
                [&] {
                    steps({button_id::kAnimationForward, button_id::kAnimationBack});
                });
        });
    SPCBLK.IFHR = 6;
    animate_temp();
    EXPECT_TRUE(clicked_while_drawn);
    EXPECT_EQ(seen, (std::vector<int>{12, 0, 12}));
    EXPECT_EQ(SPCBLK.IFHR, 6);
    face::refresh();
    EXPECT_TRUE(buttons_enabled()[1]) << "Start greyed after Stop";

    // Start: the frames played again; Stop once a frame other than the
    // first is shown.
    runlog::clear_captured();
    std::vector<int> replayed;
    once(
        timers,
        [&] {
            if (runlog::captured_contains("PLAY AGAIN")) replayed.push_back(SPCBLK.IFHR);
            return replayed.size() > 1 && replayed.back() != replayed.front();
        },
        [&] { click(button_id::kAnimationStop); });
    EventLoop loop([](C555&) { return kNoFailure; });
    ASSERT_TRUE(loop.handle(kEventMenu, {0, button_id::kAnimationStart}));
    EXPECT_TRUE(runlog::captured_contains("BUTTON - START ANIMATION"));
    ASSERT_GT(replayed.size(), 1u) << "Start played nothing";
    EXPECT_EQ(SPCBLK.IFHR, 6);
    face::refresh();
    EXPECT_TRUE(buttons_enabled()[1]);
}

// Paused while it plays, then stepped forward: each step shows the next
// hour, every hour once; afterwards the request's hour range is as it was.
TEST_F(AnimationWindow, StepsAfterPauseShowEachHourOnce) {
    folder_.write("CURRTIM.DSP", fmt_i(0, 4) + fmt_i(6, 4) + fmt_i(12, 4));
    set_group_executor([](GroupCall& call) { call.status = kNoFailure; });
    SPCBLK.HR1 = 0;
    SPCBLK.HR2 = 12;
    QObject timers;
    // A click's hour is looked at once the animation has taken the click.
    const auto taken = [] { return pending_events() == 0; };
    std::vector<int> seen; // the hour shown when paused and after each step
    std::function<void(int)> step = [&](int left) {
        seen.push_back(SPCBLK.IFHR);
        click(left > 0 ? button_id::kAnimationForward : button_id::kAnimationStop);
        if (left > 0) once(timers, taken, [&, left] { step(left - 1); });
    };
    once(timers, playing, [&] {
        click(button_id::kAnimationPause);
        once(timers, taken, [&] { step(3); });
    });
    animate_temp();
    ASSERT_EQ(seen.size(), 4u);
    const std::vector<int> hours{0, 6, 12};
    const auto at = std::find(hours.begin(), hours.end(), seen[0]);
    ASSERT_NE(at, hours.end()) << seen[0];
    std::string shown;
    for (int h : seen)
        shown += std::to_string(h) + " ";
    for (std::size_t k = 1; k < seen.size(); ++k)
        EXPECT_EQ(seen[k], hours[(static_cast<std::size_t>(at - hours.begin()) + k) % 3])
            << "hours shown: " << shown;
    EXPECT_EQ(SPCBLK.HR1, 0);
    EXPECT_EQ(SPCBLK.HR2, 12);
}

// File > Exit, chosen from the menu while the frames are drawn, while they
// play and while the playback is paused: the animation ends at once, the
// choice left on the queue, where the event loop ends the run on it.
TEST_F(AnimationWindow, FileExitEndsTheAnimationAndTheRun) {
    folder_.write("CURRTIM.DSP", fmt_i(0, 4) + fmt_i(6, 4) + fmt_i(12, 4));
    slow_frames(20);
    QAction* exit = nullptr;
    for (QAction* a : face::widget()->findChildren<QAction*>())
        if (a->text() == QStringLiteral("&Exit")) exit = a;
    ASSERT_NE(exit, nullptr);
    const auto taken = [] { return pending_events() == 0; };
    for (const char* when : {"drawn", "playing", "paused"}) {
        SCOPED_TRACE(when);
        clear_events();
        runlog::clear_captured();
        const std::string_view w = when;
        QObject timers;
        bool chosen = false;
        const auto choose_exit = [&] {
            exit->trigger();
            chosen = true;
            // Where the choice were dropped, Stop ends the playback after a
            // while, so that the test fails rather than waits.
            once(
                timers, [] { return false; }, [] { click(button_id::kAnimationStop); }, 250);
        };
        if (w == "drawn")
            once(
                timers, [] { return runlog::captured_contains("ANIMATION: FRAME    1"); },
                choose_exit);
        else if (w == "playing")
            once(timers, playing, choose_exit);
        else
            once(timers, playing, [&] {
                click(button_id::kAnimationPause);
                once(timers, taken, choose_exit);
            });
        animate_temp();
        ASSERT_TRUE(chosen);
        EXPECT_EQ(playing(), w != "drawn") << "the frames played after the choice";
        int32_t event = 0;
        EventMessage m;
        WMessagePeek(event, m);
        EXPECT_EQ(event, kEventMenu);
        EXPECT_EQ(m.value1, menu_id::kExit);
        EventLoop loop([](C555&) { return kNoFailure; });
        EXPECT_FALSE(loop.handle(event, m)) << "the run goes on";
    }
}

} // namespace
} // namespace nimbo
