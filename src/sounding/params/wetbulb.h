// Wet-bulb temperatures of the sounding parameter library (C; pressures in
// hPa).
#pragma once

// Wet-bulb temperature at (p, t, td): the parcel lifted dry to its
// condensation level and brought back saturated to p; -9999 for an invalid
// input.
float WETBULB(float p, float t, float td);
// Pressure of the lowest crossing of the wet-bulb temperature `target`,
// from the bottom, in ln p between the level found and the one under it;
// -9999 when the lowest level with a wet-bulb temperature is already below
// the target or no level is. Also stored in `pres`.
float WB_LVL(float target, float& pres);
