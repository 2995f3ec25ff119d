// Lines set aside: dropped at the end of the scope unless kept, kept ones
// reach the log in their turn, a scope within another keeps only its own,
// and a crash writes those still set aside.
#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include "kit/runlog.h"
#include "kit/runlog_held.h"
#include "support/fixtures.h"
#include "support/program_run.h"

namespace nimbo {
namespace {

using RunlogSetAsideTest = testing::NimboTest;

TEST_F(RunlogSetAsideTest, LinesReachTheLogOnlyWhereKept) {
    const auto log = folder_.path() / "RUN.LOG";
    runlog::open(log);
    runlog::clear_captured(); // the suite captures every line
    runlog::line("FIRST BAND");
    {
        runlog::SetAsideLines aside;
        runlog::line("SECOND BAND");
    }
    {
        runlog::SetAsideLines aside;
        runlog::line("THIRD BAND");
        runlog::line("THIRD BAND FAILED");
        aside.keep();
        runlog::line("AFTER THE KEEP");
    }
    {
        const runlog::HeldLines held;
        std::optional<runlog::SetAsideLines> aside(std::in_place);
        runlog::line("HELD AND KEPT");
        aside->keep();
    }
    runlog::line("LAST");
    runlog::close();
    EXPECT_EQ(testing::read_text(log),
              " FIRST BAND\n THIRD BAND\n THIRD BAND FAILED\n HELD AND KEPT\n LAST\n");
    EXPECT_EQ(runlog::captured(),
              (std::vector<std::string>{"FIRST BAND", "THIRD BAND", "THIRD BAND FAILED",
                                        "HELD AND KEPT", "LAST"}));
    runlog::clear_captured();
}

// A scope inside another keeps only its own lines, and hands them to the
// outer scope: they reach the log only where that one keeps them too.
TEST_F(RunlogSetAsideTest, AnInnerScopeKeepsOnlyItsOwnLines) {
    runlog::clear_captured();
    {
        runlog::SetAsideLines outer;
        runlog::line("OUTER DROPPED");
        {
            runlog::SetAsideLines inner;
            runlog::line("INNER KEPT, OUTER DROPS IT");
            inner.keep();
        }
    }
    {
        runlog::SetAsideLines outer;
        runlog::line("OUTER KEPT");
        {
            runlog::SetAsideLines inner;
            runlog::line("INNER KEPT");
            inner.keep();
            runlog::line("INNER DROPPED");
        }
        {
            runlog::SetAsideLines inner;
            runlog::line("INNER NOT KEPT");
        }
        outer.keep();
    }
    runlog::line("LAST");
    EXPECT_EQ(runlog::captured(),
              (std::vector<std::string>{"OUTER KEPT", "INNER KEPT", "LAST"}));
    runlog::clear_captured();
}

using RunlogSetAsideDeathTest = testing::NimboTest;

TEST_F(RunlogSetAsideDeathTest, ACrashWritesTheLinesSetAside) {
    const auto log = folder_.path() / "RUN.LOG";
    EXPECT_DEATH(
        {
            runlog::open(log);
            runlog::line("BEFORE");
            runlog::crash_report_to(folder_.path() / "CRASH.TXT", "nimboscan");
            runlog::SetAsideLines aside;
            runlog::line("READING WHEN IT CRASHED");
            std::raise(SIGABRT);
        },
        "");
    EXPECT_EQ(testing::read_text(log), " BEFORE\n READING WHEN IT CRASHED\n");
}

} // namespace
} // namespace nimbo
