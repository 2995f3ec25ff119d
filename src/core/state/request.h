// The request of the current command line: the hour, level and layer the
// next fetch is for (the specification), the line's text and the switches
// and layers its words set for the routines they reach.
#pragma once

#include <cstdint>

#include "core/format/fixed_text.h"

namespace nimbo {

// Layer words of SPCBLK.
enum LayerWord : int16_t { LEVL = 0, LVL1 = 1, LVL2 = 2, LAVE = 3, LDIF = 4, LSUM = 5 };
// Time words of SPCBLK.
enum TimeWord : int16_t { TNONE = 0, FHR1 = 1, FHR2 = 2, TAVE = 3, TDIF = 4, TTND = 5, TTOT = 6 };

struct SpcBlk {
    int16_t HR1 = 0, HR2 = 0; // first and second hour of a time range
    int16_t IFHR = 0;         // current forecast hour
    C4 LVL;                   // level of the request
    C4 LVL1, LVL2;            // first and second layer levels
    int16_t layer_word = LEVL;
    int16_t time_word = TNONE;
    C8 param; // parameter of the last grid or climatology read
};

extern SpcBlk SPCBLK;
extern C555 CMDLINE; // the text of the current command line
// The colour-word switch: the line's first word begins "CLR", so a pending
// colour is left for the plan-view routines to read.
inline bool CLRWRD = false;
// The current line named its own hour (an hour word, SFHR) or level (a
// level word, SLVL): what opening the data file moved the request to is
// then no news to it. An unattended run clears both before its line.
inline bool LINE_NAMED_HOUR = false;
inline bool LINE_NAMED_LEVEL = false;
// The command LIST is running (the listing then leaves the contents dialog
// unfilled).
inline bool LSTFLG = false;

// The mask state: a positive or a negative mask was asked for (the drawing
// that applies it clears both), and the thresholds of the mask words.
struct MskBlk {
    bool positive = false, negative = false;
    float lower = -9.0e31f, upper = 9.0e31f;
};
extern MskBlk MSKBLK;

// The shear layer of the wind-shear grids: mode 0 none preset (the request's
// layer words decide), 1 a preset height layer, 3 a height layer set by a
// shear-vector word; bottom and top in metres for height layers, hPa for
// pressure and kelvin for isentropic layers. The executor sets the mode to 0
// at the start of every command.
struct ShrBlk {
    int32_t mode = 0;
    int32_t bottom = 0, top = 0;
};
extern ShrBlk SHRBLK;

} // namespace nimbo
