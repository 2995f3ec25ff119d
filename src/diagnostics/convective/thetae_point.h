// The moist potential temperatures of one point, as THETAE forms them.
#pragma once

#include <cstdint>

namespace nimbo {

// Mode 1 or 2 equivalent potential temperature (K), 3 the potential
// temperature with the moist exponent (K), 4 or 5 the wet-bulb potential
// temperature (C), of T (K), TD (C) and p (hPa). The mixing ratio is at
// least 0.00001 g/kg.
float thetae_point(int16_t mode, float t, float td, float p);

} // namespace nimbo
