// Starting the outside converters from the File menu: the GRIB converters
// and the observation converter, each run with an argument vector (never
// through a shell) and waited for.
//
// The GRIB converters are looked for beside the program (in the folder
// named by $NIMBO_BIN_DIR when it is set), then by name in the program
// folder and on the PATH; the observation converter likewise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nimbo {
// The program file to start for a converter name.
std::string converter_program(const std::string& name);
// The date and hour (UTC) the observation dialog offers: the system's UTC
// clock, or, where FTPCMD.DAT gives an offset, the local clock plus it.
struct ObsTime {
    int32_t year = 0, month = 0, day = 0, hour = 0;
};
ObsTime observation_time();
} // namespace nimbo

// Kind 1 the WAFS converter (its area from the "WAFS Area Selection Menu"),
// 2 the GRIB converter, 3 the MOS GRIB converter. Returns the converter's
// exit code; 0 when nothing was run (no area picked, another kind).
int32_t INGESTGRIB(int32_t kind);

// The "Convert Observation Data" dialog and the observation converter.
// Returns the grid number entered (the remembered one when the dialog is
// left without a run).
int32_t INGESTOBS();
