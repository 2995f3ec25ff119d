// The map pickers: a child window with a world map of the current grid's
// area and a pane of buttons and result fields, in which the user zooms and
// pans, then drags a rectangle (MAPSELECTPLAN), clicks a point
// (MAPSELECTTSHBT) or drags a line (MAPSELECTCROS). Each runs its own event
// loop until OK or Cancel (or the window's close request, taken as Cancel).
// Results are magnitudes in degrees with hemisphere letters: 'N' or 'S',
// and 'E' or 'W' for the longitude reduced to -180..180 east positive.
//
// Everything they draw goes straight to the pen layer through their pen
// (maps/picker_pen.h): nothing is recorded or replayed.
#pragma once

#include <cstdint>

#include "maps/statuses.h"

// The area picker "Map Plan Area Select": the dragged rectangle's centre and
// north-south size. Status kNoFailure on OK (values set: zeros before any
// drag), kMapPickCancelled on Cancel (values untouched; the letters follow a
// drag at once).
void MAPSELECTPLAN(float& lat, char& ns, float& lon, char& ew, float& distance,
                   nimbo::MapPickStatus& status);
// The point picker "Map Data Point Select": the point pressed (or the last
// cursor position shown before any press). Status kNoFailure on OK,
// kMapPickCancelled on Cancel (outputs untouched).
void MAPSELECTTSHBT(float& lat, char& ns, float& lon, char& ew, nimbo::MapPickStatus& status);
// The line picker "Map Cross Section Select": the dragged line's start and
// end. Status kNoFailure on OK, kMapPickCancelled on Cancel (outputs
// untouched).
void MAPSELECTCROS(float& lat1, char& ns1, float& lon1, char& ew1, float& lat2, char& ns2,
                   float& lon2, char& ew2, nimbo::MapPickStatus& status);

namespace nimbo {

// The zoom and pan step of the pickers for a north-south distance `d`.
float picker_step(float d);

} // namespace nimbo
