// The words of a time section's set-up lines on the hourly file: constants
// given and asked for, a line that ends the set-up, the reuse of the last
// section, words that need a cross section, and the error box of THTE.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "command/draw_routes.h"
#include "command/followup.h"
#include "command/records.h"
#include "command/sample_line_test.h"
#include "core/grid/gridstack.h"
#include "core/nav/records.h"
#include "fields/grdget.h"
#include "fields/routes.h"
#include "kit/image.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "maps/mapgeometry.h"
#include "sections/cross_words.h"
#include "sections/records.h"
#include "sections/time_words.h"
#include "shell/records.h"
#include "sounding/records.h"
#include "support/fixtures.h"
#include "support/hourly_file.h"

using namespace nimbo;
namespace fs = std::filesystem;

namespace {

using nimbo::testing::every;

struct Drawn {
    int32_t ncol = 0, nrow = 0;
    std::string plot;
    std::vector<float> grid;
    float at(int r, int c) const { return grid[static_cast<std::size_t>(r * ncol + c)]; }
};

class TimeWordsTest : public nimbo::testing::SampleLineTest {
  protected:
    void SetUp() override {
        SampleLineTest::SetUp();
        folder_.write("USER/INITGRID.SPC", nimbo::testing::hourly_preset(every(0, 48, 6), 1));
        SPCBLK.LVL = FHRBLK.display_level = " 500";
        SPCBLK.IFHR = PCLBLK.display_hour = 12;
        const auto written =
            nimbo::testing::write_hourly_file(folder_.path() / "DATA" / "HOURLY.PGD");
        ASSERT_TRUE(written.ok) << written.error;
        ASSERT_EQ(run("OPEN HOURLY.PGD"), kNoFailure);
        FieldRoutes& f = field_routes();
        const auto stored = f.getit;
        f.getit = [this, stored](const C8& n, float* g, int32_t nx, int32_t ny, C4& l, int16_t h,
                                 FieldStatus& st) {
            ++fetches;
            stored(n, g, nx, ny, l, h, st);
        };
        draw_routes().doqcon = [this](float* grid, int32_t& nx, int32_t& ny,
                                      std::span<const int32_t>, const C8& plot, const C8&, char) {
            drawn.push_back({nx, ny, plot.trimmed(),
                             std::vector<float>(grid, grid + static_cast<std::size_t>(nx * ny))});
        };
    }
    void TearDown() override {
        field_routes() = FieldRoutes::standard();
        draw_routes() = DrawRoutes::standard();
    }

    // The section of the set-up file's lines at 35 N 97 W.
    LineStatus section(const std::string& lines) {
        folder_.write("USER/TIMESECTION.DAT", lines);
        drawn.clear();
        fetches = 0;
        return run("TSCT 35 97");
    }

    // The analytic temperature (Celsius) at the point.
    static float analytic(int level, int hour) {
        const maps::GridPos g = maps::to_grid(35.0f, 97.0f);
        return 3 * g.x + 7 * g.y + static_cast<float>(level) + 0.5f * static_cast<float>(hour) -
               273.16f;
    }

    std::vector<Drawn> drawn;
    int fetches = 0;
};

} // namespace

// A number after SADC is its constant; SADC alone asks for one, once a
// line (each pass runs the line again); an answer that is no number leaves
// the section missing.
TEST_F(TimeWordsTest, ConstantsGivenAndAskedFor) {
    struct Case {
        const char* line;
        const char* answer; // nullptr: no prompt
        float added;        // 9.9E31: nothing drawn
    };
    const Case cases[] = {{"SADC 5 TEMP", nullptr, 5.0f},
                          {"SADC TEMP", "2.5", 2.5f},
                          {"SSBC TEMP", "2", -2.0f},
                          {"SADC TEMP", "ABC", 9.9e31f}};
    for (const Case& c : cases) {
        clear_followup_script();
        runlog::clear_captured();
        for (int pass = 1; pass <= 2 && c.answer; ++pass)
            script_followup_answer(c.answer);
        ASSERT_EQ(section(std::string(c.line) + "\n"), kNoFailure) << c.line;
        EXPECT_EQ(runlog::captured_contains("INPUT CONSTANT TO"), c.answer != nullptr) << c.line;
        if (c.added > 1e30f) {
            EXPECT_TRUE(drawn.empty()) << c.line;
            EXPECT_TRUE(runlog::captured_contains("CONSTANT IS NOT A NUMBER")) << c.line;
            continue;
        }
        ASSERT_EQ(drawn.size(), 2u) << c.line; // once a pass
        for (int t = 1; t <= 9; t += 4)
            for (int level = 1; level <= 12; level += 11)
                EXPECT_NEAR(drawn[0].at(level, 6 + t), analytic(level, 6 * (t - 1)) + c.added, 2e-3)
                    << c.line << " hour " << 6 * (t - 1) << " level " << level;
    }
}

// A label word alone ends the set-up: no picture, the time display stays
// off, and TIME can still re-enter the section.
TEST_F(TimeWordsTest, ALabelWordAloneEndsTheSetup) {
    EXPECT_EQ(handed_on<SectionStatus>(section("NCLB NLBL TEMP\nLLL1\nNLBL HOUR\n")),
              kSectionNotDefined);
    EXPECT_EQ(drawn.size(), 1u);
    EXPECT_FALSE(image_file_exists("TIME.BMP"));
    EXPECT_FALSE(MODBLK.tsect);
    EXPECT_TRUE(MODBLK.plan);
    EXPECT_EQ(MODBLK.tsect_size, 1);
    EXPECT_TRUE(MODBLK.tsect_defined);
    EXPECT_EQ(handed_on<SectionStatus>(run("TIME")), kSectionReestablished);
    EXPECT_TRUE(MODBLK.tsect);
}

// LAST draws the section of the line before with the line's own words,
// without a fetch; TANG without a cross section is a field name and fails.
TEST_F(TimeWordsTest, LastRedrawsAndTangNeedsACrossSection) {
    ASSERT_EQ(section("NCLB NLBL TEMP\nXLBL SCL0 NLBL LAST\nTANG\n"), kNoFailure);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(fetches, 2 * 9 * 12 + 2 * 9 * 12); // TEMP, and TANG tried, per pass
    EXPECT_EQ(drawn[1].plot, "DATA");
    for (int level = 1; level <= 12; ++level)
        EXPECT_NEAR(drawn[1].at(level, 6), analytic(level, 0), 2e-3) << level;
    EXPECT_GT(drawn[1].at(1, 7), 1e25f);
    EXPECT_TRUE(runlog::captured_contains("TIME SECTION LINE DREW NOTHING"));
}

// THTE under a layer difference: one box a line, a log line each time,
// and the line ends drawing nothing.
TEST_F(TimeWordsTest, ThetaEOfALayerIsRefusedOnceALine) {
    std::vector<C10> words(50);
    std::vector<char> delims(50, ' ');
    words[0] = C10("THTE");
    CrossSetupState state;
    CrossLine line{words, delims, 1, &GRDSTK, &state};
    GRDSTK.allocate(8, 8);
    SPCBLK.layer_word = LDIF;
    for (int level = 1; level <= 2; ++level) {
        line.level = level;
        EXPECT_EQ(time_word(line, 1, words[0]), WordOutcome::kNothing);
    }
    const auto count = [](std::string_view text) {
        const auto& lines = runlog::captured();
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        });
    };
    EXPECT_EQ(count("Error: CANNOT CALCULATE LAYER/MULTIPLE-TIME THETA-E"), 1);
    EXPECT_EQ(count("CANNOT CALCULATE LAYER/MULTIPLE-TIME THETA-E"), 3);
}

// STAB is the layer's static stability, its theta difference over its
// pressure thickness (K/hPa); IMAS its inverse, held at 100 hPa/K where the
// stability is 0.01 or less.
TEST_F(TimeWordsTest, StabilityIsTheThetaDifferenceOverThePressureThickness) {
    GRDSTK.allocate(8, 8);
    const auto layer = [](const char* name) {
        GRDSTK.count = 0;
        int32_t nx = 8, ny = 8;
        FieldStatus st;
        C10 word(name);
        GRDGET(word, GRDSTK.slot(1), nx, ny, st);
        EXPECT_EQ(st, kNoFailure) << name;
        return GRDSTK.slot(1)[27];
    };
    SPCBLK.LVL1 = " 850";
    SPCBLK.LVL2 = " 700";
    SPCBLK.layer_word = LDIF;
    const float dtheta = layer("THTA"), dp = layer("PRES");
    ASSERT_NE(dp, 0.0f);
    const float stab = dtheta / -dp;
    SPCBLK.layer_word = LEVL;
    std::vector<C10> words(50);
    std::vector<char> delims(50, ' ');
    CrossSetupState state;
    CrossLine line{words, delims, 1, &GRDSTK, &state};
    for (const char* w : {"STAB", "IMAS"}) {
        SCOPED_TRACE(w);
        GRDSTK.count = 0;
        words[0] = C10(w);
        EXPECT_EQ(time_word(line, 1, words[0]), WordOutcome::kNext);
        ASSERT_EQ(GRDSTK.count, 1);
        const float got = GRDSTK.slot(1)[27];
        const float want =
            std::string(w) == "STAB" ? stab : 1.0f / (std::max(stab - 0.01f, 0.0f) + 0.01f);
        EXPECT_NEAR(got, want, 1e-4f * std::fabs(want));
        EXPECT_EQ(SPCBLK.layer_word, LEVL); // put back
    }
}
