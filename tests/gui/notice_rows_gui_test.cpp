// Where a line's notices, a refused word, a listing's prompt or a refused
// open meet the picture on display: the notices keep off the picture's
// title rows at every window size, one panel or four, the oldest giving
// way, and off a skew-T's diagram and panel; a section lies whole between
// its title rows and the colour bar; a word refused after a file word
// leaves the picture and its titles; a command line typed at a listing's
// prompt ends the listing and runs; after a refused open the status bar
// and the data buttons say what is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/console/followup.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "graphics/colours.h"
#include "graphics/grftxt.h"
#include "graphics/records.h"
#include "kit/image.h"
#include "kit/menu_state.h"
#include "kit/runlog.h"
#include "kit/statusbar.h"
#include "kit/surface.h"
#include "pgdwriter/sample.h"
#include "pgdwriter/writer.h"
#include "sounding/records.h"
#include "support/box_answerer.h"
#include "support/fixtures.h"
#include "support/paired_grids.h"
#include "support/program_run.h"
#include "support/window_fixture.h"

// After the program headers: Qt's keywords are macros.
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QScreen>

#include "support/pictures.h"

namespace fs = std::filesystem;

namespace nimbo {
namespace {

// The Data menu's first item, on once a data file is open.
constexpr int32_t kDataItem = 40102;

class NoticeRows : public testing::WindowTest {
  protected:
    NoticeRows() { hurried_ = true; }
    // Opens a further data file, its listing stopped at its first page.
    void open(const std::string& name) {
        for (int k = 0; k < 4; ++k)
            script_followup_answer("X");
        type(("open " + name).c_str());
    }
    // Copies of the sample as files 2 and 3, and a file of its fields at
    // hours 96 to 120 as file 4 (a change to it or from it says the hour
    // used). A skip or a fatal failure here ends only this helper: the test
    // body asks for them after it.
    void open_four() {
        NIMBO_OPEN_SAMPLE();
        for (const char* name : {"SECOND.PGD", "THIRD.PGD"}) {
            fs::copy_file(folder_.path() / "DATA" / "SAMPLE.PGD", folder_.path() / "DATA" / name);
            open(name);
        }
        pgdwriter::FileSpec spec = pgdwriter::sample_spec();
        for (pgdwriter::Field& f : spec.fields)
            if (f.param != "DMAP" && f.param != "FFFF") f.hour = static_cast<int16_t>(f.hour + 96);
        ASSERT_TRUE(pgdwriter::write_pgd2(folder_.path() / "DATA" / "LATER.PGD", spec).ok);
        open("LATER.PGD");
    }
    // The shared GFS run converted into the data folder: its file's name,
    // or "" where the converter failed.
    std::string converted_gfs() {
        return testing::converted_shared_gfs(
            fs::read_symlink("/proc/self/exe").parent_path() / "NGRB2VLM32", folder_.path());
    }
    // The top pixel row of text row n of the current panel.
    static int row_top(int n) {
        int32_t ix = 0, iy = 0;
        IGrUnitsToPixels(PNLBLK.sx, (PNLBLK.rows_fit - static_cast<float>(n)) * PNLBLK.row_world,
                         ix, iy, true);
        return std::max(0, iy - 1);
    }
    // The picture of the current panel as shown.
    static QImage shown() { return window_image(current_window()).copy(); }
    // The title rows of the picture on display (from the second row to its
    // last title row), and the picture from its map down.
    struct Parts {
        QImage titles, map;
    };
    static Parts parts(const QImage& picture) {
        const ShownRows rows = shown_rows();
        if (!rows.titles || rows.titles->last_row < 2) return {};
        const int top = row_top(2), bottom = row_top(rows.titles->last_row) + PNLBLK.row_height;
        const int map = rows.titles->map_top;
        return {picture.copy(0, top, picture.width(), bottom - top),
                picture.copy(0, map, picture.width(), picture.height() - map)};
    }
    static void shot(const std::string& name) {
        if (const char* dir = std::getenv("NIMBO_GUI_SHOTS"))
            window_image(current_window())
                .save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
    }
    // The window resized to w x h (or the screen) and the panels switched
    // to four or one; "640x480-four" and the like.
    std::string show_panels(int w, int h, bool four) {
        resize_to(w, h);
        type(four ? "4pnl" : "1pnl");
        return std::to_string(w) + "x" + std::to_string(h) + (four ? "-four" : "-one");
    }
    void resize_to(int w, int h) {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        window().setGeometry(screen.x(), screen.y(), std::min(w, screen.width()),
                             std::min(h, screen.height()));
        settle();
    }
};

// At 640 x 480, 800 x 600 and the whole screen, on one panel and four: a
// failure that wraps, a reason listing the files open, and a macro whose
// every line says the hour used leave the title rows of the picture as
// the same picture drawn quietly shows them; the first row says what the
// line told, and the log keeps all of it.
TEST_F(NoticeRows, NoticesNeverCoverTheTitleRows) {
    open_four();
    if (IsSkipped() || HasFatalFailure()) return; // no map outlines, or a file not opened
    // Its lines in a loop block, run without a pause between them.
    folder_.write("MACROS\\HOURS.CMD", "LOOP\nFI04 HGHT 500\nFI01 HGHT 500\nFI04 HGHT 500\n"
                                       "FI01 HGHT 500\nFI04 HGHT 500\nFI01 HGHT 500\n");
    const struct {
        int w, h;
        bool four;
        bool macro;
    } cases[] = {{640, 480, false, false}, {800, 600, false, true}, {1600, 1000, false, false},
                 {640, 480, true, false},  {800, 600, true, false}, {1600, 1000, true, true}};
    for (const auto& c : cases) {
        const std::string at = show_panels(c.w, c.h, c.four);
        SCOPED_TRACE(at);
        type("fi01 hght 500");
        type("fi01 hght 500");
        const Parts quiet = parts(shown());
        ASSERT_FALSE(quiet.titles.isNull());
        std::vector<const char*> lines{"fi03 dwpt 2m", "fil7 hght 500"};
        if (c.macro) lines.push_back("hours.");
        for (const char* line : lines) {
            SCOPED_TRACE(line);
            runlog::clear_captured();
            type(line);
            shot("notice-" + at + "-" + std::string(line).substr(0, 4));
            const Parts after = parts(shown());
            EXPECT_EQ(testing::pixels_apart(after.titles, quiet.titles), 0);
            // The end of the reason, cut from the rows of a small panel, is
            // kept in the log.
            if (std::string(line) == "fil7 hght 500") {
                EXPECT_TRUE(runlog::captured_contains("LATER.PGD"));
            }
            if (std::string(line) == "hours.") type("fi01 hght 500");
        }
    }
}

// At 640 x 480 over four panels a reason too long for the rows it may
// take ends its last row in " ...": three dots on the row's foot, inside
// the panel, after a blank.
TEST_F(NoticeRows, ACutRowEndsInDots) {
    open_four();
    if (IsSkipped() || HasFatalFailure()) return; // no map outlines, or a file not opened
    resize_to(640, 480);
    type("4pnl");
    const QRgb background = testing::rgb_of(CLRSTA.background_rgb);
    for (const char* line : {"fi03 dwpt 2m", "fil7 hght 500"}) {
        SCOPED_TRACE(line);
        type("fi01 hght 500");
        runlog::clear_captured();
        type(line);
        ASSERT_TRUE(runlog::captured_contains(" ...")) << "the reason was not cut";
        const std::vector<int32_t> under = rows_under_titles();
        ASSERT_FALSE(under.empty());
        const QImage picture = shown();
        const int top = row_top(under.back()), height = PNLBLK.row_height;
        // The row's columns from the right: each inked one, and the rows
        // of the row its ink takes.
        const auto ink = [&](int x, int& first, int& last) {
            first = height, last = -1;
            for (int y = 0; y < height; ++y)
                if (picture.pixel(x, top + y) != background) {
                    first = std::min(first, y);
                    last = y;
                }
            return last >= 0;
        };
        int x = picture.width() - 1, first = 0, last = 0;
        EXPECT_FALSE(ink(x, first, last)) << "the row runs to the panel's edge";
        for (int dot = 0; dot < 3; ++dot) {
            while (x > 0 && !ink(x, first, last))
                --x;
            int width = 0;
            for (; x > 0 && ink(x, first, last); --x, ++width)
                EXPECT_GT(first, height / 2) << "dot " << dot << " at column " << x;
            EXPECT_GE(width, 1);
            EXPECT_LE(width, 3) << "dot " << dot << " ends at column " << x;
        }
        shot(std::string("cut-") + std::string(line).substr(0, 4));
    }
}

// "FI02 DELETE ABC" and "FI03 SAVS PICT" are refused, the picture on
// display and its title rows kept as they were.
TEST_F(NoticeRows, AWordRefusedAfterAFileWordLeavesThePicture) {
    open_four();
    if (IsSkipped() || HasFatalFailure()) return; // no map outlines, or a file not opened
    for (const bool four : {false, true}) {
        type(four ? "4pnl" : "1pnl");
        for (const char* line : {"fi02 delete abc", "fi03 savs pict"}) {
            SCOPED_TRACE(std::string(line) + (four ? " four" : " one"));
            type("fi01 hght 500");
            const Parts before = parts(shown());
            ASSERT_FALSE(before.titles.isNull());
            type(line);
            const Parts after = parts(shown());
            EXPECT_EQ(testing::pixels_apart(after.titles, before.titles), 0);
            EXPECT_EQ(testing::pixels_apart(after.map, before.map), 0);
        }
    }
}

// A line refused after a skew-T says why in the first row, above the
// diagram's box and the panel beside it: the box (its top edge and "100"
// label), the panel's head ("MODEL DATA ...") and all below them stay as
// drawn, at window sizes whose text rows leave a few pixels above the
// first row and none, on one panel and four. A reason too long for the
// row is cut there with " ...", the log keeping it whole. The rows the
// skew-T's own line wrote before its diagram covered them (its progress
// row) are not cleared over it.
TEST_F(NoticeRows, ANoticeOverASkewTLeavesItsPanelWhole) {
    open_four();
    if (IsSkipped() || HasFatalFailure()) return; // no map outlines, or a file not opened
    const QRgb background = testing::rgb_of(CLRSTA.background_rgb);
    const struct {
        int w, h;
        bool four;
    } cases[] = {{1000, 850, false},  {640, 480, false}, {800, 600, false},
                 {1600, 1000, false}, {800, 600, true},  {1600, 1000, true}};
    bool rows_left_room = false;
    for (const auto& c : cases) {
        const std::string at = show_panels(c.w, c.h, c.four);
        SCOPED_TRACE(at);
        rows_left_room |= PNLBLK.height - PNLBLK.rows_fit * PNLBLK.row_height >= 2;
        // A refused word (one row), and a file word naming no open file
        // (a reason naming the four files open, longer than the row).
        for (const char* line : {"hght 500 cint 1e", "fi07 temp 80m"}) {
            SCOPED_TRACE(line);
            type("fi01 skew lat40.61n lon100.55w");
            const QImage before = shown();
            const int under_first = row_top(1) + PNLBLK.row_height;
            ASSERT_GE(PNLBLK.height - 1 - SKWBLK.top, under_first) << "the box's top in row 1";
            // The head's first inked row, right of the diagram box.
            int head = -1;
            for (int y = 0; y < before.height() && head < 0; ++y)
                for (int x = SKWBLK.right + 2; x < before.width(); ++x)
                    if (before.pixel(x, y) != background) {
                        head = y;
                        break;
                    }
            ASSERT_GE(head, under_first);
            runlog::clear_captured();
            type(line);
            const QImage after = shown();
            shot("skew-notice-" + at + "-" + std::string(line).substr(0, 4));
            EXPECT_GT(testing::pixels_apart(after.copy(0, 0, after.width(), under_first),
                                            before.copy(0, 0, before.width(), under_first)),
                      0)
                << "no notice in the first row";
            const int below = before.height() - under_first;
            EXPECT_EQ(testing::pixels_apart(after.copy(0, under_first, after.width(), below),
                                            before.copy(0, under_first, before.width(), below)),
                      0);
        }
        EXPECT_TRUE(runlog::captured_contains("LATER.PGD")) << "the reason, whole in the log";
    }
    EXPECT_TRUE(rows_left_room) << "no size put the first row lower than the panel's top";
}

// A cross section of the GFS run (eighteen levels, 1000 to 250 hPa) at
// 640 x 480, 800 x 600 and the whole screen, on one panel and four, then
// a line that fails: the section lies whole between its title rows and
// the colour bar, each of its pressure lines (its 250 hPa frame too)
// below the last title row, none through the title rows, nothing of it
// on the row over the bar.
TEST_F(NoticeRows, ASectionLiesBetweenItsTitlesAndTheColourBar) {
    NIMBO_REQUIRE_SHARED_DATA("grib2/pygrib");
    NIMBO_OPEN_SAMPLE(); // the map outlines
    const std::string gfs = converted_gfs();
    ASSERT_FALSE(gfs.empty());
    open(gfs);
    const QRgb background = testing::rgb_of(CLRSTA.background_rgb);
    // The longest run of ink along pixel row y of `picture`, its columns.
    const auto longest_run = [&](const QImage& picture, int y) {
        std::pair<int, int> best{0, -1};
        for (int x = 0, start = 0; x <= picture.width(); ++x) {
            if (x < picture.width() && picture.pixel(x, y) != background) continue;
            if (x - start > best.second - best.first + 1) best = {start, x - 1};
            start = x + 1;
        }
        return best;
    };
    // The section's level lines from pixel row `top` down to its bottom
    // line (the lowest row that a run of ink crosses for a third of the
    // picture's width, over the colour bar's row `bar`): the rows inked
    // along seven tenths of the bottom line's columns (the lines break at
    // their labels), counted once a line.
    const auto level_lines = [&](const QImage& picture, int top, int bar) {
        int bottom = bar - 1;
        std::pair<int, int> frame{0, -1};
        for (; bottom >= top; --bottom) {
            frame = longest_run(picture, bottom);
            if (3 * (frame.second - frame.first + 1) >= picture.width()) break;
        }
        const int width = frame.second - frame.first + 1;
        int lines = 0;
        bool in_line = false;
        for (int y = top; y <= bottom; ++y) {
            int inked = 0;
            for (int x = frame.first; x <= frame.second; ++x)
                inked += picture.pixel(x, y) != background;
            const bool across = width > 0 && 10 * inked >= 7 * width;
            lines += across && !in_line;
            in_line = across;
        }
        return lines;
    };
    const struct {
        int w, h;
        bool four;
    } cases[] = {{640, 480, false}, {800, 600, false}, {1600, 1000, false}, {1600, 1000, true}};
    for (const auto& c : cases) {
        const std::string at = show_panels(c.w, c.h, c.four);
        SCOPED_TRACE(at);
        type("fi02 xsct 45 120 35 75");
        type("relh");
        ASSERT_EQ(MODBLK.xsect_size, 18);
        for (const char* after : {"", "hgth 500"}) {
            SCOPED_TRACE(after);
            if (*after) type(after);
            const QImage picture = shown();
            shot("section-" + at + (*after ? "-failed" : ""));
            const ShownRows rows = shown_rows();
            ASSERT_TRUE(rows.titles);
            const int titles_end = row_top(rows.titles->last_row) + PNLBLK.row_height;
            const int bar = picture.height() - 1 - colour_bar_rows(picture.height());
            // Its pressure lines, every 50 hPa from 1000 to 250.
            EXPECT_EQ(level_lines(picture, titles_end, bar), 16);
            // No line of the section runs through the title rows.
            for (int y = 0; y < titles_end; ++y) {
                const auto [from, to] = longest_run(picture, y);
                EXPECT_LT(8 * (to - from + 1), picture.width()) << "pixel row " << y;
            }
            // The pixel row over the colour bar is clear.
            int inked = 0;
            for (int x = 0; x < picture.width(); ++x)
                inked += picture.pixel(x, bar) != background;
            EXPECT_EQ(inked, 0);
        }
        type("fi01 plan");
    }
}

// A command line typed where the listing waits for [ENTER] or [X] ends the
// listing and runs, the prompt saying so; X and QUIT end the listing only.
TEST_F(NoticeRows, ALineTypedAtAListingsPromptRuns) {
    NIMBO_OPEN_SAMPLE();
    resize_to(640, 360); // the listing takes more than a page
    runlog::clear_captured();
    clear_followup_script();
    script_followup_answer("hght 500");
    type("list");
    EXPECT_TRUE(runlog::captured_contains("[ENTER] to CONTINUE listing or [X] to STOP"));
    EXPECT_TRUE(runlog::captured_contains("THE LISTING HAS ENDED - \"hght 500\" RUNS NEXT"));
    EXPECT_TRUE(runlog::captured_contains(":LVL= 500:"));
    for (const char* stop : {"x", "quit"}) {
        SCOPED_TRACE(stop);
        runlog::clear_captured();
        clear_followup_script();
        script_followup_answer(stop);
        type("list");
        EXPECT_TRUE(runlog::captured_contains("[ENTER] to CONTINUE listing or [X] to STOP"));
        EXPECT_FALSE(runlog::captured_contains("RUNS NEXT"));
        EXPECT_FALSE(take_handed_on_line().has_value());
        EXPECT_TRUE(window().isVisible());
    }
}

// The shared GFS run, converted and opened: its listing waits at its
// prompt, where "hght 500" typed ends it and draws the run's heights.
TEST_F(NoticeRows, ALineTypedAtTheListingOfARealRunRuns) {
    NIMBO_REQUIRE_SHARED_DATA("grib2/pygrib");
    NIMBO_OPEN_SAMPLE(); // the map outlines
    const std::string name = converted_gfs();
    ASSERT_FALSE(name.empty());
    runlog::clear_captured();
    clear_followup_script();
    with_user([&] { type(("open " + name).c_str()); }, {[&] {
                  if (!runlog::captured_contains("[ENTER] to CONTINUE listing or [X] to STOP"))
                      return false;
                  auto* edit = find<QLineEdit>("field1001");
                  QTest::keyClicks(edit, "hght 500");
                  QTest::keyClick(edit, Qt::Key_Return);
                  return true;
              }});
    EXPECT_TRUE(runlog::captured_contains("THE LISTING HAS ENDED - \"hght 500\" RUNS NEXT"));
    EXPECT_TRUE(runlog::captured_contains("GFSL:LVL= 500:UNIT=M :FHR=  72"));
}

// An open refused (a grid type that GRID.DAT does not list): with no file
// open before, the status bar names none and the data items stay off; with
// the sample open, they go on naming and serving the sample.
TEST_F(NoticeRows, ARefusedOpenLeavesWhatIsOpen) {
    ASSERT_TRUE(
        pgdwriter::write_pgd2(folder_.path() / "DATA" / "LATLON.PGD",
                              testing::paired_file(testing::latlon_grid(30, 20, 58000, -130000), 1))
            .ok);
    const auto bar = [] {
        std::string all;
        for (int32_t part = 0; part < 6; ++part)
            all += status_bar_text(part) + "|";
        return all;
    };
    for (const bool sample_first : {false, true}) {
        SCOPED_TRACE(sample_first ? "after the sample" : "first");
        if (sample_first) NIMBO_OPEN_SAMPLE();
        const bool data_on = WMenuGetState(kDataItem, kItemEnabled) != 0;
        std::vector<std::string> said;
        {
            const testing::BoxAnswerer answer(said);
            open("latlon.pgd");
        }
        EXPECT_TRUE(testing::said_in(said, "GRID TYPE IS NOT LISTED IN GRID.DAT"));
        EXPECT_EQ(bar().find("LATLON"), std::string::npos) << bar();
        EXPECT_EQ(bar().find("SAMPLE") != std::string::npos, sample_first) << bar();
        EXPECT_EQ(WMenuGetState(kDataItem, kItemEnabled) != 0, data_on);
        EXPECT_EQ(data_on, sample_first);
        said.clear();
        {
            const testing::BoxAnswerer answer(said);
            type("temp 850");
        }
        EXPECT_EQ(testing::said_in(said, "Data File Must be Opened First"), !sample_first);
    }
}

} // namespace
} // namespace nimbo
