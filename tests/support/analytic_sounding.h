// A data file with an analytic atmosphere for the sounding views: a
// latitude/longitude grid of 21 x 16 points one degree apart over the
// southern plains (28-43 N, 105-85 W), the standard atmosphere's heights,
// a temperature falling 6.5 K/km from 300 K with the dew point 8 K below,
// and a wind veering and growing with height; each level's pieces can be
// changed.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/nav/kgds_words.h"
#include "pgdwriter/writer.h"

namespace nimbo::testing {

inline float standard_height(float p) {
    return 44330.8f * (1.0f - std::pow(p / 1013.25f, 0.1903f));
}

struct AnalyticSounding {
    std::vector<std::string> levels{"1000", " 925", " 850", " 700", " 500",
                                    " 400", " 300", " 250", " 200", " 150"};
    std::string no_ugrd; // a level whose UGRD is not stored
    std::function<float(float p)> u = [](float p) { return 2 + 20 * (1000 - p) / 850; };
    std::function<float(float p)> v = [](float p) { return 8 - 4 * (1000 - p) / 850; };
    std::function<float(float p)> kelvin = [](float p) {
        return 300 - 0.0065f * standard_height(p);
    };

    pgdwriter::FileSpec spec() const {
        pgdwriter::FileSpec s;
        s.kgds = {};
        s.kgds[kgds::kNx] = 21;
        s.kgds[kgds::kNy] = 16;
        s.kgds[kgds::kLat1] = 43000;
        s.kgds[kgds::kLon1] = -105000;
        s.kgds[kgds::kResolution] = 128;
        const auto latlon = kgds::view<kgds::latlon>(s.kgds);
        latlon[kgds::latlon::kLat2] = 28000;
        latlon[kgds::latlon::kLon2] = -85000;
        latlon[kgds::latlon::kDlat] = 1000;
        latlon[kgds::latlon::kDlon] = 1000;
        s.kgds[kgds::kScanMode] = 64;
        const auto at = [](float value) {
            return [value](const pgdwriter::Point&) { return value; };
        };
        s.fields.push_back(pgdwriter::formula_field("HGHT", " SFC", 0, at(50)));
        for (const std::string& level : levels) {
            const float p = std::stof(level);
            s.fields.push_back(pgdwriter::formula_field("PRES", level, 0, at(100 * p)));
            s.fields.push_back(pgdwriter::formula_field("HGHT", level, 0, at(standard_height(p))));
            s.fields.push_back(pgdwriter::formula_field("TEMP", level, 0, at(kelvin(p))));
            s.fields.push_back(pgdwriter::formula_field("DWPT", level, 0, at(kelvin(p) - 8)));
            if (level != no_ugrd)
                s.fields.push_back(pgdwriter::formula_field("UGRD", level, 0, at(u(p))));
            s.fields.push_back(pgdwriter::formula_field("VGRD", level, 0, at(v(p))));
        }
        return s;
    }
};

} // namespace nimbo::testing
