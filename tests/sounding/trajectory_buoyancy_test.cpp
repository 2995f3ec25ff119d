// Buoyancy of a parcel lifted along a trajectory sounding.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "columns.h"
#include "sounding/library/trajectory_buoyancy.h"

namespace {

struct Lift {
    float cape = 1, cin = 1, ptop = 1, plcl = 1, plfc = 1, ttop = -9999, cape1 = 1, cape2 = 1,
          zel = 1;
    float themax = 0;
};

Lift lift(const std::vector<float>& t, const std::vector<float>& td, const std::vector<float>& p,
          float themax = 0) {
    Lift r;
    r.themax = themax;
    THERMODYNAMICS(t, td, p, static_cast<int32_t>(p.size()), t[0], td[0], p[0], r.cape, r.cin,
                   r.ptop, r.plcl, r.plfc, r.ttop, r.cape1, r.themax, r.cape2, r.zel);
    return r;
}

TEST(TrajectoryBuoyancy, SurfaceParcelsOfTheTestSoundings) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    // The values of the definitions, then the second peer's surface parcel.
    struct Case {
        const char* file;
        float cape, cin, peer_cape, peer_cin;
    };
    for (const Case& c : {Case{"sharppy/14061619.OAX", 5705, -0.5f, 5769.23f, -0.64f},
                          {"metpy/may22_sounding.table.txt", 2702, -85, 2947.07f, -87.62f},
                          {"metpy/may4_sounding.table.txt", 2527, -40, 2571.22f, -44.22f},
                          {"metpy/20110522_OUN_12Z.table.txt", 3303, -128, 3413.08f, -138.13f}}) {
        const auto s = nimbo::testing::sounding_columns(c.file);
        const Lift r = lift(s.t, s.td, s.p);
        EXPECT_NEAR(r.cape, c.cape, 0.02f * c.cape) << c.file;
        EXPECT_NEAR(r.cin, c.cin, 5.0f) << c.file;
        EXPECT_NEAR(r.cape, c.peer_cape, 0.1f * c.peer_cape) << c.file;
        EXPECT_NEAR(r.cin, c.peer_cin, 15.0f) << c.file;
        EXPECT_LT(r.plfc, r.plcl + 1) << c.file;
        EXPECT_LT(r.ptop, r.plfc) << c.file;
        EXPECT_GT(r.zel, 5000) << c.file;
        EXPECT_GT(r.cape1, 0) << c.file;
        EXPECT_LT(r.cape1 + r.cape2, r.cape) << c.file;
        EXPECT_GT(r.themax, 300) << c.file;
    }
}

TEST(TrajectoryBuoyancy, ThresholdMissingLevelsAndStops) {
    // A warm, moist sounding; the parcel is buoyant to its top at 300 hPa.
    std::vector<float> p, t, td;
    for (float pp = 1000; pp >= 300; pp -= 50) {
        p.push_back(pp);
        t.push_back(30 - 0.09f * (1000 - pp));
        td.push_back(24 - 0.09f * (1000 - pp));
    }
    const Lift first = lift(t, td, p);
    ASSERT_GT(first.cape, 100);
    // Still buoyant at the top: ZEL is the height of the last profile point.
    EXPECT_GT(first.zel, 8000);
    EXPECT_GT(first.ttop, -9000);

    // Equal to the threshold is lifted again; a cooler parcel gets only PLCL.
    const Lift again = lift(t, td, p, first.themax);
    EXPECT_EQ(again.cape, first.cape);
    Lift cool;
    cool.themax = first.themax;
    THERMODYNAMICS(t, td, p, static_cast<int32_t>(p.size()), t[0] - 5, td[0] - 5, p[0], cool.cape,
                   cool.cin, cool.ptop, cool.plcl, cool.plfc, cool.ttop, cool.cape1, cool.themax,
                   cool.cape2, cool.zel);
    EXPECT_EQ(cool.cape, 1);
    EXPECT_EQ(cool.zel, 1);
    EXPECT_EQ(cool.themax, first.themax);
    EXPECT_LT(cool.plcl, 1000);

    // A missing level: CAPE = CIN = -9999, the rest untouched.
    for (float bad : {-9999.0f, 9.9E31f}) {
        auto tm = t;
        tm[4] = bad;
        const Lift m = lift(tm, td, p);
        EXPECT_EQ(m.cape, -9999);
        EXPECT_EQ(m.cin, -9999);
        EXPECT_EQ(m.plcl, 1);
        EXPECT_EQ(m.zel, 1);
    }

    // A stable sounding stops at 400 hPa with no energy.
    std::vector<float> ts, tds;
    for (float pp : p) {
        ts.push_back(10 + 0.02f * (1000 - pp));
        tds.push_back(-20);
    }
    const Lift stable = lift(ts, tds, p);
    EXPECT_EQ(stable.cape, 0);
    EXPECT_EQ(stable.plfc, -9999);
    EXPECT_EQ(stable.ptop, -9999);
    EXPECT_LT(stable.cin, 0);

    // A sounding to 7.8 hPa: the moist ascent ends at 10 hPa, finite.
    auto pd = p, td2 = td, t2 = t;
    for (float pp : {200.0f, 100.0f, 50.0f, 20.0f, 7.8f}) {
        pd.push_back(pp);
        t2.push_back(-55);
        td2.push_back(-80);
    }
    const Lift deep = lift(t2, td2, pd);
    EXPECT_TRUE(std::isfinite(deep.cape) && std::isfinite(deep.zel) && std::isfinite(deep.ttop));
    EXPECT_GT(deep.cape, first.cape * 0.5f);

    // No levels.
    const std::vector<float> none;
    Lift e;
    THERMODYNAMICS(none, none, none, 0, 20, 10, 1000, e.cape, e.cin, e.ptop, e.plcl, e.plfc, e.ttop,
                   e.cape1, e.themax, e.cape2, e.zel);
    EXPECT_EQ(e.cape, -9999);
}

TEST(TrajectoryBuoyancy, NegativeAreaBetweenBuoyantLayersJoinsCin) {
    // A buoyant layer, a warm inversion aloft, buoyant again above it.
    const std::vector<float> p{1000, 950, 900, 850, 800, 750, 700, 650, 600, 500, 400, 300};
    const std::vector<float> t{30, 26, 22, 18, 14, 22, 10, 6, 0, -12, -25, -40};
    const std::vector<float> td{24, 22, 20, 17, 13, 5, 0, -5, -10, -20, -35, -50};
    const Lift r = lift(t, td, p);
    std::vector<float> t_smooth = t;
    t_smooth[5] = 12;
    const Lift smooth = lift(t_smooth, td, p);
    EXPECT_LT(r.cin, smooth.cin - 1);
    EXPECT_LT(r.ptop, 600);
}

} // namespace
