// The kept pictures: which pictures a save keeps, the window left current,
// a picture that comes back as it was drawn, and its file written only when
// an outside program may read it.
#include "shell/picture_keeping.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/image.h"
#include "kit/kept_images.h"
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
    static bool exists(const char* name) { return image_file_exists(name); }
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
            discard_image_file(n);
        if (c.four) four_panels();
        WindowSelect(kMainWindow);
        WINSAVELOAD(1);
        for (const char* n : c.written)
            if (n) {
                EXPECT_TRUE(exists(n)) << n;
            }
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
        EXPECT_EQ(rec.count("keep_area_image") + rec.count("IGrLoadImage"), 0u) << mode;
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
        const fs::path file = resolve(four ? "DA3.BMP" : "DA.BMP");
        WINSAVELOAD(1);
        WindowClear(0xFFFFFF);
        // The picture comes back from memory; no file was written.
        WINSAVELOAD(2);
        EXPECT_EQ(window_image(window), drawn) << four;
        EXPECT_FALSE(fs::exists(file)) << four;
        // Written when asked, and read back when nothing is kept.
        ASSERT_TRUE(write_kept_image_files());
        forget_image_files();
        WindowClear(0xFFFFFF);
        WINSAVELOAD(2);
        EXPECT_EQ(window_image(window), drawn) << four;
    }
}

TEST_F(PictureKeeping, MissingFileLeavesThePanelAndLogsOnce) {
    draw();
    const QImage drawn = window_image(kMainWindow);
    discard_image_file("DA.BMP");
    runlog::clear_captured();
    WINSAVELOAD(2);
    EXPECT_EQ(window_image(kMainWindow), drawn);
    EXPECT_EQ(runlog::captured().size(), 1u);
    EXPECT_TRUE(runlog::captured_contains("DA.BMP"));
}

// An outside program started after a line finds the picture's file, as the
// line left it.
TEST_F(PictureKeeping, OutsideProgramsFindTheKeptPicture) {
    draw();
    WINSAVELOAD(1);
    const QImage drawn = window_image(kMainWindow).convertToFormat(QImage::Format_RGB32);
    QImage seen;
    set_program_runner([&](const std::vector<std::string>&, const fs::path&) {
        seen.load(QString::fromStdString(resolve("DA.BMP").string()));
        return 0;
    });
    EXPECT_EQ(run_program({"VIEWER", "DA.BMP"}), 0);
    EXPECT_EQ(seen.convertToFormat(QImage::Format_RGB32), drawn);
}

} // namespace
} // namespace nimbo
