#include "kit/events.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <deque>
#include <utility>

#include "kit/kit.h"

namespace nimbo {
namespace {

std::deque<std::pair<int32_t, EventMessage>>& queue() {
    static std::deque<std::pair<int32_t, EventMessage>> q;
    return q;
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
void clear_events() {
    queue().clear();
}
int32_t pending_events() {
    return static_cast<int32_t>(queue().size());
}

} // namespace nimbo

void WMessage(int32_t& kind, nimbo::EventMessage& message) {
    using namespace nimbo;
    while (!take(kind, message)) {
        if (is_headless() || !QCoreApplication::instance()) {
            kind = kEventCloseRequest;
            message = {};
            return;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void WMessagePeek(int32_t& kind, nimbo::EventMessage& message) {
    using namespace nimbo;
    if (!is_headless() && QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!take(kind, message)) {
        kind = kEventNone;
        message = {};
    }
}
