// Convective grids from collected columns: every index code on a small block
// of real soundings against the one-column analyses of each column, the
// feet setting, the column's rebuilding and the progress dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "core/grid/missing.h"
#include "diagnostics/convective/convect.h"
#include "diagnostics/convective/convective_grid.h"
#include "diagnostics/convective/stability_table.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "sounding/analysis/column_collector.h"
#include "sounding/analysis/lid_eml.h"
#include "sounding/analysis/sounding_parms.h"
#include "sounding/analysis/stability_indices.h"
#include "sounding/column_profile.h"
#include "sounding/library/wind.h"
#include "sounding/params/parcel.h"
#include "sounding/params/pclrec.h"
#include "sounding/params/thermo.h"
#include "sounding/params/validity.h"
#include "sounding/records.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

constexpr int32_t kNx = 5, kNy = 4, kPoints = kNx * kNy;

// A block of collected columns and the soundings the analyses should see.
struct Block {
    int32_t nlev = 0;
    std::vector<float> column;
    std::vector<SndProf> expected; // per point
};

// Levels with a pressure and a temperature, one per whole hPa, falling,
// every `step`-th from `offset`, at most `most`.
SndProf thinned(const SndProf& s, int step, int offset, int most) {
    SndProf out;
    std::vector<int32_t> keep;
    int32_t last = 100000;
    for (int32_t k = 0; k < s.n; ++k) {
        const auto whole = static_cast<int32_t>(s.pres[k]);
        if (whole >= last || !snd_valid(s.temp[k])) continue;
        last = whole;
        keep.push_back(k);
    }
    std::vector<int32_t> picked;
    for (std::size_t i = 0; i < keep.size() && static_cast<int>(picked.size()) < most; ++i)
        if (i == 0 || (static_cast<int>(i) + offset) % step == 0) picked.push_back(keep[i]);
    out.resize(static_cast<int32_t>(picked.size()));
    for (std::size_t i = 0; i < picked.size(); ++i) {
        const auto k = static_cast<std::size_t>(picked[i]);
        out.pres[i] = s.pres[k], out.hght[i] = s.hght[k], out.temp[i] = s.temp[k];
        out.dwpt[i] = s.dwpt[k], out.drct[i] = s.drct[k], out.sped[i] = s.sped[k];
    }
    return out;
}

// Twenty columns from five soundings; odd points in kelvin; point 18 one
// level only, point 19 four levels.
Block real_block() {
    const char* files[] = {"sharppy/14061619.OAX", "metpy/may22_sounding.table.txt",
                           "metpy/20110522_OUN_12Z.table.txt", "metpy/may4_sounding.table.txt",
                           "metpy/jan20_sounding.table.txt"};
    std::vector<SndProf> sources;
    for (const char* f : files)
        sources.push_back(nimbo::testing::test_profile(f));
    Block b;
    std::vector<SndProf> cols;
    for (int p = 0; p < kPoints; ++p) {
        const int most = p == 18 ? 1 : p == 19 ? 4 : 40;
        cols.push_back(thinned(sources[static_cast<std::size_t>(p % 5)], 2 + p / 5, p / 5, most));
        b.nlev = std::max(b.nlev, cols.back().n);
    }
    b.column.assign(static_cast<std::size_t>(kPoints) * kColumnSlots * b.nlev, GMISS);
    const auto at = [&](int k, int slot, int p) -> float& {
        return b.column[(static_cast<std::size_t>(k) * kColumnSlots + slot - 1) * kPoints + p];
    };
    const auto grid_value = [](float v, float shift) {
        return v == kSndMissing ? GMISS : v + shift;
    };
    for (int p = 0; p < kPoints; ++p) {
        const SndProf& c = cols[static_cast<std::size_t>(p)];
        SndProf e = c;
        const float shift = p % 2 == 1 ? 273.16f : 0.0f;
        for (int k = 0; k < c.n; ++k) {
            const auto i = static_cast<std::size_t>(k);
            at(k, kColPres, p) = c.pres[i];
            at(k, kColHght, p) = grid_value(c.hght[i], 0);
            at(k, kColTemp, p) = grid_value(c.temp[i], shift);
            at(k, kColDwpt, p) = grid_value(c.dwpt[i], shift);
            if (c.temp[i] != kSndMissing) e.temp[i] = (c.temp[i] + shift) - shift;
            if (c.dwpt[i] != kSndMissing) e.dwpt[i] = (c.dwpt[i] + shift) - shift;
            e.drct[i] = e.sped[i] = kSndMissing;
            if (c.drct[i] == kSndMissing || !(c.sped[i] >= 0)) continue;
            const float spd = c.sped[i] / 1.9425f, d = c.drct[i] * 0.017453293f;
            const float u = -spd * std::sin(d), v = -spd * std::cos(d);
            at(k, kColUgrd, p) = u;
            at(k, kColVgrd, p) = v;
            DDFF(u, v, e.drct[i], e.sped[i]);
            e.sped[i] *= 1.9425f;
        }
        b.expected.push_back(e);
    }
    return b;
}

void put_in_sndblk(const SndProf& s) {
    for (int32_t k = 0; k < s.n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        SNDBLK.levels[i] = {s.pres[i], s.hght[i], s.temp[i], s.dwpt[i], s.drct[i], s.sped[i], 0, 0};
    }
    SNDBLK.count = s.n;
}

// The lid analysis' argument L6..L27, written out from the results.
float lid_argument(const LidResults& r, int n) {
    const float values[] = {r.PRHB,   r.HRHB,    r.PBINV,      r.HBINV,
                            r.PTINV,  r.HTINV,   r.TBINV,      r.TTINV,
                            r.RHBINV, r.RHTINV,  r.THTATINV,   r.THTABINV,
                            r.THKINV, r.TDIFINV, r.RHDIFINV,   static_cast<float>(r.EMLFLG),
                            r.HEML,   r.THKEML,  r.AVGTHTEEML, r.INVLSI,
                            r.LSILT,  r.LSIBT};
    return values[n - 6];
}

// What one column gives for the entry, from the analyses called directly.
float one_column(const StabEntry& e, const SndProf& s) {
    int usable = 0;
    for (int32_t k = 0; k < s.n; ++k)
        usable += snd_valid(s.temp[static_cast<std::size_t>(k)]) ? 1 : 0;
    if (usable < 2) return GMISS;
    put_in_sndblk(s);
    float v = 0;
    if (e.source == StabSource::kLid) {
        std::vector<float> t = s.temp, td = s.dwpt;
        LidResults lid{};
        CALCLIDEML(s.pres, t, td, s.hght, s.n, lid);
        v = lid_argument(lid, e.output);
    } else {
        ConvectResults r{};
        DiagnosticStatus status;
        CALCCONVECT(e.code, 1, s.pres, s.temp, s.dwpt, s.hght, s.n, 0, r, status);
        if (e.source == StabSource::kConvect) {
            v = r[static_cast<std::size_t>(e.output)];
            if (e.code == 1 && status == kNoFreeConvection) v = -1;
            if (e.code == -1 && status == kNoFreeConvection) v = 1;
        } else {
            SndSlots slots;
            slots.fill(kSndMissing);
            for (int k = 1; k <= 32; ++k)
                slots[static_cast<std::size_t>(8 + k)] = r[static_cast<std::size_t>(k)];
            slots[41] = r[kRMpl];
            std::array<float, 1> bounds{kSndMissing};
            SOUNDINGPARMS(e.code, s.pres, s.temp, s.dwpt, s.drct, s.sped, s.hght, s.n, slots,
                          bounds);
            v = slots[static_cast<std::size_t>(e.output)];
        }
    }
    // What the library gives none for enters the grid as its missing value.
    return is_snd_missing(v) ? GMISS : v;
}

std::vector<float> grid_of(const Block& b, int16_t code) {
    std::vector<float> grid(kPoints, -123.0f);
    DiagnosticStatus ierr = DiagnosticStatus::from_number(77);
    CALCCAPE(grid.data(), b.column, b.nlev, {}, kNx, kNy, C4(" 500"), 0, code, ierr);
    EXPECT_EQ(ierr, DiagnosticStatus::from_number(77));
    return grid;
}

class ConvectiveGridTest : public nimbo::testing::NimboTest {
  protected:
    void SetUp() override { PCLBLK.parcel = 1; }
};

TEST_F(ConvectiveGridTest, EveryCodeEqualsTheOneColumnAnalyses) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    const Block b = real_block();
    int codes = 0;
    for (const StabEntry& e : stability_table()) {
        if (e.routine != StabRoutine::kColumn) continue;
        ++codes;
        const std::vector<float> grid = grid_of(b, e.code);
        // The columns in reverse order: nothing may pass from one to the next.
        for (int p = kPoints - 1; p >= 0; --p)
            EXPECT_EQ(grid[static_cast<std::size_t>(p)],
                      one_column(e, b.expected[static_cast<std::size_t>(p)]))
                << e.name << " point " << p;
        if (e.source == StabSource::kProfile) {
            EXPECT_EQ(grid[19], GMISS) << e.name;
        }
        EXPECT_EQ(grid[18], GMISS) << e.name;
    }
    EXPECT_EQ(codes, 94);

    // SNDBLK keeps the last column (CAPE's columns are lifted together).
    for (const int16_t code : {8, 1}) {
        SNDBLK = {};
        grid_of(b, code);
        EXPECT_EQ(SNDBLK.count, b.expected.back().n) << code;
        EXPECT_EQ(SNDBLK.levels[1][0], b.expected.back().pres[1]) << code;
    }

    // The mixed layer's values stand wherever the lid analysis gives them
    // (equal to it above), whatever its flag: here for flags other than 4.
    const auto flag = grid_of(b, 204), height = grid_of(b, 205);
    int shown = 0;
    for (int p = 0; p < kPoints; ++p)
        shown += height[static_cast<std::size_t>(p)] != GMISS &&
                         flag[static_cast<std::size_t>(p)] != 4.0f
                     ? 1
                     : 0;
    EXPECT_GT(shown, 0);
}

// A column of (pressure, temperature, dew point) levels, heights
// hydrostatic from 100 m, as a one-point grid; and a grid word of it.
struct OneColumn {
    SndProf s;
    std::vector<float> column;

    explicit OneColumn(const std::vector<std::array<float, 3>>& levels) {
        s.resize(static_cast<int32_t>(levels.size()));
        double z = 100;
        for (std::size_t k = 0; k < levels.size(); ++k) {
            const auto [p, t, td] = levels[k];
            if (k > 0)
                z += 29.3 * (273.15 + 0.5 * (t + s.temp[k - 1])) * std::log(s.pres[k - 1] / p);
            s.pres[k] = p, s.hght[k] = static_cast<float>(z), s.temp[k] = t, s.dwpt[k] = td;
        }
        column.assign(static_cast<std::size_t>(s.n) * kColumnSlots, GMISS);
        for (int32_t k = 0; k < s.n; ++k) {
            float* l = column.data() + static_cast<std::size_t>(k) * kColumnSlots;
            l[kColPres - 1] = s.pres[k], l[kColHght - 1] = s.hght[k];
            l[kColTemp - 1] = s.temp[k], l[kColDwpt - 1] = s.dwpt[k];
        }
    }
    float word(int16_t code) const {
        float v = -123;
        DiagnosticStatus ierr;
        CALCCAPE(&v, column, s.n, {}, 1, 1, C4(" 500"), 0, code, ierr);
        ignore_status(ierr); // the value is what is compared
        return v;
    }
    // The library's lift of the surface parcel.
    PclRec parcel() const {
        put_in_sndblk(s);
        float b = -1, t = -1, p0 = s.pres[0], t0 = s.temp[0], td0 = s.dwpt[0];
        PARCEL(b, t, p0, t0, td0, SNDBLK.pclrec);
        return SNDBLK.pclrec;
    }
};

// CNEG is the library's CIN (the panels'): the negative area from the
// parcel's start up to 500 hPa, the stable layers above its lowest level of
// free convection too.
TEST_F(ConvectiveGridTest, CinIsTheLibrarysNegativeArea) {
    // The surface parcel (30 C, 24 C) lifted, the air 1.5 K cooler all the
    // way up but 2 K warmer than the parcel from 700 to 600 hPa.
    std::vector<std::array<float, 3>> levels;
    for (int k = 0; k < 19; ++k) {
        const float p = 1000.0f - 50.0f * static_cast<float>(k);
        const float parcel = k == 0 ? 30.0f : lifted_parcel(1000, 30, 24, p);
        const float t = k == 0 ? 30.0f : parcel + (p <= 700 && p >= 600 ? 2.0f : -1.5f);
        levels.push_back({p, t, k == 0 ? 24.0f : t - 6.0f});
    }
    const OneColumn c(levels);
    const PclRec r = c.parcel();
    EXPECT_GT(c.word(1), 100.0f);
    EXPECT_EQ(c.word(1), r[snd::kPclCape]);
    EXPECT_LT(r[snd::kPclCin], -10.0f);
    EXPECT_EQ(c.word(-1), r[snd::kPclCin]);
}

// Saturated from the ground, the air warmer than the parcel by `warmer`
// (virtual temperature roughly) but at the levels given: a parcel that
// turns buoyant only at the top of a layer of a few hPa.
OneColumn thin_layer(const std::vector<std::array<float, 2>>& offsets) {
    std::vector<float> ps;
    for (float p = 1000; p >= 300; p -= 50)
        ps.push_back(p);
    for (const auto& o : offsets)
        ps.push_back(o[0]);
    std::sort(ps.begin(), ps.end(), std::greater<>());
    ps.erase(std::unique(ps.begin(), ps.end()), ps.end());
    std::vector<std::array<float, 3>> levels;
    for (const float p : ps) {
        float off = p == 1000 ? 0.0f : 1.5f;
        for (const auto& o : offsets)
            if (o[0] == p) off = o[1];
        const float t = (p == 1000 ? 20.0f : LIFTED(1000, 20, 20, p)) + off;
        levels.push_back({p, t, t});
    }
    return OneColumn(levels);
}

// A positive area whose level of free convection the lift's search cannot
// find (its 5 hPa steps pass over a layer buoyant at its top alone) is no
// free convection: CPOS -1 and CNEG 1, as the panels show it; a CAPE under 1
// J/kg keeps no CIN, as the reference library gives it.
TEST_F(ConvectiveGridTest, NoLfcIsNoConvection) {
    // 702 to 700 hPa: the steps from 702 miss it (697 lies above 698).
    const OneColumn missed = thin_layer({{702, 0.2f}, {700, -0.3f}, {698, 1.5f}});
    PclRec r = missed.parcel();
    EXPECT_GT(r[snd::kPclCape], 0.0f);
    EXPECT_FALSE(QC(r[snd::kPclLfcPres]));
    EXPECT_EQ(missed.word(1), -1.0f);
    EXPECT_EQ(missed.word(-1), 1.0f);
    EXPECT_EQ(missed.word(20), GMISS); // PLFC
    // 705 to 700 hPa: the step at 700 finds the parcel buoyant.
    const OneColumn found = thin_layer({{705, 0.5f}, {700, -0.6f}, {698, 1.5f}});
    r = found.parcel();
    EXPECT_EQ(r[snd::kPclLfcPres], 700.0f);
    EXPECT_GT(r[snd::kPclCape], 0.0f);
    EXPECT_LT(r[snd::kPclCape], 1.0f);
    EXPECT_EQ(r[snd::kPclCin], 0.0f);
    EXPECT_EQ(found.word(1), r[snd::kPclCape]);
    EXPECT_EQ(found.word(-1), 0.0f);
    EXPECT_EQ(found.word(20), 700.0f);
}

TEST_F(ConvectiveGridTest, FeetOnlyForHeights) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    const Block b = real_block();
    for (int16_t code : {int16_t{8}, int16_t{9}, int16_t{29}, int16_t{39}, int16_t{201},
                         int16_t{219}, int16_t{1}}) {
        const auto metres = grid_of(b, code);
        PCLBLK.height_feet = true;
        const auto feet = grid_of(b, code);
        PCLBLK.height_feet = false;
        const bool height = stability_code(code)->feet;
        for (int p = 0; p < kPoints; ++p) {
            const float m = metres[static_cast<std::size_t>(p)];
            const float want = height && snd_valid(m) ? m * 3.28f : m;
            EXPECT_EQ(feet[static_cast<std::size_t>(p)], want) << code << " point " << p;
        }
    }
}

// One column of hand levels (pressure, temperature C) and its sounding.
ColumnSounding rebuilt(std::initializer_list<std::array<float, 2>> levels,
                       std::vector<C4> codes = {}, C4 level = C4(" 500")) {
    const auto n = static_cast<int32_t>(levels.size());
    std::vector<float> column(static_cast<std::size_t>(n) * kColumnSlots, GMISS);
    int32_t k = 0;
    for (const auto& l : levels) {
        column[static_cast<std::size_t>(k) * kColumnSlots] = l[0];
        column[static_cast<std::size_t>(k) * kColumnSlots + 2] = l[1];
        ++k;
    }
    ColumnSounding s;
    column_sounding(column, n, 1, 0, codes, level, s);
    return s;
}

std::vector<float> pressures(const ColumnSounding& s) {
    return {s.prof.pres.begin(), s.prof.pres.begin() + s.prof.n};
}

TEST_F(ConvectiveGridTest, ColumnRebuiltFromTheGroundUp) {
    // Two levels in the first one's whole hPa both stay, the first first; a
    // level below the ground never enters; of two levels of one whole hPa
    // the earlier is kept.
    EXPECT_EQ(pressures(rebuilt({{1013.6f, 20},
                                 {1013.2f, 19},
                                 {1020, 22},
                                 {1000, 18},
                                 {850, 10},
                                 {850.5f, 11},
                                 {925, 15}})),
              (std::vector<float>{1013.6f, 1013.2f, 1000, 925, 850}));
    // A missing surface pressure: the column starts at its first level with
    // one, and a level below that is still left out.
    EXPECT_EQ(pressures(rebuilt({{GMISS, 20}, {1000, 18}, {1005, 19}, {700, 5}})),
              (std::vector<float>{1000, 700}));
    // A first level under 1 hPa stands alone; no level at all is an empty
    // sounding.
    EXPECT_EQ(pressures(rebuilt({{0.5f, -60}, {0.2f, -60}})), (std::vector<float>{0.5f}));
    EXPECT_EQ(rebuilt({{GMISS, 20}}).prof.n, 0);
    // Kelvin and missing temperatures, and the request's level found by code.
    const ColumnSounding s =
        rebuilt({{1000, 293.16f}, {850, GMISS}, {500, -20}}, {C4(" SFC"), C4(" 850"), C4(" 500")});
    EXPECT_FLOAT_EQ(s.prof.temp[0], 20.0f);
    EXPECT_EQ(s.prof.temp[1], kSndMissing);
    EXPECT_EQ(s.current, 3);
    EXPECT_EQ(s.usable, 2);
}

TEST_F(ConvectiveGridTest, ProgressDialogOverTheKeptPicture) {
    const SndProf p = nimbo::testing::profile_of({{1000, 100, 25, 20, 0, 0},
                                                  {850, 1500, 15, 10, 0, 0},
                                                  {700, 3100, 2, -5, 0, 0},
                                                  {500, 5800, -15, -30, 0, 0}});
    // 23 x 11 columns of the same sounding.
    const int32_t nx = 23, ny = 11, np = nx * ny;
    std::vector<float> column(static_cast<std::size_t>(np) * kColumnSlots * 4, GMISS);
    for (int k = 0; k < 4; ++k)
        for (int q = 0; q < np; ++q) {
            column[(static_cast<std::size_t>(k) * kColumnSlots + 0) * np + q] = p.pres[k];
            column[(static_cast<std::size_t>(k) * kColumnSlots + 1) * np + q] = p.hght[k];
            column[(static_cast<std::size_t>(k) * kColumnSlots + 2) * np + q] = p.temp[k];
            column[(static_cast<std::size_t>(k) * kColumnSlots + 3) * np + q] = p.dwpt[k];
        }
    std::vector<float> grid(np);
    DiagnosticStatus ierr;
    Recorder rec;
    CALCCAPE(grid.data(), column, 4, {}, nx, ny, C4(" 500"), 0, 8, ierr);
    ignore_status(ierr); // the order of the work is what is compared
    std::vector<std::string> order;
    for (const KitCall& c : rec.calls())
        if (c.name.starts_with("WINSAVE") ||
            (c.name.starts_with("WDialog") && c.name != "WDialogPutProgressBar" &&
             c.name != "WDialogSelect"))
            order.push_back(c.name);
    EXPECT_EQ(order, (std::vector<std::string>{"WINSAVELOAD", "WDialogLoad", "WDialogShow",
                                               "WDialogRangeProgressBar", "WDialogHide",
                                               "WDialogUnload", "WINSAVELOAD"}));
    EXPECT_EQ(rec.named("WINSAVELOAD").front().args, (std::vector<double>{1}));
    EXPECT_EQ(rec.named("WINSAVELOAD").back().args, (std::vector<double>{2}));
    EXPECT_EQ(rec.named("WDialogLoad").front().args, (std::vector<double>{118}));
    EXPECT_EQ(rec.named("WDialogRangeProgressBar").front().args,
              (std::vector<double>{1091, 1, 100}));
    const auto puts = rec.named("WDialogPutProgressBar");
    ASSERT_FALSE(puts.empty());
    EXPECT_LE(puts.size(), 101u);
    for (std::size_t k = 1; k < puts.size(); ++k)
        EXPECT_GT(puts[k].args[1], puts[k - 1].args[1]);
    EXPECT_EQ(puts.back().args[1], 100);
    for (float v : grid)
        EXPECT_EQ(v, grid[0]);
    EXPECT_TRUE(runlog::captured_contains("CALCULATING - PLEASE WAIT..."));
}

} // namespace
