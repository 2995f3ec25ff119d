// Placeholders until the thermodynamic derivations are written.
#include "core/console/not_yet.h"
#include "sounding/thermo.h"

using nimbo::C10;
using nimbo::C4;

// The grid is left untouched and status takes whatever not_yet_available returns for the routine's
// name, so a caller has to test status before it reads a field from the grid.
void MIXR(float*, int32_t, int32_t, const C4&, int16_t, const C10&, int32_t& status) {
    status = nimbo::not_yet_available("MIXR");
}
void THETA(float*, int32_t, int32_t, int32_t, const C4&, int16_t, int32_t& status) {
    status = nimbo::not_yet_available("THETA");
}
void CALCVTEMP(float*, int32_t, int32_t, const C4&, int16_t, int32_t& status) {
    status = nimbo::not_yet_available("CALCVTEMP");
}
void CALCDENSITY(float*, int32_t, int32_t, int32_t, const C4&, int16_t, int32_t& status) {
    status = nimbo::not_yet_available("CALCDENSITY");
}
// Both variants give the same status, as the argument is not looked at.
void CONDPR(float*, int32_t, int32_t, int32_t, const C4&, int16_t, int32_t, int32_t& status) {
    status = nimbo::not_yet_available("CONDPR");
}
