// The standard atmosphere, and pressure reduced to mean sea level.
#pragma once

// Standard-atmosphere pressure (hPa) at height Z (m); -9999 above 99998 m.
float ZTOPSA(float Z);
// Standard-atmosphere height (m) of pressure P (hPa), by a fixed-slope
// iteration on ZTOPSA; -9999 for -9999, for P not above 0 and when 19
// corrections do not bring the relative error to 1E-6.
// The program does not call it: its tests do.
float PSATOZ(float P);

// No caller in the system: P exp(9.80616 Z / (287.04 (Tv + 0.00325 Z))) with
// Tv = TV(t, td, P) as TV gives it (Celsius); -9999 when any argument is.
// The program does not call it: its tests do.
float PR_PMSL(float P, float t, float td, float Z);
