// The statuses of the diagnostics (diagnostics/dynamic and
// diagnostics/convective), the words that derive their fields on the
// work-grid stack. The two folders share the level-list reader and the
// column collectors, and the executor reads their statuses alike, so they
// are one family. The numbers are the ones these routines have always
// given (a stored macro, a test or a user's notes may name them).
#pragma once

#include "core/console/statuses.h"
#include "fields/statuses.h"
#include "sounding/statuses.h"

namespace nimbo {

using DiagnosticStatus = StatusOf<struct DiagnosticFamily>;

// A slot the word names (or needs for its result) is not on the stack.
inline constexpr DiagnosticStatus kNoSuchSlot = DiagnosticStatus::named(11, "kNoSuchSlot");
// The stack has no room for the result (the geostrophic wind's pair).
inline constexpr DiagnosticStatus kNoRoomOnStack = DiagnosticStatus::named(99, "kNoRoomOnStack");

// The dynamic diagnostics (diagnostics/dynamic). The level-list reader:
inline constexpr DiagnosticStatus kLevelListUnreadable =
    DiagnosticStatus::named(1, "kLevelListUnreadable");
inline constexpr DiagnosticStatus kTooFewLevels = DiagnosticStatus::named(2, "kTooFewLevels");
// CALCERPV, besides the level list's and a failing fetch's own.
inline constexpr DiagnosticStatus kErtelLevelNotInColumn =
    DiagnosticStatus::named(3, "kErtelLevelNotInColumn");
inline constexpr DiagnosticStatus kErtelRelaxationMissing =
    DiagnosticStatus::named(4, "kErtelRelaxationMissing");
inline constexpr DiagnosticStatus kErtelGridTooSmall =
    DiagnosticStatus::named(5, "kErtelGridTooSmall");
// The frontogenesis and the vector forcing: a request level outside the
// column.
inline constexpr DiagnosticStatus kFrontogenesisLevelNotInColumn =
    DiagnosticStatus::named(3, "kFrontogenesisLevelNotInColumn");
inline constexpr DiagnosticStatus kForcingLevelNotInColumn =
    DiagnosticStatus::named(3, "kForcingLevelNotInColumn");
// CALCCOLDFNTSALOFT when fewer than two levels can be used.
inline constexpr DiagnosticStatus kFrontsAloftTooFewLevels =
    DiagnosticStatus::named(2, "kFrontsAloftTooFewLevels");
// CALCSTRMFUNC_VELPOT, besides kNoFailure and kNoSuchSlot.
inline constexpr DiagnosticStatus kWindHasMissingPoints =
    DiagnosticStatus::named(1, "kWindHasMissingPoints");
inline constexpr DiagnosticStatus kGridTooSmall = DiagnosticStatus::named(2, "kGridTooSmall");
inline constexpr DiagnosticStatus kNoGridSpacing = DiagnosticStatus::named(3, "kNoGridSpacing");
// CALCIPV: the layer was not computed.
inline constexpr DiagnosticStatus kIsentropicLayerRefused =
    DiagnosticStatus::named(1, "kIsentropicLayerRefused");
// CALCPV: layer words that are not positive pressure codes, or a layer
// without depth.
inline constexpr DiagnosticStatus kPvNoPressureLayer =
    DiagnosticStatus::named(1, "kPvNoPressureLayer");
// The turbulence: a level with no level above it in the column.
inline constexpr DiagnosticStatus kNoLevelAbove = DiagnosticStatus::named(3, "kNoLevelAbove");
// CALCSTRMFUNCVECTOR.
inline constexpr DiagnosticStatus kNoVerticalMotion =
    DiagnosticStatus::named(1, "kNoVerticalMotion");
inline constexpr DiagnosticStatus kNoStreamfunctionSpacing =
    DiagnosticStatus::named(3, "kNoStreamfunctionSpacing");
// CALCISAL and CALCINAD: the file has one hour, or the request's hour is
// its last hour or none of its hours.
inline constexpr DiagnosticStatus kNoSecondHour = DiagnosticStatus::named(1, "kNoSecondHour");
// QFVECTOR: no wind pair at the level (at the surface, nor at 2 m, 10 m or
// B015 either).
inline constexpr DiagnosticStatus kNoActualWind = DiagnosticStatus::named(1, "kNoActualWind");
// The refusals of MAKEPV and MAKTHT (diagnostics/dynamic/isentropic.h) are
// a family of their own, which the fetch reads by name: fields/statuses.h.

// The convective diagnostics (diagnostics/convective). A refused level
// request (an unreadable level list, an invalid layer word, no height
// step):
inline constexpr DiagnosticStatus kLevelDiagnosticRefused =
    DiagnosticStatus::named(1, "kLevelDiagnosticRefused");
// The slantwise CAPE: a word that names none of the four grids.
inline constexpr DiagnosticStatus kSlantwiseUnknownWord =
    DiagnosticStatus::named(2, "kSlantwiseUnknownWord");
// CALCBVF: layer words of different kinds.
inline constexpr DiagnosticStatus kBvfMixedLayer = DiagnosticStatus::named(1, "kBvfMixedLayer");
// GETSTAB and GETSHEAR hand on the column collector's kColumnLevelsUnreadable
// and kColumnTooFewLevels (sounding/analysis).
// GETSTAB: a name routed to it without an entry in the stability table.
inline constexpr DiagnosticStatus kStabilityNotAvailable =
    DiagnosticStatus::named(3, "kStabilityNotAvailable");
// GETSHEAR refused the word: one it does not make, layer words that are no
// numbers, a storm motion on isentropic surfaces, a helicity layer under
// 1 km.
inline constexpr DiagnosticStatus kShearRefused = DiagnosticStatus::named(3, "kShearRefused");
// CALCCONVECT: the parcel has no level of free convection.
inline constexpr DiagnosticStatus kNoFreeConvection =
    DiagnosticStatus::named(1, "kNoFreeConvection");
// CALC_SYSTEM_MOTION, besides kNoFailure.
inline constexpr DiagnosticStatus kSysmoBadHourList =
    DiagnosticStatus::named(1, "kSysmoBadHourList"); // unreadable record, or the hour not listed
inline constexpr DiagnosticStatus kSysmoLastHour = DiagnosticStatus::named(2, "kSysmoLastHour");
inline constexpr DiagnosticStatus kSysmoNoFieldA = DiagnosticStatus::named(3, "kSysmoNoFieldA");
inline constexpr DiagnosticStatus kSysmoNoFieldB = DiagnosticStatus::named(4, "kSysmoNoFieldB");
inline constexpr DiagnosticStatus kSysmoNoResult =
    DiagnosticStatus::named(5, "kSysmoNoResult"); // no hour list, no spread, or no vector
inline constexpr DiagnosticStatus kSysmoNoName =
    DiagnosticStatus::named(6, "kSysmoNoName"); // an empty field name
inline constexpr DiagnosticStatus kSysmoNoWind =
    DiagnosticStatus::named(7, "kSysmoNoWind"); // FLAG 2 without a wind pair on the stack

// Every status of the diagnostics, as the fetch and the point views carry
// them.
inline constexpr DiagnosticStatus kDiagnosticStatuses[] = {
    kNoSuchSlot,
    kNoRoomOnStack,
    kLevelListUnreadable,
    kTooFewLevels,
    kErtelLevelNotInColumn,
    kErtelRelaxationMissing,
    kErtelGridTooSmall,
    kFrontogenesisLevelNotInColumn,
    kForcingLevelNotInColumn,
    kFrontsAloftTooFewLevels,
    kWindHasMissingPoints,
    kGridTooSmall,
    kNoGridSpacing,
    kIsentropicLayerRefused,
    kPvNoPressureLayer,
    kNoLevelAbove,
    kNoVerticalMotion,
    kNoStreamfunctionSpacing,
    kNoSecondHour,
    kNoActualWind,
    kLevelDiagnosticRefused,
    kSlantwiseUnknownWord,
    kBvfMixedLayer,
    kStabilityNotAvailable,
    kShearRefused,
    kNoFreeConvection,
    kSysmoBadHourList,
    kSysmoLastHour,
    kSysmoNoFieldA,
    kSysmoNoFieldB,
    kSysmoNoResult,
    kSysmoNoName,
    kSysmoNoWind,
};

// Handing statuses on (core/console/statuses.h, HandOn): each carried under
// its own name, a fetch's failure to the derivation that asked for the
// field, the derivation's refusal to the fetch (field evaluation's routes),
// the column collector's to GETSTAB and GETSHEAR, the convective analysis's
// to a point view.
template <> struct HandOn<FieldStatus, DiagnosticStatus> {
    static constexpr auto rows = carrying_each<FieldStatus, DiagnosticStatus>(kFieldStatuses);
};
template <> struct HandOn<DiagnosticStatus, FieldStatus> {
    static constexpr auto rows = carrying_each<DiagnosticStatus, FieldStatus>(kDiagnosticStatuses);
};
template <> struct HandOn<ColumnStatus, DiagnosticStatus> {
    static constexpr auto rows = carrying_each<ColumnStatus, DiagnosticStatus>(
        {kColumnLevelsUnreadable, kColumnTooFewLevels});
};
template <> struct HandOn<DiagnosticStatus, PointViewStatus> {
    static constexpr auto rows =
        carrying_each<DiagnosticStatus, PointViewStatus>(kDiagnosticStatuses);
};

} // namespace nimbo
