// A test case on the sample with the window set of a started interactive
// run (headless): the program folder holds the sample, no events, dialog or
// message-box answers are queued, and the run is shut down afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/messagebox.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "setup/user_files.h"
#include "shell/entry.h"
#include "support/fixtures.h"

namespace nimbo::testing {

class SampleWindowTest : public NimboTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(setup::write_sample_folder(folder_.path()));
        close_all_windows();
        clear_events();
        clear_dialog_script();
        clear_message_box_script();
        std::string reason;
        ASSERT_TRUE(start_up(reason)) << reason;
    }
    void TearDown() override {
        clear_events();
        clear_dialog_script();
        shut_down();
    }
};

} // namespace nimbo::testing
