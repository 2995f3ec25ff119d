// The statuses of the maps' routines: the map fields, the map list, the
// pickers and the saved maps. The numbers are the ones these routines have
// always given.
#pragma once

#include "core/console/statuses.h"

namespace nimbo {

// A map field that was not delivered (maps/mapfactors.h).
using MapFieldStatus = StatusOf<struct MapFieldFamily>;
inline constexpr MapFieldStatus kMapFieldMissing = MapFieldStatus::from_number(301);
// The map list USER\MAPFILE.DAT (maps/outlines.h) cannot be opened.
using MapListStatus = StatusOf<struct MapListFamily>;
inline constexpr MapListStatus kMapListUnopened = MapListStatus::from_number(1);
// A map picker (maps/pickers.h) closed with Cancel; also what a dialog's
// pick holds before its picker has answered.
using MapPickStatus = StatusOf<struct MapPickFamily>;
inline constexpr MapPickStatus kMapPickCancelled = MapPickStatus::from_number(1);
// A saved map's stroke copies not all deleted (maps/savedmaps.h): its index
// record stays.
using SavedMapStatus = StatusOf<struct SavedMapFamily>;
inline constexpr SavedMapStatus kSavedMapNotDeleted = SavedMapStatus::from_number(1);

} // namespace nimbo
