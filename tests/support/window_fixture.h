// A test case on the real window (under a virtual X server): the program
// started in a fresh folder on the sample's settings with a drawing pane of
// 1000 x 750 (or maximised), its event loop driven by the test as the
// program drives it, and shut down afterwards; under a window manager when
// the test asks for one.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "command/followup.h"
#include "kit/clock.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/face.h"
#include "kit/kit.h"
#include "kit/paths.h"
#include "kit/surface.h"
#include "setup/user_files.h"
#include "shell/entry.h"
#include "shell/event_loop.h"
#include "support/fixtures.h"
#include "support/real_window.h"

// After the program headers: Qt's keywords are macros.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace nimbo::testing {

// Settings lines 100 to 102: not maximised (or maximised), a drawing pane
// of 1000 x 750 (or w x h).
inline void window_settings(const std::filesystem::path& folder, bool maximised = false,
                            int w = 1000, int h = 750) {
    const std::filesystem::path file = folder / "USER" / "NIMBCFG.DAT";
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    in.close();
    lines.resize(std::max<std::size_t>(lines.size(), 104));
    lines[99] = maximised ? "1" : "0";
    lines[100] = std::to_string(w);
    lines[101] = std::to_string(h);
    std::ofstream out(file, std::ios::trunc);
    for (const std::string& l : lines)
        out << l << '\n';
}

inline QRgb rgb_of(int32_t kit_rgb) {
    return qRgb(kit_rgb & 0xff, (kit_rgb >> 8) & 0xff, (kit_rgb >> 16) & 0xff);
}

// The clock of a window test whose program's pauses (a message shown for
// some seconds as a file opens) need not take their time: a pause paints
// the window for a moment, as the real clock's does, and moves the
// program's time on by the rest.
class HurriedClock final : public Clock {
  public:
    TimePoint now() override { return real_.now() + ahead_; }
    void sleep(std::chrono::milliseconds ms) override {
        const auto brief = std::min(ms, std::chrono::milliseconds(10));
        real_.sleep(brief);
        ahead_ += ms - brief;
        asked_ += ms;
    }
    // The time the program's pauses asked for so far.
    std::chrono::milliseconds asked() const { return asked_; }

  private:
    SystemClock real_;
    std::chrono::milliseconds ahead_{0};
    std::chrono::milliseconds asked_{0};
};

class WindowTest : public NimboTest {
  protected:
    void SetUp() override {
        if (!on_x_server()) GTEST_SKIP() << "not on an X server (run by tools/run-gui-tests)";
        if (managed_) {
            manager_ = std::make_unique<WindowManager>();
            if (!manager_->running())
                GTEST_SKIP() << "openbox is missing (tools/install-deps installs it)";
        }
        if (hurried_) set_clock(&hurried_clock_);
        ASSERT_TRUE(setup::write_sample_folder(folder_.path()));
        window_settings(folder_.path(), maximised_);
        close_all_windows();
        clear_events();
        clear_dialog_script();
        set_headless(false);
        face::install();
        std::string reason;
        ASSERT_TRUE(start_up(reason)) << reason;
        face::refresh();
        ASSERT_NE(face::widget(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(face::widget()));
        loop_.begin_pass();
        settle();
    }
    void TearDown() override {
        if (!on_x_server()) return;
        WindowCloseMain();
        face::refresh();
        clear_events();
        shut_down();
        close_all_windows();
        QApplication::processEvents();
        manager_.reset();
        if (hurried_) set_clock(nullptr);
    }

    // Qt's events handled, then every event they posted handled by the
    // loop, which then waits at the start of its next pass as the program
    // does.
    void settle() {
        for (int round = 0; round < 20; ++round) {
            QApplication::processEvents();
            QTest::qWait(20);
            if (pending_events() == 0) break;
            while (pending_events() > 0) {
                int32_t kind = 0;
                EventMessage m;
                WMessage(kind, m);
                ASSERT_TRUE(loop_.handle(kind, m));
                loop_.begin_pass();
            }
        }
        face::refresh();
        QApplication::processEvents();
        QTest::qWait(50);
    }
    QMainWindow& window() { return *face::widget(); }
    // A line typed into the command field and sent with Enter.
    void type(const char* line) {
        auto* edit = find<QLineEdit>("field1001");
        QTest::keyClicks(edit, line);
        QTest::keyClick(edit, Qt::Key_Return);
        settle();
    }
    // The real processor, and the sample opened with the converted map
    // outlines; false without them (the opener's box would wait for a click).
    // Tests call it through NIMBO_OPEN_SAMPLE.
    bool open_sample() {
        const std::filesystem::path outlines = generated_folder() / "MAPFIL";
        if (!std::filesystem::exists(outlines / "WORLD.MAP")) return false;
        std::filesystem::copy(outlines, folder_.path() / "MAPFIL",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::skip_existing);
        loop_ = EventLoop();
        // The file's listing stops at its first page.
        for (int k = 0; k < 4; ++k)
            script_followup_answer("X");
        type("open sample.pgd");
        return true;
    }
    template <class T> T* find(const char* name) {
        return window().findChild<T*>(QString::fromLatin1(name));
    }
    std::vector<QWidget*> panels() {
        std::vector<QWidget*> out;
        for (QWidget* w : find<QWidget>("drawing")->findChildren<QWidget*>())
            if (w->objectName().startsWith("panel")) out.push_back(w);
        return out;
    }

    // Runs `blocking` while the steps act as the user (with_user_steps).
    void with_user(const std::function<void()>& blocking,
                   std::vector<std::function<bool()>> steps) {
        const std::size_t count = steps.size();
        EXPECT_EQ(with_user_steps(blocking, std::move(steps)), count)
            << "the handler ended before every step ran";
    }

    // True once `what` holds, the window's events handled meanwhile (for up
    // to half a minute): what a window manager does comes when it comes.
    static bool eventually(const std::function<bool()>& what) {
        for (int k = 0; k < 600; ++k) {
            if (what()) return true;
            QTest::qWait(50);
        }
        return what();
    }

    bool maximised_ = false; // settings line 100
    bool managed_ = false;   // under a window manager
    bool hurried_ = false;   // the program's pauses take no time
    HurriedClock hurried_clock_;
    std::unique_ptr<WindowManager> manager_;
    EventLoop loop_;
};

} // namespace nimbo::testing

// The build converts the map outlines before it builds the window tests,
// unless their packages were not fetched (it then says so when it is set
// up): only then may a test that needs them skip.
#ifndef NIMBO_MAP_OUTLINES_BUILT
#define NIMBO_MAP_OUTLINES_BUILT 1
#endif

// Opens the sample in the window test's program; without the converted map
// outlines the test fails, or skips in a build that could not make them.
#define NIMBO_OPEN_SAMPLE()                                                                        \
    do {                                                                                           \
        if (!open_sample()) {                                                                      \
            if (NIMBO_MAP_OUTLINES_BUILT)                                                          \
                FAIL() << "the converted map outlines are missing from "                           \
                       << (nimbo::generated_folder() / "MAPFIL") << " (the map_outlines target)";  \
            GTEST_SKIP() << "this build has no map outlines (tools/install-deps fetches their "    \
                            "npm packages)";                                                       \
        }                                                                                          \
    } while (0)
