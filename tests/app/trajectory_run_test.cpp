// TRAJ from the command line, unattended, on the sample file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/fixtures.h"
#include "support/program_run.h"

// After the program headers: Qt's keywords are macros.
#include <QImage>

namespace fs = std::filesystem;

namespace {

class TrajectoryRun : public nimbo::testing::ProgramRunTest {
  protected:
    // The picture a line leaves, kept by the keep-picture tool.
    QImage picture_of(const std::string& line, const std::string& name) {
        const fs::path png = folder_.path() / name;
        const auto r = nimbo::testing::run_program(tool("keep-picture"), folder_.path(),
                                                   {png.string(), "SAMPLE.PGD", line});
        EXPECT_EQ(r.exit_status, 0) << line << ": " << r.err;
        return QImage(QString::fromStdString(png.string()));
    }
};

TEST_F(TrajectoryRun, ReachesTheTrajectoryAndFollowsTheHours) {
    const auto r = run({"SAMPLE.PGD", "TRAJ LAT35.50N LON97.50W"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.err.find("PLOTTRAJECTORY"), std::string::npos) << r.err;
    const std::string log = run_log();
    EXPECT_NE(log.find("PLOTTRAJECTORY: FHR = "), std::string::npos) << log.substr(0, 3000);
    EXPECT_NE(log.find(" IXWST,IXEST,IYSTH,IYNTH,ISBSKP,RSCRN="), std::string::npos);
}

// The kept picture against the map alone (an off-grid start draws
// nothing), below the prompt line and the title lines (its text font is
// the panel's after the trajectory; each title repeats its own line): every
// changed pixel is the trajectory's one colour, or the
// white its labels' boxes are cleared to; the filled start marker, and from
// it a path running unbroken to the east-north-east in the sample's
// south-westerly flow at 500 hPa.
TEST_F(TrajectoryRun, PictureHoldsThePathFromItsMarker) {
    if (!fs::exists(tool("keep-picture"))) GTEST_SKIP() << "keep-picture is not built";
    const QImage path = picture_of("TRAJ LAT35.50N LON97.50W", "TRAJ.PNG");
    const QImage map = picture_of("TRAJ LAT10.00S LON97.50W", "MAP.PNG");
    ASSERT_FALSE(path.isNull());
    ASSERT_EQ(path.size(), map.size());
    const int w = path.width(), h = path.height();
    constexpr int kPromptRows = 85;
    const QRgb white = qRgb(255, 255, 255);
    const auto drawn = [&](int x, int y) {
        return x >= 0 && y >= kPromptRows && x < w && y < h &&
               path.pixel(x, y) != map.pixel(x, y) && path.pixel(x, y) != white;
    };
    int changed = 0;
    QRgb colour = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (drawn(x, y)) {
                if (changed++ == 0) colour = path.pixel(x, y);
                ASSERT_EQ(path.pixel(x, y), colour) << x << " " << y;
            }
    EXPECT_GT(changed, 500);

    // The marker: the only solid 7 x 7 blocks of drawn pixels lie within
    // 20 pixels of each other; (mx, my) the first block's centre.
    int mx = -1, my = -1;
    for (int y = 3; y < h - 3; ++y)
        for (int x = 3; x < w - 3; ++x) {
            bool solid = true;
            for (int dy = -3; dy <= 3 && solid; ++dy)
                for (int dx = -3; dx <= 3 && solid; ++dx)
                    solid = drawn(x + dx, y + dy);
            if (!solid) continue;
            if (mx < 0) {
                mx = x;
                my = y;
            }
            ASSERT_LE(std::abs(x - mx) + std::abs(y - my), 40) << x << " " << y;
        }
    ASSERT_GE(mx, 0) << "no start marker";
    // The path: in every column from the marker 250 pixels east a drawn
    // pixel at or above the marker's row (where it crosses a line of the
    // map in its colour, the map's pixel; a column or two may be hidden by
    // other map lines), reaching at least 100 rows higher.
    const auto on_path = [&](int x, int y) {
        return drawn(x, y) || (y >= kPromptRows && map.pixel(x, y) == colour);
    };
    int top = my, hidden = 0;
    for (int x = mx + 12; x <= mx + 250; ++x) {
        int highest = -1;
        for (int y = 0; y <= my && highest < 0; ++y)
            if (on_path(x, y)) highest = y;
        if (highest < 0) {
            ASSERT_LT(++hidden, 3) << "no path in column " << x;
            continue;
        }
        top = std::min(top, highest);
    }
    EXPECT_LT(top, my - 100);
    // Nothing west of the start but its labels.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < mx - 40; ++x)
            ASSERT_FALSE(drawn(x, y)) << x << " " << y;
}

} // namespace
