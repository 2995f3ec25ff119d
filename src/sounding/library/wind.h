// Wind direction and speed, components, angles and vector differences.
// Directions in degrees clockwise from north; speeds in the caller's unit.
#pragma once

// Direction the wind (U, V) blows from, 0 < DIR <= 360 (180 for calm), and
// its speed.
void DDFF(float U, float V, float& DIR, float& SPD);
// SPD sin(DIR) and SPD cos(DIR), with no sign change: the eastward and
// northward components of a wind blowing from DIR are their negatives. A
// direction above 360 has 360 taken off, written back into the caller's
// variable.
float UCOMP(float& DIR, float SPD);
float VCOMP(float& DIR, float SPD);
// Direction the vector (U, V) points to, in degrees (0 for a zero vector).
float ANGLE(float U, float V);
// Magnitude of the difference of the vectors (U1, V1) and (U2, V2); note
// the order of the arguments.
float BULKSHEAR(float U1, float U2, float V1, float V2);
