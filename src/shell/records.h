// The shell's records: switches, panels, the status line and the words of
// the settings that other subsystems read.
#pragma once

#include <cstdint>

#include "core/fixed_text.h"

namespace nimbo {

inline bool TRCFLG = false; // trace switch: routines log their start and end lines
inline bool AUTFLG = false; // automatic mode
inline bool NARFLG = false; // text rows are cut at 74 characters instead of 78
inline bool OVLFLG = false; // overlay button pressed, consumed by the next command line
inline int32_t OVLCNT = 0;  // overlay number of the current plot

struct DirBlk {
    bool open_request = false; // a file was chosen from the menu
    C55 data_dir;              // data directory with its trailing separator
    C4 option;                 // "CMND" in automatic mode
};

struct StsBlk {
    int32_t version_len = 0;
    C80 version_text;
    bool file_change = false;
    bool file_added = false;
};

struct PnlBlk {
    int32_t text_rows = 0;     // rows of the text band
    int32_t row_counter = 0;   // row of the next line of a running listing
    int32_t font_size1 = 0, font_size2 = 0;
    int32_t variant = 0;       // variant word set before a derivation
    int32_t row_height = 13;   // pixels
    float row_world = 0;       // world height of one row
    int32_t char_width = 6;    // pixels
    int32_t columns = 0;       // character columns
    int32_t panel = 1;         // current panel
    int32_t panels = 1;        // one or four panels
};

inline DirBlk DIRBLK;
inline StsBlk STSBLK;
inline PnlBlk PNLBLK;

} // namespace nimbo
