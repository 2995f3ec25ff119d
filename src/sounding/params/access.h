// Access to the sounding under analysis (SNDBLK): columns by name, the
// nearest valid levels around a pressure or height, interpolation there (in
// ln p for pressures, linear in height; winds through their components),
// heights above ground and sea level, the surface level and the validity test.
//
// Level coordinates carry a code: 0 the level is a pressure (hPa), 1 a height
// above sea level (m); any other code has no coordinate and gives -9999 (-1
// for level indices). A value is valid when -998 <= x <= 200000; -9999 is the
// missing value, and 9.9E31 and -19423.06 count as missing as well. A level
// outside the valid values of a column is never extrapolated.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

#include "sounding/params/validity.h"

// Column index 0 to 5 of PRES, HGHT, TEMP, DWPT, DRCT, SPED (compared as
// blank-padded texts), -1 for any other name ("OMEG" has none).
int16_t GETPARMINDEX(std::string_view name);
// The nearest level with a valid value in column `column`: direction 1 scans
// upward for the first level at or above `level`, any other direction
// downward for the first level at or below it. -1 when none.
int16_t GETLEVELINDEX(int16_t column, float level, int16_t direction, int16_t coord);
// The value at `level` between va (at coordinate ca, above) and vb (at cb,
// below): in ln p for code 0, linear for code 1. Two levels at one
// coordinate give vb.
float INTERP_GEN(float va, float vb, float level, float ca, float cb, int16_t coord);
// The named column at the level, bridging missing values by the nearest
// valid levels on each side. A direction above 360 stored in the profile is
// reduced by 360 in place when it is read.
float I_VAR(std::string_view name, float level, int16_t coord);
// Pressure at a height above sea level, ln p linear in height.
float I_PRES(float height);
// Index of the lowest level with a valid temperature, the surface of the
// library; 0 when there is none.
int16_t SFC();
// Height above ground of a height above sea level; 0 for heights of 0 or
// below.
float AGL(float height);
// Height above sea level of a height above ground.
float MSL(float height);

float I_TEMP(float level, int16_t coord);
float I_DWPT(float level, int16_t coord);
float I_HGHT(float level, int16_t coord);
float I_WSPD(float level, int16_t coord); // knots
float I_WDIR(float level, int16_t coord); // degrees
// Components of the wind at the level taken as a pressure (UCOMP and VCOMP:
// no sign change); I_WNDU's code is not used.
// The program does not call it: its tests do.
float I_WNDU(float level, int16_t coord);
// The program does not call it: its tests do.
float I_WNDV(float level);
// Virtual temperature (C) of the temperature and dew point at the level
// (the temperature itself where the dew point is missing).
float I_VTMP(float level, int16_t coord);
// No column carries vertical motion: always -9999.
// The program does not call it: its tests do.
float I_OMEG(float level, int16_t coord);

// Members with no caller in the system.

// The highest level at or below `level` with a valid value in `column` (the
// level under it when the level lies exactly there), and its mirror from the
// bottom up; -1 when none.
// The program does not call it: its tests do.
int16_t FINDHIGHOBINDEX(float level, int16_t coord, int16_t column);
// The program does not call it: its tests do.
int16_t FINDLOWOBINDEX(float level, int16_t coord, int16_t column);
// Appends a 75 hPa level (its height from the two top levels) to a profile
// that ends between 100 and 150 hPa.
// The program does not call it: its tests do.
void XTND_SNDG();

namespace nimbo::snd {

enum Column : int16_t { kPres = 0, kHght = 1, kTemp = 2, kDwpt = 3, kDrct = 4, kSped = 5 };

// The level count as the library reads it: 16 bits, 0 to 500.
int level_count();
// A column that holds at least one valid value.
bool column_present(int16_t column);
// I_VAR by column index (0 to 5).
float column_at(int16_t column, float level, int16_t coord);
// Components (knots, UCOMP/VCOMP) of the wind interpolated at the level; both
// -9999 when there is none.
void wind_at(float level, int16_t coord, float& u, float& v);
// AGL and MSL for the surface height hs.
inline float above_ground(float height, float hs) {
    if (height <= 0.0f) return 0.0f;
    return QC(height) && QC(hs) ? height - hs : kSndMissing;
}
inline float above_sea_level(float height, float hs) {
    return QC(height) && QC(hs) ? height + hs : kSndMissing;
}
// INTERP_GEN in ln p from the logarithms of the level and the coordinates
// (valid values); -9999 where the logarithms are not numbers.
inline float interp_log(float va, float vb, double ln_x, double ln_ca, double ln_cb) {
    if (ln_ca == ln_cb) return vb;
    const double r = vb + (static_cast<double>(va) - vb) * (ln_cb - ln_x) / (ln_cb - ln_ca);
    return std::isfinite(r) ? static_cast<float>(r) : kSndMissing;
}
// I_PRES between the level below (pe, ln pe, he) and the level above (ln pk,
// hk); pe where the two lie at one height.
inline float pressure_at_height(float pe, double ln_pe, double ln_pk, float he, float hk, float z) {
    if (hk == he) return pe;
    const double r = pe * std::exp((ln_pk - ln_pe) * (static_cast<double>(z) - he) /
                                   (static_cast<double>(hk) - he));
    return std::isfinite(r) ? static_cast<float>(r) : kSndMissing;
}

} // namespace nimbo::snd
