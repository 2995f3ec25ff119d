// A benchmark session on the `make run` sample as the command processor
// sees it: the user files, the settings, the history and command log, the
// sample opened at 500 hPa and hour 12.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "command/history.h"
#include "command/processor.h"
#include "command/records.h"
#include "core/grid/gridstack.h"
#include "kit/kit.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "setup/user_files.h"
#include "shell/settings.h"

#include "sample_folder.h"

// After the command processor: Qt's keywords are macros.
#include "graphics/pen.h"
#include "kit/surface.h"
#include "maps/keeping.h"
#include "maps/mapwindow.h"
#include "shell/statuses.h"

namespace nimbo::bench {

// Runs one command line through the processor; its status.
inline LineStatus run_line(const char* text) {
    C555 line(text);
    int32_t nx = 0, ny = 0;
    LineStatus status;
    VELMORAN32(GRDSTK, nx, ny, line, status);
    return status;
}

// A fresh program folder tagged `tag` with the user files and the sample,
// the settings loaded, `prepare` run (a file of the benchmark's own written
// into DATA\, say), and "OPEN <file>" run at 500 hPa and hour `hour`, as
// the command processor sees a session start. False when something failed.
inline bool open_session(const std::string& tag, const std::string& file, int16_t hour,
                         const std::function<bool()>& prepare = {}) {
    const std::filesystem::path home = start_bench_folder(tag, true);
    if (!runlog::is_open()) runlog::open(home / "BENCH.LOG");
    if (!setup::write_sample_folder(home)) return false;
    if (prepare && !prepare()) return false;
    SettingsStatus status;
    PROPERTIESLOAD(status);
    if (status != kNoFailure) return false;
    create_history();
    open_command_log();
    SPCBLK.LVL = " 500";
    SPCBLK.IFHR = hour;
    return run_line(("OPEN " + file).c_str()) == kNoFailure;
}

// The sample opened at 500 hPa and hour 12.
inline bool open_sample_session(const std::string& tag) {
    return open_session(tag, "SAMPLE.PGD", 12);
}

// The sample session of open_sample_session in a 1300 x 800 window, its map
// drawn about the middle of the US. False when something failed.
inline bool open_sample_map(const std::string& tag) {
    if (!open_sample_session(tag)) return false;
    close_all_windows();
    open_window(kMainWindow, 1300, 800);
    SETGRAPHICSPARMS();
    MapWindowStatus status;
    SETQCN(40, 97, 30, status);
    DUMPMP();
    return status == kNoFailure;
}

} // namespace nimbo::bench
