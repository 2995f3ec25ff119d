// The statuses of the fetch by name (GRDGET) and of the fields derived for
// it, beside the readers' (gridfile/statuses.h), of the few routines of the
// fields whose statuses are their own, and of the isentropic surfaces the
// fetch reaches through its routes and reads by name. The numbers are the ones these
// routines have always given (the log and a user's notes name them).
#pragma once

#include "core/console/statuses.h"
#include "gridfile/statuses.h"

namespace nimbo {

// GRDGET (fields/grdget.h). Status in: a silent fetch (no text line,
// message box or pause).
inline constexpr FieldStatus kSilentFetch = FieldStatus::from_number(-999);
// Status in: a field the command line names itself (not an ingredient a
// derivation asks for): a field of one level is read there whatever level
// the line names.
inline constexpr FieldStatus kFetchOfTheLine = FieldStatus::from_number(-998);
// Status out: an inventory error reported by a routine the fetch called.
inline constexpr FieldStatus kInventoryError = FieldStatus::from_number(302);
// A derived field's own, beside the fetch statuses it hands on: a level
// code the routine cannot read; the ingredients are not in the file.
inline constexpr FieldStatus kLevelNotUnderstood = FieldStatus::from_number(99);
inline constexpr FieldStatus kNotDerived = FieldStatus::from_number(999);
// CALCDENSITY: the temperature, the specific humidity or the pressure is
// missing.
inline constexpr FieldStatus kDensityNoTemperature = FieldStatus::from_number(2);
inline constexpr FieldStatus kDensityNoHumidity = FieldStatus::from_number(3);
inline constexpr FieldStatus kDensityNoPressure = FieldStatus::from_number(4);

// The fields on isentropic and potential-vorticity surfaces (MAKTHT,
// MAKEPV, diagnostics/dynamic/isentropic.h), whose refusals the fetch gives
// its line by: the level list cannot be read (MAKEPV: any refusal), two
// usable levels or fewer, no pressure at the bottom, a surface not 220 to
// 500 K (HGHT excepted), and PSYM asked of a column without heights.
using IsentropicStatus = StatusOf<struct IsentropicFamily>;
inline constexpr IsentropicStatus kNoIsentropicData = IsentropicStatus::from_number(1);
inline constexpr IsentropicStatus kNotEnoughData = IsentropicStatus::from_number(2);
inline constexpr IsentropicStatus kBottomPressureMissing = IsentropicStatus::from_number(3);
inline constexpr IsentropicStatus kThetaOutOfRange = IsentropicStatus::from_number(4);
inline constexpr IsentropicStatus kNoHeights = IsentropicStatus::from_number(5);

// GETDMAPINTGRIB: the custom grid's projection has no map scale.
using MapScaleStatus = StatusOf<struct MapScaleFamily>;
inline constexpr MapScaleStatus kNoMapScale = MapScaleStatus::from_number(1);
// WIND: beside the fetch's status and the stack's kStackFull it hands on,
// no wind pair at the surface nor at the levels tried beside it.
using WindStatus = StatusOf<struct WindFamily>;
inline constexpr WindStatus kNoSurfaceWinds = WindStatus::from_number(1);
// GETCONSTSIGMA: no surface pressure to place the sigma levels by.
using SigmaStatus = StatusOf<struct SigmaFamily>;
inline constexpr SigmaStatus kNoSurfacePressure = SigmaStatus::from_number(1);
// GETOMEGAVVEL: no estimate of the vertical motion (a line in the log).
using OmegaStatus = StatusOf<struct OmegaFamily>;
inline constexpr OmegaStatus kOmegaNotEstimated = OmegaStatus::from_number(1);

} // namespace nimbo
