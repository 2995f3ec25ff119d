#include "kit/events.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QCursor>
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>
#include <utility>

#include "kit/clock.h"
#include "kit/kit.h"

namespace nimbo {
namespace {

std::deque<std::pair<int32_t, EventMessage>>& queue() {
    static std::deque<std::pair<int32_t, EventMessage>> q;
    return q;
}

std::deque<std::function<void()>>& user_steps() {
    static std::deque<std::function<void()>> q;
    return q;
}

void (*&wait_hook())() {
    static void (*hook)() = nullptr;
    return hook;
}

void before_wait() {
    if (wait_hook()) wait_hook()();
}

bool take(int32_t& kind, EventMessage& message) {
    auto& q = queue();
    if (q.empty()) return false;
    kind = q.front().first;
    message = q.front().second;
    q.pop_front();
    return true;
}

} // namespace

void post_event(int32_t kind, const EventMessage& message) {
    queue().emplace_back(kind, message);
}
void script_user_step(std::function<void()> step) {
    user_steps().push_back(std::move(step));
}
void clear_events() {
    queue().clear();
    user_steps().clear();
}
int32_t pending_events() {
    return static_cast<int32_t>(queue().size());
}
void wait_painting(int64_t ms) {
    sleep_ms(ms);
}

bool paint_while_sleeping(std::chrono::milliseconds ms) {
    if (is_headless() || !QCoreApplication::instance()) return false;
    using Steady = std::chrono::steady_clock;
    const Steady::time_point end = Steady::now() + ms;
    for (;;) {
        before_wait();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Steady::now());
        if (left.count() <= 0) return true;
        std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(10)));
    }
}

namespace {

using Steady = std::chrono::steady_clock;

struct Busy {
    bool waiting = false; // inside a wait: the work is not the program's
    bool cursor = false;  // the busy cursor shows
    bool ticking = false; // inside a tick (no second one from its painting)
    uint32_t calls = 0;
    Steady::time_point since = Steady::now(); // the end of the last wait
    Steady::time_point painted = since;
};

Busy& busy() {
    static Busy b;
    return b;
}

// A wait begins: the busy cursor goes.
void wait_begins() {
    Busy& b = busy();
    b.waiting = true;
    if (b.cursor && QGuiApplication::instance()) QGuiApplication::restoreOverrideCursor();
    b.cursor = false;
}

// A wait ends: the program's work starts.
void wait_ends() {
    Busy& b = busy();
    b.waiting = false;
    b.since = b.painted = Steady::now();
}

} // namespace

void keep_window_alive() {
    Busy& b = busy();
    // The clock is read at every 32nd call only.
    if (b.waiting || b.ticking || (++b.calls & 31) != 0) return;
    if (is_headless() || !QGuiApplication::instance()) return;
    const Steady::time_point now = Steady::now();
    if (now - b.since < std::chrono::milliseconds(500)) return;
    if (!b.cursor) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        b.cursor = true;
    } else if (now - b.painted < std::chrono::milliseconds(100)) {
        return;
    }
    b.ticking = true;
    before_wait();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    b.ticking = false;
    b.painted = Steady::now();
}

bool window_busy() {
    return busy().cursor;
}

namespace {
bool reports[2] = {false, false};
} // namespace

void set_mouse_reports(int32_t option, bool on) {
    if (option == 5 || option == 6) reports[option - 5] = on;
}
bool mouse_reported(int32_t option) {
    return (option == 5 || option == 6) && reports[option - 5];
}
void set_wait_hook(void (*hook)()) {
    wait_hook() = hook;
}

} // namespace nimbo

void WMessage(int32_t& kind, nimbo::EventMessage& message) {
    using namespace nimbo;
    const bool window = !is_headless() && QCoreApplication::instance();
    if (window) wait_begins();
    while (!take(kind, message)) {
        if (!user_steps().empty()) {
            const std::function<void()> step = std::move(user_steps().front());
            user_steps().pop_front();
            step();
            continue;
        }
        if (is_headless() || !QCoreApplication::instance()) {
            kind = kEventCloseRequest;
            message = {};
            return;
        }
        before_wait();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (window) wait_ends();
}

void WMessagePeek(int32_t& kind, nimbo::EventMessage& message) {
    using namespace nimbo;
    if (!is_headless() && QCoreApplication::instance()) {
        wait_begins();
        before_wait();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        wait_ends();
    }
    if (!take(kind, message)) {
        kind = kEventNone;
        message = {};
    }
}
