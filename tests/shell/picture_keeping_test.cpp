// The kept pictures: which files a save writes, the window left current,
// and a picture that comes back as it was drawn.
#include "shell/picture_keeping.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kit/image.h"
#include "kit/os.h"
#include "kit/paths.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "shell/records.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;

namespace nimbo {
namespace {

class PictureKeeping : public testing::NimboTest {
  protected:
    void SetUp() override {
        reset_current_directory();
        close_all_windows();
        open_window(kMainWindow, 200, 120);
    }
    void TearDown() override {
        close_all_windows();
        PNLBLK.panels = 1;
    }
    void four_panels() {
        PNLBLK.panels = 4;
        for (int32_t panel = 1; panel <= 4; ++panel)
            open_window(panel, 100, 60, kMainWindow, (panel - 1) % 2 * 100, (panel - 1) / 2 * 60);
    }
    static bool exists(const char* name) { return fs::exists(resolve(name)); }
    // A diagonal line and a filled corner in the current window.
    static void draw() {
        IGrColourN(WRGB(200, 30, 40));
        IGrMoveTo(0.1f, 0.1f);
        IGrLineTo(0.9f, 0.8f);
        const float x[] = {0.6f, 0.9f, 0.9f}, y[] = {0.1f, 0.1f, 0.4f};
        IGrPolygon(x, y);
    }
};

TEST_F(PictureKeeping, FilesOfEachLayout) {
    const struct {
        bool four;
        const char* written[4];
        const char* not_written;
    } cases[] = {{false, {"DA.BMP"}, "DA1.BMP"},
                 {true, {"DA1.BMP", "DA2.BMP", "DA3.BMP", "DA4.BMP"}, "DA.BMP"}};
    for (const auto& c : cases) {
        for (const char* n : {"DA.BMP", "DA1.BMP", "DA2.BMP", "DA3.BMP", "DA4.BMP"})
            fs::remove(resolve(n));
        if (c.four) four_panels();
        WindowSelect(kMainWindow);
        WINSAVELOAD(1);
        for (const char* n : c.written)
            if (n) EXPECT_TRUE(exists(n)) << n;
        EXPECT_FALSE(exists(c.not_written)) << c.not_written;
    }
}

TEST_F(PictureKeeping, OtherModesSelectNothingAndTheCurrentWindowStays) {
    four_panels();
    WindowSelect(3);
    for (int32_t mode : {0, 3}) {
        Recorder rec;
        WINSAVELOAD(mode);
        EXPECT_EQ(rec.count("WindowSelect"), 0u) << mode;
        EXPECT_EQ(rec.count("IGrSaveImage") + rec.count("IGrLoadImage"), 0u) << mode;
    }
    for (int32_t mode : {1, 2}) {
        WINSAVELOAD(mode);
        EXPECT_EQ(current_window(), 3) << mode;
    }
}

TEST_F(PictureKeeping, DrawSaveClearLoadGivesThePictureBack) {
    for (bool four : {false, true}) {
        if (four) four_panels();
        const int32_t window = four ? 3 : kMainWindow;
        WindowSelect(window);
        draw();
        const QImage drawn = window_image(window);
        WINSAVELOAD(1);
        WindowClear(0xFFFFFF);
        // The copy in memory comes back, even with its file gone.
        fs::remove(resolve(four ? "DA3.BMP" : "DA.BMP"));
        WINSAVELOAD(2);
        EXPECT_EQ(window_image(window), drawn) << four;
        // Without a copy the file is read.
        WINSAVELOAD(1);
        forget_kept_pictures();
        WindowClear(0xFFFFFF);
        WINSAVELOAD(2);
        EXPECT_EQ(window_image(window), drawn) << four;
    }
}

TEST_F(PictureKeeping, MissingFileLeavesThePanelAndLogsOnce) {
    draw();
    const QImage drawn = window_image(kMainWindow);
    fs::remove(resolve("DA.BMP"));
    runlog::clear_captured();
    WINSAVELOAD(2);
    EXPECT_EQ(window_image(kMainWindow), drawn);
    EXPECT_EQ(runlog::captured().size(), 1u);
    EXPECT_TRUE(runlog::captured_contains("DA.BMP"));
}

} // namespace
} // namespace nimbo
