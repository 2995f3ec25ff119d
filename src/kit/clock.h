// The clock of the run: wall time (UTC) and sleeping. Tests replace it with
// a fake clock whose sleeps advance its time at once.
#pragma once

#include <chrono>
#include <cstdint>

namespace nimbo {

// A broken-down UTC time.
struct DateTime {
    int32_t year = 0, month = 0, day = 0;
    int32_t hour = 0, minute = 0, second = 0;
    int32_t hundredths = 0;
};

class Clock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;
    virtual ~Clock() = default;
    virtual TimePoint now() = 0;
    virtual void sleep(std::chrono::milliseconds ms) = 0;
};

// The real clock.
class SystemClock final : public Clock {
  public:
    TimePoint now() override;
    void sleep(std::chrono::milliseconds ms) override;
};

// A clock that stands still until told: sleep() moves it on by the time
// slept and records the sleeps.
class FakeClock final : public Clock {
  public:
    explicit FakeClock(TimePoint start = TimePoint{});
    TimePoint now() override { return now_; }
    void sleep(std::chrono::milliseconds ms) override;
    void advance(std::chrono::milliseconds ms) { now_ += ms; }
    std::chrono::milliseconds slept() const { return slept_; }
    int32_t sleeps() const { return sleeps_; }

  private:
    TimePoint now_;
    std::chrono::milliseconds slept_{0};
    int32_t sleeps_ = 0;
};

// The clock in use (the system clock unless replaced).
Clock& current_clock();
// Replaces the clock; nullptr puts the system clock back.
void set_clock(Clock* c);

// Sleeps through the clock in use.
void sleep_ms(int64_t ms);
// How the real clock sleeps on a real window (the face keeps painting):
// the hook sleeps and returns true, or returns false for a plain sleep.
void set_sleep_hook(bool (*hook)(std::chrono::milliseconds));
// The current UTC date and time from the clock in use.
DateTime utc_now();
DateTime to_datetime(Clock::TimePoint t);

} // namespace nimbo
