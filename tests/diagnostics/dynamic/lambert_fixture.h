// The sample data file's Lambert grid (90 x 60 points of 81.271 km) with
// only its map fields: "DMAP" as the sample stores it and "FFFF"
// (2 Omega sin(latitude)), at the hours asked for. Analytic fields are held
// in memory (column_fixture.h) as functions of the grid index; a field
// linear in the index differences exactly, so the expected values come from
// the file's own DMAP and FFFF at each point.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "column_fixture.h"
#include "command/records.h"
#include "core/grid/gridstack.h"
#include "kit/runlog.h"
#include "maps/mapfactors.h"
#include "pgdwriter/sample.h"
#include "support/datafiles.h"

namespace nimbo::testing {

class LambertTest : public ColumnTest {
  protected:
    static constexpr int nx = 90, ny = 60, ic = 45, jc = 30;

    void SetUp() override { open_sample("SAMPLE.PGD", {0, 6, 12}); }

    // The sample with its map fields at the hours and the `extra` fields.
    void open_sample(const std::string& name, const std::vector<int16_t>& hours,
                     const std::vector<pgdwriter::Field>& extra = {}) {
        pgdwriter::FileSpec spec = pgdwriter::sample_spec();
        std::erase_if(spec.fields, [&](const pgdwriter::Field& f) {
            return f.param != "DMAP" ||
                   std::find(hours.begin(), hours.end(), f.hour) == hours.end();
        });
        for (const int16_t h : hours)
            spec.fields.push_back(
                pgdwriter::formula_field("FFFF", " SFC", h, [](const pgdwriter::Point& p) {
                    return static_cast<float>(2.0 * 7.292E-5 * std::sin(p.lat * 0.017453292519943));
                }));
        spec.fields.insert(spec.fields.end(), extra.begin(), extra.end());
        const auto f = write_and_open(folder_.path(), name, spec);
        ASSERT_TRUE(f.written.ok) << f.written.error;
        ASSERT_EQ(f.status, 0) << ::testing::PrintToString(runlog::captured());
        grid(nx, ny);
        SPCBLK.IFHR = hours.front();
        SPCBLK.LVL = C4(" 500");
        read_others_from_file();
        dmap_.assign(points(), 0.0f);
        f_.assign(points(), 0.0f);
        nimbo::MapFieldStatus st = nimbo::MapFieldStatus::from_number(-1);
        MPFLTN(dmap_, C8("DMAP"), st);
        ASSERT_EQ(st, nimbo::kNoFailure);
        MPFLTN(f_, C8("FFFF"), st);
        ASSERT_EQ(st, nimbo::kNoFailure);
        d0_ = dmap_[at(ic, jc)];
    }

    static std::size_t at(int i, int j) { return static_cast<std::size_t>((j - 1) * nx + i - 1); }
    // Metres east and north of the centre point at the centre's spacing.
    double x(int i) const { return (i - ic) * d0_; }
    double y(int j) const { return (j - jc) * d0_; }
    // What a centred difference of a field linear in x or y gives at the
    // point, against the field's own slope: d0 / DMAP.
    double scale(int i, int j) const { return d0_ / dmap_[at(i, j)]; }
    double coriolis(int i, int j) const { return f_[at(i, j)]; }

    // A stack of `count` grids of the display grid, every value `fill`.
    static void stack_of(int16_t count, float fill) {
        GRDSTK.allocate(nx, ny);
        std::fill(GRDSTK.grids.begin(), GRDSTK.grids.end(), fill);
        GRDSTK.count = count;
    }
    static std::vector<float> slot(int k) {
        return {GRDSTK.slot(k), GRDSTK.slot(k) + GRDSTK.points()};
    }

    std::vector<float> dmap_, f_;
    double d0_ = 0;
};

// The largest difference over the points (i, j) of the window between `g`
// (NX points a row) and `expected`(i, j), relative to the largest
// |expected| there.
template <class Expected>
double worst_relative(const std::vector<float>& g, int nx, int i1, int i2, int j1, int j2,
                      Expected expected) {
    double worst = 0, scale = 0;
    for (int j = j1; j <= j2; ++j)
        for (int i = i1; i <= i2; ++i) {
            const double e = expected(i, j);
            scale = std::max(scale, std::fabs(e));
            worst =
                std::max(worst, std::fabs(g[static_cast<std::size_t>((j - 1) * nx + i - 1)] - e));
        }
    return scale > 0 ? worst / scale : worst;
}

} // namespace nimbo::testing
