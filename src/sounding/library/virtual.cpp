#include "sounding/library/virtual.h"

#include "sounding/library/humidity.h"

namespace {

// Virtual temperature of Tk with mixing ratio w (kg/kg).
double virtual_of(double tk, double w) {
    return tk * (1.0 + w / 0.62197) / (1.0 + w);
}

} // namespace

float TV(float t, float td, float P) {
    const float tk = t < 120.0f ? t + 273.16f : t;
    const double w = 0.001 * static_cast<double>(APXMIXR(P, td));
    return static_cast<float>(virtual_of(tk, w) - 273.16);
}

float TVRK(float t, float td, float P) {
    const double w = 0.001 * static_cast<double>(AMIXR(td, P));
    return static_cast<float>(virtual_of(t + 273.15, w));
}
