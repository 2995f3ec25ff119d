// A convective grid asked for by name in an unattended run: every column of
// the file is one real sounding, so every point must carry that sounding's
// energy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "diagnostics/convective/convect.h"
#include "setup/user_files.h"
#include "sounding/column_profile.h"
#include "sounding/records.h"
#include "support/atmosphere.h"
#include "support/fixtures.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;
namespace atm = nimbo::testing::atmosphere;

namespace {

class ConvectiveRunTest : public nimbo::testing::NimboTest {};

std::string level_code(int hpa) {
    char s[8];
    std::snprintf(s, sizeof s, "%4d", hpa);
    return s;
}

TEST_F(ConvectiveRunTest, PositiveEnergyOfFileColumns) {
    const fs::path program = nimbo::testing::built_program();
    if (program.empty()) GTEST_SKIP() << "NIMBO_BIN_DIR is not set";
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    const SndProf oax = nimbo::testing::test_profile("sharppy/14061619.OAX");
    ASSERT_GT(oax.n, 20);

    // The surface, then the sounding's levels at their whole hPa (one per
    // whole hPa, with a height, temperature and dew point).
    SndProf col;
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
        if (whole >= last || !snd_valid(oax.dwpt[k]) || !snd_valid(oax.hght[k])) continue;
        last = whole;
        add(static_cast<float>(whole), oax.hght[k], oax.temp[k], oax.dwpt[k]);
        put("HGHT", level_code(whole), oax.hght[k]);
        put("TEMP", level_code(whole), oax.temp[k] + 273.16f);
        put("DWPT", level_code(whole), oax.dwpt[k] + 273.16f);
    }
    ASSERT_TRUE(setup::write_sample_folder(folder_.path()));
    ASSERT_TRUE(pgdwriter::write_pgd2(folder_.path() / "DATA" / "OAXCOL.PGD", spec).ok);

    const auto r =
        nimbo::testing::run_program(program, folder_.path(), {"OAXCOL.PGD", "CPOS DUMP"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const auto cape = nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT");
    ASSERT_EQ(cape.size(), static_cast<std::size_t>(atm::kPoints));

    // The same column analysed alone, with the program's parcel setting
    // (the most unstable parcel).
    PCLBLK.parcel = 0;
    ConvectResults want{};
    int32_t status = 0;
    CALCCONVECT(1, 1, col.pres, col.temp, col.dwpt, col.hght, col.n, 0, want, status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(want[kRCape], 5682, 568);
    for (double v : cape)
        EXPECT_NEAR(v, want[kRCape], 0.005 * want[kRCape]);
}

} // namespace
