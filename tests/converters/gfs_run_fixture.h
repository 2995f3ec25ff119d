// The program started on a converted run, opened unattended as a new user
// would open it after converting it: the shared GFS run (hour 72 at 500
// hPa) among them.
#pragma once

#include <fstream>
#include <string>
#include <utility>

// The command headers before any that brings Qt's keywords.
#include "support/started_program.h"

#include "grib_test_support.h"
#include "support/program_run.h"

namespace nimbo::converters::testing {

// The program started in a main window of 1300 by 800 pixels (or the size a
// fixture asks for), unattended,
// on the one data file a conversion wrote.
class StartedRun : public GribConverter {
  protected:
    virtual std::pair<int32_t, int32_t> window_size() const { return {1300, 800}; }
    void start_on(const ConvertResult& r) {
        ASSERT_EQ(r.written.size(), 1u) << r.reason;
        close_all_windows();
        const auto [width, height] = window_size();
        open_window(kMainWindow, width, height);
        std::string reason;
        ASSERT_TRUE(start_up(reason)) << reason;
        AUTFLG = true;
        MSCBLK.auto_file = C44(r.written[0].filename().string());
        ASSERT_EQ(nimbo::testing::command_line("OPEN"), kNoFailure) << OPNSTA.message.trimmed();
    }
};

class StartedGfsRun : public StartedRun {
  protected:
    void SetUp() override {
        NIMBO_REQUIRE_SHARED_DATA("grib2");
        ASSERT_TRUE(setup::write_sample_folder(folder_.path()));
        // The run's hour 72 at 500 hPa.
        std::ofstream(folder_.path() / "USER" / "INITGRID.SPC")
            << " 500 500 500  72  72  72   0   0\r\n 61000 850 700 500 300 250\r\n 1  72"
            << std::string(72, ' ') << " 1\r\n";
        start_on(converted_once("sample, hour 72 at 500 hPa",
                                {nimbo::testing::shared_data("grib2") / "pygrib" / "gfs.grb"}));
    }

};

} // namespace nimbo::converters::testing
