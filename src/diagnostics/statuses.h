// The statuses of the diagnostics (diagnostics/dynamic and
// diagnostics/convective), the words that derive their fields on the
// work-grid stack. The two folders share the level-list reader and the
// column collectors, and the executor reads their statuses alike, so they
// are one family. The numbers are the ones these routines have always
// given (a stored macro, a test or a user's notes may name them).
#pragma once

#include "core/console/statuses.h"
#include "fields/statuses.h"

namespace nimbo {

using DiagnosticStatus = StatusOf<struct DiagnosticFamily>;

// A slot the word names (or needs for its result) is not on the stack.
inline constexpr DiagnosticStatus kNoSuchSlot = DiagnosticStatus::from_number(11);
// The stack has no room for the result (the geostrophic wind's pair).
inline constexpr DiagnosticStatus kNoRoomOnStack = DiagnosticStatus::from_number(99);

// The dynamic diagnostics (diagnostics/dynamic). The level-list reader:
inline constexpr DiagnosticStatus kLevelListUnreadable = DiagnosticStatus::from_number(1);
inline constexpr DiagnosticStatus kTooFewLevels = DiagnosticStatus::from_number(2);
// CALCERPV, besides the level list's and a failing fetch's own.
inline constexpr DiagnosticStatus kErtelLevelNotInColumn = DiagnosticStatus::from_number(3);
inline constexpr DiagnosticStatus kErtelRelaxationMissing = DiagnosticStatus::from_number(4);
inline constexpr DiagnosticStatus kErtelGridTooSmall = DiagnosticStatus::from_number(5);
// The frontogenesis and the vector forcing: a request level outside the
// column.
inline constexpr DiagnosticStatus kFrontogenesisLevelNotInColumn = DiagnosticStatus::from_number(3);
inline constexpr DiagnosticStatus kForcingLevelNotInColumn = DiagnosticStatus::from_number(3);
// CALCCOLDFNTSALOFT when fewer than two levels can be used.
inline constexpr DiagnosticStatus kFrontsAloftTooFewLevels = DiagnosticStatus::from_number(2);
// CALCSTRMFUNC_VELPOT, besides kNoFailure and kNoSuchSlot.
inline constexpr DiagnosticStatus kWindHasMissingPoints = DiagnosticStatus::from_number(1);
inline constexpr DiagnosticStatus kGridTooSmall = DiagnosticStatus::from_number(2);
inline constexpr DiagnosticStatus kNoGridSpacing = DiagnosticStatus::from_number(3);
// CALCIPV: the layer was not computed.
inline constexpr DiagnosticStatus kIsentropicLayerRefused = DiagnosticStatus::from_number(1);
// CALCPV: layer words that are not positive pressure codes, or a layer
// without depth.
inline constexpr DiagnosticStatus kPvNoPressureLayer = DiagnosticStatus::from_number(1);
// The turbulence: a level with no level above it in the column.
inline constexpr DiagnosticStatus kNoLevelAbove = DiagnosticStatus::from_number(3);
// CALCSTRMFUNCVECTOR.
inline constexpr DiagnosticStatus kNoVerticalMotion = DiagnosticStatus::from_number(1);
inline constexpr DiagnosticStatus kNoStreamfunctionSpacing = DiagnosticStatus::from_number(3);
// CALCISAL and CALCINAD: the file has one hour, or the request's hour is
// its last hour or none of its hours.
inline constexpr DiagnosticStatus kNoSecondHour = DiagnosticStatus::from_number(1);
// QFVECTOR: no wind pair at the level (at the surface, nor at 2 m, 10 m or
// B015 either).
inline constexpr DiagnosticStatus kNoActualWind = DiagnosticStatus::from_number(1);
// The refusals of MAKEPV and MAKTHT (diagnostics/dynamic/isentropic.h) are
// a family of their own, which the fetch reads by name: fields/statuses.h.

// The convective diagnostics (diagnostics/convective). A refused level
// request (an unreadable level list, an invalid layer word, no height
// step):
inline constexpr DiagnosticStatus kLevelDiagnosticRefused = DiagnosticStatus::from_number(1);
// The slantwise CAPE: a word that names none of the four grids.
inline constexpr DiagnosticStatus kSlantwiseUnknownWord = DiagnosticStatus::from_number(2);
// CALCBVF: layer words of different kinds.
inline constexpr DiagnosticStatus kBvfMixedLayer = DiagnosticStatus::from_number(1);
// GETSTAB and GETSHEAR hand on the column collector's kColumnLevelsUnreadable
// and kColumnTooFewLevels (sounding/analysis).
// GETSTAB: a name routed to it without an entry in the stability table.
inline constexpr DiagnosticStatus kStabilityNotAvailable = DiagnosticStatus::from_number(3);
// GETSHEAR refused the word: one it does not make, layer words that are no
// numbers, a storm motion on isentropic surfaces, a helicity layer under
// 1 km.
inline constexpr DiagnosticStatus kShearRefused = DiagnosticStatus::from_number(3);
// CALCCONVECT: the parcel has no level of free convection.
inline constexpr DiagnosticStatus kNoFreeConvection = DiagnosticStatus::from_number(1);
// CALC_SYSTEM_MOTION, besides kNoFailure.
inline constexpr DiagnosticStatus kSysmoBadHourList =
    DiagnosticStatus::from_number(1); // unreadable record, or the hour not listed
inline constexpr DiagnosticStatus kSysmoLastHour = DiagnosticStatus::from_number(2);
inline constexpr DiagnosticStatus kSysmoNoFieldA = DiagnosticStatus::from_number(3);
inline constexpr DiagnosticStatus kSysmoNoFieldB = DiagnosticStatus::from_number(4);
inline constexpr DiagnosticStatus kSysmoNoResult =
    DiagnosticStatus::from_number(5); // no hour list, no spread, or no vector
inline constexpr DiagnosticStatus kSysmoNoName =
    DiagnosticStatus::from_number(6); // an empty field name
inline constexpr DiagnosticStatus kSysmoNoWind =
    DiagnosticStatus::from_number(7); // FLAG 2 without a wind pair on the stack

} // namespace nimbo
