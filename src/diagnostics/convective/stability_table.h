// The stability-index names as one table: which routine makes each, the
// index code the column analysis is asked for, how far the one-column
// analysis has to go for it, and which numbered output of which analysis
// the grid point receives.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/format/fixed_text.h"

namespace nimbo {

// The outputs of the one-column convective analysis (CALCCONVECT), R1 to
// R47, by number.
enum ConvectOut : int {
    kRPlpl = 1,  // parcel start pressure
    kRTlpl,      // start temperature
    kRDlpl,      // start dew point
    kRMixr,      // parcel mixing ratio (g/kg)
    kRHlpl,      // start height, not below 0
    kRThetaS,    // saturated-adiabat value of the start, as the start gives it
    kRThlp,      // potential temperature of the start (K)
    kRTelp,      // saturated-adiabat temperature of the start (K)
    kRPlcl,      // LCL pressure
    kRHlcl,      // LCL height above the start (the column's heights at the two)
    kRTlcl,      // LCL temperature
    kRMlcl,      // LCL mixing ratio
    kRDlcl,      // LCL dew point
    kRThlc,      // potential temperature at the LCL (K)
    kRTelc,      // saturated-adiabat temperature at the LCL (K)
    kRPccl,      // CCL pressure
    kRTccl,      // CCL temperature
    kRHccl,      // CCL height
    kRThcc,      // potential temperature at the CCL (K)
    kRTecc,      // saturated-adiabat temperature at the CCL (K)
    kRPlfc,      // LFC pressure
    kRTlfc,      // LFC temperature
    kRDlfc,      // third LFC value
    kRHlfc,      // LFC height
    kRThlf,      // potential temperature at the LFC (K)
    kRTelf,      // saturated-adiabat temperature at the LFC (K)
    kRPeql,      // EL pressure
    kRTeql,      // EL temperature
    kRDeql,      // third EL value
    kRHeql,      // EL height
    kRCape,      // CAPE (J/kg)
    kRCin,       // CIN (J/kg)
    kRDcape,     // downdraft CAPE
    kRMpl,       // maximum parcel level
    kRFcstConvT, // forecast convective temperature
    kRTdifLclLfc,
    kRTdifCclLfc,
    kRCape3km,
    kRCape6km,
    kRP0C, // pressures of the 0, -10, -20, -30 C levels
    kRPm10C,
    kRPm20C,
    kRPm30C,
    kRHgt0C, // their heights
    kRHgtm10C,
    kRHgtm20C,
    kRHgtm30C,
    kConvectOuts // one past the last output
};
static_assert(kRHgtm30C == 47);

// The routine that makes a stability grid.
enum class StabRoutine : uint8_t {
    kLift,     // lifted index of the request's layer
    kShow,     // Showalter index
    kSwet,     // SWEAT index
    kKindx,    // K index
    kTotl,     // total totals
    kCtotl,    // cross totals
    kVtotl,    // vertical totals
    kBrch,     // bulk Richardson number of the columns
    kColumn,   // the convective analysis of the columns
    kBestLift, // best lifted index of the columns' lowest 180 hPa
};

// How far the one-column analysis goes before it stops.
enum class ConvectStop : uint8_t { kStart, kLcl, kCcl, kLfc, kEl, kFull };

// The analysis whose numbered output a column grid takes: the one-column
// convective analysis (R), the profile analysis (S, SOUNDINGPARMS' slot) or
// the lid analysis (L, argument number of CALCLIDEML).
enum class StabSource : uint8_t { kNone, kConvect, kProfile, kLid };

struct StabEntry {
    std::string_view name;
    StabRoutine routine;
    int16_t code; // index code (kBrch: its mode word 1 or 2)
    ConvectStop stop;
    StabSource source;
    int16_t output; // R, S or L number
    bool feet;      // a height: times 3.28 when heights are shown in feet
};

// The whole table, single-level names first.
std::span<const StabEntry> stability_table();

// The entry of a name ("LFTDX" matched on its first five characters);
// nothing for a name without one.
std::optional<StabEntry> stability_entry(const C10& name);

// The column entry of an index code; nothing for a code without one.
std::optional<StabEntry> stability_code(int16_t code);

// Where the one-column analysis may stop for a code (kFull for a code
// without an entry, as the sounding views pass).
ConvectStop convect_stop(int16_t code);

} // namespace nimbo
