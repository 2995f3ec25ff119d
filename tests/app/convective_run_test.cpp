// A convective grid asked for by name in an unattended run: every column of
// the file is one real sounding, so every point must carry that sounding's
// energy.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "diagnostics/convective/convect.h"
#include "sounding/column_profile.h"
#include "sounding/records.h"
#include "support/atmosphere.h"
#include "support/fixtures.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;
namespace atm = nimbo::testing::atmosphere;

namespace {

class ConvectiveRunTest : public nimbo::testing::ProgramRunTest {};

std::string level_code(int hpa) {
    char s[8];
    std::snprintf(s, sizeof s, "%4d", hpa);
    return s;
}

// The OAX sounding as every column of a file: the surface, then its levels
// at their whole hPa (one per whole hPa, with a height, temperature, dew
// point and wind). `col` gets the column as the analysis takes it, `winds`
// the pressure levels' pressure, height and wind (m/s).
struct OaxColumn {
    SndProf col;
    std::vector<std::array<float, 4>> winds;
};

OaxColumn write_oax_file(const fs::path& folder) {
    OaxColumn out;
    const SndProf oax = nimbo::testing::test_profile("sharppy/14061619.OAX");
    if (oax.n <= 20) return out;
    SndProf& col = out.col;
    col.resize(0);
    const auto add = [&](float p, float z, float t, float td) {
        col.pres.push_back(p), col.hght.push_back(z);
        // (stored in kelvin, handed out in Celsius)
        col.temp.push_back((t + 273.16f) - 273.16f), col.dwpt.push_back((td + 273.16f) - 273.16f);
        col.drct.push_back(kSndMissing), col.sped.push_back(kSndMissing);
        ++col.n;
    };
    pgdwriter::FileSpec spec;
    spec.kgds = atm::grid();
    const auto put = [&](const char* param, const std::string& level, float v) {
        for (int16_t hour : {int16_t{0}, int16_t{12}}) {
            pgdwriter::Field f = atm::field(param, level, std::vector<float>(atm::kPoints, v));
            f.hour = hour;
            spec.fields.push_back(f);
        }
    };
    add(oax.pres[0], oax.hght[0], oax.temp[0], oax.dwpt[0]);
    put("PRES", " SFC", 100.0f * oax.pres[0]);
    put("HGHT", " SFC", oax.hght[0]);
    put("TEMP", " SFC", oax.temp[0] + 273.16f);
    put("DWPT", " SFC", oax.dwpt[0] + 273.16f);
    int last = static_cast<int>(oax.pres[0]);
    for (int32_t k = 1; k < oax.n; ++k) {
        const int whole = static_cast<int>(oax.pres[k]);
        if (whole >= last || !snd_valid(oax.dwpt[k]) || !snd_valid(oax.hght[k]) ||
            !snd_valid(oax.drct[k]) || !(oax.sped[k] >= 0))
            continue;
        last = whole;
        add(static_cast<float>(whole), oax.hght[k], oax.temp[k], oax.dwpt[k]);
        const float spd = oax.sped[k] / 1.9425f, d = oax.drct[k] * 0.017453293f;
        const float u = -spd * std::sin(d), v = -spd * std::cos(d);
        out.winds.push_back({static_cast<float>(whole), oax.hght[k], u, v});
        put("HGHT", level_code(whole), oax.hght[k]);
        put("TEMP", level_code(whole), oax.temp[k] + 273.16f);
        put("DWPT", level_code(whole), oax.dwpt[k] + 273.16f);
        put("UGRD", level_code(whole), u);
        put("VGRD", level_code(whole), v);
    }
    if (!pgdwriter::write_pgd2(folder / "DATA" / "OAXCOL.PGD", spec).ok) out.col.n = 0;
    return out;
}

TEST_F(ConvectiveRunTest, PositiveEnergyOfFileColumns) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    const OaxColumn oax = write_oax_file(folder_.path());
    ASSERT_GT(oax.col.n, 20);
    const SndProf& col = oax.col;

    const auto r = run({"OAXCOL.PGD", "CPOS DUMP"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const auto cape = nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT");
    ASSERT_EQ(cape.size(), static_cast<std::size_t>(atm::kPoints));

    // The same column analysed alone, with the program's parcel setting
    // (the most unstable parcel).
    PCLBLK.parcel = 0;
    ConvectResults want{};
    DiagnosticStatus status;
    CALCCONVECT(1, 1, col.pres, col.temp, col.dwpt, col.hght, col.n, 0, want, status);
    ASSERT_EQ(status, kNoFailure);
    EXPECT_NEAR(want[kRCape], 5682, 568);
    for (double v : cape)
        EXPECT_NEAR(v, want[kRCape], 0.005 * want[kRCape]);
}

} // namespace

namespace {

// The bulk Richardson shear term of 0-6000 m of the pressure levels, by
// hand: pressure-weighted means of the layer and of its pairs up to the
// first level 500 m above the ground. The file has no surface wind, so the
// lowest level with a wind stands for the ground.
double shear_term(const std::vector<std::array<float, 4>>& levels) {
    const float ground = levels[0][1];
    double su = 0, sv = 0, sp = 0, lu = 0, lv = 0, lp = 0;
    bool low = true;
    for (std::size_t k = 1; k < levels.size() && levels[k][1] - ground <= 6000; ++k) {
        const auto &a = levels[k - 1], &b = levels[k];
        const double dp = a[0] - b[0];
        su += 0.5 * (a[2] + b[2]) * dp, sv += 0.5 * (a[3] + b[3]) * dp, sp += dp;
        if (!low) continue;
        lu += 0.5 * (a[2] + b[2]) * dp, lv += 0.5 * (a[3] + b[3]) * dp, lp += dp;
        low = b[1] - ground < 500;
    }
    const double du = su / sp - lu / lp, dv = sv / sp - lv / lp;
    return 0.5 * (du * du + dv * dv);
}

// Where the sounding library gives no value (the sample has no moisture at
// the ground: the parcel's lifted index and condensation level cannot be
// formed), the grid holds the missing value, never the library's -9999:
// the line fails saying the field is missing at every point (a grid of
// -9999 would be drawn), and a grid missing at every point is no answer,
// dumped or drawn: GRIDS.OUT is not written.
TEST_F(ConvectiveRunTest, ColumnsWithoutAValueAreMissing) {
    for (const char* word : {"LFTDX", "PLCL"}) {
        SCOPED_TRACE(word);
        const auto r = run({"SAMPLE.PGD", std::string("DUMP ") + word});
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_NE(r.err.find("NO VALUE TO CONTOUR - THE FIELD IS MISSING AT EVERY POINT"),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(fs::exists(folder_.path() / "GRIDS.OUT"));
    }
}

} // namespace

// BRCH of the file is its CPOS over the shear term, held to 0..200.1.
TEST_F(ConvectiveRunTest, BulkRichardsonNumberOfFileColumns) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    const OaxColumn oax = write_oax_file(folder_.path());
    ASSERT_GT(oax.col.n, 20);
    auto r = run({"OAXCOL.PGD", "CPOS DUMP"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const auto cape = nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT");
    r = run({"OAXCOL.PGD", "BRCH DUMP"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const auto brch = nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT");
    ASSERT_EQ(brch.size(), cape.size());
    ASSERT_EQ(brch.size(), static_cast<std::size_t>(atm::kPoints));

    const double term = shear_term(oax.winds);
    ASSERT_GT(term, 1.0);
    for (std::size_t q = 0; q < brch.size(); ++q) {
        const double want = std::min(cape[q] / term, 200.1);
        EXPECT_NEAR(brch[q], want, 0.002 * want + 0.01) << q;
    }
}
