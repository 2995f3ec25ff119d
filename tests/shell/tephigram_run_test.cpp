// The tephigram of a point in an unattended run: the line through the
// executor on an 800 x 600 panel, the kept picture read back; and the same
// line given to the built program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "command/processor.h"
#include "core/grid/gridstack.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "gridfile/records.h"
#include "kit/image.h"
#include "kit/paths.h"
#include "kit/surface.h"
#include "pgdwriter/writer.h"
#include "setup/user_files.h"
#include "shell/entry.h"
#include "shell/records.h"
#include "soundingviews/sounding_colours.h"
#include "soundingviews/tephigram_geometry.h"
#include "support/analytic_sounding.h"
#include "support/fixtures.h"
#include "support/program_run.h"

// After the command headers: Qt's keywords are macros.
#include <QImage>

using namespace nimbo;
namespace fs = std::filesystem;

namespace {

// Both tests run this line: one hands it to the executor, the other passes it to the program as an
// argument.
constexpr const char* kLine = "TEPH LAT35.50N LON97.50W";

class TephigramRun : public nimbo::testing::NimboTest {
  protected:
    // The analytic sounding at hour 0 and at the sample request's hour, 12.
    void SetUp() override {
        ASSERT_TRUE(setup::write_sample_folder(folder_.path()));
        pgdwriter::FileSpec spec = nimbo::testing::AnalyticSounding{}.spec();
        // The count is taken first because the loop appends to the vector it walks: with 3 fields,
        // passes 0 to 2 add entries 3 to 5 and the loop ends.
        const std::size_t n = spec.fields.size();
        for (std::size_t k = 0; k < n; ++k) {
            spec.fields.push_back(spec.fields[k]);
            spec.fields.back().hour = 12;
        }
        ASSERT_TRUE(pgdwriter::write_pgd2(folder_.path() / "DATA" / "TEPH.PGD", spec).ok);
    }
};

TEST_F(TephigramRun, TheKeptPictureShowsTheDiagram) {
    close_all_windows();
    open_window(kMainWindow, 800, 600);
    std::string reason;
    ASSERT_TRUE(start_up(reason)) << reason;
    SETGRAPHICSPARMS();
    AUTFLG = true;
    // Each call reads the grid size from GRDHDR again, so the line after OPEN starts from the size
    // OPEN left there.
    const auto line = [](const char* text) {
        C555 l(text);
        int32_t nx = GRDHDR.nx, ny = GRDHDR.ny;
        LineStatus status;
        VELMORAN32(GRDSTK, nx, ny, l, status);
        return status;
    };
    // OPEN has no file name on its line; it takes the one set here.
    MSCBLK.auto_file = C44("TEPH.PGD");
    ASSERT_EQ(line("OPEN"), kNoFailure);
    ASSERT_EQ(line(kLine), kNoFailure);
    EXPECT_EQ(SKWBLK.kind, 0);

    const QImage da = read_image_file("DA.BMP");
    ASSERT_FALSE(da.isNull());
    // The row counts up from the bottom, but QImage counts down from the top: in a picture 600
    // high, row_up 2 is pixel row 597.
    const auto colour = [&](int32_t col, int32_t row_up) {
        const QRgb c = da.pixel(col, da.height() - 1 - row_up);
        return WRGB(qRed(c), qGreen(c), qBlue(c));
    };
    // Accepts the colour anywhere in a square of 5 by 5 pixels, so a line drawn a pixel or two off
    // still counts. The centre has to lie at least 2 pixels inside the picture.
    const auto near = [&](int32_t col, int32_t row_up, int32_t want) {
        for (int32_t dc = -2; dc <= 2; ++dc)
            for (int32_t dr = -2; dr <= 2; ++dr)
                if (colour(col + dc, row_up + dr) == want) return true;
        return false;
    };
    // The background in a corner, the border on the box, the temperature
    // trace at its 500 hPa point.
    EXPECT_EQ(colour(da.width() - 3, 2), sounding_rgb(SoundingColour::background));
    const int32_t border = sounding_rgb(SoundingColour::border);
    EXPECT_TRUE(near(SKWBLK.left, (SKWBLK.bottom + SKWBLK.top) / 2, border));
    EXPECT_TRUE(near((SKWBLK.left + SKWBLK.right) / 2, SKWBLK.top, border));
    const float t500 = nimbo::testing::AnalyticSounding{}.kelvin(500) + 0.01f;
    int32_t ix = 0, iy = 0;
    // The expected point is computed, not fixed: temperature and pressure give the diagram's x and
    // y, and XYCM2PIX turns those into pixels, so the check follows the layout in use.
    ASSERT_TRUE(XYCM2PIX(XTEPH(t500, 500), YTEPH(t500, 500), ix, iy));
    EXPECT_TRUE(near(ix, iy, sounding_rgb(SoundingColour::temperature_plot))) << ix << "," << iy;
    shut_down();
}

TEST_F(TephigramRun, TheProgramDrawsTheLine) {
    const fs::path program = nimbo::testing::built_program();
    if (program.empty()) GTEST_SKIP() << "NIMBO_BIN_DIR is not set";
    const auto r = nimbo::testing::run_program(program, folder_.path(), {"TEPH.PGD", kLine});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    // The progress text belongs in the log, so the error output must stay free of it even when the
    // run succeeds.
    EXPECT_EQ(r.err.find("TEPHIGRAM"), std::string::npos) << r.err;
    const std::string log = nimbo::testing::read_text(folder_.path() / "NIMBOSCAN.LOG");
    EXPECT_NE(log.find("TEPHIGRAM: VALID DATA POINTS..."), std::string::npos);
}

} // namespace
