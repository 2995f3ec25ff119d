// The countdown pause of the text rows on the fake clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "core/console/textrows.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "support/kit_state.h"

namespace nimbo {
namespace {

using namespace std::chrono_literals;
using Pauses = testing::KitTest; // starts at 12:00:00.37

TEST_F(Pauses, TwaitCountsDownOnceASecond) {
    TWAIT(2);
    EXPECT_EQ(clock_.now() - start_time(), 2000ms);
    const auto& log = runlog::captured();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], " PAUSING  2 SECONDS ----- THE CURRENT TIME IS  12: 0: 1");
    EXPECT_EQ(log[1], " PAUSING  1 SECONDS ----- THE CURRENT TIME IS  12: 0: 2");
}

// A clock whose sleeps end a little early, as a real one may by a fraction
// of a millisecond (or more on a busy machine).
class EarlyClock final : public Clock {
  public:
    EarlyClock(TimePoint start, std::chrono::microseconds early) : now_(start), early_(early) {}
    TimePoint now() override { return now_; }
    void sleep(std::chrono::milliseconds ms) override {
        if (ms.count() > 0) now_ += ms - std::min<std::chrono::microseconds>(early_, ms);
    }

  private:
    TimePoint now_;
    std::chrono::microseconds early_;
};

// Sleeps that end early still count one line a second, each at its own
// second: 9 seconds count 9 to 1 in about 9 seconds, not two numbers in
// one second.
TEST_F(Pauses, TwaitCountsEachSecondOnceThoughSleepsEndEarly) {
    for (const auto early : {300us, 5000us}) {
        SCOPED_TRACE(early.count());
        runlog::clear_captured();
        EarlyClock c(start_time(), early);
        set_clock(&c);
        TWAIT(9);
        set_clock(&clock_);
        const auto& log = runlog::captured();
        ASSERT_EQ(log.size(), 9u);
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(log[static_cast<std::size_t>(k)],
                      " PAUSING  " + std::to_string(9 - k) +
                          " SECONDS ----- THE CURRENT TIME IS  12: 0: " + std::to_string(k + 1));
        EXPECT_GT(c.now() - start_time(), 8900ms);
    }
}

TEST_F(Pauses, ShortAndSilentPauses) {
    struct Case {
        int16_t n;
        std::chrono::milliseconds slept;
    };
    const Case cases[] = {
        {15, 0ms},                         // 11 to 99 return at once
        {-15, 0ms},   {99, 0ms}, {0, 0ms}, // no seconds to count
        {-3, 2630ms},                      // until the seconds have moved on by 3
        {-1, 630ms},
    };
    for (const Case& c : cases) {
        FakeClock fresh(start_time());
        set_clock(&fresh);
        TWAIT(c.n);
        EXPECT_EQ(fresh.slept(), c.slept) << "TWAIT " << c.n;
        set_clock(&clock_);
    }
    EXPECT_TRUE(runlog::captured().empty()); // none of these counts down
}

TEST_F(Pauses, TwaitTraceLine) {
    TRCFLG = true;
    TWAIT(15);
    EXPECT_EQ(runlog::captured().back(), "**************TWAIT START  15");
}

} // namespace
} // namespace nimbo
