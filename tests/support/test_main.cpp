// Test entry: headless Qt, the run log captured in memory, and a fresh
// program folder for the whole run (fixtures make one per case).
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "kit/runlog.h"
#include "support/fixtures.h"
#include "support/program_run.h"

int main(int argc, char** argv) {
    // The process of a test's program sessions.
    if (argc == 2 && argv[1] == nimbo::testing::kSessionsOption)
        return nimbo::testing::serve_program_sessions();
    // Headless, except for the tests of the real window (run under a
    // virtual X server by tools/run-gui-tests).
    if (!std::getenv("NIMBO_GUI_TESTS")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The programs under test (nimboscan, the converters, the tools) lie in
    // the build folder.
    setenv("NIMBO_BIN_DIR", NIMBO_BUILD_DIR, 0);
    // The program folder of the whole run, gone when it ends
    // (NIMBO_TEST_SCRATCH names it where a check must find it).
    const char* named = std::getenv("NIMBO_TEST_SCRATCH");
    const std::string scratch =
        named && *named ? named : "/tmp/nimbo-test-home-" + std::to_string(::getpid());
    setenv("NIMBOSCAN_HOME", scratch.c_str(), 1);
    // Qt wants a runtime folder of the user's own, readable by nobody else
    // (mkdtemp makes it so); the programs the tests start inherit it.
    std::string runtime;
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        std::string pattern = "/tmp/nimbo-test-runtime-XXXXXX";
        if (::mkdtemp(pattern.data())) runtime = pattern;
        setenv("XDG_RUNTIME_DIR", runtime.empty() ? "/tmp" : runtime.c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    int rc = 0;
    {
        // Gone before the scratch folder goes: what they write on their way
        // out would make it again.
        QApplication app(argc, argv);
        nimbo::runlog::capture(true);
        nimbo::testing::ProgramFolder run_folder; // for tests without a fixture of their own
        rc = RUN_ALL_TESTS();
    }
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    if (!runtime.empty()) std::filesystem::remove_all(runtime, ec);
    return rc;
}
