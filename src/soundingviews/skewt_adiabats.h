// The skew-T and Stuve dry and saturated adiabats, drawn in the current
// colour and line type, every point through PRES_TO_PIX and TEMP_TO_PIX
// (also where it falls outside the box).
#pragma once

// 43 dry adiabats, theta -70 to +350 Celsius every 10 degrees, each from
// 1050 up to 100 hPa in steps of 50 hPa (a move, then 19 lines).
void DRY_ADIABAT();
// 14 saturated adiabats through 40, 36, ..., -12 Celsius at 1000 hPa, each
// one polyline of 86 points from 1050 up to 200 hPa in steps of 10 hPa.
void SAT_ADIABAT();
