// Refinement of a work layer (pressure, height, temperature) into
// sub-layers no thicker than a limit, for the buoyancy integrals.
#pragma once

#include <cstdint>
#include <vector>

#include "sounding/statuses.h"

namespace nimbo {

// A work layer, bottom first.
struct WorkLayer {
    std::vector<float> p, z, t;
    void clear() {
        p.clear();
        z.clear();
        t.clear();
    }
    void push(float pp, float zz, float tt) {
        p.push_back(pp);
        z.push_back(zz);
        t.push_back(tt);
    }
    int32_t size() const { return static_cast<int32_t>(z.size()); }
};

// The most levels a refined layer may hold.
inline constexpr int32_t kRefineLimit = 500;

} // namespace nimbo

// Halves every layer thicker than DZ (metres) in its middle, again and again,
// pressure and temperature linear in height between the neighbours; count
// follows. status kNoFailure, or kTooManyLayers once the layer would hold more than 500
// levels.
void INTPOS(float DZ, std::vector<float>& Z, std::vector<float>& P, std::vector<float>& T,
            int32_t& count, nimbo::RefineStatus& status);

namespace nimbo {

// INTPOS on a work layer; false on overflow.
bool refine(WorkLayer& layer, float dz);

} // namespace nimbo
