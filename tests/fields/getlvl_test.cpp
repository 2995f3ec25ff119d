#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "field_store.h"
#include "fields/getlvl.h"
#include "fields/wind.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "sections/records.h"
#include "support/lane_copies.h"

using namespace nimbo;
using nimbo::testing::FieldStoreTest;

namespace {

class GetlvlTest : public FieldStoreTest {
  protected:
    // GETLVL into slot 1; the level must come back as passed.
    int32_t getlvl(std::string& name, const std::string& level, int16_t hour = 0) {
        C8 n(name);
        C4 lv(level);
        FieldStatus status = FieldStatus::from_number(-1);
        GETLVL(n, GRDSTK.slot(1), kNx, kNy, lv, hour, status);
        EXPECT_EQ(lv, C4(level));
        name = n.trimmed();
        return status.number();
    }
    int32_t pres(const std::string& level, int16_t mode = kPresLevel) {
        FieldStatus status = FieldStatus::from_number(-1);
        PRES(GRDSTK.slot(1), kNx, kNy, C4(level), 0, mode, status);
        return status.number();
    }
    bool fetched(const std::string& key) const {
        return std::find(fetches_.begin(), fetches_.end(), key) != fetches_.end();
    }
};

void expect_values(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        if (is_missing(want[k])) {
            EXPECT_TRUE(is_missing(got[k])) << k;
        } else {
            EXPECT_NEAR(got[k], want[k], std::fabs(want[k]) * 1e-5f + 1e-9f) << k;
        }
    }
}

} // namespace

TEST_F(GetlvlTest, PrecipitationUnitsAndFloor) {
    // TPCI asked at 850 is TPCP at the surface in inches; small amounts
    // become -1E-6 and a missing point stays missing.
    store("TPCP", " SFC", 6, {0.0005f, 1.0f, 2.0f, GMISS, 0.000999f, 10.0f});
    std::string name = "TPCI";
    ASSERT_EQ(getlvl(name, " 850", 6), 0);
    EXPECT_EQ(name, "TPCP");
    EXPECT_EQ(SPCBLK.LVL, " 850");
    EXPECT_EQ(MSCBLK.precip_alternate, 0);
    expect_values(slot(1), {-1.0E-6f, 0.03937f, 0.07874f, GMISS, -1.0E-6f, 0.3937f});

    name = "TPCC";
    ASSERT_EQ(getlvl(name, " SFC", 6), 0);
    expect_values(slot(1), {-1.0E-6f, 0.1f, 0.2f, GMISS, -1.0E-6f, 1.0f});

    // An ensemble-probability file: no conversion and no floor.
    MSCBLK.ENSPRBLTY = true;
    name = "TPCI";
    ASSERT_EQ(getlvl(name, " SFC", 6), 0);
    expect_values(slot(1), {0.0005f, 1.0f, 2.0f, GMISS, 0.000999f, 10.0f});
}

TEST_F(GetlvlTest, PrecipitationAlternateNames) {
    struct Case {
        const char* asked;
        const char* stored;
        bool gempak;
        float want; // the stored value is 2
    };
    const Case cases[] = {
        {"TPCP", "TPCP12", false, 2.0f},    // newer long names
        {"TPCI", "TPCP6", false, 0.07874f}, // the unit survives the retries
        {"CPCP", "CPC3", false, 2.0f},      // older short names
        {"TPCP", "APCP06", true, 2.0f},     // GEMPAK long names
        {"CPCC", "C12M", true, 0.2f},       // GEMPAK short names
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.asked) + " as " + c.stored);
        store(c.stored, " SFC", 0, {2.0f});
        NAVBLK.gempak = c.gempak;
        std::string name = c.asked;
        ASSERT_EQ(getlvl(name, " SFC"), 0);
        EXPECT_EQ(MSCBLK.precip_alternate, 1);
        EXPECT_NEAR(slot(1)[0], c.want, 1e-5f);
    }
    // GEMPAK names are tried on GEMPAK files only.
    NAVBLK.gempak = false;
    std::string name = "TPCP";
    store("TPCP12", " SFC", 0, {GMISS});
    fetches_.clear();
    EXPECT_EQ(getlvl(name, " SFC", 3), 301);
    EXPECT_FALSE(fetched("P03M@ SFC@3"));
    EXPECT_TRUE(fetched("TPC6@ SFC@3"));
    EXPECT_TRUE(
        runlog::captured_contains("getlvl: DO THIS TRY FOR NEWER LONG PARAMETER PRECIP NAME"));
}

TEST_F(GetlvlTest, PressureUnitsAndAlternates) {
    // Pa to hPa point by point; 1999 stays, missing stays missing.
    store("PRES", " SFC", 0, {100000.0f, 1999.0f, GMISS, 85000.5f, 2000.0f, 2001.0f});
    std::string name = "PRES";
    ASSERT_EQ(getlvl(name, " SFC"), 0);
    expect_values(slot(1), {1000.0f, 1999.0f, GMISS, 850.005f, 2000.0f, 20.01f});

    // PMSL not stored: PRES at the mean sea level, in hPa.
    store("PRES", " MSL", 0, {101325.0f});
    name = "PMSL";
    ASSERT_EQ(getlvl(name, " SFC"), 0);
    EXPECT_EQ(name, "PRES");
    EXPECT_NEAR(slot(1)[0], 1013.25f, 1e-3f);

    // A pressure found as PRSR is not converted.
    store("PRSR", " MSL", 0, {101000.0f});
    name = "PMSL";
    ASSERT_EQ(getlvl(name, " MSL"), 0);
    EXPECT_EQ(name, "PRSR");
    EXPECT_EQ(slot(1)[0], 101000.0f);
}

// Asked at a pressure level, PMSL is the sea-level field under its own
// name, and without one it is not found: never a grid of the level's
// pressure.
TEST_F(GetlvlTest, SeaLevelPressureAtAPressureLevel) {
    std::string name = "PMSL";
    std::fill_n(GRDSTK.slot(1), kPoints, -7.0f);
    EXPECT_EQ(getlvl(name, " 500"), 301);
    EXPECT_EQ(slot(1)[0], -7.0f);

    store("PMSL", " MSL", 0, {100850.0f});
    name = "PMSL";
    ASSERT_EQ(getlvl(name, " 500"), 0);
    EXPECT_EQ(name, "PMSL");
    EXPECT_NEAR(slot(1)[0], 1008.5f, 1e-3f);
}

TEST_F(GetlvlTest, MoistureFloorAndCinNames) {
    store("RELH", " 500", 0, {0.0f, 50.0f, GMISS, 1.0E-6f, 1.0E-5f, 100.0f});
    std::string name = "RELH";
    ASSERT_EQ(getlvl(name, " 500"), 0);
    expect_values(slot(1), {1.0E-5f, 50.0f, GMISS, 1.0E-5f, 1.0E-5f, 100.0f});
    MSCBLK.ENSPRBLTY = true;
    ASSERT_EQ(getlvl(name, " 500"), 0);
    EXPECT_EQ(slot(1)[0], 0.0f);

    store("CINS", " SFC", 0, {-50.0f});
    name = "CIN";
    ASSERT_EQ(getlvl(name, " 700"), 0);
    EXPECT_EQ(name, "CINS");
    EXPECT_EQ(slot(1)[0], -50.0f);
    // A name of no family: the reader's status, the not-found line.
    name = "ABCD";
    EXPECT_EQ(getlvl(name, " 700"), 301);
    EXPECT_TRUE(runlog::captured_contains("getlvl: NOT FOUND IN \"GETIT\"...CONTINUING - ABCD"));
}

TEST_F(GetlvlTest, PressureOfTheLevel) {
    store("PRES", " SFC", 0, {100000.0f, 90000.0f, GMISS, 100000.0f, 100000.0f, 100000.0f});
    struct Case {
        const char* level;
        float want0, want1; // points 1 and 2
    };
    const Case cases[] = {
        {" 850", 850.0f, 850.0f}, {"  2M", 1000.0f, 900.0f}, {" 10M", 999.0f, 899.0f},
        {"B015", 985.0f, 885.0f}, {"S982", 982.0f, 883.8f},  {" 25U", 1000.0f, 900.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_EQ(pres(c.level), 0);
        EXPECT_NEAR(slot(1)[0], c.want0, 1e-2f);
        EXPECT_NEAR(slot(1)[1], c.want1, 1e-2f);
        if (std::string(c.level) != " 850") {
            EXPECT_TRUE(is_missing(slot(1)[2]));
        }
    }
    // Levels without a rule leave the grid alone.
    std::fill_n(GRDSTK.slot(1), kPoints, -7.0f);
    for (const char* level : {"TROP", "I300", "SX82", "    "}) {
        EXPECT_EQ(pres(level), 99) << level;
        EXPECT_EQ(slot(1)[0], -7.0f) << level;
    }

    // A cross section nudges its first and last levels apart.
    MODBLK.xsect_size = 20;
    LVLBLK.NPLVL = 3;
    LVLBLK.PLVL[0] = C4(" 850");
    LVLBLK.PLVL[1] = C4(" 700");
    LVLBLK.PLVL[2] = C4(" 500");
    ASSERT_EQ(pres(" 850"), 0);
    EXPECT_NEAR(slot(1)[0], 850.02f, 1e-4f);
    ASSERT_EQ(pres(" 500"), 0);
    EXPECT_NEAR(slot(1)[0], 499.99f, 1e-4f);
    ASSERT_EQ(pres(" 700"), 0);
    EXPECT_EQ(slot(1)[0], 700.0f);
}

TEST_F(GetlvlTest, SurfacePressureAndAltimeter) {
    // No terrain stored: EMSL at the mean sea level, as it stands.
    store("EMSL", " MSL", 0, {1012.0f});
    ASSERT_EQ(pres(" SFC"), 0);
    EXPECT_EQ(slot(1)[0], 1012.0f);

    store("HGHT", " SFC", 0, {0.0f, 1000.0f, 1000.0f, GMISS, 0.0f, 0.0f});
    store("PRES", " MSL", 0, {101325.0f});
    ASSERT_EQ(pres(" SFC"), 0);
    const float ratio = std::pow((288.0f - 6.5f) / 288.0f, 5.256f);
    EXPECT_NEAR(slot(1)[0], 1013.25f, 1e-2f);
    EXPECT_NEAR(slot(1)[1], 1013.25f * ratio, 1e-2f);
    EXPECT_TRUE(is_missing(slot(1)[3]));

    // The altimeter setting brings the surface pressure back to sea level.
    store("PRES", " SFC", 0, {1013.25f * ratio});
    ASSERT_EQ(pres(" SFC", kAltimeterHpa), 0);
    const float a = 1013.25f * ratio * std::pow(1.0f - 6.5f / 288.15f, -5.255853f);
    EXPECT_NEAR(slot(1)[1], a, 1e-2f);
    ASSERT_EQ(pres(" SFC", kAltimeterInches), 0);
    EXPECT_NEAR(slot(1)[1], 29.921f * a / 1013.25f, 1e-4f);
}

TEST_F(GetlvlTest, WindPairAndSurfaceFallbacks) {
    // At the surface the pair is looked for down to the boundary layer.
    store("UGRD", "B015", 0, {5.0f});
    store("VGRD", "B015", 0, {-3.0f});
    SPCBLK.LVL = C4(" SFC");
    int16_t ngrid = 2;
    WindStatus status = WindStatus::from_number(-1);
    WIND(GRDSTK, kNx, kNy, ngrid, 1, kNx, 1, kNy, status);
    ASSERT_EQ(status, kNoFailure);
    EXPECT_EQ(ngrid, 4);
    EXPECT_EQ(WRKNAM.name(3), "UGRD");
    EXPECT_EQ(WRKNAM.name(4), "VGRD");
    EXPECT_EQ(slot(3)[0], 5.0f);
    EXPECT_EQ(slot(4)[0], -3.0f);
    EXPECT_EQ(SPCBLK.LVL, " SFC");

    // Another level without winds: the fetch status, no message of its own.
    SPCBLK.LVL = C4(" 850");
    runlog::clear_captured();
    WIND(GRDSTK, kNx, kNy, ngrid, 1, kNx, 1, kNy, status);
    EXPECT_EQ(status, handed_on<WindStatus>(kFieldNotFound));
    EXPECT_EQ(ngrid, 4);
    EXPECT_FALSE(runlog::captured_contains("NO WINDS FOUND..."));
    EXPECT_EQ(SPCBLK.LVL, " 850");

    // No winds at the surface at all: kNoSurfaceWinds.
    SPCBLK.LVL = C4(" SFC");
    store("VGRD", "B015", 0, {});
    WIND(GRDSTK, kNx, kNy, ngrid, 1, kNx, 1, kNy, status);
    EXPECT_EQ(status, kNoSurfaceWinds);
    EXPECT_EQ(ngrid, 4);
    EXPECT_TRUE(runlog::captured_contains("NO WINDS FOUND..."));
}

// Pa to hPa in every copy of its lanes gives what the point loop gives, bit
// for bit: at the bound, about the missing marks, on NaNs, negative values
// and a tail shorter than the lanes.
TEST_F(GetlvlTest, PaToHpaInEveryLaneCopyIsThePointLoop) {
    std::vector<float> values = {2000.0f,
                                 std::nextafter(2000.0f, 3000.0f),
                                 101325.0f,
                                 850.0f,
                                 -3.0e5f,
                                 nimbo::kMissingAbove,
                                 std::nextafter(nimbo::kMissingAbove, 1e30f),
                                 nimbo::GMISS,
                                 std::nanf(""),
                                 -0.0f,
                                 1.0e24f,
                                 0.0f};
    for (int k = 0; k < 23; ++k)
        values.push_back(50000.0f + 997.5f * static_cast<float>(k));
    std::vector<float> expected = values;
    for (float& v : expected)
        if (v > 2000.0f && !nimbo::is_missing(v)) v /= 100.0f;
    nimbo::testing::for_each_lane_copy([&](nimbo::lanes::Copy) {
        for (const std::size_t n : {values.size(), std::size_t{7}, std::size_t{16}}) {
            std::vector<float> got(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n));
            nimbo::pa_to_hpa(got.data(), n);
            EXPECT_TRUE(nimbo::testing::same_bits(got, std::span(expected).first(n))) << n;
        }
    });
}
