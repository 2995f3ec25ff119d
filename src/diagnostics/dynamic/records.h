// The dynamic diagnostics' records.
#pragma once

#include <cstdint>

namespace nimbo {

// The fetch-only switch: 1 while the isentropic interpolation tests which
// levels of its column give a potential temperature; the equivalent
// potential temperatures then fetch their ingredients and compute nothing.
extern int16_t FCHFLG;

} // namespace nimbo
