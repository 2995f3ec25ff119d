// The layer mean of the sounding parameter library: a quantity at the lower
// bound, at each level strictly between the bounds, and at the upper bound,
// averaged as the plain mean of the segment means (each segment weighs
// alike, whatever its depth). The bounds take interpolated values, the
// levels between them their own.
#pragma once

#include "sounding/params/access.h"
#include "sounding/params/profile.h"

namespace nimbo::snd {

// The levels strictly between the bounds (hPa): from the lowest level at or
// above the lower bound, moved up to one with a valid `first_key` value and
// past a level lying exactly at the bound, to the highest level below the
// upper bound. `first` > `last` when there is none.
void inner_levels(const Profile& profile, float lower, float upper, Column first_key, int& first,
                  int& last);

// The mean of value(p, t, td, level) over the layer (level: the index of a
// level between the bounds, -1 at a bound); the levels between the bounds
// count where their `inner_key` value and their quantity are valid. -9999
// when the quantity cannot be formed at either bound.
template <class Value>
float layer_mean(const Profile& profile, float lower, float upper, Column first_key,
                 Column inner_key, Value value) {
    if (!QC(lower) || !QC(upper)) return kSndMissing;
    float previous = value(lower, profile.temp(lower), profile.dwpt(lower), -1);
    const float closing = value(upper, profile.temp(upper), profile.dwpt(upper), -1);
    if (!QC(previous) || !QC(closing)) return kSndMissing;
    int first, last;
    inner_levels(profile, lower, upper, first_key, first, last);
    double sum = 0.0;
    int count = 1;
    for (int i = first; i <= last; ++i) {
        const float key = inner_key == kTemp ? profile.level_temp(i) : profile.level_dwpt(i);
        if (!QC(key)) continue;
        const float v =
            value(profile.level_pres(i), profile.level_temp(i), profile.level_dwpt(i), i);
        if (!QC(v)) continue;
        sum += (static_cast<double>(v) + previous) / 2.0;
        ++count;
        previous = v;
    }
    sum += (static_cast<double>(closing) + previous) / 2.0;
    return static_cast<float>(sum / count);
}

} // namespace nimbo::snd
