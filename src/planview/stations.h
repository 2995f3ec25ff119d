// The station overlays: identifiers ("STID", "STIDU") and observations
// ("STWX") at their map positions.
#pragma once

#include <cstdint>

// Writes station identifiers: mode 1 from the station tables, 2 from the
// user's own list.
void STATIONID(int32_t mode);
// Draws the observations of the open data file as station models.
void STATIONWX();
