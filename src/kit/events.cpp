#include "kit/events.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <deque>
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
    Clock& clock = current_clock();
    if (is_headless() || !QCoreApplication::instance() || !dynamic_cast<SystemClock*>(&clock)) {
        sleep_ms(ms);
        return;
    }
    const Clock::TimePoint end = clock.now() + std::chrono::milliseconds(ms);
    for (;;) {
        before_wait();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock.now());
        if (left.count() <= 0) return;
        sleep_ms(std::min<int64_t>(left.count(), 10));
    }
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
}

void WMessagePeek(int32_t& kind, nimbo::EventMessage& message) {
    using namespace nimbo;
    if (!is_headless() && QCoreApplication::instance()) {
        before_wait();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    if (!take(kind, message)) {
        kind = kEventNone;
        message = {};
    }
}
