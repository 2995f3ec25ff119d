// The wind profile of the sounding analysis' wind step read at fixed
// heights above ground, for the table's own storm motions and helicity.
#pragma once

#include <array>
#include <cstdint>

namespace nimbo {

// The winds at the ground (calm) and at 500, 1000, ..., 16000 and 16500 m
// above ground, where the profile reaches them.
struct HeightTable {
    static constexpr int kEntries = 34;
    std::array<float, kEntries> u{}, v{};
    std::array<bool, kEntries> reached{};
    int m = 0; // table heights within the profile

    static float height(int j) { return j <= 32 ? 500.0f * j : 16500.0f; }

    // From k levels of wind (u_, v_) at heights z (m above sea level) over
    // ground at zsfc.
    HeightTable(float zsfc, const float* u_, const float* v_, const float* z, int32_t k);

    // Mean of the reached entries first..last; false when none is reached.
    bool mean(int first, int last, float& mu, float& mv) const;

    // The mean over the 16 layers of 0-8 km of the storm-relative helicity
    // term, over the layers whose ends are both reached.
    float helicity(float cu, float cv) const;
};

} // namespace nimbo
