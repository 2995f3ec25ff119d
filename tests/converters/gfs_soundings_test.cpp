// The point views and the best lifted index of the shared GFS run as a
// forecaster opens them: the skew-T and the tephigram of a point show one
// analysis (every line their panels share reads the same), and no panel
// shows a missing value as a number, at points over low and high ground,
// on the coast, at the 0-degree seam and south of the equator; the best
// lifted index the run stores at the ground is what a line asking for it
// at another level draws, and the one computed from the columns lies with
// it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The command headers before any that brings Qt's keywords.
#include "gfs_run_fixture.h"

#include "command/griddump.h"
#include "core/console/run_outcome.h"
#include "core/nav/records.h"
#include "diagnostics/convective/stability.h"
#include "kit/recorder.h"
#include "support/panel_text.h"
#include "support/program_run.h"

using namespace nimbo;
using namespace nimbo::converters::testing;

namespace {

using GfsSoundings = StartedGfsRun;

// The texts a view's line draws.
std::vector<std::string> view_texts(const std::string& line) {
    Recorder rec;
    EXPECT_EQ(nimbo::testing::command_line(line.c_str()), kNoFailure) << line;
    return nimbo::testing::drawn_texts(rec);
}

void expect_no_marker(const std::vector<std::string>& texts, const std::string& line) {
    for (const std::string& t : texts)
        EXPECT_EQ(t.find("-9999"), std::string::npos) << line << ": " << t;
}

TEST_F(GfsSoundings, SkewTAndTephigramOfAPointShowOneAnalysis) {
    for (const char* point : {"LAT35.00N LON97.50W", "LAT29.00N LON93.00W", "LAT40.00N LON100.00W",
                              "LAT45.00N LON90.00W", "LAT51.50N LON1.00W", "LAT12.50S LON60.00W"}) {
        SCOPED_TRACE(point);
        const auto skew = view_texts(std::string("SKEW ") + point);
        const auto teph = view_texts(std::string("TEPH ") + point);
        expect_no_marker(skew, "SKEW");
        expect_no_marker(teph, "TEPH");
        int shared = 0;
        const auto differ = nimbo::testing::differing_lines(
            nimbo::testing::panel_lines(skew), nimbo::testing::panel_lines(teph), shared);
        EXPECT_GE(shared, 30);
        std::string list;
        for (const std::string& d : differ)
            list += d + "\n";
        EXPECT_TRUE(differ.empty()) << list;
    }
    // The ground in Oklahoma lies above 1000 hPa: the thicknesses from 1000
    // hPa are missing, shown as such.
    const auto lines = nimbo::testing::panel_lines(view_texts("SKEW LAT35.00N LON97.50W"));
    ASSERT_TRUE(lines.contains("1000-500THKNS"));
    EXPECT_EQ(lines.at("1000-500THKNS"), "M");
    expect_no_marker(view_texts("HODO LAT45.00N LON90.00W"), "HODO");
}

// The values of one dumped grid of the whole globe.
std::vector<double> dumped(const std::filesystem::path& folder, const std::string& words) {
    const std::string line = "DUMP " + words + " FULG";
    EXPECT_EQ(nimbo::testing::command_line(line.c_str()), kNoFailure) << line;
    close_grid_dump();
    const auto grids = nimbo::testing::dumped_grids(folder / "GRIDS.OUT");
    std::filesystem::remove(folder / "GRIDS.OUT");
    if (grids.size() != 1 || grids[0].nx * grids[0].ny != 144 * 73) {
        ADD_FAILURE() << words << ": " << grids.size() << " grids";
        return {};
    }
    return grids[0].values;
}

TEST_F(GfsSoundings, BestLiftedIndexAsStoredAndAsComputed) {
    ASSERT_EQ(nimbo::testing::command_line("AREA 0 180 360"), kNoFailure);
    const std::vector<double> stored = dumped(folder_.path(), "LFT4 SFC");
    ASSERT_EQ(stored.size(), 144u * 73u);
    // Asked at another level: the stored field, titled at the ground, and
    // the line says where the file keeps it.
    EXPECT_EQ(dumped(folder_.path(), "LFT4 B090"), stored);
    Recorder rec;
    ASSERT_EQ(nimbo::testing::command_line("LFT4 B090 CTFC NULL"), kNoFailure);
    const auto notices = outcome::notices();
    EXPECT_TRUE(std::any_of(notices.begin(), notices.end(), [](const std::string& n) {
        return n.find("LFT4 IS STORED AT SFC, NOT AT B090") != std::string::npos;
    }));
    const auto texts = nimbo::testing::drawn_texts(rec);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
        return t.find("GFSL:LVL= SFC") != std::string::npos;
    }));

    // Computed from the columns (as for a file without it): the least
    // lifted index of the parcels of the lowest 180 hPa, on the window of
    // the whole globe (the first column again east of the last), which
    // the dump leaves out.
    const int32_t shown = SUBWIN.i2 - SUBWIN.i1 + 1;
    ASSERT_EQ(shown, 145);
    std::vector<float> window(static_cast<std::size_t>(shown) * 73, -5.0f);
    DiagnosticStatus status = DiagnosticStatus::from_number(-1);
    GETSTAB(C10("LFT4"), window.data(), 1, shown, 73, C4("B090"), 72, 0, status);
    ASSERT_EQ(status, kNoFailure);
    std::vector<float> computed;
    for (std::size_t j = 0; j < 73; ++j)
        computed.insert(computed.end(), window.begin() + static_cast<std::ptrdiff_t>(j * shown),
                        window.begin() + static_cast<std::ptrdiff_t>(j * shown + 144));
    std::vector<double> diff;
    double lo = 1e30, hi = -1e30;
    for (std::size_t k = 0; k < stored.size(); ++k) {
        if (!(std::fabs(stored[k]) < 1e20) || !(std::fabs(computed[k]) < 1e20)) continue;
        diff.push_back(computed[k] - stored[k]);
        lo = std::min(lo, stored[k]), hi = std::max(hi, stored[k]);
    }
    ASSERT_GT(diff.size(), 144u * 60u);
    std::sort(diff.begin(), diff.end());
    const double median = diff[diff.size() / 2];
    const double spread = diff[diff.size() * 9 / 10] - diff[diff.size() / 10];
    RecordProperty("median", std::to_string(median));
    EXPECT_LT(std::fabs(median), 1.0)
        << "10 %: " << diff[diff.size() / 10] << " 90 %: " << diff[diff.size() * 9 / 10];
    EXPECT_LT(spread, 4.0);
    for (std::size_t k = 0; k < stored.size(); ++k)
        if (std::fabs(computed[k]) < 1e20) {
            EXPECT_GE(computed[k], lo - 3);
            EXPECT_LE(computed[k], hi + 3);
        }
}

} // namespace
