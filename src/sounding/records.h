// The sounding analysis' records.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "core/format/fixed_text.h"
#include "gridfile/records.h" // PCLBLK

namespace nimbo {

// The sounding under analysis, as the sounding parameter library reads it: a
// head of shared parcel values, then up to 500 levels bottom first, then the
// level count. Missing values are -9999.
inline constexpr int kSndLevels = 500;
using PclRec = std::array<float, 36>;  // one lifted parcel's results
using SndLevel = std::array<float, 8>; // PRES HGHT TEMP DWPT DRCT SPED, two unused
inline constexpr int16_t kNoParcel = -9999;
struct LplVals {
    FixedText<40> desc; // "SFC PARCEL", "FCST SFC PARCEL"; other kinds leave it
    float pres = 0;     // start pressure (hPa)
    float temp = 0;     // start temperature (C)
    float dwpt = 0;     // start dew point (C)
    float argument = 0; // the pressure argument of the last definition
    int16_t flag = 0;   // parcel code in force; kNoParcel while none is defined
};
struct SndBlk {
    std::array<float, 3> user_parcel{}; // pressure, temperature, dew point of the user-level parcel
    float dcape_entrain = 0;            // downdraft entrainment rate
    std::array<float, 3> restore{};     // parcel values handed back on restore; never set
    PclRec pclrec{};                    // the parcel in force, as last lifted
    LplVals lplvals;                    // the parcel in force, as defined
    std::array<SndLevel, kSndLevels> levels{};
    int32_t count = 0; // read as a 16-bit count
};

extern SndBlk SNDBLK;
extern bool SNDDBG; // the profile interpolator's intermediate trace lines
// Pressure of the lifted index, the three characters after "LFTDX" of the
// requested parameter while that request is analysed; blank (or 0) is
// 500 hPa, as it is for every other analysis.
extern FixedText<3> LIXLVL;

// The thermodynamic diagrams' box, in pixels (rows counted upward), and the
// skew-T/Stuve temperature scale (degrees Celsius) with the diagram kind.
struct SkwBlk {
    int32_t left = 0, bottom = 0, right = 0, top = 0;
    int32_t span = 0;      // temperature across the box width
    int32_t skew = 0;      // shift from the reference row to the 100 hPa row
    int32_t reference = 0; // temperature at the reference point
    int32_t kind = 0;      // 1 skew-T, 2 Stuve, 0 tephigram
    // The coldest and warmest temperature (Celsius) of the sounding on
    // display, which the Stuve scale is fitted to hold; NaN for none.
    float coldest = std::numeric_limits<float>::quiet_NaN();
    float warmest = std::numeric_limits<float>::quiet_NaN();
    // The pixels the wind column takes inside the box's right edge, which
    // the Stuve scale keeps the sounding clear of.
    float wind_margin = 0;
};
extern SkwBlk SKWBLK;

} // namespace nimbo
