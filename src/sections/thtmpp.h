// The potential-temperature grid of the convective-temperature word of a
// time section's set-up lines.
#pragma once

#include <cstdint>

// THETA(i, j) = the potential temperature (K) of T (K; below 120 taken as
// Celsius) at P (hPa); 9.9E31 where either input is missing (above 1.0E30).
void THTMPP(const float* T, const float* P, int32_t nx, int32_t ny, float* THETA);
