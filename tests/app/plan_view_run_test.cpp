// The first plan view from the command line: the sample's 500 hPa heights
// contoured over the map, unattended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/program_run.h"

// After the program headers: Qt's keywords are macros.
#include <QImage>

namespace fs = std::filesystem;
using namespace nimbo;

namespace {

class PlanViewRun : public nimbo::testing::ProgramRunTest {};

// The numbers after a text on the first log line holding it.
std::vector<double> numbers_after(const std::string& log, const std::string& mark) {
    const std::size_t at = log.find(mark);
    if (at == std::string::npos) return {};
    std::istringstream in(log.substr(at + mark.size(), log.find('\n', at) - at - mark.size()));
    std::vector<double> out;
    for (double v; in >> v;)
        out.push_back(v);
    return out;
}

TEST_F(PlanViewRun, HeightsAreContouredWithTheIntervalOfTheirRange) {
    // The field as the picture gets it.
    auto r = run({"SAMPLE.PGD", "DUMP HGHT"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::vector<double> g = nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT");
    ASSERT_GT(g.size(), 2u);
    // The statistics leave the first point out.
    const double lo = *std::min_element(g.begin() + 1, g.end());
    const double hi = *std::max_element(g.begin() + 1, g.end());

    r = run({"SAMPLE.PGD", "HGHT"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::string log = run_log();
    ASSERT_NE(log.find(" CTOUR PLOT"), std::string::npos);
    const std::vector<double> v = numbers_after(log, " MN/MX/CINT=");
    ASSERT_EQ(v.size(), 3u) << log;
    EXPECT_NEAR(v[0], lo, 0.01 * std::max(1.0, std::fabs(lo)) + 0.5);
    EXPECT_NEAR(v[1], hi, 0.01 * std::max(1.0, std::fabs(hi)) + 0.5);
    // No interval asked for: a range within 5000 takes the one-digit
    // interval of 0.13 of it (3 becomes 4, above 5 becomes 5), or a tenth
    // of the range when that is more than twice as large.
    const double R = hi - lo;
    ASSERT_LT(R, 5000);
    const double S = std::pow(10.0, std::floor(std::log10(0.13 * R)));
    int k = static_cast<int>(0.13 * R / S + 0.001);
    if (k == 3) k = 4;
    if (k > 5) k = 5;
    const double interval = R / 10 > 2 * k * S ? R / 10 : k * S;
    EXPECT_NEAR(v[2], interval, 1e-3 * interval);
}

// What `make run` ends with: the picture the line left, kept as a PNG of
// the panel's start-up size (settings lines 101 and 102, 1300 x 800 in the
// sample's settings) before the shutdown deletes DA.BMP.
TEST_F(PlanViewRun, ThePictureOfTheLineIsKeptAsAPng) {
    const fs::path keep = tool("keep-picture");
    if (!fs::exists(keep)) GTEST_SKIP() << "keep-picture is not built";
    const fs::path png = folder_.path() / "HGHT500.PNG";
    const auto r =
        nimbo::testing::run_program(keep, folder_.path(), {png.string(), "SAMPLE.PGD", "HGHT"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const QImage picture(QString::fromStdString(png.string()));
    ASSERT_EQ(picture.size(), QSize(1300, 800));
    int drawn = 0;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            drawn += (picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(drawn, 2000);
    // The title lines, black, at the top left above the map.
    int title = 0;
    for (int y = 28; y < 68; ++y)
        for (int x = 10; x < 700; ++x)
            title += (picture.pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_GT(title, 1000);
    EXPECT_FALSE(fs::exists(folder_.path() / "DA.BMP"));

    EXPECT_EQ(
        nimbo::testing::run_program(keep, folder_.path(), {png.string(), "SAMPLE.PGD"}).exit_status,
        1);
}

// The palette colours 1 to 16 of the settings (lines 23 to 38), as a
// picture holds them.
std::vector<QRgb> palette_of(const fs::path& settings) {
    std::istringstream in(nimbo::testing::read_text(settings));
    std::vector<QRgb> out;
    std::string line;
    for (int k = 1; k <= 38 && std::getline(in, line); ++k) {
        if (k < 23) continue;
        std::istringstream rgb(line);
        int r = 0, g = 0, b = 0;
        rgb >> r >> g >> b;
        out.push_back(qRgb(r, g, b) & 0xFFFFFF);
    }
    return out;
}

// The colour bar runs along the bottom of every picture and of every panel,
// 2 or 4 pixel rows by the panel's height, the 35 colour numbers side by
// side, and its rows hold nothing else (no label, nothing drawn over it, no
// line left by the pen): a plan view, a colour fill with barbs, a cross
// section and a page of four panels with fills.
TEST_F(PlanViewRun, TheColourBarAlongTheBottomAndNothingElseInItsRows) {
    const fs::path keep = tool("keep-picture");
    if (!fs::exists(keep)) GTEST_SKIP() << "keep-picture is not built";
    folder_.write("MACROS/SECT.CMD", "EMAC\r\nXSCT 40 100 30 90\r\nTHTA\r\n");
    folder_.write("MACROS/FOUR.CMD", "EMAC\r\n4PNL\r\nWIN1\r\nTEMP 850 CTFC NULL\r\nWIN2\r\n"
                                     "HGHT\r\nWIN3\r\nRELH 700 CTFC NULL\r\nWIN4\r\nPMSL\r\n");
    const std::vector<QRgb> palette = palette_of(folder_.path() / "USER" / "NIMBCFG.DAT");
    ASSERT_EQ(palette.size(), 16u);
    // Colour number k's colour: 1-16, 17-32 again (dashed), 33-35 the
    // colours 13-15 (dotted).
    const auto colour = [&](int k) { return palette[k <= 32 ? (k - 1) % 16 : k - 21]; };
    const fs::path png = folder_.path() / "BOTTOM.PNG";
    for (const char* line : {"HGHT", "UGRD VGRD BARB 850 & TEMP 850 CTFC NULL", "SECT.", "FOUR."}) {
        SCOPED_TRACE(line);
        const auto r =
            nimbo::testing::run_program(keep, folder_.path(), {png.string(), "SAMPLE.PGD", line});
        ASSERT_EQ(r.exit_status, 0) << r.err;
        const QImage picture(QString::fromStdString(png.string()));
        ASSERT_FALSE(picture.isNull());
        const bool four = std::string(line) == "FOUR.";
        const int w = four ? picture.width() / 2 : picture.width();
        const int h = four ? picture.height() / 2 : picture.height();
        const int rows = h <= 600 ? 2 : 4;
        for (int panel = 0; panel < (four ? 4 : 1); ++panel) {
            const int x0 = (panel % 2) * w, bottom = (panel / 2 + 1) * h - 1;
            for (int y = bottom - rows + 1; y <= bottom; ++y) {
                std::vector<int> lit(36, 0);
                for (int x = 0; x < w; ++x) {
                    const double at = x * 35.0 / w;
                    const int k = static_cast<int>(at) + 1;
                    if (at - std::floor(at) < 0.05 || at - std::floor(at) > 0.95) continue;
                    const QRgb p = picture.pixel(x0 + x, y) & 0xFFFFFF;
                    ASSERT_TRUE(p == colour(k) || p == 0xFFFFFF)
                        << "panel " << panel << " row " << y << " column " << x << ": " << std::hex
                        << p;
                    lit[static_cast<std::size_t>(k)] += p == colour(k);
                }
                for (int k = 1; k <= 35; ++k) {
                    if (colour(k) != 0xFFFFFF) {
                        EXPECT_GT(lit[static_cast<std::size_t>(k)], 0) << k;
                    }
                }
            }
        }
    }
}

// Unattended runs never load the widget libraries (only a real window's
// module, nimbo_face.so, needs them) nor a window system's platform plugin:
// the picture and its text are drawn into an image by the kit. The dynamic
// loader's trace names every object the run loads.
TEST_F(PlanViewRun, AnUnattendedPictureLoadsNoWidgetLibrary) {
    setenv("LD_DEBUG", "files", 1);
    const auto r = run({"SAMPLE.PGD", "HGHT"});
    unsetenv("LD_DEBUG");
    ASSERT_EQ(r.exit_status, 0);
    EXPECT_NE(r.err.find("libQt6Gui.so"), std::string::npos) << "no loader trace";
    for (const char* lib : {"libQt6Widgets.so", "libQt6PrintSupport.so", "nimbo_face.so",
                            "/platforms/", "libQt6XcbQpa.so", "libQt6OpenGL.so"})
        EXPECT_EQ(r.err.find(lib), std::string::npos) << lib;
}

// The sample's 500 hPa wind drawn by the program as streamlines, arrows
// and barbs over the speed fill, one overlay each: the vector display's log
// lines, no routine left unbuilt.
TEST_F(PlanViewRun, TheWindIsDrawnInEveryMode) {
    const auto r =
        run({"SAMPLE.PGD", "UGRD VGRD BARB CTFC NULL & UGRD VGRD AROW & UGRD VGRD STRM"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::string log = nimbo::testing::read_text(folder_.path() / "NIMBOSCAN.LOG");
    EXPECT_NE(log.find("VECTOR: LP/LNMASK =  F F"), std::string::npos) << log;
    std::size_t at = 0;
    for (const char* mode : {"2", "0", "1"}) { // the last group runs first
        at = log.find(std::string("ARROWX: IWND =  ") + mode, at);
        ASSERT_NE(at, std::string::npos) << mode;
    }
    EXPECT_EQ(r.err.find("not built yet"), std::string::npos) << r.err;
}

} // namespace
