// A test case on the sample with the window set of a started interactive
// run (headless): the program folder holds the sample, no events, dialog or
// message-box answers are queued, and the run is shut down afterwards; and
// one that types its lines and opens its files in that window.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/main_window.h"
#include "kit/messagebox.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "setup/user_files.h"
#include "shell/entry.h"
#include "shell/event_loop.h"
#include "support/fixtures.h"
#include "support/program_run.h"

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

// The same, driven as a user drives it: lines typed in the command pane and
// data files opened through File > Open, each answered by a pass of the
// event loop (false once the loop has ended).
class TypedLinesTest : public SampleWindowTest {
  protected:
    bool type(const std::string& text) {
        put_field_text(kPaneDialog, kPaneField, text);
        post_event(kEventButton, {kPaneDialog, kPaneGo});
        return loop_.pass();
    }
    bool open(const std::string& name) {
        script_file_dialog(name);
        post_event(kEventMenu, {0, 40006});
        return loop_.pass();
    }
    // The grid the last DUMP wrote.
    DumpedGrid dumped() const {
        const auto grids = dumped_grids(folder_.path() / "GRIDS.OUT");
        return grids.empty() ? DumpedGrid{} : grids.back();
    }

    EventLoop loop_;
};

} // namespace nimbo::testing
