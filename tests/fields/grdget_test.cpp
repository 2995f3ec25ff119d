#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "diagnostics/statuses.h"
#include "field_store.h"
#include "fields/grdget.h"
#include "fields/records.h"
#include "fields/routes.h"
#include "gridfile/records.h"
#include "kit/paths.h"
#include "kit/runlog.h"

using namespace nimbo;
using nimbo::testing::DerivationCall;
using nimbo::testing::FieldStoreTest;

namespace {

class GrdgetTest : public FieldStoreTest {
  protected:
    std::vector<std::string> label_records() const {
        std::ifstream in(resolve("NIMBL1.TMP"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    void set_operators(int16_t layer, int16_t time) {
        SPCBLK.layer_word = layer;
        SPCBLK.time_word = time;
    }
};

} // namespace

TEST_F(GrdgetTest, DerivedNamesReachTheirRoutines) {
    struct Case {
        const char* name;
        const char* level;
        const char* routine;
        const char* handed; // name handed over ("" when none)
        int32_t variant;    // MAKEPV: surface kind * 10 + quantity
    };
    const Case cases[] = {
        {"THTA", " 500", "THETA", "", 1},
        {"THTV", " 500", "THETA", "", 2},
        {"RELH", " 500", "MIXR", "RELH", 0},
        {"TWBZ", " 500", "CALCWBZ", "", 2},
        {"WBTF", " 500", "CALCWBT", "", 3},
        {"CNPD", " 500", "CONDPR", "", 2},
        {"DENS", " 500", "CALCDENSITY", "", 0},
        {"LIFT", " 500", "GETSTAB", "LIFT", 0},
        {"LFTDX2", " 500", "GETSTAB", "LFTDX2", 0},
        {"PWAT", " 500", "GETSTAB", "PWATER", 0},
        {"VTMK", " 500", "CALCVTEMP", "", 0},
        {"OMGA", " 500", "GETOMEGAVVEL", "", 1},
        {"PVU", " 500", "MAKEPV", "PVU", 3},
        {"TEMP", "PV20", "MAKEPV", "TEMP", 10 - 1},
        {"ABSV", "P+15", "MAKEPV", "ABSV", 20},
        {"TMPK", "H030", "GETCONSTHGHT", "TEMP", 0},
        {"UGRD", "S982", "GETCONSTSIGMA", "UGRD", 0},
        {"HGHT", "I300", "MAKTHT", "HGHT", 0},
    };
    derive_with(7.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + c.level);
        calls_.clear();
        SPCBLK.LVL = C4(c.level);
        ASSERT_EQ(grdget(c.name), kNoFailure);
        ASSERT_EQ(calls_.size(), 1u);
        const DerivationCall& call = calls_[0];
        EXPECT_EQ(call.routine, c.routine);
        EXPECT_EQ(call.name, c.handed);
        EXPECT_EQ(call.variant, c.variant);
        EXPECT_EQ(call.base, 1);
        EXPECT_EQ(call.slot, 1);
        EXPECT_EQ(call.hour, SPCBLK.IFHR);
        EXPECT_EQ(SPCBLK.LVL, C4(c.level));
    }
    // Precipitable water asked in inches: computed in centimetres, converted.
    SPCBLK.LVL = C4(" SFC");
    ASSERT_EQ(grdget("PWAI"), kNoFailure);
    EXPECT_NEAR(slot(1)[0], 7.0f * 0.3937f, 1e-5f);

    // The moisture routine is asked first, without a look-up of our own.
    store("RELH", " 500", 0, {60.0f});
    fetches_.clear();
    SPCBLK.LVL = C4(" 500");
    ASSERT_EQ(grdget("RELH"), kNoFailure);
    EXPECT_TRUE(fetches_.empty());
    EXPECT_EQ(slot(1)[0], 7.0f);
}

TEST_F(GrdgetTest, StoredFieldsAndTheirAlternates) {
    SPCBLK.LVL = C4(" 500");
    store("TEMP", " 500", 0, {273.16f, 300.0f, GMISS, 250.0f, 260.0f, 270.0f});
    ASSERT_EQ(grdget("TEMP"), kNoFailure);
    EXPECT_NEAR(slot(1)[0], 0.0f, 1e-4f);
    EXPECT_NEAR(slot(1)[1], 26.84f, 1e-4f);
    EXPECT_TRUE(is_missing(slot(1)[2]));
    ASSERT_EQ(grdget("TMPK"), kNoFailure);
    EXPECT_EQ(slot(1)[1], 300.0f);

    // A flat surface pressure is a field like any other.
    store("PRES", " SFC", 0, {100000.0f});
    SPCBLK.LVL = C4(" SFC");
    ASSERT_EQ(grdget("PRES"), kNoFailure);
    EXPECT_EQ(slot(1)[3], 1000.0f);
    SPCBLK.LVL = C4(" 500");

    // LIFT not at 500 is found as LFTX at the surface.
    store("LFTX", " SFC", 0, {-4.0f});
    ASSERT_EQ(grdget("LIFT"), kNoFailure);
    EXPECT_EQ(slot(1)[0], -4.0f);
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(SPCBLK.LVL, " 500");

    // A surface field found at 2 m.
    SPCBLK.LVL = C4(" SFC");
    store("DPTX", "  2M", 0, {3.0f});
    ASSERT_EQ(grdget("DPTX"), kNoFailure);
    EXPECT_EQ(slot(1)[0], 3.0f);
    EXPECT_EQ(SPCBLK.LVL, " SFC");

    // Stored vertical motion in Pa/s becomes hPa/s and ends the field
    // without the layer operator; VVEL found only as OMEG changes sign.
    SPCBLK.LVL = C4(" 700");
    store("VVEL", " 700", 0, {1.0f, -2.0f, 0.5f, 3.0f, 0.0f, -1.0f});
    set_operators(LDIF, TNONE);
    SPCBLK.LVL1 = C4(" 700");
    SPCBLK.LVL2 = C4(" 500");
    ASSERT_EQ(grdget("VVEL"), kNoFailure);
    EXPECT_NEAR(slot(1)[1], -0.02f, 1e-6f);
    set_operators(LEVL, TNONE);
    store("VVEL", " 700", 0, {});
    store("OMEG", " 700", 0, {2.0f});
    ASSERT_EQ(grdget("VVEL"), kNoFailure);
    EXPECT_EQ(slot(1)[0], -2.0f);

    // CAPE is fetched at the surface, which stays the current level; a
    // CAPE that is not there leaves the level as it was.
    SPCBLK.LVL = C4(" 500");
    EXPECT_NE(grdget("CAPE"), kNoFailure);
    EXPECT_EQ(SPCBLK.LVL, " 500");
    store("CAPE", " SFC", 0, {1500.0f});
    ASSERT_EQ(grdget("CAPE"), kNoFailure);
    EXPECT_EQ(slot(1)[0], 1500.0f);
    EXPECT_EQ(SPCBLK.LVL, " SFC");
}

TEST_F(GrdgetTest, MoistureOnAnIsentropicSurface) {
    derive_with(0.0f, kFieldNotFound); // the moisture routine cannot help
    std::vector<std::string> made;
    auto& routes = field_routes();
    routes.maktht = [&](const C10& name, float* g, int32_t slot, const C3& theta, int16_t, int32_t,
                        int32_t, IsentropicStatus& err) {
        made.push_back(name.trimmed() + "/" + std::to_string(slot) + "/" + theta.str());
        const float v = name == "TEMP" ? 290.0f : name == "PRES" ? 500.0f : 0.004f;
        std::fill_n(g + static_cast<std::ptrdiff_t>(slot - 1) * kPoints, kPoints, v);
        err = kNoFailure;
    };
    routes.dptemp = [&](const float* mixr, const float* pres, int32_t, int32_t, float* out) {
        EXPECT_EQ(mixr[0], 0.004f);
        EXPECT_EQ(pres[0], 500.0f);
        std::fill_n(out, kPoints, 6.84f); // 280 K
        out[1] = GMISS;
        out[2] = 20.0f; // above the temperature
    };
    SPCBLK.LVL = C4("I300");
    ASSERT_EQ(grdget("DWPT"), kNoFailure);
    EXPECT_EQ(made, (std::vector<std::string>{"MIXR/1/300", "PRES/2/300"}));
    EXPECT_EQ(slot(1)[0], 6.84f); // already Celsius: no second conversion

    ASSERT_EQ(grdget("RELH"), kNoFailure);
    EXPECT_NEAR(slot(1)[0], 52.0f, 1.5f); // dew point 280 K at 290 K
    EXPECT_TRUE(is_missing(slot(1)[1]));
    EXPECT_EQ(slot(1)[2], 100.1f);
}

TEST_F(GrdgetTest, LayerAndTimeOperators) {
    // HGHT at 850 and 500 for hours 12 and 24.
    store("HGHT", " 850", 12, {10.0f});
    store("HGHT", " 500", 12, {30.0f});
    store("HGHT", " 850", 24, {50.0f});
    store("HGHT", " 500", 24, {110.0f});
    SPCBLK.LVL = C4(" 500");
    SPCBLK.LVL1 = C4(" 850");
    SPCBLK.LVL2 = C4(" 500");
    SPCBLK.IFHR = 12;
    struct Case {
        int16_t layer, time, hr1, hr2;
        float want;
    };
    const Case cases[] = {
        {LDIF, TNONE, 0, 0, 20.0f},
        {LSUM, TNONE, 0, 0, 40.0f},
        {LVL1, TNONE, 0, 0, 10.0f},
        {LVL2, TNONE, 0, 0, 30.0f},
        {LEVL, FHR2, 12, 24, 110.0f},
        {LEVL, TDIF, 12, 24, 80.0f},
        {LEVL, TTND, 12, 24, 80.0f / (12 * 3600.0f)},
        {LEVL, TTND, 12, 12, 0.0f},
        {LEVL, TTOT, 12, 24, 140.0f},
        {LAVE, TAVE, 12, 24, 50.0f},
        {LDIF, TDIF, 12, 24, 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "layer " << c.layer << " time " << c.time);
        set_operators(c.layer, c.time);
        SPCBLK.HR1 = c.hr1;
        SPCBLK.HR2 = c.hr2;
        ASSERT_EQ(grdget("HGHT"), kNoFailure);
        EXPECT_NEAR(slot(1)[0], c.want, std::fabs(c.want) * 1e-6f + 1e-9f);
        // The words survive a successful fetch.
        EXPECT_EQ(SPCBLK.layer_word, c.layer);
        EXPECT_EQ(SPCBLK.time_word, c.time);
    }
    // The difference of a layer leaves the second level in slot 2.
    set_operators(LDIF, TNONE);
    ASSERT_EQ(grdget("HGHT"), kNoFailure);
    EXPECT_EQ(slot(2)[0], 30.0f);
    EXPECT_EQ(CNTBLK.label_level1, " 850");
    EXPECT_EQ(CNTBLK.label_level2, " 500");

    // Hour steps through the file's hour list: the next hour, or the last
    // hour itself at the end of the list.
    folder_.write("CURRTIM.DSP", "  12  24");
    set_operators(LEVL, 14);
    ASSERT_EQ(grdget("HGHT"), kNoFailure);
    EXPECT_EQ(slot(1)[0], 80.0f);
    SPCBLK.IFHR = 24;
    ASSERT_EQ(grdget("HGHT"), kNoFailure);
    EXPECT_EQ(slot(1)[0], 0.0f);
    EXPECT_EQ(CNTBLK.label_hour2, 24);

    // A failed second hour clears both words.
    set_operators(LDIF, TDIF);
    SPCBLK.HR1 = 12;
    SPCBLK.HR2 = 36;
    EXPECT_EQ(grdget("HGHT"), kFieldNotFound);
    EXPECT_EQ(SPCBLK.layer_word, LEVL);
    EXPECT_EQ(SPCBLK.time_word, TNONE);
}

TEST_F(GrdgetTest, DerivationsOfTheSecondLevelFillTheirOwnSlot) {
    // A layer of hour 2: the second level's derivation writes into slot 3
    // itself, with its scratch behind it.
    derive_with(4.0f);
    SPCBLK.LVL1 = C4(" 850");
    SPCBLK.LVL2 = C4(" 500");
    SPCBLK.HR1 = 0;
    SPCBLK.HR2 = 6;
    set_operators(LSUM, TTOT);
    ASSERT_EQ(grdget("THTA"), kNoFailure);
    ASSERT_EQ(calls_.size(), 4u);
    const int64_t bases[] = {1, 2, 2, 3};
    const char* levels[] = {" 850", " 500", " 850", " 500"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(calls_[k].base, bases[k]) << k;
        EXPECT_EQ(calls_[k].slot, 1) << k;
        EXPECT_EQ(calls_[k].level, levels[k]) << k;
        EXPECT_EQ(calls_[k].hour, k < 2 ? 0 : 6) << k;
    }
    EXPECT_EQ(slot(1)[0], 16.0f);
}

TEST_F(GrdgetTest, NestedFetchesLeaveTheOuterRequestAlone) {
    // A derivation whose own ingredient fetch fails (and so clears the
    // operator words) still gets its layer finished as first asked.
    field_routes().theta = [](float* g, int32_t, int32_t, int32_t, const C4& lv, int16_t, int32_t,
                              FieldStatus& st) {
        C10 n("ABCD");
        int32_t nx = kNx, ny = kNy;
        FieldStatus inner = kSilentFetch;
        GRDGET(n, g + kPoints, nx, ny, inner);
        EXPECT_EQ(inner, kFieldNotFound);
        std::fill_n(g, kPoints, lv == " 850" ? 1.0f : 4.0f);
        st = kNoFailure;
    };
    SPCBLK.LVL = C4(" 700");
    SPCBLK.LVL1 = C4(" 850");
    SPCBLK.LVL2 = C4(" 500");
    set_operators(LDIF, TNONE);
    ASSERT_EQ(grdget("THTA"), kNoFailure);
    EXPECT_EQ(slot(1)[0], 3.0f);
    EXPECT_EQ(SPCBLK.LVL, " 700");
}

TEST_F(GrdgetTest, FailureReporting) {
    SPCBLK.LVL = C4(" 700");
    set_operators(LDIF, TDIF);
    SPCBLK.LVL1 = C4(" 700");
    SPCBLK.LVL2 = C4(" 500");
    SPCBLK.HR1 = SPCBLK.HR2 = 12;
    // Not found: the line on text row 2, the words cleared.
    EXPECT_EQ(grdget("ABCD"), kFieldNotFound);
    EXPECT_TRUE(
        runlog::captured_contains(" ---- ABCD              700   12  NOT FOUND - TRY AGAIN  ----"));
    EXPECT_EQ(SPCBLK.layer_word, LEVL);
    EXPECT_EQ(SPCBLK.time_word, TNONE);
    EXPECT_EQ(SPCBLK.LVL, " 700");

    // Silent: no line, but the words are cleared all the same.
    set_operators(LDIF, TDIF);
    runlog::clear_captured();
    EXPECT_EQ(grdget("ABCD", 1, kSilentFetch), kFieldNotFound);
    EXPECT_FALSE(runlog::captured_contains("NOT FOUND - "));
    EXPECT_EQ(SPCBLK.layer_word, LEVL);

    // An inventory error: its own line and a message box.
    set_operators(LEVL, TNONE);
    derive_with(0.0f, kInventoryError);
    EXPECT_EQ(grdget("THTA"), kInventoryError);
    EXPECT_TRUE(runlog::captured_contains("NOT FOUND - POSSIBLE INVENTORY ERROR  ----"));
    EXPECT_TRUE(runlog::captured_contains(
        "Error: PARAMETER NOT FOUND - POSSIBLE INVENTORY ERROR.           SEE LOG FOR DETAILS"));

    // Other statuses write nothing.
    runlog::clear_captured();
    derive_with(0.0f, FieldStatus::from_number(17));
    EXPECT_EQ(grdget("DENS"), FieldStatus::from_number(17));
    EXPECT_FALSE(runlog::captured_contains("NOT FOUND - "));
}

TEST_F(GrdgetTest, RefusalsAndQuietEnds) {
    SPCBLK.LVL = C4(" 500");
    // An isentropic refusal: row 0, status 301, words cleared, no TRY AGAIN.
    set_operators(LAVE, TNONE);
    derive_with(0.0f, kNoFailure, kNotEnoughData);
    EXPECT_EQ(grdget("SPENT"), kFieldNotFound);
    EXPECT_TRUE(runlog::captured_contains(" NO ISENTROPIC DATA CALCULATED - NOT ENOUGH DATA"));
    EXPECT_FALSE(runlog::captured_contains("TRY AGAIN"));
    EXPECT_EQ(SPCBLK.layer_word, LEVL);

    // THTE not stored: the status at once, the words survive.
    set_operators(LAVE, TAVE);
    runlog::clear_captured();
    EXPECT_EQ(grdget("THTE"), kFieldNotFound);
    EXPECT_FALSE(runlog::captured_contains("NOT FOUND -"));
    EXPECT_EQ(SPCBLK.layer_word, LAVE);
    EXPECT_EQ(SPCBLK.time_word, TAVE);

    // A constant-height failure ends the call quietly with its status.
    derive_with(0.0f, FieldStatus::from_number(1));
    SPCBLK.LVL = C4("H030");
    set_operators(LEVL, TAVE);
    EXPECT_EQ(grdget("HGHT"), FieldStatus::from_number(1));
    EXPECT_EQ(SPCBLK.time_word, TAVE);
    EXPECT_EQ(SPCBLK.LVL, "H030");
}

TEST_F(GrdgetTest, EachIsentropicRefusalHasItsLine) {
    SPCBLK.LVL = C4("I300");
    const struct {
        IsentropicStatus refusal;
        const char* says; // beside " NO ISENTROPIC DATA CALCULATED"
    } cases[] = {{kNoIsentropicData, ""},
                 {kNotEnoughData, "- NOT ENOUGH DATA"},
                 {kBottomPressureMissing, "BOTTOM PRESSURE MISSING"},
                 {kThetaOutOfRange, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal.number());
        runlog::clear_captured();
        derive_with(0.0f, kNoFailure, c.refusal);
        EXPECT_EQ(grdget("PRES"), kFieldNotFound);
        EXPECT_TRUE(runlog::captured_contains(" NO ISENTROPIC DATA CALCULATED"));
        for (const char* other : {"- NOT ENOUGH DATA", "BOTTOM PRESSURE MISSING"})
            EXPECT_EQ(runlog::captured_contains(other), std::string_view(c.says) == other) << other;
    }
}

TEST_F(GrdgetTest, FailingDerivationKeepsItsStatusAndMessage) {
    // The wet-bulb zero without a level list.
    field_routes().calcwbz = FieldRoutes::standard().calcwbz;
    SPCBLK.LVL = C4(" 500");
    EXPECT_EQ(grdget("PWBZ"), FieldStatus::from_number(1));
    EXPECT_TRUE(runlog::captured_contains(" ****ERROR OPENING CURRLEV.DSP"));
    EXPECT_EQ(SPCBLK.LVL, " 500");
}

TEST_F(GrdgetTest, LabelRecordOncePerDisplay) {
    SPCBLK.LVL = C4(" 500");
    SPCBLK.IFHR = 6;
    FILBLK.current_file = 3;
    store("HGHT", " 500", 6, {5500.0f});
    store("PRES", " 500", 6, {500.0f});
    folder_.write("NIMBL1.TMP", "--START\n");
    ASSERT_EQ(grdget("HGHT"), kNoFailure);
    // The executor has set the parameter words: no more records.
    CNTBLK.param_word1 = 1;
    ASSERT_EQ(grdget("HGHT"), kNoFailure);
    EXPECT_EQ(label_records(), (std::vector<std::string>{"--START", "   6 -999  500 -999    3"}));

    // A new display: in a section, a pressure fetch writes none.
    CNTBLK.FLDRSW = false;
    MODBLK.xsect_size = 20;
    ASSERT_EQ(grdget("PRES"), kNoFailure);
    EXPECT_EQ(label_records().size(), 2u);
    ASSERT_EQ(grdget("HGHT"), kNoFailure);
    EXPECT_EQ(label_records().size(), 3u);
    // A failed fetch writes none either.
    CNTBLK.FLDRSW = false;
    EXPECT_EQ(grdget("ABCD"), kFieldNotFound);
    EXPECT_EQ(label_records().size(), 3u);
}
