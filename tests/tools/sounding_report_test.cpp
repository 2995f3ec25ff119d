// sounding_report prints what the sounding panels show: on every shared test
// sounding each slot it prints (the surface parcel's 9-41 and the results
// 42-101) is the value of the views' own analysis of the same profile.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "sounding/analysis/sounding_parms.h"
#include "sounding/column_profile.h"
#include "sounding/records.h"
#include "soundingviews/point_sounding.h"
#include "soundingviews/view_analysis.h"
#include "support/fixtures.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;

namespace {

class SoundingReportTest : public nimbo::testing::NimboTest {};

// The slots the tool printed, by number (the -8D bounds' line left out).
std::map<int, float> printed(const std::string& out) {
    std::map<int, float> slots;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        int slot = 0;
        float v = 0;
        if (l >> slot >> v && slot != kDValueBounds) slots[slot] = v;
    }
    return slots;
}

// The panels' analysis of the sounding: its levels with a temperature as a
// point view holds them, the surface parcel.
SndSlots panels_of(const std::string& file) {
    const SndProf p = nimbo::testing::test_profile(file);
    PointSounding s;
    s.n = p.n;
    for (int32_t k = 0; k < p.n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        s.pres[i] = p.pres[i], s.hght[i] = p.hght[i], s.temp[i] = p.temp[i];
        s.dwpt[i] = s.dwpt2[i] = p.dwpt[i], s.drct[i] = p.drct[i], s.sped[i] = p.sped[i];
    }
    PCLBLK.parcel = 1;
    return analyse_view_profile(s).params;
}

TEST_F(SoundingReportTest, PrintsThePanelsValuesOfEveryTestSounding) {
    const fs::path tool = nimbo::testing::built_program().parent_path() / "sounding_report";
    if (nimbo::testing::built_program().empty() || !fs::exists(tool))
        GTEST_SKIP() << "sounding_report is not built";
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    for (const std::string& file : nimbo::testing::kSoundings) {
        SCOPED_TRACE(file);
        const auto r = nimbo::testing::run_program(
            tool, folder_.path(), {(nimbo::testing::shared_data("soundings") / file).string()});
        ASSERT_EQ(r.exit_status, 0) << r.err;
        const std::map<int, float> slots = printed(r.out);
        ASSERT_EQ(slots.size(), static_cast<std::size_t>(kEILB - kPLPL)); // all but the bounds
        const SndSlots panels = panels_of(file);
        for (const auto& [slot, v] : slots)
            EXPECT_NEAR(v, panels[static_cast<std::size_t>(slot)],
                        5E-5f + 1E-6f * std::fabs(panels[static_cast<std::size_t>(slot)]))
                << "slot " << slot;
    }
    // An LFC at the LCL's pressure (the sharppy test profile's 879.9 hPa)
    // has the LCL's height: the start's and the dry ascent's rise above it.
    {
        const auto shared = nimbo::testing::run_program(
            tool, folder_.path(),
            {(nimbo::testing::shared_data("soundings") / "sharppy/test_profile_sounding.txt")
                 .string()});
        ASSERT_EQ(shared.exit_status, 0) << shared.err;
        const std::map<int, float> slots = printed(shared.out);
        ASSERT_NEAR(slots.at(kPLFC), slots.at(kPLCL), 0.01f);
        EXPECT_NEAR(slots.at(kHLFC), slots.at(kHLPL) + slots.at(kHLCL), 0.01f);
    }
    // Omaha's surface parcel as SHARP gives it (5765 J/kg, -1 J/kg), its
    // equilibrium level at the top of the buoyant layer, not at the first
    // crossing above its LFC (885 hPa).
    const auto r = nimbo::testing::run_program(
        tool, folder_.path(),
        {(nimbo::testing::shared_data("soundings") / nimbo::testing::kSoundings[0]).string()});
    const std::map<int, float> oax = printed(r.out);
    EXPECT_NEAR(oax.at(kCPOS), 5765.0f, 10.0f);
    EXPECT_NEAR(oax.at(kCNEG), -1.0f, 1.0f);
    EXPECT_LT(oax.at(kPEQL), 200.0f);
    EXPECT_GT(oax.at(kHAILSZ), 2.0f);
}

} // namespace
