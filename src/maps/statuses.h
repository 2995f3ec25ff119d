// The statuses of the maps' routines: the map window, the map fields, the
// map list, the pickers, the saved maps and the great circle. The numbers
// are the ones these routines have always given.
#pragma once

#include "core/console/statuses.h"
#include "gridfile/statuses.h"

namespace nimbo {

// The map window's set-up (SETQCN, maps/mapwindow.h): it hands back no
// failure, and leaves the status it is given as it is.
using MapWindowStatus = StatusOf<struct MapWindowFamily>;
// A map field that was not delivered (maps/mapfactors.h).
using MapFieldStatus = StatusOf<struct MapFieldFamily>;
inline constexpr MapFieldStatus kMapFieldMissing = MapFieldStatus::named(301, "kMapFieldMissing");
// The map list USER\MAPFILE.DAT (maps/outlines.h) cannot be opened.
using MapListStatus = StatusOf<struct MapListFamily>;
inline constexpr MapListStatus kMapListUnopened = MapListStatus::named(1, "kMapListUnopened");
// A map picker (maps/pickers.h) closed with Cancel; also what a dialog's
// pick holds before its picker has answered.
using MapPickStatus = StatusOf<struct MapPickFamily>;
inline constexpr MapPickStatus kMapPickCancelled = MapPickStatus::named(1, "kMapPickCancelled");
// A saved map's stroke copies not all deleted (maps/savedmaps.h): its index
// record stays.
using SavedMapStatus = StatusOf<struct SavedMapFamily>;
inline constexpr SavedMapStatus kSavedMapNotDeleted =
    SavedMapStatus::named(1, "kSavedMapNotDeleted");
// A great circle over the map (PLOTGREATCIRCLE, maps/navaids.h): it hands
// back no failure, and leaves the status it is given as it is.
using GreatCircleStatus = StatusOf<struct GreatCircleFamily>;

// Handing statuses on (core/console/statuses.h, HandOn): a map field not
// delivered is a field the fetch did not find.
template <> struct HandOn<MapFieldStatus, FieldStatus> {
    static constexpr HandedAs<MapFieldStatus, FieldStatus> rows[] = {
        {kMapFieldMissing, kFieldNotFound},
    };
};

} // namespace nimbo
