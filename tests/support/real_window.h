// Tests of the real window, run under a virtual X server by
// tools/run-gui-tests.
#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QPoint>
#include <QScreen>
#include <QWidget>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <initializer_list>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

// A program started with its arguments, its output dropped; its process id,
// or -1.
inline pid_t start_quietly(const char* program, std::initializer_list<const char*> args) {
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const char* a : args)
        argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The exit status of a program run to its end (within `seconds`), or -1.
inline int run_quietly(const char* program, std::initializer_list<const char*> args,
                       int seconds = 10) {
    const pid_t pid = start_quietly(program, args);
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

// A window manager (openbox) on the virtual X server for the life of the
// object, as on a forecaster's desktop: windows get frames with title
// bars and are placed by it. `running()` is false when openbox (or
// xdotool, which sees it start) is not installed, or it did not start.
class WindowManager {
  public:
    WindowManager() {
        if (run_quietly("sh", {"-c", "command -v openbox && command -v xdotool"}) != 0) return;
        pid_ = start_quietly("openbox", {});
        // Ready once it says what it supports.
        for (int k = 0; k < 100 && pid_ > 0; ++k) {
            if (run_quietly("xdotool", {"get_num_desktops"}) == 0) {
                running_ = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ~WindowManager() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    bool running() const { return running_; }

  private:
    pid_t pid_ = -1;
    bool running_ = false;
};

} // namespace nimbo::testing
