// The moisture of an isentropic surface, which no file stores: the dew
// point and relative humidity made of the mixing ratio, pressure and
// temperature there.
#pragma once

#include <cstdint>

#include "core/format/fixed_text.h"
#include "fields/statuses.h"

namespace nimbo {

// "DWPT" (Celsius) or "RELH" (%, 100.1 where above saturation) on the
// surface of potential temperature `theta` ("310") at `hour` into `s`
// (nx by ny values); the two grids after it are scratch. kNoFailure, or
// the not-found status where the surface cannot give an ingredient.
FieldStatus isentropic_moisture(const C10& name, float* s, int32_t nx, int32_t ny, const C3& theta,
                                int16_t hour);

} // namespace nimbo
