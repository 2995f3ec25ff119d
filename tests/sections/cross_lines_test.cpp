// The background of a new cross section: the set-up lines (built-in or
// from USER\CROSSSECTION.DAT) run twice on the sample, what reaches the
// contour driver, the kept picture, and the words of the lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "command/draw_routes.h"
#include "command/executor.h"
#include "command/history.h"
#include "command/processor.h"
#include "command/records.h"
#include "command/sample_line_test.h"
#include "core/grid/gridstack.h"
#include "core/nav/records.h"
#include "fields/routes.h"
#include "graphics/records.h"
#include "graphics/strokes.h"
#include "kit/image.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "maps/keeping.h"
#include "sections/cross_lines.h"
#include "sections/cross_words.h"
#include "sections/records.h"
#include "setup/user_files.h"
#include "shell/records.h"
#include "shell/settings.h"
#include "support/fixtures.h"

using namespace nimbo;
namespace fs = std::filesystem;

namespace {

// What the contour driver received.
struct Drawn {
    int32_t ncol = 0, nrow = 0;
    std::string plot;
    char view = ' ';
    std::vector<float> grid;
};

class CrossLinesTest : public nimbo::testing::SampleLineTest {
  protected:
    void SetUp() override {
        SampleLineTest::SetUp();
        FieldRoutes& f = field_routes();
        const auto stored = f.getit;
        f.getit = [this, stored](const C8& n, float* g, int32_t nx, int32_t ny, C4& l, int16_t h,
                                 FieldStatus& st) {
            ++fetches;
            stored(n, g, nx, ny, l, h, st);
        };
    }
    void TearDown() override {
        field_routes() = FieldRoutes::standard();
        draw_routes() = DrawRoutes::standard();
    }

    // The contour driver replaced by one that records its calls.
    void record() {
        draw_routes().doqcon = [this](float* grid, int32_t& nx, int32_t& ny,
                                      std::span<const int32_t>, const C8& plot, const C8&,
                                      char view) {
            drawn.push_back({nx, ny, plot.trimmed(), view,
                             std::vector<float>(grid, grid + static_cast<std::size_t>(nx * ny))});
        };
    }

    // The value at row r (0: below the lowest level) and column c of a
    // drawn section grid.
    static float at(const Drawn& d, int32_t r, int32_t c) {
        return d.grid[static_cast<std::size_t>(r * d.ncol + c)];
    }

    std::vector<Drawn> drawn;
    int fetches = 0;
};

bool exists(const char* name) {
    return image_file_exists(name);
}

} // namespace

// Without a set-up file the five built-in lines run twice: coordinate
// lines, isobars, level values at the left edge, latitudes and longitudes
// along the bottom; the picture is kept and the cross display is on.
TEST_F(CrossLinesTest, TheBuiltInLinesDrawTheFrameTwice) {
    record();
    ASSERT_EQ(run("XSCT 40 100 35 80"), kNoFailure);
    ASSERT_EQ(drawn.size(), 10u);
    const SctSiz& z = EXCBLK.section_sizes;
    const std::vector<std::string> plots = {"MXN", "MXN", "DATA", "DATO", "DATT"};
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        EXPECT_EQ(drawn[k].ncol, z.row_length) << k;
        EXPECT_EQ(drawn[k].nrow, 7) << k;
        EXPECT_EQ(drawn[k].view, 'X') << k;
        EXPECT_EQ(drawn[k].plot, plots[k % 5]) << k;
    }
    const int32_t off = (z.row_length - z.points) / 2;
    // Line 3: each level's pressure in the column left of the section.
    const float pressures[] = {1000, 850, 700, 500, 300, 250};
    for (int r = 1; r <= 6; ++r)
        EXPECT_NEAR(at(drawn[2], r, off), pressures[r - 1], 0.5f) << r;
    // Line 4: the latitudes of the points along the bottom, from 40 to 35.
    EXPECT_NEAR(at(drawn[3], 0, off + 1), 40.0f, 0.1f);
    EXPECT_NEAR(at(drawn[3], 0, off + z.points), 35.0f, 0.1f);
    EXPECT_GT(at(drawn[3], 1, off + 1), 1e25f);

    EXPECT_TRUE(exists("CROS.BMP"));
    EXPECT_TRUE(MODBLK.xsect);
    EXPECT_EQ(MODBLK.display_kind, 2);
    EXPECT_EQ(MODBLK.recording_state, 1);
}

TEST_F(CrossLinesTest, SetupFiles) {
    record();
    struct Case {
        const char* file;
        std::size_t drawn;
        bool kept;             // CROS.BMP
        bool labels_restarted; // a new label list by a line that drew nothing
    };
    const Case cases[] = {
        {"NLBL XLTN&\nNCLB NLBL PRES&\n\nXLBB SCL0 NLBL ALAT&\n", 4, true, false},
        {"SLIN 5\nNLBL PRES&\n", 0, false, false},
        {"NLBL PRES&\nCONT\n", 2, true, true}, // the last line draws nothing
    };
    for (const Case& c : cases) {
        drawn.clear();
        discard_image_file("CROS.BMP");
        folder_.write("USER/CROSSSECTION.DAT", c.file);
        LBLCOM.LBLNRQ = 3; // label requests left from before
        EXPECT_EQ(run("XSCT 40 100 35 80"), kNoFailure) << c.file;
        EXPECT_EQ(drawn.size(), c.drawn) << c.file;
        EXPECT_EQ(exists("CROS.BMP"), c.kept) << c.file;
        EXPECT_EQ(LBLCOM.LBLNRQ, c.labels_restarted ? 0 : 3) << c.file;
        EXPECT_TRUE(MODBLK.xsect) << c.file;
        nimbo::ignore_status(run("PLAN"));
    }
    EXPECT_TRUE(MSCBLK.single_contour);
    EXPECT_EQ(MSCBLK.single_value, 5);
}

// LAST after a drawn line fetches nothing; XLBB samples the lowest level
// only; a level whose field is missing stays missing.
TEST_F(CrossLinesTest, LinesReuseSampleOnceOrLoseALevel) {
    record();
    folder_.write("USER/CROSSSECTION.DAT", "NLBL TEMP&\nXLBL SCL0 NLBL LAST&\n");
    ASSERT_EQ(run("XSCT 40 100 35 80"), kNoFailure);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(fetches, 12); // six levels, twice; LAST fetches nothing
    EXPECT_EQ(drawn[1].plot, "DATA");

    drawn.clear();
    fetches = 0;
    folder_.write("USER/CROSSSECTION.DAT", "XLBB TEMP&\n");
    ASSERT_EQ(run("XSCT 40 100 35 80"), kNoFailure);
    EXPECT_EQ(fetches, 2);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].plot, "DATO");

    // 925 hPa is not in the sample: that row stays missing.
    drawn.clear();
    folder_.write("USER/INITGRID.SPC", " 500 500 300  12   0  12   0   0\r\n"
                                       " 31000 925 500\r\n");
    folder_.write("USER/CROSSSECTION.DAT", "NLBL TEMP&\n");
    ASSERT_EQ(run("XSCT 40 100 35 80"), kNoFailure);
    ASSERT_EQ(drawn.size(), 2u);
    const int32_t off = (EXCBLK.section_sizes.row_length - EXCBLK.section_sizes.points) / 2;
    EXPECT_LT(at(drawn[0], 1, off + 1), 1e25f);
    EXPECT_GT(at(drawn[0], 2, off + 1), 1e25f);
    EXPECT_LT(at(drawn[0], 3, off + 1), 1e25f);
}

// A pair in a section reaches the vector driver as u and v: "WIND" stacks
// u below v, "UGRD VGRD" u on top; both must hand on the same pair.
TEST_F(CrossLinesTest, ASectionsWindIsHandedOnAsUAndV) {
    record();
    ASSERT_EQ(run("XSCT 40 100 35 80"), kNoFailure);
    drawn.clear();
    ASSERT_EQ(run("UGRD"), kNoFailure);
    ASSERT_EQ(run("VGRD"), kNoFailure);
    ASSERT_EQ(drawn.size(), 2u);
    const std::vector<float>&ugrd = drawn[0].grid, &vgrd = drawn[1].grid;
    ASSERT_NE(ugrd, vgrd);
    std::vector<float> u, v;
    draw_routes().vector = [&](float* pu, float* pv, float*, std::span<const int32_t>, int32_t nx,
                               int32_t ny, float, char) {
        const std::size_t n = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
        u.assign(pu, pu + n);
        v.assign(pv, pv + n);
    };
    for (const char* line : {"WIND", "UGRD VGRD", "VGRD UGRD"}) {
        SCOPED_TRACE(line);
        u.clear();
        ASSERT_EQ(run(line), kNoFailure);
        ASSERT_GE(u.size(), ugrd.size());
        const bool swapped = std::string(line) == "VGRD UGRD";
        const std::vector<float>&want_u = swapped ? vgrd : ugrd, &want_v = swapped ? ugrd : vgrd;
        int compared = 0;
        for (std::size_t k = 0; k < want_u.size(); ++k) {
            if (want_u[k] > 1e25f || want_v[k] > 1e25f) continue;
            EXPECT_NEAR(u[k], want_u[k], 0.01f) << k;
            EXPECT_NEAR(v[k], want_v[k], 0.01f) << k; // v carries the hemisphere bit
            ++compared;
        }
        EXPECT_GT(compared, 20);
    }
}

TEST_F(CrossLinesTest, CuttingLines) {
    const auto lines = cut_setup_line("NLBL PRES& XLBL LAST&");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].count, 2);
    EXPECT_EQ(lines[0].delims[1], '&');
    EXPECT_EQ(lines[1].words[0], "XLBL");
    EXPECT_EQ(lines[1].count, 2);
    EXPECT_EQ(cut_setup_line("").size(), 0u);
    // More than 50 words: none, and the reason.
    std::string words;
    for (int k = 0; k < 51; ++k)
        words += "PRES& ";
    EXPECT_EQ(cut_setup_line(words).size(), 0u);
    EXPECT_TRUE(
        runlog::captured_contains("SECTION SET-UP LINE TOO LONG - AT MOST 50 WORDS; IT HAS 51"));
    // A line is cut at 555 characters.
    folder_.write("USER/CROSSSECTION.DAT", std::string(600, 'A') + "\nPRES\n");
    const auto file = section_setup_lines();
    ASSERT_EQ(file.size(), 2u);
    EXPECT_EQ(file[0].size(), 555u);
}

TEST_F(CrossLinesTest, SectionCoordinateFollowsTheLongerSide) {
    EXPECT_EQ(section_coordinate(C10("XLTN"), 40, 100, 40.5f, 80), "ALON");
    EXPECT_EQ(section_coordinate(C10("XLNT"), 40, 100, 40.5f, 80), "ALAT");
    EXPECT_EQ(section_coordinate(C10("XLTN"), 30, 90, 50, 91), "ALAT");
}

// Words of a line at one level, on the sample's stack.
TEST_F(CrossLinesTest, WordsOfALine) {
    ASSERT_EQ(run("XSCT 40 100 35 80"), kNoFailure);
    SPCBLK.LVL = " 500";
    GrdStk& s = GRDSTK;
    s.allocate(GRDHDR.nx, GRDHDR.ny);
    CrossSetupState setup;
    struct Case {
        const char* line;
        int16_t source;
        int32_t level;
        WordOutcome outcome;
        int16_t count;
        float first; // slot 1's first value (NAN: not checked)
    };
    const float unchecked = std::nanf("");
    const Case cases[] = {
        {"PRES", 3, 1, WordOutcome::kNext, 1, 270},
        {"PRES", 3, 2, WordOutcome::kNext, 1, 280},
        {"LYDF TEMP TEMP", 1, 1, WordOutcome::kNext, 1, 0},
        {"TMTN TEMP TEMP", 1, 1, WordOutcome::kNext, 1, 0}, // a tendency of two grids
        {"SADC 5", 1, 1, WordOutcome::kLevelFailed, 0, unchecked},
        {"MLTN 0 SADC -1000 ALAT", 1, 1, WordOutcome::kNext, 1, 9.9e31f},
        {"DIST 40 100", 1, 1, WordOutcome::kNext, 1, unchecked},
        {"LTM3", 1, 1, WordOutcome::kEndSetup, 0, unchecked},
        {"CONT TEMP", 1, 1, WordOutcome::kNothing, 1, unchecked},
    };
    for (const Case& c : cases) {
        const auto cut = cut_setup_line(c.line);
        ASSERT_EQ(cut.size(), 1u);
        SetupLine l = cut[0];
        LVLBLK.LVLSRC = c.source;
        LVLBLK.PLVAL[0] = 270;
        LVLBLK.PLVAL[1] = 280;
        CrossLine line{l.words, l.delims, l.count, &s, &setup};
        line.level = c.level;
        s.count = 0;
        WordOutcome got = WordOutcome::kNext;
        for (int32_t k = l.count; k >= 1 && got == WordOutcome::kNext; --k)
            got = cross_word(line, k);
        EXPECT_EQ(got, c.outcome) << c.line;
        EXPECT_EQ(s.count, c.count) << c.line;
        if (std::isnan(c.first) || s.count == 0) continue;
        if (c.first > 1e25f) {
            EXPECT_GT(s.slot(1)[0], 1e25f) << c.line; // missing
        } else {
            EXPECT_NEAR(s.slot(1)[0], c.first, 1e-3f) << c.line;
        }
    }
}

// After the set-up a field in cross mode is drawn over the kept picture:
// the section window gains contours, the rest keeps the background.
TEST_F(CrossLinesTest, ALaterFieldIsDrawnOverTheBackground) {
    ASSERT_EQ(run("XSCT 40 100 35 80"), kNoFailure);
    ASSERT_TRUE(exists("CROS.BMP"));
    ASSERT_TRUE(exists("XSCTN.OUT"));
    const QImage background = window_image(current_window());

    // The strokes of XSCTN.OUT replayed on a cleared area fall on the kept
    // picture's lines.
    const QRgb white = QColor(Qt::white).rgb();
    WindowClear(CLRSTA.background_rgb);
    REDRAWBG();
    const QImage replayed = window_image(current_window());
    int stroked = 0, on_picture = 0;
    for (int y = 0; y < replayed.height(); ++y)
        for (int x = 0; x < replayed.width(); ++x)
            if (replayed.pixel(x, y) != white) {
                ++stroked;
                if (background.pixel(x, y) != white) ++on_picture;
            }
    EXPECT_GT(stroked, 100);
    EXPECT_GT(on_picture, stroked * 9 / 10);

    DUMPMP(); // the kept picture again
    ASSERT_EQ(run("TEMP"), kNoFailure);
    EXPECT_EQ(EXCBLK.sampled, 1);
    const QImage drawn_over = window_image(current_window());
    ASSERT_EQ(background.size(), drawn_over.size());
    int changed = 0;
    for (int y = 0; y < background.height(); y += 2)
        for (int x = 0; x < background.width(); x += 2)
            if (background.pixel(x, y) != drawn_over.pixel(x, y)) ++changed;
    EXPECT_GT(changed, 0);
    EXPECT_LT(changed, background.width() * background.height() / 4);
}
// Both passes of every line are in XSCTN.OUT, and the series ends with the
// set-up: the next picture part's strokes do not run on into it.
TEST_F(CrossLinesTest, TheStrokeFileHoldsTheWholeSection) {
    // Coordinate lines (vertical) and isobars (horizontal).
    folder_.write("USER/CROSSSECTION.DAT", "NLBL XLTN&\nNCLB NLBL PRES&\n");
    ASSERT_EQ(run("XSCT 40 100 35 80"), kNoFailure);
    const QImage kept = window_image(current_window());
    WindowClear(CLRSTA.background_rgb);
    REDRAWBG();
    const QImage replayed = window_image(current_window());
    ASSERT_EQ(kept.size(), replayed.size());
    const QRgb white = QColor(Qt::white).rgb();
    const auto stroked = [&](const QImage& im, int x, int y) { return im.pixel(x, y) != white; };
    // The replay covers the kept picture (but its bottom edge line, which
    // is drawn, not recorded) ...
    int drawn = 0, covered = 0, longest_row = 0, longest_column = 0;
    for (int y = 0; y < kept.height() - 3; ++y)
        for (int x = 0; x < kept.width(); ++x)
            if (stroked(kept, x, y)) {
                ++drawn;
                covered += stroked(replayed, x, y);
            }
    EXPECT_GT(drawn, 1000);
    EXPECT_GT(covered, drawn * 95 / 100);
    // ... with both lines in it: a long horizontal and a long vertical run.
    for (int y = 0; y < replayed.height() - 3; ++y)
        for (int x = 0, n = 0; x < replayed.width(); ++x)
            longest_row = std::max(longest_row, n = stroked(replayed, x, y) ? n + 1 : 0);
    for (int x = 0; x < replayed.width(); ++x)
        for (int y = 0, n = 0; y < replayed.height() - 3; ++y)
            longest_column = std::max(longest_column, n = stroked(replayed, x, y) ? n + 1 : 0);
    EXPECT_GT(longest_row, replayed.width() / 2);
    EXPECT_GT(longest_column, replayed.height() / 8);

    flush_stroke_recording();
    const auto size = fs::file_size(resolve("XSCTN.OUT"));
    nimbo::ignore_status(run("PLAN"));
    EXPECT_EQ(fs::file_size(resolve("XSCTN.OUT")), size);
}
