#include "kit/events.h"
#include "kit/allocator.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>
#include <utility>

#include "kit/clock.h"
#include "kit/kit.h"
#include "kit/main_window.h"
#include "kit/record_resets.h"

namespace nimbo {
namespace {

struct Queued {
    int32_t kind;
    EventMessage message;
    uint64_t serial; // counts the posts
};

std::deque<Queued>& queue() {
    static std::deque<Queued> q;
    return q;
}

uint64_t& posts() {
    // A serial number that only orders the posts: needs no reset.
    static uint64_t n = 0;
    return n;
}

std::deque<std::function<void()>>& user_steps() {
    static std::deque<std::function<void()>> q;
    return q;
}

using Steady = std::chrono::steady_clock;

struct Busy {
    bool waiting = false; // inside a wait: the work is not the program's
    bool cursor = false;  // the busy cursor shows
    bool ticking = false; // inside a tick (no second one from its painting)
    bool stop = false;    // the user asked the work to stop
    int stop_waits = 0;   // waits that a stop ends (a macro's pause) under way
    uint32_t calls = 0;
    uint64_t work_posts = 0;                  // the posts before the work began
    Steady::time_point since = Steady::now(); // the end of the last wait
    Steady::time_point painted = since;
};

Busy& busy() {
    static Busy b;
    return b;
}

void (*&wait_hook())() {
    // Set once, as a real window starts: needs no reset.
    static void (*hook)() = nullptr;
    return hook;
}

void before_wait() {
    if (wait_hook()) wait_hook()();
}

bool take(int32_t& kind, EventMessage& message) {
    auto& q = queue();
    if (q.empty()) return false;
    kind = q.front().kind;
    message = q.front().message;
    q.pop_front();
    return true;
}

} // namespace

void post_event(int32_t kind, const EventMessage& message) {
    queue().push_back({kind, message, ++posts()});
}
void script_user_step(std::function<void()> step) {
    user_steps().push_back(std::move(step));
}
void clear_events() {
    queue().clear();
    busy().stop = false;
    user_steps().clear();
}
NIMBO_RECORD_RESET(events, clear_events());
int32_t pending_events() {
    return static_cast<int32_t>(queue().size());
}
void wait_painting_for_action(int64_t ms) {
    if (is_headless() || !QCoreApplication::instance()) {
        sleep_ms(ms);
        return;
    }
    const auto acted = [] {
        return std::any_of(queue().begin(), queue().end(), [](const Queued& e) {
            return e.kind == kEventMenu || e.kind == kEventButton || e.kind == kEventCloseRequest;
        });
    };
    constexpr int64_t kSlice = 10;
    for (int64_t left = ms; left > 0 && !acted(); left -= kSlice)
        sleep_ms(std::min(left, kSlice));
}

namespace {

// Esc and Ctrl-C while the program works are asks to stop, kept from the
// widgets; at a wait that a stop ends they are the STOP button.
class StopKeys : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const Busy& b = busy();
        const bool stops = b.ticking || (b.waiting && b.stop_waits > 0);
        if (stops && (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)) {
            const auto* k = static_cast<const QKeyEvent*>(e);
            const bool ctrl_c = k->key() == Qt::Key_C && (k->modifiers() & Qt::ControlModifier);
            if (k->key() == Qt::Key_Escape || ctrl_c) {
                if (e->type() == QEvent::KeyPress) {
                    if (b.ticking)
                        busy().stop = true;
                    else
                        post_event(kEventButton, {kPaneDialog, kPaneStop});
                }
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }
};

void install_stop_keys() {
    // Installed once in the application, which outlives the sessions:
    // needs no reset.
    static StopKeys* const keys = [] {
        auto* k = new StopKeys;
        QCoreApplication::instance()->installEventFilter(k);
        return k;
    }();
    (void)keys;
}

// The STOP button and the main window's close button, pressed during the
// work, ask it to stop: they are taken off the queue.
void take_stop_events() {
    auto& q = queue();
    const uint64_t from = busy().work_posts;
    for (auto it = q.begin(); it != q.end();) {
        const bool stop =
            it->serial > from &&
            ((it->kind == kEventButton && it->message.win == kPaneDialog &&
              it->message.value1 == kPaneStop) ||
             (it->kind == kEventCloseRequest && it->message.win == 0)); // the main window
        if (stop) {
            busy().stop = true;
            it = q.erase(it);
        } else {
            ++it;
        }
    }
}

// The window brought up to date and its events taken, the user's among
// them, for at most `ms` milliseconds.
void tick(int ms) {
    Busy& b = busy();
    install_stop_keys();
    b.ticking = true;
    before_wait();
    QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
    take_stop_events();
    b.ticking = false;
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

// A tick when one is due: after half a second of work, every tenth.
void tick_when_due() {
    Busy& b = busy();
    if (b.waiting || b.ticking) return;
    if (is_headless() || !QGuiApplication::instance()) return;
    const Steady::time_point now = Steady::now();
    if (now - b.since < std::chrono::milliseconds(500)) return;
    if (!b.cursor) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        b.cursor = true;
    } else if (now - b.painted < std::chrono::milliseconds(100)) {
        return;
    }
    tick(0);
    b.painted = Steady::now();
}

} // namespace

bool paint_while_sleeping(std::chrono::milliseconds ms) {
    if (is_headless() || !QCoreApplication::instance()) return false;
    Busy& b = busy();
    const Steady::time_point end = Steady::now() + ms;
    for (;;) {
        if (b.waiting || b.ticking) {
            before_wait();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        } else {
            tick(10);
            // The user asked the work to stop: what it waited for is moot.
            if (b.stop) return true;
        }
        // Not a moment before the end: a pause that ends early would let
        // the next one begin in the second this one was to end (a countdown
        // would count two numbers a second).
        const Steady::duration left = end - Steady::now();
        if (left <= Steady::duration::zero()) return true;
        std::this_thread::sleep_for(
            std::min<Steady::duration>(left, std::chrono::milliseconds(10)));
    }
}

void keep_window_alive() {
    // The clock is read at every 32nd call only.
    if ((++busy().calls & 31) != 0) return;
    tick_when_due();
}

StopKeysAtWaits::StopKeysAtWaits() {
    ++busy().stop_waits;
    if (!is_headless() && QCoreApplication::instance()) install_stop_keys();
}

StopKeysAtWaits::~StopKeysAtWaits() {
    --busy().stop_waits;
}

bool stop_requested() {
    if (!busy().stop) tick_when_due();
    return busy().stop;
}

void request_stop() {
    busy().stop = true;
}

namespace {
bool reports[2] = {false, false};
} // namespace
NIMBO_RECORD_RESET(mouse_reports, reports[0] = reports[1] = false);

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
    if (window) {
        wait_begins();
        give_back_free_heap();
    }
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
            break;
        }
        before_wait();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (window) wait_ends();
    // The work for this event begins: an earlier ask to stop is spent.
    busy().stop = false;
    busy().work_posts = posts();
}

void WMessagePeek(int32_t& kind, nimbo::EventMessage& message) {
    using namespace nimbo;
    if (!is_headless() && QCoreApplication::instance()) {
        wait_begins();
        tick(0);
        wait_ends();
    }
    if (!take(kind, message)) {
        kind = kEventNone;
        message = {};
    }
}
