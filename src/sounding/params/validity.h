// The validity rule of the sounding parameter library: a value is valid
// when -998 <= x <= 200000; -9999 (kSndMissing) is the missing value, and
// 9.9E31 and -19423.06 count as missing as well.
#pragma once

#include "core/grid/missing.h"

// True when -998 <= value <= 200000.
inline bool QC(float value) {
    return value >= -998.0f && value <= 200000.0f;
}

namespace nimbo::snd {

// The library's missing value is the sounding marker.
using nimbo::kSndMissing;

} // namespace nimbo::snd
