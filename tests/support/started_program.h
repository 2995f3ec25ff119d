// The program started in a test's folder on the sample's user files, as
// its entry starts it, and command lines run through the processor.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "command/processor.h"
#include "core/grid/gridstack.h"
#include "core/state/run_flags.h"
#include "graphics/colours.h"
#include "gridfile/records.h"
#include "kit/surface.h"
#include "setup/user_files.h"
#include "shell/entry.h"
#include "shell/settings.h"
#include "shell/statuses.h"
#include "support/fixtures.h"

namespace nimbo::testing {

// Writes the sample's program folder and starts the program in it, headless,
// with a main window of `width` x `height`; a fatal failure when the start-up
// fails.
inline void start_on_sample(const std::filesystem::path& folder, int32_t width = 1300,
                            int32_t height = 800) {
    ASSERT_TRUE(setup::write_sample_folder(folder));
    close_all_windows();
    open_window(kMainWindow, width, height);
    std::string reason;
    ASSERT_TRUE(start_up(reason)) << reason;
}

// One command line through the processor, its status. `as_shell` reads the
// settings and colours again first, as the shell does before every line.
inline LineStatus command_line(const char* text, bool as_shell = false) {
    int32_t nx = GRDHDR.nx, ny = GRDHDR.ny;
    if (as_shell) {
        SettingsStatus settings;
        PROPERTIESLOAD(settings);
        // The settings were read when the program started: a failure here is the shell's to show.
        ignore_status(settings);
        LOADCOLOR();
    }
    LineStatus status;
    C555 line(text);
    VELMORAN32(GRDSTK, nx, ny, line, status);
    return status;
}

// The program started on the sample in a main window of 1300 x 800, run
// unattended, the sample open as the shell opens it; shut down after.
class StartedOnSample : public NimboTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(start_on_sample(folder_.path()));
        AUTFLG = true;
        ASSERT_EQ(command_line("OPEN SAMPLE.PGD", true), kNoFailure);
    }
    void TearDown() override { shut_down(); }
};

} // namespace nimbo::testing
