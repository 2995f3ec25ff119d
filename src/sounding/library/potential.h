// Potential temperature and the dry adiabat. Each member keeps its own
// Poisson exponent: 0.2857143 in THTA, THETAK and TEMPK, 0.286 in O and TDA,
// the inverse 3.5 in TH2PRS.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

// Potential temperature (K) of t (C) at P.
float THTA(float t, float P);
// Potential temperature (K) of T (K; below 120 Celsius, 273.16). The factor
// of the last pressure is kept per thread and reused while P stays the same.
float THETAK(float T, float P);
// Temperature (K) on the dry adiabat theta (below 120 Celsius) at P; 0 for
// P = 0.
float TEMPK(float theta, float P);
// Pressure (hPa) at which the dry adiabat theta has temperature T (each
// below 120 Celsius).
float TH2PRS(float theta, float T);
// Potential temperature (C) of t (below 120 Celsius, else kelvin), skew-T
// set.
float O(float t, float P);
// Temperature (C) at P on the dry adiabat theta; theta below 140 is Celsius
// and is written back in kelvin (plus 273.16).
float TDA(float& theta, float P);

// Members with no caller in the system.

// Its own temperature in Celsius: (P0/P) is raised to the power 0.
// The program does not call it: its tests do.
float THETAFNC(float P, float t, float P0);
// T (1000/P)^(0.2854 (1 - 0.00028 w)), w = DMIXR(TD, P, ICE).
// The program does not call it: its tests do.
float POTTEMP(float T, float TD, float P, int32_t ICE);
// P times a dry-adiabat ratio of one temperature to itself: P.
// The program does not call it: its tests do.
float PCON(float P, float t);

namespace nimbo::thermo {

// The factor (1000/P)^0.2857143 of the last pressure a member was called
// with; THETAK and LCLTP keep one each, per thread.
struct PressureFactor {
    float pressure = 9999999.0f;
    double factor = 0.0;
    double of(float P) {
        if (P != pressure) {
            pressure = P;
            factor = std::pow(1000.0 / P, 0.2857143);
        }
        return factor;
    }
};

// (1000/P)^Exponent, kept per pressure in a small direct-mapped store (per
// exponent and thread): a column's routines ask for the factors of its
// levels again and again, and the columns of a grid share their levels.
template <double Exponent> double kept_dry_factor(float P) {
    struct Kept {
        float P = NAN;
        double factor = 0.0;
    };
    // Kept under the inputs it was made from: needs no reset.
    thread_local std::array<Kept, 256> kept;
    Kept& e = kept[(std::bit_cast<uint32_t>(P) * 0x9E3779B1u) >> 24];
    if (!(e.P == P)) e = {P, std::pow(1000.0 / P, Exponent)};
    return e.factor;
}

} // namespace nimbo::thermo
