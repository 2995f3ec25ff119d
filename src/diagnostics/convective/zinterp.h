// One grid column interpolated to heights above the ground: a field
// linearly in height, and pressure (or any positive field) linearly in its
// logarithm. The layer diagnostics (mean wind, lapse rate, MCS probability)
// call it once per point and quantity.
#pragma once

#include <cstdint>
#include <span>

// The missing marker the layer diagnostics hand to ZINTERP1.
inline constexpr float kProfileMissing = -9999.9f;

// MISSING marks a missing height or value in and out. The profile has NLEV
// levels bottom-up: VALUE the field, PRES the pressure, HGHT the heights
// above sea level (m). ZSFC, the ground height, is set to 0 when negative
// (also in the caller's variable); PSFC and VSFC are the ground's pressure
// and field value. The NOUT target heights above the ground (ascending) are
// filled into OUT1 (the field) and OUT2 (the pressure); a target above the
// top level, and every target after it, stays MISSING. A level below the
// ground is skipped; a target between the ground and the lowest level takes
// the ground values unchanged. The field stays MISSING where one of its two
// values is MISSING, the pressure where one of its two values is 0 or less
// (not at all when OUT2 is empty).
// Logs "WARNING: NUMBER OF INTERPOLATED LEVELS < 3" when fewer than three
// targets were filled. The number of targets filled.
int32_t ZINTERP1(float missing, int32_t nlev, float& zsfc, float psfc, float vsfc,
                 std::span<const float> value, std::span<const float> pres,
                 std::span<const float> hght, int32_t nout, std::span<const float> targets,
                 std::span<float> out1, std::span<float> out2);
