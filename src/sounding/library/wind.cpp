/*
 * Works in double and rounds to float on return. DDFF and ANGLE differ by half a turn: one gives
 * the wind's origin, the other its heading.
 */
#include "sounding/library/wind.h"

#include <cmath>

namespace {
constexpr double kRadian = 0.017453292;
}

void DDFF(float U, float V, float& DIR, float& SPD) {
    // + 0 turns a negative zero U into a positive one: a north wind is 360.
    const double u = static_cast<double>(U) + 0.0;
    // Adding 180 turns heading into origin: U = 10, V = 0 gives 90 + 180 = 270, a west wind.
    DIR = static_cast<float>(std::atan2(u, static_cast<double>(V)) * 57.2957764 + 180.0);
    SPD = static_cast<float>(std::sqrt(u * u + static_cast<double>(V) * V));
}

float UCOMP(float& DIR, float SPD) {
    if (DIR > 360.0f) DIR = DIR - 360.0f;
    return static_cast<float>(SPD * std::sin(DIR * kRadian));
}

float VCOMP(float& DIR, float SPD) {
    if (DIR > 360.0f) DIR = DIR - 360.0f;
    return static_cast<float>(SPD * std::cos(DIR * kRadian));
}

float ANGLE(float U, float V) {
    if (U == 0.0f) return V > 0.0f ? 360.0f : V < 0.0f ? 180.0f : 0.0f;
    // U is not zero here, so the division holds; (-1, 1) gives an arctangent of -45 and so 270 +
    // 45 = 315.
    const double a = std::atan(static_cast<double>(V) / U) / kRadian;
    return static_cast<float>((U > 0.0f ? 90.0 : 270.0) - a);
}

float BULKSHEAR(float U1, float U2, float V1, float V2) {
    const double du = static_cast<double>(U2) - U1, dv = static_cast<double>(V2) - V1;
    return static_cast<float>(std::sqrt(du * du + dv * dv));
}
