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
#include "support/paired_grids.h"
#include "support/program_run.h"

// After the program headers: Qt's keywords are macros.
#include <QImage>

#include "support/pictures.h"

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
          "SSUM NEEDS TWO FIELDS ON ITS RIGHT", "THE MACRO LINE \"SSUM TEMP\" FAILED"})
        EXPECT_NE(r.err.find(reason), std::string::npos) << reason << "\n" << r.err;
    // The last line still ran.
    EXPECT_EQ(nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT").size(), 90u * 60u);
}

// A middle line that fails (an unknown field, an hour or a level the file
// lacks), after a file word that took or on the file in use: the lines
// after it act on the file, hour and level that were drawn.
TEST_F(MacroRun, LinesAfterAFailedLineActOnWhatWasDrawn) {
    const nimbo::testing::GridPair pair = nimbo::testing::grid_pairs(false)[0];
    ASSERT_TRUE(nimbo::testing::write_paired_files(folder_.path(), pair.first, pair.second));
    const std::vector<std::string> files{"ONE.PGD", "TWO.PGD"};
    auto r = nimbo::testing::run_program(program_, folder_.path(),
                                         {files[0], files[1], "FI01 DUMP HGHT 500 F012"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::string drawn = nimbo::testing::read_text(folder_.path() / "GRIDS.OUT");
    ASSERT_NE(drawn.find("FHR= 12"), std::string::npos) << drawn;
    for (const char* middle :
         {"FI02 QQQQ 500", "FI02 HGHT 500 F999", "FI02 HGHT 700", "HGHT 500 F999", "HGHT 700"}) {
        SCOPED_TRACE(middle);
        folder_.write("MACROS\\AUTO.CMD",
                      std::string("EMAC\r\nFI01 HGHT 500 F012\r\n") + middle + "\r\nDUMP HGHT\r\n");
        r = nimbo::testing::run_program(program_, folder_.path(), {files[0], files[1], "AUTO."});
        EXPECT_EQ(r.exit_status, 1) << r.err;
        // The failure quotes the line as it stands, its file word too.
        EXPECT_NE(r.err.find("THE MACRO LINE \"" + std::string(middle) + "\" FAILED: "),
                  std::string::npos)
            << r.err;
        // The dump's title (the file, level and hour) and values; its second
        // line gives the line's own words.
        const std::string dump = nimbo::testing::read_text(folder_.path() / "GRIDS.OUT");
        const auto without_words = [](const std::string& d) {
            const std::size_t one = d.find('\n'), two = d.find('\n', one + 1);
            return d.substr(0, one) + d.substr(two);
        };
        EXPECT_EQ(without_words(dump), without_words(drawn));
    }
}

// A file word that took to a run of another hour, in a line that then
// fails, or a time section the other run cannot show: the lines after it
// set up a section, or go back to the plan view from a time section, at
// the hour the first file showed, not the other run's.
TEST_F(MacroRun, AFailedFileWordLeavesTheHourShown) {
    pgdwriter::FileSpec later = pgdwriter::sample_spec();
    std::erase_if(later.fields, [](const pgdwriter::Field& f) {
        return f.hour != 0 && f.param != "DMAP" && f.param != "FFFF";
    });
    for (pgdwriter::Field& f : later.fields)
        if (f.param != "DMAP" && f.param != "FFFF") f.hour = 72;
    ASSERT_TRUE(pgdwriter::write_pgd2(folder_.path() / "DATA" / "LATER.PGD", later).ok);
    for (const char* lines : {"FI02 ZZZZ\r\nXSCT 40 100 35 80\r\nDUMP TEMP\r\n",
                              "TSCT 40 100\r\nTEMP\r\nFI02 TEMP\r\nPLAN\r\nDUMP TEMP 850\r\n"}) {
        SCOPED_TRACE(lines);
        fs::remove(folder_.path() / "GRIDS.OUT");
        folder_.write("MACROS\\AUTO.CMD", std::string("EMAC\r\nFI01\r\nHGHT 500 F012\r\n") + lines);
        const auto r = nimbo::testing::run_program(program_, folder_.path(),
                                                   {"SAMPLE.PGD", "LATER.PGD", "AUTO."});
        EXPECT_EQ(r.exit_status, 1) << r.err;
        // The file word's line is the only one that failed.
        const std::size_t failed = r.err.find("THE MACRO LINE \"FI02");
        EXPECT_NE(failed, std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("THE MACRO LINE", failed + 1), std::string::npos) << r.err;
        const std::string dump = nimbo::testing::read_text(folder_.path() / "GRIDS.OUT");
        EXPECT_NE(dump.find("FHR= 12"), std::string::npos) << dump.substr(0, 200);
    }
}

// A later line that fails (an unknown word, a field, level or hour the
// file lacks) leaves the picture the lines before it drew: a plan view,
// its title rows under the reason, and a section whose levels all fail,
// which draws no empty frame over it. Only the row above the titles, where
// the reason stands, differs; the line after the failure still draws.
TEST_F(MacroRun, AFailedLineLeavesThePictureDrawnBeforeIt) {
    const struct {
        const char* drawn;
        const char* failing;
    } cases[] = {{"HGHT 500", "ZZZZ 500"},
                 {"HGHT 500", "TEMP 123"},
                 {"HGHT 500", "TEMP 500 F099"},
                 {"XSCT 40 100 35 80\r\nTEMP", "CAPE"},
                 {"XSCT 40 100 35 80\r\nTEMP", "ZZZZ"},
                 {"TSCT 40 100\r\nTEMP", "CAPE"}};
    const fs::path prtfil = folder_.path() / "PRTFIL";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.drawn) + " / " + c.failing);
        fs::remove_all(prtfil);
        fs::create_directories(prtfil);
        folder_.write("MACROS\\AUTO.CMD", std::string("EMAC\r\n") + c.drawn +
                                              "\r\nSAVS BEFORE\r\n" + c.failing +
                                              "\r\nSAVS AFTER\r\nRELH\r\nSAVS NEXT\r\n");
        const auto r =
            nimbo::testing::run_program(program_, folder_.path(), {"SAMPLE.PGD", "AUTO."});
        EXPECT_EQ(r.exit_status, 1) << r.err;
        EXPECT_NE(r.err.find("THE MACRO LINE \"" + std::string(c.failing) + "\" FAILED: "),
                  std::string::npos)
            << r.err;
        const QImage before(QString::fromStdString((prtfil / "BEFORE.PNG").string()));
        const QImage after(QString::fromStdString((prtfil / "AFTER.PNG").string()));
        const QImage next(QString::fromStdString((prtfil / "NEXT.PNG").string()));
        ASSERT_FALSE(before.isNull());
        ASSERT_EQ(after.size(), before.size());
        // The top of the picture's first title row: its first inked pixel row.
        const auto inked = [](const QImage& img, int y) {
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
            return false;
        };
        int titles = 0;
        while (titles < before.height() && !inked(before, titles))
            ++titles;
        ASSERT_LT(titles, 100);
        int last_apart = -1;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                if (before.pixel(x, y) != after.pixel(x, y)) last_apart = y;
        EXPECT_LT(last_apart, titles);
        ASSERT_FALSE(next.isNull());
        EXPECT_GT(nimbo::testing::pixels_apart(next, after), 1000);
    }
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
    // The panels showed the sample's whole grid, kept as the whole grid: a
    // file on another grid opened next shows its own, and nothing is said
    // of an area kept from the sample.
    ASSERT_TRUE(nimbo::testing::write_paired_files(
        folder_.path(), nimbo::testing::latlon_test_grid(), nimbo::testing::latlon_test_grid()));
    const auto next =
        nimbo::testing::run_program(program_, folder_.path(), {"ONE.PGD", "HGHT 500"});
    EXPECT_EQ(next.exit_status, 0) << next.err;
    EXPECT_EQ(next.err.find("MAP"), std::string::npos) << next.err;
}

} // namespace

// An ensemble statistic in a macro over three member files draws once, as
// the line typed alone does: no member before the last is a failed line.
TEST_F(MacroRun, AnEnsembleLineInAMacroFailsNoMember) {
    ASSERT_TRUE(pgdwriter::add_grid_table_line(folder_.path() / "GRIB" / "GRID.DAT", 255, 'C'));
    const Kgds grid = nimbo::testing::lambert_grid(30, 20, 20000, 230000);
    std::vector<std::string> members;
    for (int m = 1; m <= 3; ++m) {
        members.push_back("MEMBER" + std::to_string(m) + ".PGD");
        ASSERT_TRUE(pgdwriter::write_pgd2(folder_.path() / "DATA" / members.back(),
                                          nimbo::testing::paired_file(grid, static_cast<float>(m)))
                        .ok);
    }
    const auto run = [&](const std::string& line) {
        std::vector<std::string> args = members;
        args.push_back(line);
        const auto r = nimbo::testing::run_program(program_, folder_.path(), args);
        return std::pair{r, nimbo::testing::dumped_grids(folder_.path() / "GRIDS.OUT")};
    };
    // The members' heights differ by 20 cos(0.1 lon) from one to the next:
    // the mean is member 2's, the deviation that step.
    const std::vector<pgdwriter::Point> points =
        pgdwriter::window_points(nimbo::testing::paired_file(grid, 2));
    for (const char* word : {"EAVG", "ESTD", "EVAR"}) {
        SCOPED_TRACE(word);
        const std::string line = std::string("DUMP ") + word + " HGHT 500";
        folder_.write("MACROS\\ENS.CMD", "EMAC\r\n" + line + "\r\n");
        const auto [typed, typed_grids] = run(line);
        const auto [macro, macro_grids] = run("ENS.");
        EXPECT_EQ(macro.exit_status, 0) << macro.err;
        EXPECT_EQ(macro.err, typed.err);
        EXPECT_EQ(macro.err.find("FAILED"), std::string::npos) << macro.err;
        ASSERT_EQ(macro_grids.size(), 1u);
        EXPECT_EQ(macro_grids[0].values, typed_grids[0].values);
        const std::vector<double>& v = macro_grids[0].values;
        ASSERT_EQ(v.size(), points.size());
        double worst = 0;
        for (std::size_t k = 0; k < v.size(); ++k) {
            const pgdwriter::Point& p = points[k];
            const double step = 20 * std::cos(0.1 * p.lon);
            const double expected = word[1] == 'A'   ? 5600 - 8 * (p.lat - 40) + 2 * step
                                    : word[1] == 'S' ? std::fabs(step)
                                                     : step * step;
            worst = std::max(worst, std::fabs(v[k] - expected) / (word[1] == 'V' ? 40 : 1));
        }
        EXPECT_LT(worst, 0.2);
    }
}
