/*
 * Turns a pair of pressure bounds into the index range that a layer sum loops over, scanning
 * upward for `first` and downward for `last`.
 */
#include "sounding/params/layer_mean.h"

void nimbo::snd::inner_levels(const Profile& profile, float lower, float upper, Column first_key,
                              int& first, int& last) {
    const int n = profile.count();
    const auto key = [&](int i) {
        return first_key == kTemp ? profile.level_temp(i) : profile.level_dwpt(i);
    };
    first = 0;
    while (first < n && !(profile.level_pres(first) <= lower))
        ++first;
    while (first < n && !QC(key(first)))
        ++first;
    // The caller already holds the value at the bound, so this level would count twice.
    if (first < n && profile.level_pres(first) == lower) ++first;
    last = n - 1;
    while (last >= 0 && !(profile.level_pres(last) > upper))
        --last;
}
