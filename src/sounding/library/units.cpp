/*
 * Converts temperatures among Celsius, kelvin and Fahrenheit and speed to knots; 0.5555556 is 5/9
 * rounded, so round trips need not be exact.
 */
#include "sounding/library/units.h"

float TMCK(float t) {
    return t + 273.15f;
}
float TMKC(float T) {
    return T - 273.15f;
}
float TMCF(float t) {
    return 1.8f * t + 32.0f;
}
float TMKF(float T) {
    return (T - 273.15f) * 1.8f + 32.0f;
}
float TMFK(float F) {
    return (F - 32.0f) * 0.5555556f + 273.15f;
}
float TMFC(float F) {
    return (F - 32.0f) * 0.5555556f;
}
float PR_MSKN(float speed) {
    return speed * 1.9425f;
}
