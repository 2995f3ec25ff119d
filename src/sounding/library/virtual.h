// Virtual temperature.
#pragma once

// Virtual temperature (C) of t (below 120 Celsius, else kelvin) and dew
// point td (above 120 kelvin, converted up to twice) at P; Magnus form A
// with its pressure enhancement.
float TV(float t, float td, float P);
// Virtual temperature (K) of t (always Celsius, 273.15) and td (above 120
// kelvin) at P; the mixing ratio of AMIXR.
float TVRK(float t, float td, float P);

namespace nimbo::thermo {

// Virtual temperature of Tk (K) with mixing ratio w (kg/kg); D is double or
// a vector of doubles.
template <class D> [[gnu::always_inline]] inline D virtual_of(D tk, D w) {
    return tk * (1.0 + w / 0.62197) / (1.0 + w);
}
inline double virtual_of(double tk, double w) {
    return virtual_of<double>(tk, w);
}

} // namespace nimbo::thermo
