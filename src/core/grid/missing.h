// Missing grid values. A missing point is written as GMISS; any value above
// 1.0E25, or not a number, is read as missing. Some operators write their own
// marker (1.0E30) instead: both read as missing through is_missing().
#pragma once

namespace nimbo {

inline constexpr float GMISS = 9.9E31f;

// The one test for "missing" (NaN compares false, so it counts as missing).
inline bool is_missing(float v) {
    return !(v <= 1.0E25f);
}

} // namespace nimbo
