// The event loop of an interactive run: each pass puts the kept pictures
// back, reads the settings again and waits for one event, which it hands to
// the command pane (GO, the history buttons), the menu and toolbar dispatch
// or the Products menu. The loop ends on a quit word, File > Exit or the
// window's close request; the caller then runs the shutdown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/format/fixed_text.h"
#include "kit/events.h"
#include "shell/menu_dispatch.h"
#include "shell/products.h"

namespace nimbo {

class EventLoop : public LoopControl {
  public:
    explicit EventLoop(CommandRunner run = run_command_line);

    // Runs passes until the run ends.
    void run();
    // One pass: its start, the wait for one event and the event handled;
    // false when the run ends.
    bool pass();
    // The start of a pass, up to the wait: the processor status and the
    // per-line switches reset (unless the last pass asked to keep them),
    // the kept pictures back, the settings read again, the reminder to open
    // a data file.
    void begin_pass();
    // The event of a pass handled; false when the run ends.
    bool handle(int32_t kind, const EventMessage& message);

    // Runs a line through the processor and keeps its status.
    LineStatus run_line(C555& line) override;
    void switch_to_four(bool typed) override;
    void switch_to_one(bool typed) override;
    void end_run() override { ending_ = true; }
    void reload_settings() override;
    void keep_line_state() override { keep_line_state_ = true; }
    void succeeded(bool mode_buttons) override { after_success(mode_buttons); }

    LineStatus status() const { return status_; }
    int32_t history_index() const { return history_; }

  private:
    void on_button(int32_t dialog, int32_t button);
    void go();
    // A line typed in the command field: a quit word, a panel switch or a
    // command line run.
    void run_typed(std::string text, bool after_listing);
    void run_handed_on();
    void recall_history();
    void after_success(bool mode_buttons);
    void observation_buttons();

    CommandRunner runner_;
    LineStatus status_;
    int32_t history_ = 0;
    bool ending_ = false;
    bool settings_warned_ = false;
    bool picture_lost_told_ = false; // the lost picture was said (run_line)
    bool keep_line_state_ = false;
    bool keep_notices_ = false; // the last line's notices go on (run_handed_on)
};

} // namespace nimbo
