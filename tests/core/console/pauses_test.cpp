// Silent pauses on the fake clock, and running outside programs.
#include <gtest/gtest.h>

#include "core/console/crsystm.h"
#include "core/console/pauses.h"
#include "kit/messagebox.h"
#include "kit/runlog.h"
#include "support/kit_state.h"

namespace nimbo {
namespace {

using namespace std::chrono_literals;
using Pauses = testing::KitTest; // starts at 12:00:00.37

TEST_F(Pauses, MstwaitWaitsHundredths) {
    // Five hundredths are 50 ms. slept() stays at 50 ms after the zero wait, which must add
    // nothing.
    MSTWAIT(5);
    EXPECT_EQ(clock_.slept(), 50ms);
    MSTWAIT(0);
    EXPECT_EQ(clock_.slept(), 50ms);
}

TEST_F(Pauses, TheHeadlessFaceDoesNotWaitOnTheRealClock) {
    // Without the fake clock a real wait of 300 hundredths would take 3 s, well over the 1 s
    // limit. The fake clock is put back at the end for the fixture.
    set_clock(nullptr);
    const auto start = std::chrono::steady_clock::now();
    TWAIT2(-3);
    MSTWAIT(300);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    set_clock(&clock_);
}

TEST_F(Pauses, CrSystmReportsAFailingProgram) {
    // Starts at -1 so that the test sees CR_SYSTM write the status, on failure and on success.
    nimbo::OutsideProgramStatus status = nimbo::OutsideProgramStatus::from_number(-1);
    CR_SYSTM(tool("exit-code") + " 2", status);
    EXPECT_EQ(status, nimbo::OutsideProgramStatus::from_number(2)); // the program's exit code
    EXPECT_EQ(runlog::captured().back(), "Error: ERROR RETURN FROM SYSTEM IER=   2");
    EXPECT_EQ(last_message_box_answer(), kAnswerFirst);

    // The failure's error line must go first, or the check for an empty log would fail.
    runlog::clear_captured();
    CR_SYSTM(tool("exit-code") + " 0", status);
    EXPECT_EQ(status, nimbo::kNoFailure);
    EXPECT_TRUE(runlog::captured().empty());
}

} // namespace
} // namespace nimbo
