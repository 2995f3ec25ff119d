/*
 * Samples a wind profile once onto a fixed ladder of heights above ground, so that layer means and
 * helicity become sums over table entries. The constructor interpolates linearly between
 * neighbouring levels and marks each entry it fills. Both readers skip unmarked entries, whose
 * winds stay zero.
 */
#include "sounding/analysis/height_table.h"

#include "sounding/analysis/sndprof.h"

namespace nimbo {

HeightTable::HeightTable(float zsfc, const float* u_, const float* v_, const float* z, int32_t k) {
    reached[0] = true; // the calm ground entry
    // Where the valid heights never fall upward, each table height's
    // layer lies at or above the last one's: the search goes on from it.
    bool rising = true;
    for (int32_t i = 0, last = -1; i < k && rising; ++i) {
        if (!nimbo::snd_valid(z[i])) continue;
        rising = last < 0 || z[i] >= z[last];
        last = i;
    }
    int32_t from = 0;
    for (int j = 1; j < kEntries; ++j) {
        const float h = height(j);
        for (int32_t i = rising ? from : 0; i + 1 < k; ++i) {
            const float z0 = z[i] - zsfc, z1 = z[i + 1] - zsfc;
            if (!nimbo::snd_valid(z[i]) || !nimbo::snd_valid(z[i + 1]) || z1 <= z0) continue;
            if (z0 <= h && h <= z1) {
                const float f = (h - z0) / (z[i + 1] - z[i]);
                u[j] = u_[i] - (u_[i] - u_[i + 1]) * f;
                v[j] = v_[i] - (v_[i] - v_[i + 1]) * f;
                reached[j] = true;
                ++m;
                // Kept at i, not i + 1, because a layer deeper than 500 m can hold the next table
                // height too.
                from = i;
                break;
            }
        }
    }
}

bool HeightTable::mean(int first, int last, float& mu, float& mv) const {
    double su = 0, sv = 0;
    int n = 0;
    for (int j = first; j <= last && j < kEntries; ++j) {
        if (!reached[j]) continue;
        su += u[j];
        sv += v[j];
        ++n;
    }
    if (n == 0) return false;
    mu = static_cast<float>(su / n);
    mv = static_cast<float>(sv / n);
    return true;
}

float HeightTable::helicity(float cu, float cv) const {
    double sum = 0;
    for (int j = 0; j < 16; ++j) {
        if (!reached[j] || !reached[j + 1]) continue;
        sum += static_cast<double>(u[j + 1] - cu) * (v[j] - cv) -
               static_cast<double>(u[j] - cu) * (v[j + 1] - cv);
    }
    // 0.0625 is 1/16 however many layers were used, so a skipped layer counts as zero. With no
    // storm motion, wind turning from (0, 10) to (10, 0) adds 100, or 6.25 to the result.
    return static_cast<float>(0.0625 * sum);
}

} // namespace nimbo
