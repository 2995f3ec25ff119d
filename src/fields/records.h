// Field evaluation's records: the look-up-only switch of the grid reader and
// the slot its look-up cache belongs to.
#pragma once

#include <cstdint>

#include "gridfile/records.h"

namespace nimbo {

// 1: the grid reader only looks the field up and reads nothing.
inline int16_t CHKFLG = 0;

// The look-up chain's memory: the current-file index of its last completely
// successful look-up (-99: none yet). A different current file resets the
// cache in DIRSEL.
struct GetitgState {
    int16_t remembered_slot = -99;
};
extern GetitgState GETITGST;

// The variant word: which member of a family the next derivation computes
// (1 plain or 2 virtual potential temperature, the wet-bulb unit, ...).
// Field evaluation sets it before each derivation; 3 after a stored vertical
// motion.
inline int32_t DRVOPT = 0;

// The vertical motion the last field handed out is in Pa/s, as its file
// holds it (omega taken for its other name, "VVEL" or "OMGA"); the other
// ways give hPa/s.
inline bool MOTION_IN_PA = false;

// The climatology look-up's selection, laid out like DIRSEL, and the
// current-file index of its last complete look-up (-99: none yet).
struct ClmSel : DirSel {
    int16_t remembered_slot = -99;
};
extern ClmSel CLMSEL;

} // namespace nimbo
