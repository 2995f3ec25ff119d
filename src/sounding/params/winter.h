// The winter precipitation-type procedure of the sounding parameter
// library: where precipitation forms and its phase, the warm and cold areas
// below it, and the decision tree that names the type. Pressures in hPa,
// temperatures in C; bounds passed by reference, -1 asking for the default,
// which is written back.
#pragma once

#include <cstdint>
#include <string>

// Phase codes of the initiation level.
inline constexpr int16_t kPhaseNone = -1;
inline constexpr int16_t kPhaseRain = 0;
inline constexpr int16_t kPhaseMixed = 1; // freezing rain or mixed
inline constexpr int16_t kPhaseSnow = 3;

// What the decision tree reads: the initiation level, its phase, the warm
// (J/kg, positive) and cold (negative) areas below it and the surface
// temperature.
struct InitRecord {
    float pres = 0.0f;
    float temp = 0.0f;
    int16_t phase = kPhaseNone;
    float pos = 0.0f;
    float neg = 0.0f;
    float tsfc = 0.0f;
};

// Wet-bulb potential temperature: the parcel lifted dry to its condensation
// level and brought saturated to 1000 hPa; -9999 for an invalid input.
// The program does not call it: its tests do.
float THETAW(float p, float t, float td);
// Mean wet-bulb temperature of the layer (default: the surface to the
// wet-bulb zero), over the levels with a dew point; a lower bound without a
// dew point moves to the surface. Also stored in `out`.
// The program does not call it: its tests do.
float MEAN_WBTEMP(float& out, float& lower, float& upper);
// The level where precipitation forms: from the top down to the second
// level, the first level under 5000 m above ground whose relative humidity,
// and that 50 hPa below it, exceed 80 %; its pressure plus 25 hPa and the
// phase of the temperature there. "N/A", 0 and -1 without such a level.
std::string INIT_PHASE(float& pres, int16_t& phase);
// Warm and cold areas (J/kg) of the wet-bulb profile from `start` (default:
// the initiation level, else 500 hPa) down to the surface, counted from the
// top of the warm layer down, and the pressures where the warm layer begins
// and ends; all four 0 unless both are found.
// The program does not call it: its tests do.
void POSNEG_WETBULB(float& start, float& pos, float& neg, float& top, float& bottom);
// The same on the temperature profile.
// The program does not call it: its tests do.
void POSNEG_TEMPERATURE(float& start, float& pos, float& neg, float& top, float& bottom);
// The type named by the decision tree ("Snow.", "Rain.", "Sleet.",
// "Freezing Rain.", "Freezing Rain/Drizzle.", "Sleet and Snow.", "None.",
// "Unknown.").
// The program does not call it: its tests do.
std::string BEST_GUESS(const InitRecord& record);
// Layer values of the profile (mid pressure, temperature and mixing ratio
// there, thickness) made and dropped: 0, or -9999 without pressures.
// The program does not call it: its tests do.
float PTYPE1();
