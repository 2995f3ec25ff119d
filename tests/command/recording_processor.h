// Lines run through the processor with an executor that only records the
// groups it is given, as "WORD|d,WORD|d ...".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/history.h"
#include "command/processor.h"
#include "core/grid/gridstack.h"
#include "gridfile/records.h"
#include "support/fixtures.h"

namespace nimbo::testing {

// Sets up what a line needs before it can run: the history, the command log and a data file marked
// open, without which a word like TEMP stops at the no-data message.
class RecordingProcessorTest : public NimboTest {
  protected:
    RecordingProcessorTest() {
        create_history();
        open_command_log();
        WRKNAM.data_open = true;
        set_group_executor([this](GroupCall& call) {
            std::string g;
            // A full group has no blank word to end it, so the slot count is tested before the
            // word is read.
            for (int32_t k = 0; k < call.slots && !call.words[k].blank(); ++k)
                g += (g.empty() ? "" : ",") + call.words[k].trimmed() + "|" + call.delims[k];
            groups.push_back(g);
            // Every string starts with an empty one, so an empty failing must not count as a
            // match.
            call.status =
                g.starts_with(failing) && !failing.empty() ? kGroupDrewNothing : next_status;
        });
    }
    // The executor holds this fixture's address and must not outlive it.
    ~RecordingProcessorTest() override { set_group_executor({}); }

    LineStatus run(const char* text, LineStatus status = kNoFailure) {
        C555 line(text);
        int32_t nx = 0, ny = 0;
        VELMORAN32(GRDSTK, nx, ny, line, status);
        // The processor uses up the line, leaving it blank whatever the status.
        EXPECT_TRUE(line.blank());
        return status;
    }

    std::vector<std::string> groups;
    LineStatus next_status;
    std::string failing; // groups beginning so end with kGroupDrewNothing
    const std::string prompt = std::string(kCommandPrompt).substr(0, 48);
};

} // namespace nimbo::testing
