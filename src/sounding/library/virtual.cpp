/*
 * Both functions scale a mixing ratio by 0.001 to kg/kg and pass it to virtual_of with kelvin;
 * only TV returns to Celsius.
 */
#include "sounding/library/virtual.h"

#include "sounding/library/humidity.h"

using nimbo::thermo::virtual_of;

float TV(float t, float td, float P) {
    const float tk = t < 120.0f ? t + 273.16f : t;
    const double w = 0.001 * static_cast<double>(APXMIXR(P, td));
    return static_cast<float>(virtual_of(tk, w) - 273.16);
}

float TVRK(float t, float td, float P) {
    const double w = 0.001 * static_cast<double>(AMIXR(td, P));
    return static_cast<float>(virtual_of(t + 273.15, w));
}
