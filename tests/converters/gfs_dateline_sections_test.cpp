// Cross sections of the shared GFS run across 180 degrees, at three
// latitudes and along the rows near the poles: their longitude lines run
// on across 180 as across 0 (no comb of lines where the longitudes jump),
// and every label under the frame, both ends' among them, stands whole
// inside the picture; sections with an end at or across 0 or 180 degrees
// framed on all four sides.
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <string>
#include <vector>

// The command headers before any that brings Qt's keywords.
#include "gfs_run_fixture.h"

#include "core/state/panels.h"
#include "graphics/label_layout.h"
#include "graphics/records.h"
#include "kit/surface.h"

using namespace nimbo;
using namespace nimbo::converters::testing;

namespace {

using GfsDatelineSections = StartedGfsRun;

// The picture's columns crossed by a line upright over most of the
// section's frame (long runs of ink), the neighbouring columns of one line
// taken as one, at the middle of each.
std::vector<int> upright_lines(const QImage& picture, QRgb background) {
    const int H = picture.height();
    std::vector<int> lines;
    int start = -1;
    for (int x = 0; x <= picture.width(); ++x) {
        int longest = 0, run = 0;
        for (int y = 0; x < picture.width() && y < H; ++y) {
            run = (picture.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        const bool long_run = longest >= H / 3;
        if (long_run && start < 0) start = x;
        if (!long_run && start >= 0) {
            lines.push_back((start + x - 1) / 2);
            start = -1;
        }
    }
    return lines;
}

TEST_F(GfsDatelineSections, LongitudesRunOnAcross180) {
    for (const char* ends : {"XSCT 70 -170 70 170", "XSCT 30 -165 30 175", "XSCT -40 -175 -40 160",
                             "XSCT 80 0 80 180", "XSCT -80 -90 -80 90"}) {
        SCOPED_TRACE(ends);
        ASSERT_EQ(nimbo::testing::command_line("PLAN"), kNoFailure);
        ASSERT_EQ(nimbo::testing::command_line(ends), kNoFailure);
        ASSERT_TRUE(MODBLK.xsect_defined);
        const QImage picture = window_image(kMainWindow);
        const int W = picture.width();
        // No comb: the upright lines (the frame's sides, the meridians)
        // stand a fortieth of the picture apart or more.
        const std::vector<int> lines =
            upright_lines(picture, static_cast<QRgb>(CLRSTA.background_rgb));
        ASSERT_GE(lines.size(), 2u);
        for (std::size_t k = 1; k < lines.size(); ++k)
            EXPECT_GE(lines[k] - lines[k - 1], W / 40) << lines[k - 1] << " and " << lines[k];
        // The labels the set-up printed lie whole inside the picture.
        for (const BoardBox& b : LABEL_BOARD.boxes()) {
            EXPECT_GE(b.box.x0, 0) << b.box.y0;
            EXPECT_LE(b.box.x1, W) << b.box.y0;
        }
    }
}

// The frame's sides: the ends of the longest level line, followed from the
// picture's middle column over gaps of two pixels at most (a label's gap
// in it is wider than that, and so is the gap to the level values).
std::pair<int, int> frame_sides(const QImage& picture, QRgb background, int& row) {
    const auto ink = [&](int x, int y) {
        return x >= 0 && x < picture.width() &&
               (picture.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF);
    };
    std::pair<int, int> widest{0, -1};
    for (int y = 0; y < picture.height(); ++y) {
        int x0 = picture.width() / 2, x1 = x0;
        if (!ink(x0, y)) continue;
        while (ink(x0 - 1, y) || ink(x0 - 2, y) || ink(x0 - 3, y))
            --x0;
        while (ink(x1 + 1, y) || ink(x1 + 2, y) || ink(x1 + 3, y))
            ++x1;
        if (x1 - x0 > widest.second - widest.first) widest = {x0, x1}, row = y;
    }
    return widest;
}

TEST_F(GfsDatelineSections, SectionsByTheSeamsFramedOnAllSides) {
    for (const char* ends : {"XSCT 45 30 45 15", "XSCT 45 15 45 0", "XSCT 45 5 45 -10",
                             "XSCT 70 10 70 -10", "XSCT 70 170 70 -170", "XSCT 80 0 80 180"}) {
        SCOPED_TRACE(ends);
        ASSERT_EQ(nimbo::testing::command_line("PLAN"), kNoFailure);
        ASSERT_EQ(nimbo::testing::command_line(ends), kNoFailure);
        const QImage picture = window_image(kMainWindow);
        const auto background = static_cast<QRgb>(CLRSTA.background_rgb);
        int row = 0;
        const auto [left, right] = frame_sides(picture, background, row);
        ASSERT_GT(right - left, picture.width() / 10);
        // Upright lines on both sides: the first and the last of them.
        const std::vector<int> lines = upright_lines(picture, background);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_LE(std::abs(lines.front() - left), 1) << left << " first upright " << lines.front();
        EXPECT_LE(std::abs(lines.back() - right), 1) << right << " last upright " << lines.back();
    }
}

} // namespace
