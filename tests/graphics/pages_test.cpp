// Saved pages: the page file's bytes, its replay over the background, the
// page kept open while shown, and pages that are missing, empty or damaged.
#include "graphics/pages.h"

#include <QImage>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "core/io/binio.h"
#include "core/nav/records.h"
#include "graphics/colours.h"
#include "graphics/raster.h"
#include "graphics/statuses.h"
#include "graphics_fixture.h"
#include "kit/clock.h"
#include "kit/image.h"
#include "kit/runlog.h"
#include "maps/keeping.h"
#include "planview/label_files.h"
#include "planview/statuses.h"
#include "shell/records.h"
#include "support/program_run.h"

namespace nimbo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

class SavedPages : public testing::GraphicsTest {
  protected:
    SavedPages() {
        folder_.write("USER\\NIMBLBL.USR", "' '\n2\n3\n4\n5\n6\n850 /\n50 -1 /\n");
        LabelFileStatus status;
        LBINIT(status);
        set_clock(&clock_);
        CLRSTA.palette[2] = WRGB(0, 128, 0);
        CLRSTA.palette[4] = WRGB(200, 0, 0);
        // A grey map background kept as the plan picture.
        WindowClear(WRGB(220, 220, 220));
        IGrSaveImage("PLAN.BMP");
        CLRSCRN();
    }
    ~SavedPages() override { set_clock(nullptr); }

    // Two segments in colour 3, a line of the line layer in colour 5 and a
    // label block of one title line with label number 4.
    static void draw_picture() {
        SETCOLR(3);
        PLOT(0.25f, 0.25f, 3);
        PLOT(0.75f, 0.25f, 2);
        PLOT(0.75f, 0.5f, 2);
        SETCOLR(5);
        const std::array<float, 2> x{0.25f, 0.75f}, y{0.5f, 0.25f};
        HLINE({x.data(), 1}, {y.data(), 1}, 0);
        HLINE({x.data() + 1, 1}, {y.data() + 1, 1}, 1);
        LabelFileStatus status;
        bool close = false;
        SAVLBL(1, 4, "TITLE", false, close, status);
        close = true;
        SAVLBL(0, 4, "", false, close, status);
        SVGLBL();
    }
    static QImage picture() { return window_image(kMainWindow); }
    // The page shown on a cleared window.
    static QImage replayed(const char* name) {
        CLRSCRN();
        REWLBL();
        PageFileStatus status = PageFileStatus::from_number(-1);
        SEEPAG(name, status);
        EXPECT_EQ(status, kNoFailure);
        return picture();
    }
    static Bytes file_bytes(const char* name) {
        const std::string s = testing::read_text(resolve(name));
        return {s.begin(), s.end()};
    }
    // The label pages in NIMBLBL.DAT: the row tag and the lines of each.
    static std::vector<std::pair<int32_t, std::vector<std::string>>> label_pages() {
        std::vector<std::pair<int32_t, std::vector<std::string>>> pages;
        int32_t mode = 1, tag = 0;
        bool last = false, end = false, got = false;
        int16_t hdr = 0;
        C132 text;
        for (int guard = 0; guard < 100 && !(last && end); ++guard) {
            GETLBL(mode, tag, last, end, got, hdr, text);
            if (pages.empty() || mode == 0) pages.push_back({tag, {}});
            if (got) pages.back().second.push_back(text.trimmed());
            mode = end ? 2 : 0;
        }
        return pages;
    }
    static bool logged(const std::string& text) { return runlog::captured_contains(text); }

    FakeClock clock_;
};

// Frames of the expected records: the length before and after each payload.
Bytes framed(std::initializer_list<Bytes> payloads) {
    Bytes out;
    for (const Bytes& p : payloads) {
        const Bytes len = {static_cast<unsigned char>(p.size()), 0, 0, 0};
        out.insert(out.end(), len.begin(), len.end());
        out.insert(out.end(), p.begin(), p.end());
        out.insert(out.end(), len.begin(), len.end());
    }
    return out;
}

TEST_F(SavedPages, RecordsKeepTheirLayoutsInsideTheFrames) {
    PAGOPT.option = 'S';
    DRWPAG("ABCD");
    draw_picture();
    DRWSTP();
    // x, y (floats), colour (16 bits), pen (32 bits), overlay (16 bits).
    const Bytes colour3 = {0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 5, 0, 0, 0, 0, 0};
    const Bytes move = {0, 0, 0x80, 0x3E, 0, 0, 0x80, 0x3E, 3, 0, 3, 0, 0, 0, 0, 0};
    const Bytes draw1 = {0, 0, 0x40, 0x3F, 0, 0, 0x80, 0x3E, 3, 0, 2, 0, 0, 0, 0, 0};
    const Bytes draw2 = {0, 0, 0x40, 0x3F, 0, 0, 0, 0x3F, 3, 0, 2, 0, 0, 0, 0, 0};
    const Bytes colour5 = {0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 5, 0, 0, 0, 0, 0};
    // The line layer: x, y, colour, pen (16 bits), a 32-bit zero.
    const Bytes line_move = {0, 0, 0x80, 0x3E, 0, 0, 0, 0x3F, 5, 0, 3, 0, 0, 0, 0, 0};
    const Bytes line_draw = {0, 0, 0x40, 0x3F, 0, 0, 0x80, 0x3E, 5, 0, 2, 0, 0, 0, 0, 0};
    // The label block: one line, label number 4, pen code 10.
    const Bytes block = {0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x40, 5, 0, 10, 0, 0, 0, 0, 0};
    Bytes title(134, ' ');
    title[0] = 6;
    title[1] = 0;
    const std::string text = " TITLE";
    std::copy(text.begin(), text.end(), title.begin() + 2);
    EXPECT_EQ(file_bytes("PRTFIL\\ABCD.SVG"),
              framed({colour3, move, draw1, draw2, colour5, line_move, line_draw, block, title}));
}

TEST_F(SavedPages, ShownPageRepeatsThePictureAndItsLabelsAfterAResize) {
    DUMPMP();
    DRWPAG("ABCD");
    draw_picture();
    DRWSTP();
    const QImage drawn = picture();
    IGrSaveImage("DRAWN.PNG");

    const QImage shown = replayed("ABCD");
    ASSERT_EQ(shown.size(), drawn.size());
    // Below the text rows the two pictures agree pixel for pixel; the lines
    // stand on the grey background.
    int differing = 0;
    for (int y = 200; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differing += shown.pixel(x, y) != drawn.pixel(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(shown.pixel(500, 599), qRgb(0, 128, 0));
    EXPECT_EQ(shown.pixel(750, 500), qRgb(0, 128, 0));
    EXPECT_EQ(shown.pixel(500, 499), qRgb(200, 0, 0));
    EXPECT_EQ(shown.pixel(100, 300), qRgb(220, 220, 220));

    // At another size the label block still gives back its one line.
    open_window(kMainWindow, 640, 480);
    SETGRAPHICSPARMS();
    CLRSCRN();
    PageFileStatus status = PageFileStatus::from_number(-1);
    SEEPAG("ABCD", status);
    EXPECT_EQ(status, kNoFailure);
    const auto pages = label_pages();
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.front().first, 4);
    EXPECT_EQ(pages.front().second, std::vector<std::string>{" TITLE"});
    EXPECT_EQ(picture().pixel(320, 359), qRgb(0, 128, 0));
}

// A dashed colour (palette colour 3 dashed) is kept as its colour number
// and comes back dashed.
TEST_F(SavedPages, DashedColourComesBackDashed) {
    DUMPMP();
    DRWPAG("ABCD");
    SETCOLR(19);
    PLOT(0.1f, 0.25f, 3);
    PLOT(0.9f, 0.25f, 2);
    DRWSTP();
    const Bytes colour19 = {0, 0, 0, 0, 0, 0, 0, 0, 19, 0, 5, 0, 0, 0, 0, 0};
    const Bytes bytes = file_bytes("PRTFIL\\ABCD.SVG");
    ASSERT_GE(bytes.size(), 20u);
    EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 20), colour19);
    const QImage drawn = picture();
    SETCOLR(1);
    const QImage shown = replayed("ABCD");
    int differing = 0, green = 0;
    for (int y = 200; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            differing += shown.pixel(x, y) != drawn.pixel(x, y);
            green += shown.pixel(x, y) == qRgb(0, 128, 0);
        }
    EXPECT_EQ(differing, 0);
    // Dashed: the line has gaps (it would be 80 % of the width solid).
    EXPECT_GT(green, shown.width() / 4);
    EXPECT_LT(green, shown.width() * 7 / 10);
}

TEST_F(SavedPages, RecordingAppendsRestartsAndGoesOnAfterAReplay) {
    const auto count = [](const char* name) { return read_framed_file(resolve(name)).size(); };
    DRWPAG("ABCD");
    PLOT(0.1f, 0.1f, 3);
    DRWPAG("ABCD"); // the same page goes on
    PLOT(0.2f, 0.2f, 2);
    // Shown while recorded: the open page, whatever the name, and the
    // recording goes on after its last record.
    PageFileStatus status = PageFileStatus::from_number(-1);
    SEEPAG("ZZZZ", status);
    EXPECT_EQ(status, kNoFailure);
    EXPECT_EQ(PAGUNT, 1);
    PLOT(0.3f, 0.3f, 2);
    DRWPAG("WXYZ"); // closes ABCD, starts WXYZ empty
    EXPECT_EQ(count("PRTFIL\\ABCD.SVG"), 3u);
    DRWSTP();
    EXPECT_EQ(count("PRTFIL\\WXYZ.SVG"), 0u);

    // A new plot starts the page over.
    DRWPAG("ABCD");
    PLOT(0.1f, 0.1f, 3);
    PLOTS();
    PLOT(0.4f, 0.4f, 3);
    DRWSTP();
    const auto records = read_framed_file(resolve("PRTFIL\\ABCD.SVG"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FLOAT_EQ(get_f32(records[0].data()), 0.4f);
}

TEST_F(SavedPages, MissingEmptyAndDamagedPages) {
    // Missing: nothing drawn after a silent three-second pause.
    const auto before = clock_.now();
    PageFileStatus status = PageFileStatus::from_number(-1);
    SEEPAG("NONE", status);
    EXPECT_EQ(status, kPageNotShown);
    EXPECT_GE(clock_.now() - before, std::chrono::seconds(3));
    EXPECT_EQ(picture().pixel(500, 400), qRgb(255, 255, 255));

    // Empty: the background alone.
    DRWPAG("EMPT");
    DRWSTP();
    SEEPAG("EMPT", status);
    EXPECT_EQ(status, kPageNotShown);
    EXPECT_EQ(picture().pixel(500, 400), qRgb(220, 220, 220));

    // A broken frame ends the replay; what came before it stays drawn.
    DRWPAG("BRKN");
    SETCOLR(3);
    PLOT(0.25f, 0.25f, 3);
    PLOT(0.75f, 0.25f, 2);
    PLOT(0.75f, 0.75f, 2);
    DRWSTP();
    const fs::path broken = resolve("PRTFIL\\BRKN.SVG");
    fs::resize_file(broken, fs::file_size(broken) - 3);
    CLRSCRN();
    SEEPAG("BRKN", status);
    EXPECT_EQ(status, kNoFailure);
    EXPECT_TRUE(logged("PAGE FILE DAMAGED: BRKN"));
    EXPECT_EQ(picture().pixel(500, 599), qRgb(0, 128, 0));
    EXPECT_EQ(picture().pixel(750, 300), qRgb(220, 220, 220));

    // A label block that claims more lines than follow.
    runlog::clear_captured();
    DRWPAG("LBLS");
    PLOTPX(3, 1, 10);
    DRWSTP();
    SEEPAG("LBLS", status);
    EXPECT_TRUE(logged("PAGE FILE DAMAGED: LBLS"));

    // A name that would leave the page folder is no page.
    SEEPAG("../X", status);
    EXPECT_EQ(status, kPageNotShown);
}

TEST_F(SavedPages, PageThatCannotBeCreatedLeavesRecordingOff) {
    fs::create_directories(resolve("PRTFIL"));
    fs::create_directories(resolve("PRTFIL\\DIRP.SVG"));
    DRWPAG("DIRP");
    EXPECT_EQ(PAGUNT, 0);
    EXPECT_TRUE(logged("PAGE FILE NOT CREATED: PRTFIL\\DIRP.SVG"));
    PLOT(0.5f, 0.5f, 3); // nothing to record into, no harm
}

TEST_F(SavedPages, EraseStartsOverUnderPrintAndStopsOtherwise) {
    for (const char option : {'P', 'I', 'S', 'D', 'N'}) {
        PAGOPT.option = option;
        DRWPAG("ERAS");
        PLOT(0.5f, 0.5f, 3);
        ERSCRN();
        EXPECT_EQ(PAGUNT, option == 'P' || option == 'I' ? 1 : 0) << option;
        DRWSTP();
    }
}

} // namespace
} // namespace nimbo
