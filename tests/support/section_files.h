// Data files for sections on any grid: the sample's atmosphere (its
// levels, its fields) placed on a grid of the test's, at hours of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "core/nav/records.h"
#include "pgdwriter/sample.h"
#include "pgdwriter/writer.h"

namespace nimbo::testing {

// The sample's atmosphere on grid `k` at `hours` (in place of 0, 6, ... 24),
// its temperatures and heights raised by `tilt`: model TSTC, grid letter C
// (which the program folder's GRIB\GRID.DAT must list as 255).
inline pgdwriter::FileSpec sample_atmosphere_on(const Kgds& k, const std::vector<int16_t>& hours,
                                                float tilt) {
    pgdwriter::FileSpec s = pgdwriter::sample_spec();
    s.model = "TSTC";
    s.kgds = k;
    std::vector<pgdwriter::Field> kept;
    for (pgdwriter::Field& f : s.fields) {
        // The map fields of the sample's own grid.
        if (f.param == "DMAP" || f.param == "EDIR" || f.param == "FFFF") continue;
        const auto at = static_cast<std::size_t>(f.hour / 6);
        if (at >= hours.size()) continue;
        f.hour = hours[at];
        if ((f.param == "TEMP" || f.param == "HGHT") && f.formula)
            f.formula = [base = f.formula, tilt](const pgdwriter::Point& p) {
                return base(p) + tilt;
            };
        kept.push_back(std::move(f));
    }
    // The opener looks for the latitudes at hour 0.
    if (hours.front() != 0)
        for (const char* name : {"ALAT", "ALON"})
            kept.push_back(
                pgdwriter::formula_field(name, " SFC", 0, [name](const pgdwriter::Point& p) {
                    return name[1] == 'L' && name[2] == 'A' ? p.lat : -p.lon;
                }));
    s.fields = std::move(kept);
    return s;
}

} // namespace nimbo::testing
