// The Montgomery streamfunction on a pressure level, the static energy
// per unit mass from the height Z (m) and the virtual temperature Tv (K):
//
//   PSYM = (9.80665 Z + 1004.6 (Tv - 273.15)) / 10
//
// with Tv from temperature, dew point and pressure (TVRK; saturated air
// where T = TD). On isentropic-type levels the executors fetch "PSYM" as a
// field instead.
#pragma once

#include "diagnostics/statuses.h"

#include <cstdint>

namespace nimbo {

// PSYM from Z (m), T and TD (Celsius) and P (hPa) into `out` (NX by NY
// each; `out` may be one of the inputs). 9.9E31 where an input is missing
// or the pressure is not positive.
void montgomery_streamfunction(const float* z, const float* t, const float* td, const float* p,
                               int32_t nx, int32_t ny, float* out);

} // namespace nimbo

// The word "PSYM" into OUT (NX by NY, the slot the executor raised the
// count to): "TEMP", "HGHT", "DWPT" and "PRES" at the request's level and
// forecast hour. The request's words are back as they were on return.
// IERR kNoFailure, or the status of the first fetch that failed with OUT 9.9E31.
void CALCPSYM(float* out, int32_t nx, int32_t ny, nimbo::DiagnosticStatus& ierr);
