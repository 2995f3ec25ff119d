// A test sounding as column arrays for the column routines: pressure,
// height, temperature and dew point of the levels that have all four.
#pragma once

#include <string>
#include <vector>

#include "sounding/records.h"
#include "sounding_block.h"

namespace nimbo::testing {

struct Columns {
    std::vector<float> p, z, t, td;
    int n() const { return static_cast<int>(p.size()); }
};

inline Columns sounding_columns(const std::string& name) {
    Columns c;
    if (!load_test_sounding(name)) return c;
    auto ok = [](float x) { return x > -998.0f && x < 1.0E30f; };
    for (int i = 0; i < SNDBLK.count; ++i) {
        const auto& l = SNDBLK.levels[static_cast<std::size_t>(i)];
        if (!ok(l[0]) || !ok(l[1]) || !ok(l[2]) || !ok(l[3])) continue;
        c.p.push_back(l[0]);
        c.z.push_back(l[1]);
        c.t.push_back(l[2]);
        c.td.push_back(l[3]);
    }
    return c;
}

} // namespace nimbo::testing
