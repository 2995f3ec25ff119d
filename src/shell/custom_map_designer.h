// The custom-grid designer: a tabbed dialog, one tab per projection, whose
// track bars set the custom grid's centre, latitude distance and (Lambert)
// tangent latitude, with a preview of the world outlines and a 5-degree
// grid drawn on the grid after every move. The grid can be saved to and
// opened from a custom grid file of the USER folder, accepted, cleared back
// to the data file's own grid, or the designer cancelled.
#pragma once

#include <cstdint>

#include "core/console/statuses.h"
#include "shell/statuses.h"

// The designer for the plan-view dialog: the centre (magnitudes with
// hemisphere letters) and the north-south distance are the dialog's values
// on entry and the accepted grid's on OK or Open. Status kNoFailure when a
// grid was accepted or the data file's grid restored (Clear; the values are
// then left alone), kMapDesignCancelled on Cancel.
void MAPSELECTCUSTOM(float& lat, char& ns, float& lon, char& ew, float& distance,
                     nimbo::MapDesignStatus& status);
