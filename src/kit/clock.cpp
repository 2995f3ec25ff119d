#include "kit/clock.h"

#include <thread>

#include "kit/kit.h"

namespace nimbo {
namespace {

Clock*& current() {
    // The program's clock, or a test's that the test takes back: needs no reset.
    static Clock* c = nullptr;
    return c;
}

} // namespace

Clock::TimePoint SystemClock::now() {
    return std::chrono::system_clock::now();
}

static bool (*&sleep_hook())(std::chrono::milliseconds) {
    // Set as the program starts, or by a test that takes it back: needs no reset.
    static bool (*hook)(std::chrono::milliseconds) = nullptr;
    return hook;
}

// Pauses are there for a person to read the screen: the headless face has
// no one to wait for, so its pauses return at once; a real window keeps
// painting through them.
void SystemClock::sleep(std::chrono::milliseconds ms) {
    if (ms.count() <= 0 || is_headless()) return;
    if (!sleep_hook() || !sleep_hook()(ms)) std::this_thread::sleep_for(ms);
}

void set_sleep_hook(bool (*hook)(std::chrono::milliseconds)) {
    sleep_hook() = hook;
}

FakeClock::FakeClock(TimePoint start) : now_(start) {}

void FakeClock::sleep(std::chrono::milliseconds ms) {
    ++sleeps_;
    if (ms.count() <= 0) return;
    now_ += ms;
    slept_ += ms;
}

Clock& current_clock() {
    // Holds nothing: needs no reset.
    static SystemClock system;
    Clock* c = current();
    return c ? *c : system;
}

void set_clock(Clock* c) {
    current() = c;
}

void sleep_ms(int64_t ms) {
    current_clock().sleep(std::chrono::milliseconds(ms));
}

DateTime to_datetime(Clock::TimePoint t) {
    using namespace std::chrono;
    const auto days = floor<std::chrono::days>(t);
    const year_month_day ymd{days};
    const auto in_day = duration_cast<milliseconds>(t - days);
    const long long ms = in_day.count();
    DateTime d;
    d.year = static_cast<int>(ymd.year());
    d.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    d.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    d.hour = static_cast<int32_t>(ms / 3'600'000);
    d.minute = static_cast<int32_t>(ms / 60'000 % 60);
    d.second = static_cast<int32_t>(ms / 1000 % 60);
    d.hundredths = static_cast<int32_t>(ms % 1000 / 10);
    return d;
}

DateTime utc_now() {
    return to_datetime(current_clock().now());
}

} // namespace nimbo
