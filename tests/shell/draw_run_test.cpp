// Command lines run in-process as an unattended run runs them: start-up,
// the data files and the line, the check, then the shutdown (which deletes
// the kept pictures).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "command/griddump.h"
#include "command/processor.h"
#include "core/console/run_outcome.h"
#include "core/grid/gridstack.h"
#include "core/nav/kgds_words.h"
#include "core/state/settings.h"
#include "graphics/label_layout.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "gridfile/records.h"
#include "gridfile/statuses.h"
#include "kit/image.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "maps/mapwindow.h"
#include "pgdwriter/sample.h"
#include "setup/user_files.h"
#include "shell/entry.h"
#include "shell/picture_keeping.h"
#include "shell/records.h"
#include "support/contour_crossings.h"
#include "support/fixtures.h"
#include "support/paired_grids.h"
#include "support/program_run.h"
#include "support/started_program.h"

// After the command headers: Qt's keywords are macros.
#include <QImage>

using namespace nimbo;
namespace fs = std::filesystem;

namespace {

class DrawRunTest : public nimbo::testing::NimboTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(nimbo::testing::start_on_sample(folder_.path()));
        AUTFLG = true;
    }
    void TearDown() override { shut_down(); }

    // The sample with its temperatures shifted by `shift` K, as DATA\<name>.
    void write_member(const std::string& name, float shift) {
        pgdwriter::FileSpec spec = pgdwriter::sample_spec();
        for (auto& f : spec.fields)
            if (f.param == "TEMP" && f.formula) {
                const auto base = f.formula;
                f.formula = [base, shift](const pgdwriter::Point& p) { return base(p) + shift; };
            }
        ASSERT_TRUE(pgdwriter::write_pgd2(folder_.path() / "DATA" / name, spec).ok);
    }
    LineStatus line(const char* text) { return nimbo::testing::command_line(text); }
    LineStatus open(const std::string& name) {
        MSCBLK.auto_file = C44(name);
        return line("OPEN");
    }
    // The grid that the line dumps, read after the dump file is closed.
    std::vector<double> dumped(const char* text, LineStatus& status) {
        status = line(text);
        close_grid_dump();
        const fs::path out = folder_.path() / "GRIDS.OUT";
        std::vector<double> grid =
            fs::exists(out) ? nimbo::testing::dumped_grid(out) : std::vector<double>();
        fs::remove(out);
        return grid;
    }
};

TEST_F(DrawRunTest, EnsembleStatisticsOverTheOpenFiles) {
    write_member("E1.PGD", -1.0f);
    write_member("E2.PGD", 0.0f);
    write_member("E3.PGD", 1.0f);
    ASSERT_EQ(open("E2.PGD"), kNoFailure);
    LineStatus status = kLineFileFailed; // dumped sets it
    const std::vector<double> middle = dumped("DUMP TEMP", status);
    ASSERT_EQ(status, kNoFailure);
    ASSERT_FALSE(middle.empty());

    // One file: no statistic, the mean as the spread (it would be the file
    // itself), nothing drawn, no NaN written; the reason is the one an
    // unattended run ends with.
    for (const char* text : {"DUMP TEMP EVAR", "DUMP TEMP ESTD", "DUMP TEMP EAVG"}) {
        SCOPED_TRACE(text);
        outcome::clear();
        runlog::clear_captured();
        EXPECT_TRUE(dumped(text, status).empty());
        EXPECT_EQ(status, kGroupDrewNothing);
        EXPECT_TRUE(runlog::captured_contains("ENSEMBLE STATISTIC NEEDS TWO OR MORE FILES"));
        const std::vector<std::string> said = outcome::reasons();
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said[0], "ENSEMBLE STATISTIC NEEDS TWO OR MORE FILES");
    }

    ASSERT_EQ(open("E1.PGD"), kNoFailure);
    ASSERT_EQ(open("E3.PGD"), kNoFailure);
    ASSERT_EQ(FILBLK.current_file, 3);
    const std::vector<double> mean = dumped("DUMP TEMP EAVG", status);
    ASSERT_EQ(status, kNoFailure);
    EXPECT_EQ(FILBLK.current_file, 3);
    ASSERT_EQ(mean.size(), middle.size());
    for (std::size_t k = 0; k < mean.size(); ++k)
        ASSERT_NEAR(mean[k], middle[k], 0.05) << k;
    for (const char* text : {"DUMP TEMP EVAR", "DUMP TEMP ESTD", "DUMP TEMP EAVG ESTD"}) {
        const std::vector<double> spread = dumped(text, status);
        ASSERT_EQ(status, kNoFailure) << text;
        ASSERT_EQ(spread.size(), middle.size()) << text;
        for (std::size_t k = 0; k < spread.size(); ++k)
            ASSERT_NEAR(spread[k], 1.0, 0.02) << text << " " << k;
    }

    // A member that went away: named, no statistic, status 99, the file
    // current before current again.
    fs::remove(folder_.path() / "DATA" / "E1.PGD");
    runlog::clear_captured();
    outcome::clear();
    EXPECT_TRUE(dumped("DUMP TEMP EAVG", status).empty());
    EXPECT_EQ(status, kOtherGridShown);
    EXPECT_TRUE(runlog::captured_contains("ENSEMBLE MEMBER "));
    EXPECT_TRUE(runlog::captured_contains(" CANNOT BE REOPENED: E1.PGD"));
    EXPECT_TRUE(outcome::failed()); // the status alone is also a file word's
    EXPECT_EQ(FILBLK.current_file, 3);
}

// An ensemble word in any overlay group gives that group as on a line of
// its own, over 1, 2, 3 and 10 members: every group's grids are the ones
// its line alone dumps, each statistic of its own members. A member on
// another grid, opened last, is the one named.
TEST_F(DrawRunTest, EnsembleWordsInEveryOverlayGroup) {
    ASSERT_TRUE(pgdwriter::add_grid_table_line(folder_.path() / "GRIB" / "GRID.DAT", 255, 'C'));
    const fs::path out = folder_.path() / "GRIDS.OUT";
    const auto dumps = [&](const std::string& text, LineStatus& status) {
        status = line(text.c_str());
        close_grid_dump();
        std::vector<nimbo::testing::DumpedGrid> grids;
        if (fs::exists(out)) grids = nimbo::testing::dumped_grids(out);
        fs::remove(out);
        return grids;
    };
    const struct {
        std::vector<std::string> groups; // left to right
        int fewest_members;
    } lines[] = {
        {{"DUMP HGHT 500", "DUMP EAVG TEMP 850"}, 2},
        {{"DUMP EAVG TEMP 850", "DUMP HGHT 500"}, 2},
        {{"DUMP EAVG TEMP 850", "DUMP EAVG HGHT 500"}, 2},
        {{"DUMP ESTD TEMP 850", "DUMP EAVG HGHT 500", "DUMP TEMP 850"}, 2},
    };
    int opened = 0;
    for (const int members : {1, 2, 3, 10}) {
        SCOPED_TRACE(members);
        for (; opened < members; ++opened) {
            const std::string name = "M" + std::to_string(opened + 1) + ".PGD";
            ASSERT_TRUE(pgdwriter::write_pgd2(
                            folder_.path() / "DATA" / name,
                            nimbo::testing::paired_file(nimbo::testing::latlon_test_grid(),
                                                        static_cast<float>(opened)))
                            .ok);
            ASSERT_EQ(open(name), kNoFailure);
        }
        for (const auto& l : lines) {
            if (members < l.fewest_members) continue;
            std::string joined;
            std::vector<nimbo::testing::DumpedGrid> alone;
            LineStatus status;
            for (auto g = l.groups.rbegin(); g != l.groups.rend(); ++g) {
                const auto grids = dumps(*g, status);
                ASSERT_EQ(status, kNoFailure) << *g;
                alone.insert(alone.end(), grids.begin(), grids.end());
            }
            for (const std::string& g : l.groups)
                joined += (joined.empty() ? "" : " & ") + g;
            SCOPED_TRACE(joined);
            const auto together = dumps(joined, status);
            EXPECT_EQ(status, kNoFailure);
            ASSERT_EQ(together.size(), alone.size());
            for (std::size_t k = 0; k < alone.size(); ++k) {
                EXPECT_EQ(together[k].param, alone[k].param) << k;
                EXPECT_EQ(together[k].values, alone[k].values) << k;
            }
            EXPECT_EQ(FILBLK.current_file, members);
        }
    }
    Kgds other = nimbo::testing::latlon_test_grid();
    other[kgds::kLat1] += 5000; // five rows north
    kgds::view<kgds::latlon>(other)[kgds::latlon::kLat2] += 5000;
    ASSERT_TRUE(pgdwriter::write_pgd2(folder_.path() / "DATA" / "OTHER.PGD",
                                      nimbo::testing::paired_file(other, 0))
                    .ok);
    ASSERT_EQ(open("OTHER.PGD"), kNoFailure);
    outcome::clear();
    LineStatus status;
    EXPECT_TRUE(dumps("DUMP EAVG TEMP 850", status).empty());
    const std::vector<std::string> said = outcome::reasons();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said[0], "ENSEMBLE MEMBER 11 OTHER.PGD LIES ON ANOTHER GRID THAN MEMBER 1 M1.PGD - "
                       "THE MEMBERS OF AN ENSEMBLE SHARE ONE GRID");
}

// "MAP" starts the picture on the kept background: after the line DA.BMP
// shows PLAN.BMP on the map area (the title rows and the colour bar's are
// the picture's own); the four-panel layout keeps one picture per panel.
TEST_F(DrawRunTest, EveryLineLeavesItsPictureInTheKeptFiles) {
    ASSERT_EQ(open("SAMPLE.PGD"), kNoFailure);
    nimbo::MapWindowStatus st;
    SETQCN(999.0f, 999.0f, 999.0f, st);
    nimbo::ignore_status(st); // the set-up hands back no failure
    ASSERT_EQ(line("MAP"), kNoFailure);
    const QImage plan = read_image_file("PLAN.BMP");
    const QImage da = read_image_file("DA.BMP");
    ASSERT_FALSE(plan.isNull());
    ASSERT_EQ(da.size(), plan.size());
    const PixelBox map = label_area();
    int drawn = 0;
    for (int y = 0; y < plan.height() - 2; y += 7)
        for (int x = 0; x < plan.width(); x += 7) {
            const auto up = static_cast<float>(plan.height() - 1 - y); // pixels count y up
            if (up < map.y0 || up > map.y1 - 1) continue;
            if (plan.pixel(x, y) == qRgb(255, 255, 255)) continue;
            ++drawn;
            ASSERT_EQ(da.pixel(x, y), plan.pixel(x, y)) << x << "," << y;
        }
    EXPECT_GT(drawn, 20); // the latitude/longitude grid at least

    PNLBLK.panels = 4;
    ASSERT_EQ(line("MAP"), kNoFailure);
    for (const char* name : {"DA1.BMP", "DA2.BMP", "DA3.BMP", "DA4.BMP"})
        EXPECT_TRUE(image_file_exists(name)) << name;
    PNLBLK.panels = 1;
    shut_down();
    for (const char* name : {"DA.BMP", "DA1.BMP", "PLAN.BMP"})
        EXPECT_FALSE(image_file_exists(name)) << name;
}

// "HGHT" run as an unattended run runs it: the start-up set the panel up
// and kept its blank picture; after the line the kept picture holds the
// heights' contours where the analytic height equals a drawn level, and
// none midway between two.
TEST_F(DrawRunTest, HeightsLineLeavesItsContoursInTheKeptPicture) {
    EXPECT_EQ(PNLBLK.width, 1300);
    EXPECT_EQ(PNLBLK.height, 800);
    EXPECT_TRUE(image_file_exists("DA.BMP"));
    ASSERT_EQ(open("SAMPLE.PGD"), kNoFailure);
    constexpr int32_t kRed = 0x0000FF;
    CLRSTA.palette[0] = kRed;
    ASSERT_EQ(line("HGHT"), kNoFailure);
    const QImage da = read_image_file("DA.BMP");
    ASSERT_EQ(da.size(), QSize(1300, 800));
    // The plot's interval, as the tracer logs it.
    float interval = 0;
    for (const std::string& l : runlog::captured())
        if (const auto at = l.find("MN/MX/CINT="); at != std::string::npos)
            interval = std::stof(l.substr(l.find_last_of(' ') + 1));
    const nimbo::testing::LevelCrossings c =
        nimbo::testing::sample_height_crossings(da, kRed, interval);
    ASSERT_GT(c.on_total, 50);
    EXPECT_GT(c.on, 0.85 * c.on_total);
    EXPECT_LT(c.off, 0.1 * c.off_total);
}

// "TEMP POSMASK ()" has no group, so the mask keeps no point: the map area
// of the kept picture is the kept background, where "TEMP" alone draws.
TEST_F(DrawRunTest, AnEmptyPositiveMaskBlanksTheWholeField) {
    ASSERT_EQ(open("SAMPLE.PGD"), kNoFailure);
    nimbo::MapWindowStatus st;
    SETQCN(999.0f, 999.0f, 999.0f, st);
    nimbo::ignore_status(st); // the set-up hands back no failure
    const auto differing = [](const char* text) {
        const QImage plan = read_image_file("PLAN.BMP");
        const QImage da = read_image_file("DA.BMP");
        EXPECT_EQ(da.size(), plan.size()) << text;
        int n = 0;
        // The map area, below the title rows.
        for (int y = da.height() / 6; y < da.height() * 9 / 10; y += 5)
            for (int x = da.width() / 20; x < da.width() * 19 / 20; x += 5)
                n += da.pixel(x, y) != plan.pixel(x, y);
        return n;
    };
    ASSERT_EQ(line("TEMP"), kNoFailure);
    EXPECT_GT(differing("TEMP"), 100);
    ASSERT_EQ(line("TEMP POSMASK ()"), kNoFailure);
    EXPECT_EQ(differing("TEMP POSMASK ()"), 0);
}

TEST_F(DrawRunTest, KeepingThePictureLeavesTheCurrentWindowCurrent) {
    discard_image_file("DA.BMP"); // start-up's blank picture
    PNLBLK.panels = 4;
    for (int32_t panel = 1; panel <= 4; ++panel)
        open_window(panel, 320, 200);
    WindowSelect(3);
    for (int32_t mode : {0, 3, 1, 2}) {
        WINSAVELOAD(mode);
        EXPECT_EQ(current_window(), 3) << mode;
        EXPECT_EQ(image_file_exists("DA1.BMP"), mode == 1 || mode == 2) << mode;
    }
    EXPECT_FALSE(image_file_exists("DA.BMP"));
    PNLBLK.panels = 1;
}

} // namespace

// A macro's panel line with "&" draws two groups, whose two titles take the
// panel's top rows: its contour labels keep below both (a label under the
// second title would be cut by it), though the line typed, the macro's
// name, has no "&".
TEST_F(DrawRunTest, MacroPanelLabelsKeepBelowEveryGroupsTitle) {
    ASSERT_EQ(open("SAMPLE.PGD"), kNoFailure);
    fs::create_directories(folder_.path() / "MACROS");
    std::ofstream(folder_.path() / "MACROS" / "OVL4.CMD", std::ios::binary)
        << "EMAC\r\n4PNL\r\nWIN1\r\nTEMP 500\r\nWIN4\r\nHGHT 500 C020 & TEMP 500 CTFC NULL\r\n";
    ASSERT_EQ(line("OVL4."), kNoFailure);
    const PnlBlk& p = PNLBLK;
    ASSERT_EQ(p.width, 650);
    // The text rows count down from the top of the rows that fit; two
    // titles of three lines from the second row, and a gap below them.
    const float rest = static_cast<float>(p.height) - p.rows_fit * static_cast<float>(p.row_height);
    const float below_titles = static_cast<float>(p.height) - std::max(0.0f, rest) -
                               static_cast<float>((3 * 2 + 3) * p.row_height);
    int32_t labels = 0;
    for (const BoardBox& b : LABEL_BOARD.boxes()) {
        if (b.line < 0) continue; // the map's own labels
        ++labels;
        EXPECT_LE(b.box.y1, below_titles) << "a label of field " << b.field << " at " << b.box.x0;
    }
    EXPECT_GT(labels, 5);
}

// The contour labels of "HGHT 500" on pictures of the window's sizes and
// the saved picture's, stroked and written as text: the ink of each lies in
// its box (nothing of it on the cleared rim round the box), and two labels
// keep as many blank pixels apart as a label has rows of ink. Text is
// written at its font's own size whatever the picture's, so its box is
// measured in that font.
struct LabelCase {
    int32_t w, h;
    const char* line;
    int32_t style; // the label style of the settings
};

class ContourLabelSizes : public nimbo::testing::NimboTest,
                          public ::testing::WithParamInterface<LabelCase> {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(
            nimbo::testing::start_on_sample(folder_.path(), GetParam().w, GetParam().h));
        AUTFLG = true;
    }
    void TearDown() override { shut_down(); }
};

TEST_P(ContourLabelSizes, KeepTheirHeightApart) {
    const LabelCase& c = GetParam();
    SETBLK.contour_labels = c.style;
    MSCBLK.auto_file = C44("SAMPLE.PGD");
    ASSERT_EQ(nimbo::testing::command_line("OPEN"), kNoFailure);
    ASSERT_EQ(nimbo::testing::command_line(c.line), kNoFailure);
    const QImage picture = read_image_file("DA.BMP");
    ASSERT_EQ(picture.width(), c.w);
    const QRgb white = qRgb(255, 255, 255);
    const int32_t H = picture.height();
    // The ink of each label, pixel squares in rows counted upward.
    std::vector<PixelBox> inks;
    for (const BoardBox& b : LABEL_BOARD.boxes()) {
        if (b.line < 0) continue; // the map's own labels
        const PixelBox rim = b.box.grown(2), text = b.box.grown(-2);
        PixelBox ink{1e9f, 1e9f, -1e9f, -1e9f};
        for (auto y = static_cast<int32_t>(std::ceil(rim.y0));
             y < static_cast<int32_t>(std::floor(rim.y1)); ++y)
            for (auto x = static_cast<int32_t>(std::ceil(rim.x0));
                 x < static_cast<int32_t>(std::floor(rim.x1)); ++x) {
                if (x < 0 || y < 0 || x >= picture.width() || y >= H) continue;
                if ((picture.pixel(x, H - 1 - y) | 0xFF000000u) == white) continue;
                const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
                ink = {std::min(ink.x0, fx), std::min(ink.y0, fy), std::max(ink.x1, fx + 1),
                       std::max(ink.y1, fy + 1)};
            }
        ASSERT_LE(ink.x0, ink.x1) << "no ink in the label at " << b.box.x0 << "," << b.box.y0;
        EXPECT_TRUE(text.grown(1).contains({ink.x0, ink.y0}) &&
                    text.grown(1).contains({ink.x1, ink.y1}))
            << "ink " << ink.x0 << "," << ink.y0 << " to " << ink.x1 << "," << ink.y1
            << " beyond the label's text " << text.x0 << "," << text.y0 << " to " << text.x1 << ","
            << text.y1;
        inks.push_back(ink);
    }
    EXPECT_GE(inks.size(), 15u);
    for (std::size_t a = 0; a < inks.size(); ++a)
        for (std::size_t b = a + 1; b < inks.size(); ++b) {
            const PixelBox& p = inks[a];
            const PixelBox& q = inks[b];
            const float apart =
                std::max(std::max(q.x0 - p.x1, p.x0 - q.x1), std::max(q.y0 - p.y1, p.y0 - q.y1));
            EXPECT_GE(apart, std::min(p.y1 - p.y0, q.y1 - q.y0))
                << "labels at " << p.x0 << "," << p.y0 << " and " << q.x0 << "," << q.y0;
        }
}

INSTANTIATE_TEST_SUITE_P(WindowAndSavedSizes, ContourLabelSizes,
                         ::testing::Values(LabelCase{1000, 750, "HGHT 500", 0},
                                           LabelCase{1600, 900, "HGHT 500", 0},
                                           LabelCase{800, 600, "HGHT 500", 0},
                                           LabelCase{1000, 750, "HGHT 500 CNTFLT", 0},
                                           LabelCase{1600, 900, "HGHT 500 CNTFLT", 0},
                                           LabelCase{1300, 800, "HGHT 500", 1},
                                           LabelCase{650, 400, "HGHT 500", 1}));
