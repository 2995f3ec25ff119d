// The Wobus function and the saturated adiabat of a Wobus wet-bulb potential
// temperature.
#pragma once

// The Wobus function of t (C): the difference between the wet-bulb and the
// equivalent potential temperature of the saturated adiabat through t at
// 1000 hPa.
float WOBUS(float t);
// The same; t above 120 is kelvin and is written back in Celsius (273.15).
// The program does not call it: its tests do.
float WOBF(float& t);
// Temperature (C) at P on the saturated adiabat of Wobus wet-bulb potential
// temperature thetam: thetam at 1000 hPa, else a secant search (Poisson
// exponent 0.28541) until the correction is 0.1 or less. thetam above 120
// is kelvin and is written back in Celsius (273.15).
// The program does not call it: its tests do.
float SATLFT(float P, float& thetam);

namespace nimbo::thermo {
double wobus(double t);
// SATLFT's secant search for thetam (C) at P (not at 1000 hPa), with the
// Poisson exponent `kappa` of the first guess and the residual.
float saturated_lift_search(float P, float thetam, double kappa = 0.28541);
// The sounding analysis' saturated lift: the parcel at (P, t C) lifted to P2
// on the saturated adiabat of its Wobus value, potential temperatures with
// the exponent 2/7 (C). This is the moist adiabat of the parcel energies.
float wobus_lift(float P, float t, float P2);
// The same lift in two steps, for one parcel brought to many pressures: the
// Wobus value of the saturated parcel at (P, t C), then its temperature at
// P2. wobus_at(wobus_value(P, t), P2) equals wobus_lift(P, t, P2).
float wobus_value(float P, float t);
float wobus_at(float thetam, float P2);
// (1000/P)^k and (P/1000)^k, k the lift's Poisson exponent 2/7, as the
// lifts form them (std::pow), remembered for the pressures met lately.
void lift_powers(float P, double& up, double& down);
// kLiftLanes independent lifts at once: out[k] = wobus_lift(P[k], t[k], P2[k]),
// the same float, in the time of a few lone lifts; tv[k] the saturated
// parcel's virtual temperature there as the sounding library forms it
// (VIRTEMP(P2, out, out)), NaN where its plain form does not apply (a value
// outside the validity range, vapour not below the pressure).
inline constexpr int kLiftLanes = 8;
void wobus_lift_lanes(const float* P, const float* t, const float* P2, float* out, float* tv);
// kLiftLanes virtual temperatures in the same lanes: tv[k] = VIRTEMP(P[k],
// t[k], td[k]) of the sounding library, NaN where its plain form does not
// apply (td missing among them).
void virtual_lanes(const float* P, const float* t, const float* td, float* tv);
} // namespace nimbo::thermo
