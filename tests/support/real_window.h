// Tests of the real window, run under a virtual X server by
// tools/run-gui-tests.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "kit/child_windows.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/face.h"

namespace nimbo::testing {

// True when the tests of the real window are asked for and run on X.
inline bool on_x_server() {
    return std::getenv("NIMBO_GUI_TESTS") && QGuiApplication::platformName() == "xcb";
}

// What the screen shows of a widget, taken from its top-level window (so
// that the widget stays a plain child).
inline QImage screen_grab(QWidget* w) {
    QWidget* top = w->window();
    const QPoint at = w->mapTo(top, QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(top->winId(), at.x(), at.y(), w->width(), w->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// A program started with an argument vector (the program first), its
// output dropped; its process id, or -1.
inline pid_t start_quietly(std::vector<std::string> argv) {
    std::vector<char*> a;
    for (std::string& s : argv)
        a.push_back(s.data());
    a.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execvp(a[0], a.data());
        _exit(127);
    }
    return pid;
}

// The exit status of a started program once it ended (within `seconds`),
// or -1 when it had to be killed.
inline int wait_for_exit(pid_t pid, int seconds) {
    if (pid < 0) return -1;
    int status = 0;
    for (int k = 0; k < seconds * 100; ++k) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// A program run to its end (within `seconds`): its exit status, or -1.
inline int run_quietly(std::vector<std::string> argv, int seconds = 10) {
    return wait_for_exit(start_quietly(std::move(argv)), seconds);
}

// Runs `blocking` (a handler that waits for the user) while the steps act
// as the user, one after another, the window brought up to date before
// each. A step returns false while what it waits for has not come (a
// window not shown yet, a picture not drawn): it runs again a little later,
// for up to half a minute. A step that never sees it fails the test, and
// the dialogs and child windows left open are closed (as their close
// buttons do) so that the handler ends. The number of steps run.
inline std::size_t with_user_steps(const std::function<void()>& blocking,
                                   std::vector<std::function<bool()>> steps) {
    std::size_t next = 0;
    int tries = 0;
    bool gave_up = false;
    QObject timers;
    std::function<void()> tick = [&] {
        if (gave_up) {
            if (pending_events() == 0 && (!shown_dialogs().empty() || !child_windows().empty()))
                post_event(kEventCloseRequest);
            QTimer::singleShot(500, &timers, tick);
            return;
        }
        if (next >= steps.size()) return;
        face::refresh();
        if (steps[next]()) {
            ++next;
            tries = 0;
        } else if (++tries > 600) {
            ADD_FAILURE() << "step " << next << " never saw what it waits for";
            gave_up = true;
        }
        if (gave_up || next < steps.size()) QTimer::singleShot(50, &timers, tick);
    };
    QTimer::singleShot(50, &timers, tick);
    blocking();
    if (gave_up) clear_events();
    return next;
}

// A window manager (openbox) on the virtual X server for the life of the
// object, as on a forecaster's desktop: windows get frames with title
// bars and are placed by it. `running()` is false when openbox (or
// xdotool, which sees it start) is not installed, or it did not start.
class WindowManager {
  public:
    WindowManager() {
        if (run_quietly({"sh", "-c", "command -v openbox && command -v xdotool"}) != 0) return;
        pid_ = start_quietly({"openbox"});
        // Ready once it says what it supports.
        for (int k = 0; k < 100 && pid_ > 0; ++k) {
            if (run_quietly({"xdotool", "get_num_desktops"}) == 0) {
                running_ = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ~WindowManager() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        wait_for_exit(pid_, 10);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    bool running() const { return running_; }

  private:
    pid_t pid_ = -1;
    bool running_ = false;
};

} // namespace nimbo::testing
