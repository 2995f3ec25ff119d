// Access to the sounding under analysis: columns by name, bracketing levels,
// interpolation in ln p and in height, winds through their components, the
// surface, heights above ground, the validity rule and the level count; the
// per-call snapshot the parcel routines read through agrees with them bit
// for bit.
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kit/runlog.h"
#include "kit/trace.h"
#include "sounding/library/wind.h"
#include "sounding/params/access.h"
#include "sounding/params/profile.h"
#include "sounding/params/reuse.h"
#include "sounding/params/thermo.h"
#include "sounding/records.h"
#include "sounding_block.h"

namespace sounding_access_test {

namespace {

using nimbo::SNDBLK;
using nimbo::testing::set_levels;
constexpr float M = -9999.0f;

class SoundingAccess : public nimbo::testing::NimboTest {};

float lnp(float va, float vb, float x, float ca, float cb) {
    return static_cast<float>(vb + (va - vb) * std::log(cb / static_cast<double>(x)) /
                                       std::log(cb / static_cast<double>(ca)));
}

TEST_F(SoundingAccess, ColumnsAtLevelsBetweenLevelsAndOutside) {
    set_levels({{1000, 100, 20, 15, 350, 10},
                {900, 1000, 12, M, M, M},
                {850, 1500, M, 5, 10, 10},
                {700, 3000, 0, -5, 10, 20},
                {500, 5600, -15, -25, 270, 30}});
    struct Case {
        const char* name;
        float level;
        int16_t coord;
        float expected;
    };
    const std::vector<Case> cases = {
        {"TEMP", 1000, 0, 20},                            // at a level, exactly
        {"TEMP", 950, 0, lnp(12, 20, 950, 900, 1000)},    // in ln p between levels
        {"TEMP", 850, 0, lnp(0, 12, 850, 700, 900)},      // a missing level bridged
        {"DWPT", 900, 0, lnp(5, 15, 900, 850, 1000)},     // bridged in its own column
        {"TEMP", 1010, 0, M},                             // below the lowest level
        {"TEMP", 450, 0, M},                              // above the highest
        {"HGHT", 600, 0, lnp(5600, 3000, 600, 500, 700)}, // heights in ln p too
        {"TEMP", 550, 1, 16},                             // linear in height
        {"PRES", 850, 0, 850},                            // the coordinate itself
        {"HGHT", 777, 1, 777},
        {"PRES", 550, 1, static_cast<float>(1000 * std::exp(std::log(0.9) * 450 / 900))},
        {"SPED", 1000, 0, 10},
        {"OMEG", 700, 0, M}, // no such column
        {"TEMP", 700, 2, M}, // no such coordinate
        {"temp", 700, 0, M},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(I_VAR(c.name, c.level, c.coord), c.expected) << c.name << " " << c.level;
    EXPECT_EQ(I_OMEG(700, 0), M);
    EXPECT_EQ(GETPARMINDEX("OMEG"), -1);
    EXPECT_EQ(GETPARMINDEX("DWPT"), 3);
    EXPECT_EQ(GETLEVELINDEX(2, 850, 1, 2), -1);
    EXPECT_EQ(GETLEVELINDEX(2, 850, 1, 0), 3); // the first level above with a temperature
    EXPECT_EQ(GETLEVELINDEX(2, 850, 0, 0), 1);
    EXPECT_EQ(GETLEVELINDEX(2, 700, 1, 0), GETLEVELINDEX(2, 700, 0, 0));
    EXPECT_EQ(INTERP_GEN(1, 2, 800, 700, 900, 3), M);
}

TEST_F(SoundingAccess, WindsInterpolateAsVectors) {
    // 350 and 10 degrees: the mean of the components blows from the north;
    // a level whose speed is missing (-19423.06) carries no wind.
    set_levels({{1000, 100, 20, 15, 350, 20},
                {900, 1000, 12, 8, 180, -19423.06f},
                {800, 2000, 5, 0, 10, 20}});
    const float dir = I_WDIR(900, 0);
    EXPECT_TRUE(dir > 355 || dir < 5) << dir;
    EXPECT_NEAR(I_WSPD(900, 0), 20 * std::cos(10 * M_PI / 180), 0.1);
    EXPECT_NEAR(I_WNDU(1000, 0), 20 * std::sin(350 * M_PI / 180), 1E-4);
    EXPECT_NEAR(I_WNDV(800), 20 * std::cos(10 * M_PI / 180), 1E-4);
    // A stored direction above 360 is read as its remainder and reduced.
    SNDBLK.levels[2][4] = 370;
    EXPECT_NEAR(I_WDIR(800, 0), 10, 1E-3);
    EXPECT_EQ(SNDBLK.levels[2][4], 10.0f);
}

TEST_F(SoundingAccess, SurfaceHeightsAndInvalidValues) {
    set_levels({{1000, 50, M, M, M, M},
                {975, 260, 9.9E31f, M, M, M},
                {950, 480, 20, 10, 180, 10},
                {900, 930, 17, 9, 200, 15}});
    EXPECT_EQ(SFC(), 2);
    EXPECT_EQ(AGL(1480), 1000);
    EXPECT_EQ(MSL(1000), 1480);
    EXPECT_EQ(AGL(0), 0);
    EXPECT_EQ(AGL(-9999), 0); // heights of 0 or below are the ground
    EXPECT_EQ(MSL(M), M);
    EXPECT_EQ(I_TEMP(975, 0), M); // 9.9E31 is missing, and below the lowest valid level
    EXPECT_FALSE(QC(9.9E31f));
    EXPECT_FALSE(QC(-19423.06f));
    EXPECT_TRUE(QC(-998) && QC(200000) && !QC(-998.01f));
    // The profile starts at 900 hPa: a pressure below it is its own value,
    // its height is not extrapolated.
    set_levels({{900, 1000, 12, 5, 0, 0}, {800, 2000, 5, 0, 0, 0}});
    EXPECT_EQ(I_VAR("PRES", 950, 0), 950);
    EXPECT_EQ(I_VAR("HGHT", 950, 0), M);
    EXPECT_EQ(I_PRES(500), M);
    // No profile at all.
    SNDBLK.count = 0;
    EXPECT_EQ(I_TEMP(900, 0), M);
    EXPECT_EQ(SFC(), 0);
}

TEST_F(SoundingAccess, DuplicateLevelsAndTheCount) {
    // Two levels at 900 hPa and 1000 m: the bracketing level's value, no 0/0.
    set_levels({{1000, 100, 20, 15, 0, 0},
                {900, 1000, 12, 5, 0, 0},
                {900, 1000, 11, 4, 0, 0},
                {800, 2000, 5, 0, 0, 0}});
    EXPECT_EQ(I_TEMP(900, 0), 11);
    EXPECT_EQ(I_TEMP(1000, 1), 11);
    EXPECT_EQ(I_PRES(1000), 900);
    EXPECT_FLOAT_EQ(I_TEMP(950, 0), lnp(12, 20, 950, 900, 1000));
    // The count is read as 16 bits and kept within the 500 levels.
    SNDBLK.count = 65536 + 2;
    EXPECT_EQ(nimbo::snd::level_count(), 2);
    EXPECT_EQ(I_TEMP(850, 0), M); // level 2 and above are beyond the count
    SNDBLK.count = 600;
    EXPECT_EQ(nimbo::snd::level_count(), 500);
}

TEST_F(SoundingAccess, VirtualTemperatureByPressureOrHeight) {
    set_levels({{1000, 100, 20, 15, 0, 0}, {900, 1000, 12, M, 0, 0}, {800, 2000, 5, M, 0, 0}});
    EXPECT_EQ(I_VTMP(1000, 0), VIRTEMP(1000, 20, 15));
    EXPECT_EQ(I_VTMP(100, 1), VIRTEMP(1000, 20, 15)); // the height turned into its pressure
    EXPECT_EQ(I_VTMP(800, 0), 5);                     // no dew point: the temperature
    EXPECT_EQ(I_VTMP(700, 0), M);
}

TEST_F(SoundingAccess, TopExtensionAndObservationIndices) {
    set_levels({{1000, 100, 20, 15, 0, 0},
                {500, 5600, -15, -25, 0, 0},
                {250, 10400, -50, M, 0, 0},
                {125, 15000, -60, M, 0, 0}});
    XTND_SNDG();
    ASSERT_EQ(SNDBLK.count, 5);
    EXPECT_EQ(SNDBLK.levels[4][0], 75);
    EXPECT_NEAR(SNDBLK.levels[4][1], 10400 + 4600 * std::log(250.0 / 75) / std::log(2.0), 0.1);
    EXPECT_EQ(SNDBLK.levels[4][2], M); // nothing but pressure and height
    XTND_SNDG();                       // 75 hPa is above 100: no further level
    EXPECT_EQ(SNDBLK.count, 5);

    EXPECT_EQ(FINDHIGHOBINDEX(400, 0, 3), 1); // the dew point at or below 400 hPa
    EXPECT_EQ(FINDHIGHOBINDEX(500, 0, 3), 0); // one below when it lies at the level
    EXPECT_EQ(FINDLOWOBINDEX(700, 0, 2), 1);
    EXPECT_EQ(FINDLOWOBINDEX(500, 0, 2), 2);
    EXPECT_EQ(FINDHIGHOBINDEX(400, 2, 3), -1);
    nimbo::runlog::clear_captured();
    EXPECT_EQ(FINDLOWOBINDEX(200, 0, 3), -1);
    EXPECT_EQ(nimbo::runlog::captured(),
              std::vector<std::string>{"Warning: findlowobindex: Breaking out early."});
}

TEST_F(SoundingAccess, TraceLinesOnlyWithTheSwitch) {
    set_levels({{1000, 100, 20, 15, 0, 0}, {900, 1000, 12, 5, 0, 0}});
    nimbo::runlog::clear_captured();
    I_VAR("TEMP", 950, 0);
    EXPECT_TRUE(nimbo::runlog::captured().empty());
    nimbo::TRCFLG = true;
    I_VAR("TEMP", 950, 0);
    ASSERT_EQ(nimbo::runlog::captured().size(), 2u);
    EXPECT_EQ(nimbo::runlog::captured()[0].rfind("QX-i_var start ", 0), 0u);
    EXPECT_EQ(nimbo::runlog::captured()[1].rfind("QX-i_var end ", 0), 0u);
}

// The snapshot the parcel routines read through gives what the access
// routines give, bit for bit, on real soundings (and falls back to them on a
// profile whose levels repeat a pressure).
// Every read of a snapshot of the profile in SNDBLK against the access
// routines, bit for bit; whether the snapshot kept the ascents' levels.
bool snapshot_agrees(const std::string& name) {
    const nimbo::snd::Profile prof;
    for (float p = 1100; p > 5; p *= 0.9973f) {
        const auto e = prof.at(p);
        EXPECT_EQ(e.t, I_TEMP(p, 0)) << name << " " << p;
        EXPECT_EQ(e.td, I_DWPT(p, 0)) << name << " " << p;
        EXPECT_EQ(e.z, I_HGHT(p, 0)) << name << " " << p;
        EXPECT_EQ(e.tv, I_VTMP(p, 0)) << name << " " << p;
        // The point kept for the next reads at its pressure, and not
        // for another.
        EXPECT_EQ(prof.hght(p), e.z) << name << " " << p;
        EXPECT_EQ(prof.vtmp(p), e.tv) << name << " " << p;
        EXPECT_EQ(prof.vtmp(p * 1.001f), I_VTMP(p * 1.001f, 0)) << name << " " << p;
        EXPECT_EQ(prof.hght(p * 1.001f), I_HGHT(p * 1.001f, 0)) << name << " " << p;
        float u, v, gu, gv;
        prof.wind(p, u, v);
        nimbo::snd::wind_at(p, 0, gu, gv);
        EXPECT_EQ(u, gu) << name << " " << p;
        EXPECT_EQ(v, gv) << name << " " << p;
    }
    for (int i = 0; i < prof.count(); ++i) {
        const float p = prof.level_pres(i);
        EXPECT_EQ(prof.temp(p), I_TEMP(p, 0)) << name << " " << p;
        EXPECT_EQ(prof.dwpt(p), I_DWPT(p, 0)) << name << " " << p;
        const auto e = prof.at(p);
        EXPECT_EQ(e.td, I_DWPT(p, 0)) << name << " " << p;
        EXPECT_EQ(e.z, I_HGHT(p, 0)) << name << " " << p;
        EXPECT_EQ(e.tv, I_VTMP(p, 0)) << name << " " << p;
        float u, v, gu, gv;
        prof.wind(p, u, v);
        nimbo::snd::wind_at(p, 0, gu, gv);
        EXPECT_EQ(u, gu) << name << " " << p;
        EXPECT_EQ(v, gv) << name << " " << p;
        if (QC(prof.level_temp(i))) {
            EXPECT_EQ(prof.level_vtmp(i), I_VTMP(p, 0)) << name << " " << i;
        }
        nimbo::SndLevel& l = SNDBLK.levels[static_cast<std::size_t>(i)];
        const bool has_wind = QC(l[nimbo::snd::kDrct]) && QC(l[nimbo::snd::kSped]);
        EXPECT_EQ(prof.level_wind(i, u, v), has_wind) << name << " " << i;
        if (has_wind) {
            EXPECT_EQ(u, UCOMP(l[nimbo::snd::kDrct], l[nimbo::snd::kSped])) << name << " " << i;
            EXPECT_EQ(v, VCOMP(l[nimbo::snd::kDrct], l[nimbo::snd::kSped])) << name << " " << i;
        }
    }
    // The ascents' levels: every level with a temperature, a height (its
    // own, else the interpolated one) and a virtual temperature, bottom
    // first (none kept for a profile read through the access routines).
    std::size_t k = 0;
    const auto levels = prof.ascent_levels();
    for (int i = 0; i < prof.count() && !levels.empty(); ++i) {
        const float p = prof.level_pres(i);
        const float z = QC(prof.level_hght(i)) ? prof.level_hght(i) : I_HGHT(p, 0);
        if (!QC(prof.level_temp(i)) || !QC(z) || !QC(I_VTMP(p, 0))) continue;
        if (k == levels.size()) break;
        EXPECT_EQ(levels[k].i, i) << name;
        EXPECT_EQ(levels[k].p, p) << name;
        EXPECT_EQ(levels[k].z, z) << name;
        EXPECT_EQ(levels[k++].te, I_VTMP(p, 0)) << name;
    }
    EXPECT_TRUE(levels.empty() || k == levels.size()) << name;
    for (float z = -100; z < 40000; z += 37.5f)
        EXPECT_EQ(prof.pres(z), I_PRES(z)) << name << " " << z;
    EXPECT_EQ(prof.agl(5000), AGL(5000));
    // Heights and pressures above ground read through the kept snapshot.
    const nimbo::snd::SoundingReuse reuse;
    for (float h = -50; h < 20000; h += 77.0f) {
        EXPECT_EQ(nimbo::snd::pressure_above_ground(h), I_PRES(MSL(h))) << name << " " << h;
        const float p = I_PRES(MSL(h));
        EXPECT_EQ(nimbo::snd::height_above_ground(p), AGL(I_HGHT(p, 0))) << name << " " << h;
    }
    return !levels.empty();
}

TEST_F(SoundingAccess, SnapshotAgreesWithTheAccessRoutines) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    // dec9 has levels that share a pressure (one of them a lower height) and
    // no dew points above 300 hPa.
    for (const char* name :
         {"sharppy/14061619.OAX", "metpy/may22_sounding.txt", "metpy/dec9_sounding.table.txt"}) {
        ASSERT_TRUE(nimbo::testing::load_test_sounding(name));
        EXPECT_TRUE(snapshot_agrees(name)) << name;
    }
}

TEST_F(SoundingAccess, SnapshotOfProfilesWithGaps) {
    // Observed soundings: values missing here and there and above some
    // level, levels that share a pressure (the highest is read there), one
    // of them lower than the level below.
    using Rows = std::vector<nimbo::testing::Row>;
    const Rows gaps = {
        {1000, 100, 25, 20, 180, 10}, {950, M, 21, 17, 190, 15},    {900, 1000, M, 14, 200, 20},
        {850, 1480, 15, M, M, M},     {850, 1500, 14, 9, 210, 25},  {700, 3050, 4, 1, 240, 30},
        {700, 3060, 3.5f, M, M, 35},  {600, 4300, M, -20, 250, 40}, {600, 4310, -5, M, 255, 41},
        {500, 5700, -14, M, 260, 50}, {400, 7400, M, M, 265, 60},   {300, 9400, -40, M, 270, 70},
        {250, 10500, -50, M, M, M}};
    Rows falling = gaps;
    falling[6][1] = 3040; // the second 700 hPa level below the first
    Rows rising = gaps;
    rising[1][0] = 1000; // a repeated lowest pressure, the surface under it
    rising[0][2] = M;
    const std::vector<std::pair<const char*, Rows>> cases = {
        {"gaps", gaps}, {"falling height", falling}, {"repeated bottom", rising}};
    for (const auto& [name, rows] : cases) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            for (std::size_t c = 0; c < 6; ++c)
                SNDBLK.levels[i][c] = rows[i][c];
        SNDBLK.count = static_cast<int32_t>(rows.size());
        EXPECT_TRUE(snapshot_agrees(name)) << name;
    }
}

} // namespace

} // namespace sounding_access_test
