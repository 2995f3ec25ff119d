// Saturated ascent outside the skew-T set: the pseudo-adiabat of a given
// equivalent potential temperature by stepped search, its lapse rate and a
// Runge-Kutta lift along it, and an LFC found with them.
#pragma once

#include <array>
#include <cstdint>

#include "sounding/analysis/sndprof.h"

// Temperature (C) at p on the saturated adiabat whose equivalent potential
// temperature is thetae (C): steps of 10 from 25, divided by ten at each
// change of side, until within 0.1 (at most 100 steps).
float TMLAPS(float thetae, float p);
// dT/dp (K/hPa) of the pseudo-adiabat at p (hPa) and T (K).
float PMALRRHS(float p, float T);
// Temperature (K) reached from (p1 hPa, T1 K) at p2 along the pseudo-adiabat
// in `steps` fourth-order Runge-Kutta steps.
// The program does not call it: its tests do.
float PSEUDOLIFT(float p1, float T1, float p2, int32_t steps);
namespace nimbo {
// PSEUDOLIFT of two parcels at once, each exactly as alone: the two lifts'
// steps are taken side by side, so that neither waits on the other.
std::array<float, 2> pseudo_lift_pair(std::array<float, 2> p1, std::array<float, 2> T1,
                                      std::array<float, 2> p2, std::array<int32_t, 2> steps);
} // namespace nimbo
// LFC of the parcel (tp, tdp C at pp) on TMLAPS's adiabat of its wet-bulb
// potential temperature: the first level above the start where that
// adiabat is at least as warm as the environment, refined in at most 100
// steps of the layer, linear in ln p. Pressure and environment temperature;
// 9.9E31 when none.
// The program does not call it: its tests do.
void CALCLFC(nimbo::ProfSpan P, nimbo::ProfSpan T, int32_t N, float pp, float tp, float tdp,
             float& PLFC, float& TLFC);
