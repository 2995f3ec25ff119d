// The statuses of the fetch by name (GRDGET) and of the fields derived for
// it, beside the readers' (gridfile/statuses.h), of the few routines of the
// fields whose statuses are their own, and of the isentropic surfaces the
// fetch reaches through its routes and reads by name. The numbers are the ones these
// routines have always given (the log and a user's notes name them).
#pragma once

#include "core/console/statuses.h"
#include "core/grid/statuses.h"
#include "gridfile/statuses.h"

namespace nimbo {

// GRDGET (fields/grdget.h). Status in: a silent fetch (no text line,
// message box or pause).
inline constexpr FieldStatus kSilentFetch = FieldStatus::named(-999, "kSilentFetch");
// Status in: a field the command line names itself (not an ingredient a
// derivation asks for): a field of one level is read there whatever level
// the line names.
inline constexpr FieldStatus kFetchOfTheLine = FieldStatus::named(-998, "kFetchOfTheLine");
// Status out: an inventory error reported by a routine the fetch called.
inline constexpr FieldStatus kInventoryError = FieldStatus::named(302, "kInventoryError");
// A derived field's own, beside the fetch statuses it hands on: a level
// code the routine cannot read; the ingredients are not in the file.
inline constexpr FieldStatus kLevelNotUnderstood = FieldStatus::named(99, "kLevelNotUnderstood");
inline constexpr FieldStatus kNotDerived = FieldStatus::named(999, "kNotDerived");
// CALCDENSITY: the temperature, the specific humidity or the pressure is
// missing.
inline constexpr FieldStatus kDensityNoTemperature = FieldStatus::named(2, "kDensityNoTemperature");
inline constexpr FieldStatus kDensityNoHumidity = FieldStatus::named(3, "kDensityNoHumidity");
inline constexpr FieldStatus kDensityNoPressure = FieldStatus::named(4, "kDensityNoPressure");

// The fields on isentropic and potential-vorticity surfaces (MAKTHT,
// MAKEPV, diagnostics/dynamic/isentropic.h), whose refusals the fetch gives
// its line by: the level list cannot be read (MAKEPV: any refusal), two
// usable levels or fewer, no pressure at the bottom, a surface not 220 to
// 500 K (HGHT excepted), and PSYM asked of a column without heights.
using IsentropicStatus = StatusOf<struct IsentropicFamily>;
inline constexpr IsentropicStatus kNoIsentropicData =
    IsentropicStatus::named(1, "kNoIsentropicData");
inline constexpr IsentropicStatus kNotEnoughData = IsentropicStatus::named(2, "kNotEnoughData");
inline constexpr IsentropicStatus kBottomPressureMissing =
    IsentropicStatus::named(3, "kBottomPressureMissing");
inline constexpr IsentropicStatus kThetaOutOfRange = IsentropicStatus::named(4, "kThetaOutOfRange");
inline constexpr IsentropicStatus kNoHeights = IsentropicStatus::named(5, "kNoHeights");

// GETDMAPINTGRIB: the custom grid's projection has no map scale.
using MapScaleStatus = StatusOf<struct MapScaleFamily>;
inline constexpr MapScaleStatus kNoMapScale = MapScaleStatus::named(1, "kNoMapScale");
// WIND: beside the fetch's status and the stack's kStackFull it hands on,
// no wind pair at the surface nor at the levels tried beside it.
using WindStatus = StatusOf<struct WindFamily>;
inline constexpr WindStatus kNoSurfaceWinds = WindStatus::named(1, "kNoSurfaceWinds");
// GETCONSTSIGMA: no surface pressure to place the sigma levels by.
using SigmaStatus = StatusOf<struct SigmaFamily>;
inline constexpr SigmaStatus kNoSurfacePressure = SigmaStatus::named(1, "kNoSurfacePressure");
// GETOMEGAVVEL: no estimate of the vertical motion (a line in the log).
using OmegaStatus = StatusOf<struct OmegaFamily>;
inline constexpr OmegaStatus kOmegaNotEstimated = OmegaStatus::named(1, "kOmegaNotEstimated");

// Every status of the fetch's own, as the routines that hand a fetch's
// status on carry them (a status the fetch carries from another family goes
// on under its name).
inline constexpr FieldStatus kFieldStatuses[] = {
    kFieldNotFound,        kFieldUnreadable,   kFieldCheckPending,  kSilentFetch,
    kFetchOfTheLine,       kInventoryError,    kLevelNotUnderstood, kNotDerived,
    kDensityNoTemperature, kDensityNoHumidity, kDensityNoPressure,
};

// Handing statuses on (core/console/statuses.h, HandOn): each carried under
// its own name, the fetch's to the sigma level, the wind and the map
// scale's read, and back.
template <> struct HandOn<FieldStatus, SigmaStatus> {
    static constexpr auto rows = carrying_each<FieldStatus, SigmaStatus>(kFieldStatuses);
};
template <> struct HandOn<SigmaStatus, FieldStatus> {
    static constexpr auto rows = carrying_each<SigmaStatus, FieldStatus>({kNoSurfacePressure});
};
template <> struct HandOn<FieldStatus, WindStatus> {
    static constexpr auto rows = carrying_each<FieldStatus, WindStatus>(kFieldStatuses);
};
template <> struct HandOn<StackStatus, WindStatus> {
    static constexpr auto rows = carrying_each<StackStatus, WindStatus>({kStackFull});
};
template <> struct HandOn<FieldStatus, MapScaleStatus> {
    static constexpr auto rows = carrying_each<FieldStatus, MapScaleStatus>(kFieldStatuses);
};
template <> struct HandOn<MapScaleStatus, FieldStatus> {
    static constexpr auto rows = carrying_each<MapScaleStatus, FieldStatus>({kNoMapScale});
};
template <> struct HandOn<OmegaStatus, FieldStatus> {
    static constexpr auto rows = carrying_each<OmegaStatus, FieldStatus>({kOmegaNotEstimated});
};
// Too few points for the statistics of the surface pressure.
template <> struct HandOn<GridStatsStatus, FieldStatus> {
    static constexpr auto rows = carrying_each<GridStatsStatus, FieldStatus>({kTooFewValues});
};

} // namespace nimbo
