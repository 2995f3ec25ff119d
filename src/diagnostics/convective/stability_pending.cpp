// Placeholders until the convective derivations are written.
#include "core/console/not_yet.h"
#include "diagnostics/convective/stability.h"

using nimbo::C10;
using nimbo::C4;

void GETSTAB(const C10&, float*, int32_t, int32_t, int32_t, const C4&, int16_t, int32_t,
             int32_t& status) {
    status = nimbo::not_yet_available("GETSTAB");
}
void CALCWBZ(float*, int32_t, int32_t, int32_t, const C4&, int16_t, int32_t, int32_t& status) {
    status = nimbo::not_yet_available("CALCWBZ");
}
