// Runs a check once for every copy of the loops written for vector lanes
// that this processor runs (core/grid/wide_lanes.h), that copy chosen for
// every such loop and named in the failures; the widest copy is chosen
// again after. A copy the processor lacks is said once in the test's
// output and left out.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <span>
#include <string>

#include "core/grid/wide_lanes.h"

namespace nimbo::testing {

template <class Check> void for_each_lane_copy(Check&& check) {
    using lanes::Copy;
    std::string lacking;
    for (const Copy copy : {Copy::base, Copy::avx2, Copy::avx512}) {
        if (!lanes::runs(copy)) {
            lacking += std::string(" ") + lanes::name(copy);
            continue;
        }
        SCOPED_TRACE(std::string("the copy for ") + lanes::name(copy));
        lanes::run_copy(copy);
        check(copy);
    }
    lanes::run_copy(Copy::widest);
    if (!lacking.empty()) std::cout << "[ lanes    ] not run here:" << lacking << "\n";
}

// Whether two runs of floats hold the same bits (NaNs and signed zeros
// alike): what one copy of a loop gives, another gives too.
inline bool same_bits(std::span<const float> a, std::span<const float> b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

} // namespace nimbo::testing
