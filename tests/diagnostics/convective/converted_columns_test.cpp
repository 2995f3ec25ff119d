// The grid CAPE and CIN of columns written as the converter writes a model
// run: the surface, layers above the ground (30-0 ... 120-90 hPa, without a
// height field) between the pressure levels, and pressure levels under the
// ground too. Each grid word equals the sounding library's analysis of the
// same column (what the sounding panels show), for the three parcels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/format/fixed_text.h"
#include "core/grid/missing.h"
#include "core/nav/kgds_words.h"
#include "core/state/request.h"
#include "diagnostics/convective/convect.h"
#include "diagnostics/convective/stability.h"
#include "pgdwriter/writer.h"
#include "sounding/params/thermo.h"
#include "sounding/records.h"
#include "support/datafiles.h"
#include "support/fixtures.h"
#include "support/grids.h"

using namespace nimbo;

namespace {

constexpr int32_t kConverted = 3;
const char* const kLayerCodes[] = {"B015", "B045", "B075", "B105"};
constexpr float kRunLevels[] = {1000, 975, 950, 925, 900, 850, 800, 750, 700, 650, 600,
                                550,  500, 450, 400, 350, 300, 250, 200, 150, 100};

// A column: surface pressure, temperature and dew point (C) at a pressure.
struct Column {
    float psfc;
    std::function<float(float)> t, td;
};

// The surface parcel's temperature at p, lifted as the library lifts it.
std::function<float(float)> parcel_of(float p0, float t0, float td0) {
    return [=](float p) { return p >= p0 ? t0 : LIFTED(p0, t0, td0, p); };
}

// 1: cold and stable, a deep inversion over frozen ground. 2: a parcel
// buoyant only in a superadiabatic layer at the ground, under a cap up to
// 650 hPa, free above it. 3: buoyant from the ground.
std::vector<Column> columns() {
    const auto sb2 = parcel_of(995, 30, 28), sb3 = parcel_of(1010, 30, 24);
    return {
        {1000, [](float p) { return p > 850 ? -15 + 0.1f * (1000 - p) : -0.04f * (850 - p); },
         [](float p) { return (p > 850 ? -15 + 0.1f * (1000 - p) : -0.04f * (850 - p)) - 10; }},
        {995,
         [=](float p) {
             if (p >= 995) return 30.0f;
             if (p > 960) return sb2(p) - 1.0f;
             if (p > 650) return sb2(p) + 4.0f;
             return p > 220 ? sb2(p) - 2.0f : sb2(220) + 8.0f;
         },
         [=](float p) { return p >= 995 ? 28.0f : (p > 960 ? sb2(p) - 2.0f : sb2(p) - 8.0f); }},
        {1010,
         [=](float p) {
             if (p >= 1010) return 30.0f;
             return p > 200 ? sb3(p) - 1.5f : sb3(200) + 5.0f;
         },
         [=](float p) { return p >= 1010 ? 24.0f : sb3(p) - 1.5f - (1010 - p) * 0.02f; }},
    };
}

// The height of p over the column's surface (at 100 m), the virtual
// temperature integrated over ln p in fine steps.
float height(const Column& c, float p) {
    double z = 100.0;
    const int steps = 400;
    const double l0 = std::log(static_cast<double>(c.psfc)), l1 = std::log(static_cast<double>(p));
    for (int s = 0; s < steps; ++s) {
        const auto pm = static_cast<float>(std::exp(l0 + (l1 - l0) * (s + 0.5) / steps));
        z -= 29.27 * (VIRTEMP(pm, c.t(pm), std::min(c.td(pm), c.t(pm))) + 273.15) * (l1 - l0) /
             steps;
    }
    return static_cast<float>(z);
}

// The run as the converter writes it: kelvin, pascals, no layer heights.
pgdwriter::FileSpec converted(const std::vector<Column>& cols) {
    pgdwriter::FileSpec s;
    s.kgds = nimbo::testing::latlon_test_grid();
    // Two rows of the same columns (a file holds at least 2 x 2 points).
    s.kgds[kgds::kNx] = kConverted, s.kgds[kgds::kNy] = 2;
    kgds::view<kgds::latlon>(s.kgds)[kgds::latlon::kLat2] = s.kgds[kgds::kLat1] + 1000,
    kgds::view<kgds::latlon>(s.kgds)[kgds::latlon::kLon2] =
        s.kgds[kgds::kLon1] + 1000 * (kConverted - 1);
    const auto add = [&](const std::string& param, const std::string& level,
                         const std::function<float(const Column&)>& f) {
        pgdwriter::Field fd;
        fd.param = param, fd.level = level;
        for (int row = 0; row < 2; ++row)
            for (const Column& c : cols)
                fd.values.push_back(f(c));
        s.fields.push_back(fd);
    };
    const auto pressure = [](const Column& c, const std::string& level) {
        return level == " SFC"   ? c.psfc
               : level[0] == 'B' ? c.psfc - std::stof(level.substr(1))
                                 : std::stof(level);
    };
    std::vector<std::string> levels = {" SFC"};
    levels.insert(levels.end(), std::begin(kLayerCodes), std::end(kLayerCodes));
    for (float p : kRunLevels)
        levels.push_back(C4(std::to_string(static_cast<int>(p))).right_justified().str());
    for (const std::string& lv : levels) {
        const auto at = [&](const Column& c) { return pressure(c, lv); };
        add("TEMP", lv, [&](const Column& c) { return c.t(at(c)) + 273.15f; });
        add("DWPT", lv,
            [&](const Column& c) { return std::min(c.td(at(c)), c.t(at(c))) + 273.15f; });
        if (lv[0] != 'B') add("HGHT", lv, [&](const Column& c) { return height(c, at(c)); });
    }
    add("PRES", " SFC", [](const Column& c) { return 100.0f * c.psfc; });
    return s;
}

// The column as the library analyses it: the surface, then every level
// above the ground in falling pressure, with its height.
SndProf sounding_of(const Column& c) {
    std::vector<float> ps = {c.psfc};
    for (const char* lv : kLayerCodes)
        ps.push_back(c.psfc - std::stof(std::string(lv).substr(1)));
    for (float p : kRunLevels)
        if (p < c.psfc) ps.push_back(p);
    std::sort(ps.begin(), ps.end(), std::greater<>());
    SndProf s;
    s.resize(static_cast<int32_t>(ps.size()));
    for (std::size_t k = 0; k < ps.size(); ++k) {
        s.pres[k] = ps[k], s.hght[k] = height(c, ps[k]), s.temp[k] = c.t(ps[k]);
        s.dwpt[k] = std::min(c.td(ps[k]), c.t(ps[k]));
    }
    return s;
}

class ConvertedColumns : public nimbo::testing::NimboTest {};

TEST_F(ConvertedColumns, GridWordsEqualTheLibrarysAnalysisOfTheColumn) {
    const std::vector<Column> cols = columns();
    const auto opened = nimbo::testing::write_and_open(folder_.path(), "RUN.PGD", converted(cols));
    ASSERT_EQ(opened.status, 0) << opened.written.error;
    SPCBLK.IFHR = 0;
    SPCBLK.LVL = C4(" 500");
    const auto word = [](const char* name) {
        std::vector<float> g(2 * kConverted, -5.0f);
        DiagnosticStatus status = DiagnosticStatus::from_number(-1);
        GETSTAB(C10(name), g.data(), 1, kConverted, 2, SPCBLK.LVL, 0, 0, status);
        EXPECT_EQ(status, kNoFailure) << name;
        EXPECT_TRUE(std::equal(g.begin(), g.begin() + kConverted, g.begin() + kConverted)) << name;
        return g;
    };
    int buoyant = 0;
    for (const int32_t parcel : {0, 1, 2}) {
        PCLBLK.parcel = parcel;
        const std::vector<float> cape = word("CPOS"), cin = word("CNEG"), lfc = word("PLFC");
        for (std::size_t k = 0; k < cols.size(); ++k) {
            SCOPED_TRACE("parcel " + std::to_string(parcel) + " column " + std::to_string(k + 1));
            const SndProf s = sounding_of(cols[k]);
            ConvectResults r{};
            DiagnosticStatus status;
            SNDBLK.count = 0;
            CALCCONVECT(31, 1, s.pres, s.temp, s.dwpt, s.hght, s.n, 0, r, status);
            // No free convection: the words' markers.
            const bool stable = status == kNoFreeConvection;
            const float want_cape = stable ? -1.0f : r[kRCape];
            const float want_cin = stable ? 1.0f : r[kRCin];
            // The file packs its values (a few hundredths of a degree).
            EXPECT_NEAR(cape[k], want_cape, 1.0f + 0.01f * std::fabs(want_cape));
            EXPECT_NEAR(cin[k], want_cin, 1.0f + 0.01f * std::fabs(want_cin));
            if (stable)
                EXPECT_EQ(lfc[k], GMISS);
            else
                EXPECT_NEAR(lfc[k], r[kRPlfc], 1.0f);
            buoyant += status == kNoFailure ? 1 : 0;
        }
        // The stable column never convects; the one buoyant in its lowest
        // layer alone has the negative area up to its LFC far above as CIN.
        EXPECT_EQ(cape[0], -1.0f);
        EXPECT_EQ(cin[0], 1.0f);
        if (parcel == 1) {
            EXPECT_GT(cape[1], 100.0f);
            EXPECT_LT(cin[1], -100.0f);
            EXPECT_LT(lfc[1], 700.0f);
            EXPECT_GT(cape[2], 500.0f);
        }
    }
    EXPECT_GE(buoyant, 4);
}

} // namespace
