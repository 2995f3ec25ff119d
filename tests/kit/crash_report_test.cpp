// The crash report: a fatal signal leaves its number and the command line in
// the report file, and the log lines written so far in the log.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "kit/runlog.h"
#include "support/fixtures.h"
#include "support/program_run.h"

namespace nimbo {
namespace {

using CrashReportDeathTest = testing::NimboTest;

TEST_F(CrashReportDeathTest, SignalAndCommandLineAreReported) {
    const auto report = folder_.path() / "NIMBOSCANCRASH.TXT";
    const auto log = folder_.path() / "RUN.LOG";
    EXPECT_DEATH(
        {
            runlog::open(log);
            runlog::line("BEFORE THE CRASH");
            runlog::crash_report_to(report, "nimboscan SAMPLE.PGD TEMP");
            std::raise(SIGABRT);
        },
        "");
    EXPECT_EQ(testing::read_text(report),
              "NIMBOSCAN CRASH: SIGNAL 6\nCOMMAND LINE: nimboscan SAMPLE.PGD TEMP\n");
    EXPECT_EQ(testing::read_text(log), " BEFORE THE CRASH\n");
}

} // namespace
} // namespace nimbo
