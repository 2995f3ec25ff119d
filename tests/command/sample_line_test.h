// Command lines through the processor and the executor on the sample file,
// opened at 500 hPa and hour 12.
#pragma once

#include <gtest/gtest.h>

#include "command/history.h"
#include "command/processor.h"
#include "command/records.h"
#include "core/grid/gridstack.h"
#include "setup/user_files.h"
#include "shell/settings.h"
#include "shell/statuses.h"
#include "support/fixtures.h"

namespace nimbo::testing {

class SampleLineTest : public NimboTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(setup::write_sample_folder(folder_.path()));
        SettingsStatus status = kSettingsUnopened; // PROPERTIESLOAD sets it
        PROPERTIESLOAD(status);
        ASSERT_EQ(status, kNoFailure);
        create_history();
        open_command_log();
        SPCBLK.LVL = " 500";
        SPCBLK.IFHR = 12;
        ASSERT_EQ(run("OPEN SAMPLE.PGD"), kNoFailure);
        ASSERT_TRUE(WRKNAM.data_open);
    }

    LineStatus run(const char* text) {
        C555 line(text);
        int32_t nx = 0, ny = 0;
        LineStatus status;
        VELMORAN32(GRDSTK, nx, ny, line, status);
        return status;
    }
};

} // namespace nimbo::testing
