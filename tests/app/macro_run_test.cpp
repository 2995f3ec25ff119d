// An unattended run of a macro: `nimboscan SAMPLE.PGD "AUTO."` runs
// MACROS\AUTO.CMD line by line without waiting for anyone.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "pgdwriter/sample.h"
#include "setup/user_files.h"
#include "support/fixtures.h"
#include "support/program_run.h"

// After the program headers: Qt's keywords are macros.
#include <QImage>

namespace fs = std::filesystem;
using namespace nimbo;

namespace {

class MacroRun : public nimbo::testing::NimboTest {
  protected:
    void SetUp() override {
        program_ = nimbo::testing::built_program();
        if (program_.empty()) GTEST_SKIP() << "NIMBO_BIN_DIR is not set";
        ASSERT_TRUE(setup::write_sample_folder(folder_.path()));
    }
    fs::path program_;
};

TEST_F(MacroRun, AnUnattendedMacroDumpsPrintsAndEnds) {
    folder_.write("MACROS\\AUTO.CMD", "DUMP TEMP\r\n# note\r\nPRNT\r\n");
    const auto r = nimbo::testing::run_program(program_, folder_.path(), {"SAMPLE.PGD", "AUTO."});
    // Unattended there is no printer: the run says so and fails, the
    // picture kept.
    EXPECT_EQ(r.exit_status, 1) << r.err;
    EXPECT_NE(r.err.find("NOTHING PRINTED - NO PRINTER"), std::string::npos) << r.err;

    // The 500 hPa temperature of hour 12 (the initial request) in Celsius,
    // every point of the window.
    const std::vector<double> grid = nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT");
    constexpr int kNx = 90, kNy = 60;
    ASSERT_EQ(grid.size(), std::size_t{kNx * kNy});
    const pgdwriter::FileSpec spec = pgdwriter::sample_spec();
    const std::vector<pgdwriter::Point> pts = pgdwriter::window_points(spec);
    pgdwriter::Formula temp;
    for (const auto& f : spec.fields)
        if (f.param == "TEMP" && f.level == " 500" && f.hour == 12) temp = f.formula;
    ASSERT_TRUE(temp);
    double worst = 0;
    for (int k = 0; k < kNx * kNy; ++k) {
        const pgdwriter::Point& p = pts[static_cast<std::size_t>(k)];
        worst = std::max(worst, std::fabs(grid[static_cast<std::size_t>(k)] - (temp(p) - 273.16)));
    }
    EXPECT_LT(worst, 0.01);

    // The printed picture outlives the run, at the panel's size.
    const QImage screen(QString::fromStdString((folder_.path() / "Screen.bmp").string()));
    EXPECT_EQ(screen.size(), QSize(1300, 800));
    EXPECT_FALSE(fs::exists(folder_.path() / "DA.BMP"));

    // One pause (after the first line; the comment has none, the last line
    // none), and it did not wait.
    const std::string log = nimbo::testing::read_text(folder_.path() / "NIMBOSCAN.LOG");
    const std::string pause = "PRESS [Enter] OR CLICK [GO] TO CONTINUE";
    const std::size_t first = log.find(pause);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(pause, first + 1), std::string::npos);
}

// A line that fails in the middle of a macro does not end it, but the run
// fails with the reasons of every failed line.
TEST_F(MacroRun, AFailedMiddleLineFailsTheRun) {
    folder_.write("MACROS\\AUTO.CMD", "EMAC\r\nXYZQ\r\nSSUM TEMP\r\nDUMP TEMP\r\n");
    const auto r = nimbo::testing::run_program(program_, folder_.path(), {"SAMPLE.PGD", "AUTO."});
    EXPECT_EQ(r.exit_status, 1) << r.err;
    for (const char* reason :
         {"XYZQ IS NOT A FIELD OR COMMAND WORD", "THE MACRO LINE \"XYZQ\" FAILED",
          "SSUM CANNOT BE CARRIED OUT", "THE MACRO LINE \"SSUM TEMP\" FAILED"})
        EXPECT_NE(r.err.find(reason), std::string::npos) << reason << "\n" << r.err;
    // The last line still ran.
    EXPECT_EQ(nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT").size(), 90u * 60u);
}

// Four panels made unattended from one macro: the layout word, the panel
// words and a field in each panel, also when the settings start in four
// panels. Every line succeeds and each panel of the kept page is drawn.
TEST_F(MacroRun, FourPanelsFromOneMacro) {
    const fs::path keep = program_.parent_path() / "keep-picture";
    if (!fs::exists(keep)) GTEST_SKIP() << "keep-picture is not built";
    folder_.write("MACROS\\FOUR.CMD", "EMAC\r\n4PNL\r\nWIN1\r\nHGHT\r\nWIN2\r\nTEMP\r\nWIN3\r\n"
                                      "PMSL MSL\r\nWIN4\r\nRELH 500\r\n");
    const fs::path png = folder_.path() / "FOUR.PNG";
    for (const bool start_in_four : {false, true}) {
        SCOPED_TRACE(start_in_four ? "settings line 15 4PNL" : "settings line 15 1PNL");
        if (start_in_four) {
            const fs::path settings = folder_.path() / "USER" / "NIMBCFG.DAT";
            std::string text = nimbo::testing::read_text(settings);
            const std::size_t at = text.find("1PNL");
            ASSERT_NE(at, std::string::npos);
            text.replace(at, 4, "4PNL");
            std::ofstream(settings, std::ios::binary | std::ios::trunc) << text;
        }
        const auto r = nimbo::testing::run_program(keep, folder_.path(),
                                                   {png.string(), "SAMPLE.PGD", "FOUR."});
        ASSERT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.err.find("FAILED"), std::string::npos) << r.err;
        const QImage page(QString::fromStdString(png.string()));
        ASSERT_FALSE(page.isNull());
        const int hw = page.width() / 2, hh = page.height() / 2;
        for (int panel = 0; panel < 4; ++panel) {
            const int x0 = (panel % 2) * hw, y0 = (panel / 2) * hh;
            int inked = 0;
            for (int y = y0 + 40; y < y0 + hh - 10; y += 2)
                for (int x = x0 + 5; x < x0 + hw - 5; x += 2)
                    inked += (page.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
            EXPECT_GT(inked, 500) << "panel " << panel + 1;
        }
    }
}

} // namespace
