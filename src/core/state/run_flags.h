// The run's switches: the run mode, the overlay state, the text rows'
// width, and what the data-file menu and the status line hold between
// commands. Written by the shell and the command processor, read at every
// level of the program.
#pragma once

#include <array>
#include <cstdint>

#include "core/format/fixed_text.h"

namespace nimbo {

extern bool AUTFLG;    // automatic mode
extern bool NARFLG;    // text rows are cut at 74 characters instead of 78
extern bool OVLFLG;    // overlay button pressed, consumed by the next command line
extern int32_t OVLCNT; // overlay number of the current plot
// The main window is running the listing for the "Grid File Contents" dialog.
extern bool CNTWIN;
// A kept map background is followed by a short pause (not in automatic
// mode); off while a map zoom or pan runs.
extern bool CAPTURE_PAUSE;

struct DirBlk {
    bool open_request = false; // a file was chosen from the menu
    C55 data_dir;              // data directory with its trailing separator
    C4 option;                 // "CMND" in automatic mode
    bool pmsv = false;         // "PMSV"
};

struct StsBlk {
    // "V:NMB-" and the banner's version code (13 characters at most) and
    // its trimmed length: the lead of each picture's statistics line.
    int32_t version_len = 0;
    C80 version_text;
    bool file_change = false;
    bool file_added = false;
    bool statistics = true; // each picture's label lines end with the grid statistics
};

extern DirBlk DIRBLK;
extern StsBlk STSBLK;

} // namespace nimbo
