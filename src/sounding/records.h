// The sounding analysis' records.
#pragma once

#include <array>
#include <cstdint>

#include "core/format/fixed_text.h"
#include "gridfile/levelorder.h"

namespace nimbo {

// Parcel options of the profile analysis.
struct PclBlk {
    bool height_feet = false; // heights shown in feet (settings line 8 is "FEET")
    int16_t display_hour = 0; // forecast hour of the display (the listing prints it)
    int16_t saved_hour = 0;   // the request's hour kept while a section is shown
    // Parcel setting: 0 most unstable, 1 surface, 2 mixed-layer mean, 3 a given level.
    int32_t parcel = 0;
    bool virtual_temp = false; // lifted indices with virtual temperatures
    // The words "VTMP" and "MUSI".."USSI" hold for one command line: every
    // line starts with the surface parcel and without virtual temperatures.
    void reset_line_words() {
        parcel = 1;
        virtual_temp = false;
    }
    // Written by the grid column collector: 1 when some data of the columns
    // had to be supplied or is missing (the estimated switch), 1 when the
    // surface height was found, and the columns' level list.
    int32_t column_estimated = 0;
    int32_t surface_height = 0;
    LevelColumn column_levels{};
};

inline PclBlk PCLBLK;

// The sounding under analysis, as the sounding parameter library reads it: a
// head of shared parcel values, then up to 500 levels bottom first, then the
// level count. Missing values are -9999.
inline constexpr int kSndLevels = 500;
using PclRec = std::array<float, 36>;  // one lifted parcel's results
using SndLevel = std::array<float, 8>; // PRES HGHT TEMP DWPT DRCT SPED, two unused
struct LplVals {
    FixedText<40> desc; // "SFC PARCEL", "FCST SFC PARCEL"; other kinds leave it
    float pres = 0;     // start pressure (hPa)
    float temp = 0;     // start temperature (C)
    float dwpt = 0;     // start dew point (C)
    float argument = 0; // the pressure argument of the last definition
    int16_t flag = 0;   // parcel code in force; -9999 while none is defined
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

inline SndBlk SNDBLK;
inline bool SNDDBG = false; // the profile interpolator's intermediate trace lines
// Pressure of the lifted index, the three characters after "LFTDX" of the
// requested parameter; blank (or 0) is 500 hPa.
inline FixedText<3> LIXLVL;

} // namespace nimbo
