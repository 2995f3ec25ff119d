// The station overlays: identifiers ("STID", "STIDU") and observations
// ("STWX") at their map positions.
#pragma once

#include <cstdint>

// Writes station identifiers in white, each clear of those written before
// (unless the full-grid switch is on): with an open file without
// observations, mode 1 from DATA\STNID-PRIME.DAT and then DATA\STNID.DAT,
// mode 2 from the list USER\<STIDU_LIST>.DAT (1 to 10 letters, digits, "_"
// or "-"); with observations, the stations of the observation file at the
// level on display (identifier or WMO number as settings line 11 says).
void STATIONID(int32_t mode);
// Draws the observations of the open data file (OBS\<name>.DAT) at the
// level on display as station models: at the surface the stations of
// DATA\STNID-PRIME.DAT first, then every report, then the scatterometer
// winds; aloft the soundings, wind profiles, aircraft and satellite reports
// at the level.
void STATIONWX();
