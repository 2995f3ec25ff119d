// The frames of sections of the shared GFS run and of the sample, in main
// windows of several sizes, as their fields draw over them contoured (with
// labels), printed as values and filled with barbs over the fill: the
// frame (the top and bottom levels' lines and the sides at the section's
// ends; where values are printed, the lines round them) stands whole,
// every pixel of it inked, under every label and value; the barbs inside
// it; the labels under it clear of the fill's key.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

// The command headers before any that brings Qt's keywords.
#include "gfs_run_fixture.h"

#include "command/executor.h"
#include "core/state/panels.h"
#include "graphics/label_layout.h"
#include "graphics/records.h"
#include "kit/presentation.h"
#include "planview/plot_positions.h"
#include "sections/section_frame.h"
#include "support/started_program.h"

using namespace nimbo;
using namespace nimbo::converters::testing;

namespace {

class GfsSectionFrames : public StartedGfsRun,
                         public ::testing::WithParamInterface<std::pair<int32_t, int32_t>> {
  protected:
    std::pair<int32_t, int32_t> window_size() const override { return GetParam(); }
};

// What of the frame is not whole: its top and bottom lines are the rows
// (from the top of the picture), at the top and bottom levels or a little
// further out (round printed values), that are inked from side to side;
// its sides the columns at the section's ends (or one beside them) that
// are inked from the top line to the bottom one. Empty when it is whole.
std::string frame_not_whole(const QImage& picture) {
    // The section grid's columns and rows on the picture, as its values are
    // laid out: the frame spans the section's points and its levels (row 0
    // holds the positions under it).
    const SctSiz& z = EXCBLK.section_sizes;
    const int32_t nx = z.row_length, ny = z.rows;
    const int32_t first = z.points > 0 ? std::max(0, (nx - z.points) / 2) + 1 : 0;
    const int32_t last = z.points > 0 ? std::min(nx - 1, first + z.points - 1) : nx - 1;
    std::vector<float> x{static_cast<float>(first), static_cast<float>(last)};
    std::vector<float> y{1, static_cast<float>(ny - 1)};
    CTRANS(x, y, 2, nx, ny);
    const auto W = static_cast<float>(PNLBLK.width), H = static_cast<float>(PNLBLK.height);
    const int left = static_cast<int>(std::lround(x[0] * W)),
              right = static_cast<int>(std::lround(x[1] * W));
    const int top = picture.height() - 1 - static_cast<int>(std::lround(y[1] * H)),
              bottom = picture.height() - 1 - static_cast<int>(std::lround(y[0] * H));
    const QRgb ground = picture.pixel(picture.width() - 1, picture.height() / 2) & 0xFFFFFF;
    const auto inked = [&](int c, int r) {
        return c >= 0 && r >= 0 && c < picture.width() && r < picture.height() &&
               (picture.pixel(c, r) & 0xFFFFFF) != ground;
    };
    const auto whole_row = [&](int r) {
        for (int c = left + 2; c <= right - 2; ++c)
            if (!inked(c, r)) return false;
        return true;
    };
    // From a row on the level's side of the line outward.
    const auto line_row = [&](int level, int out) {
        for (int r = level - out; std::abs(r - level) <= 30; r += out)
            if (whole_row(r)) return r;
        return -1;
    };
    const int top_line = line_row(top, -1), bottom_line = line_row(bottom, 1);
    if (top_line < 0) return "no whole top line over row " + std::to_string(top);
    if (bottom_line < 0) return "no whole bottom line under row " + std::to_string(bottom);
    for (const int side : {left, right}) {
        bool whole = false;
        for (int c = side - 1; c <= side + 1 && !whole; ++c) {
            whole = true;
            for (int r = top_line; r <= bottom_line && whole; ++r)
                whole = inked(c, r);
        }
        if (!whole) return "the side at column " + std::to_string(side) + " broken";
    }
    return {};
}

TEST_P(GfsSectionFrames, FrameWholeUnderLabelsAndValues) {
    for (const char* ends : {"XSCT 50 10 40 -10", "XSCT 45 120 35 75", "XSCT 10 100 60 100"}) {
        ASSERT_EQ(nimbo::testing::command_line(ends), kNoFailure) << ends;
        for (const char* field : {"TEMP", "RELH", "THTA", "RELH DATA", "TEMP DATO"}) {
            SCOPED_TRACE(std::string(ends) + " then " + field);
            ASSERT_EQ(nimbo::testing::command_line(field), kNoFailure);
            EXPECT_EQ(frame_not_whole(window_image(kMainWindow)), "");
        }
    }
}

// A section filled with barbs over it, against the fill alone and the
// field contoured: the frame whole, under the titles of both groups;
// every pixel the barbs change (left of the key, whose column the longer
// titles shorten) inside the frame; the labels under the frame, as the
// contoured picture has them, inked and left of the fill's colour key.
void expect_fill_and_barbs_framed(const char* fill, const char* barbs_over_fill,
                                  const char* contoured) {
    const auto inked = [](const QImage& p, int x, int y) {
        return (p.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    };
    ASSERT_EQ(nimbo::testing::command_line(contoured), kNoFailure);
    const QImage lines = window_image(kMainWindow);
    ASSERT_EQ(nimbo::testing::command_line(fill), kNoFailure);
    const QImage filled = window_image(kMainWindow);
    ASSERT_EQ(nimbo::testing::command_line(barbs_over_fill), kNoFailure);
    const QImage barbed = window_image(kMainWindow);
    ASSERT_EQ(filled.size(), barbed.size());
    ASSERT_EQ(lines.size(), barbed.size());
    EXPECT_EQ(frame_not_whole(barbed), "");
    const SctSiz& z = EXCBLK.section_sizes;
    const PixelBox frame = section_frame_box(z.row_length, z.rows);
    const int H = barbed.height();
    const ColourKeyColumn key = colour_key_column();
    ASSERT_TRUE(key.drawn);
    // Below the title rows (which the barbs' title lengthens), above the
    // colour bar.
    const PixelBox area = label_area();
    const int top = H - static_cast<int>(std::ceil(area.y1)),
              bottom = H - 1 - static_cast<int>(std::floor(area.y0));
    int outside = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < key.left; ++x) {
            if ((filled.pixel(x, y) & 0xFFFFFF) == (barbed.pixel(x, y) & 0xFFFFFF)) continue;
            const float up = static_cast<float>(H - 1 - y);
            if (frame.grown(0.5f).contains({static_cast<float>(x), up})) continue;
            if (outside++ < 3) ADD_FAILURE() << "a barb's pixel at " << x << "," << y;
        }
    EXPECT_EQ(outside, 0);
    // The labels under the frame: inked wherever the contoured picture
    // inks them, and the key's column right of the last of them.
    const int below_frame = H - 1 - static_cast<int>(std::floor(frame.y0)) + 3;
    int rightmost = -1, lost = 0;
    for (int y = below_frame; y <= bottom; ++y)
        for (int x = 0; x < lines.width(); ++x) {
            if (!inked(lines, x, y)) continue;
            rightmost = std::max(rightmost, x);
            if (!inked(barbed, x, y) && lost++ < 3)
                ADD_FAILURE() << "the label's pixel at " << x << "," << y << " is gone";
        }
    ASSERT_GT(rightmost, 0);
    EXPECT_LT(rightmost, key.left);
}

TEST_P(GfsSectionFrames, FillAndBarbsInsideTheFrameEndLabelsBesideTheKey) {
    for (const char* ends : {"XSCT 50 10 40 -10", "XSCT 45 120 35 75", "XSCT 10 100 60 100"}) {
        SCOPED_TRACE(ends);
        ASSERT_EQ(nimbo::testing::command_line(ends), kNoFailure);
        expect_fill_and_barbs_framed("RELH CTFC NULL", "UGRD VGRD BARB & RELH CTFC NULL", "RELH");
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, GfsSectionFrames,
                         ::testing::Values(std::pair{1300, 800}, std::pair{1024, 768},
                                           std::pair{800, 600}));

// A time section of the sample, its hours along it, contoured and printed.
using SampleTimeSectionFrame = nimbo::testing::StartedOnSample;

TEST_F(SampleTimeSectionFrame, FrameWholeUnderLabelsAndValues) {
    ASSERT_EQ(nimbo::testing::command_line("TSCT 40 100"), kNoFailure);
    for (const char* field : {"TEMP", "RELH", "TEMP DATO", "RELH DATA"}) {
        SCOPED_TRACE(std::string("TSCT 40 100 then ") + field);
        ASSERT_EQ(nimbo::testing::command_line(field), kNoFailure);
        EXPECT_EQ(frame_not_whole(window_image(kMainWindow)), "");
    }
}

// The sample's grid of 81 km (a NAM's): its sections reach nearly across
// the picture, a cross section's and a time section's alike.
TEST_F(SampleTimeSectionFrame, FillAndBarbsInsideTheFrameEndLabelsBesideTheKey) {
    for (const char* ends : {"XSCT 45 120 35 75", "XSCT 30 110 50 70", "TSCT 40 100"}) {
        SCOPED_TRACE(ends);
        ASSERT_EQ(nimbo::testing::command_line(ends), kNoFailure);
        expect_fill_and_barbs_framed("RELH CTFC NULL", "UGRD VGRD BARB & RELH CTFC NULL", "RELH");
    }
}

} // namespace
