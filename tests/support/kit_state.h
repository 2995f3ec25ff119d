// A test case that also starts the kit's state afresh: a fake clock, no
// queued keys, events, message-box, dialog or chooser answers, the kit's
// current directory back at the program folder and the message file closed.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "core/console/messages.h"
#include "kit/clock.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/messagebox.h"
#include "kit/os.h"
#include "support/fixtures.h"

namespace nimbo::testing {

class KitTest : public NimboTest {
  protected:
    KitTest() : clock_(start_time()) {
        reset();
        set_clock(&clock_);
    }
    ~KitTest() override {
        set_clock(nullptr);
        reset();
    }
    // 2024-03-05 12:00:00.37 UTC: a start inside a second.
    static Clock::TimePoint start_time() {
        using namespace std::chrono;
        return sys_days{year{2024} / 3 / 5} + hours(12) + milliseconds(370);
    }
    // A built tool next to the test executable.
    static std::string tool(const std::string& name) {
        return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
    }
    FakeClock clock_;

  private:
    static void reset() {
        clear_keys();
        clear_events();
        clear_message_box_script();
        clear_dialog_script();
        reset_current_directory();
        close_message_file();
    }
};

} // namespace nimbo::testing
