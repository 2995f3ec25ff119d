// Placeholders until the convective derivations are written.
#include <algorithm>

#include "core/console/not_yet.h"
#include "core/grid/missing.h"
#include "diagnostics/convective/stability.h"

using nimbo::C10;
using nimbo::C4;

void GETSTAB(const C10&, float*, int32_t, int32_t, int32_t, const C4&, int16_t, int32_t,
             int32_t& status) {
    status = nimbo::not_yet_available("GETSTAB");
}
void CALCWBT(float*, int32_t, int32_t, int32_t, const C4&, int16_t, int32_t, int32_t& status) {
    status = nimbo::not_yet_available("CALCWBT");
}
void CALCWBZ(float*, int32_t, int32_t, int32_t, const C4&, int16_t, int32_t, int32_t& status) {
    status = nimbo::not_yet_available("CALCWBZ");
}
void THETAE(float*, int32_t, int32_t, int16_t, int16_t, int16_t& ierr) {
    ierr = static_cast<int16_t>(nimbo::not_yet_available("THETAE"));
}
// No status to report: every point is missing.
void DPTEMP(const float*, const float*, int32_t nx, int32_t ny, float* out) {
    nimbo::not_yet_available("DPTEMP");
    if (nx > 0 && ny > 0) std::fill_n(out, static_cast<std::size_t>(nx) * ny, nimbo::GMISS);
}
