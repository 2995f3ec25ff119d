/*
 * Checks saving the window as a picture file and printing it. SAVEBMP joins the print directory,
 * the name and the picture type from the settings into a path, and refuses a missing directory or
 * a name that leads elsewhere. PRINTSCREEN first writes Screen.bmp and then prints it, to a file
 * when the page device asks for that. Failures are read from the run log and from the run outcome,
 * which keeps its reasons until it is cleared.
 */
#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>

#include "core/console/run_outcome.h"
#include "graphics/picture.h"
#include "graphics/records.h"
#include "graphics_fixture.h"
#include "kit/messagebox.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "shell/records.h"

namespace {

namespace fs = std::filesystem;
using nimbo::SETBLK;
using nimbo::testing::GraphicsTest;

// A missing or unreadable file loads as an empty image of size 0 by 0, so comparing the size also
// proves that the file was written.
QSize image_size(const fs::path& p) {
    return QImage(QString::fromStdString(p.string())).size();
}

class PictureTest : public GraphicsTest {
  protected:
    PictureTest() {
        // The directory is made here because SAVEBMP does not create one. The backslash at the end
        // of the setting is needed to put pictures inside it.
        fs::create_directories(folder_.path() / "PICTURES");
        SETBLK.print_dir.assign("PICTURES\\");
        SETBLK.picture_type.assign(".PNG");
    }
};

TEST_F(PictureTest, SavsWritesPanelIntoPrintDirectory) {
    SAVEBMP("  !AAB   ");
    EXPECT_EQ(image_size(folder_.path() / "PICTURES" / "!AAB.PNG"), QSize(1000, 800));

    // The parts are joined as they stand: no separator is added.
    SETBLK.print_dir.assign("  PICTURES ");
    SETBLK.picture_type.assign(".BMP");
    SAVEBMP("!AAC");
    // The blanks around the directory are cut, and without a backslash its name runs into the
    // picture's, so the file lands beside the folder.
    EXPECT_TRUE(fs::exists(folder_.path() / "PICTURES!AAC.BMP"));
}

TEST_F(PictureTest, MissingDirectoryOrEscapingNameSavesNothing) {
    SETBLK.print_dir.assign("NOWHERE\\");
    SAVEBMP("!AAB");
    EXPECT_TRUE(nimbo::runlog::captured_contains("Error: ERROR - PRINT DIRTECTORY NOT FOUND"));
    // An unattended run ends with the reason.
    EXPECT_TRUE(nimbo::outcome::failed());
    EXPECT_NE(nimbo::outcome::reasons().at(0).find("PRINT DIRECTORY"), std::string::npos);

    SETBLK.print_dir.assign("PICTURES\\");
    for (const char* name : {"..\\X", "SUB/X", "A\\B", ".."}) {
        // Cleared for each name, so that the message for an earlier one cannot satisfy the check.
        nimbo::runlog::clear_captured();
        nimbo::Recorder rec;
        SAVEBMP(name);
        EXPECT_EQ(rec.count("IGrSaveImage"), 0u) << name;
        EXPECT_TRUE(nimbo::runlog::captured_contains("Error: ")) << name;
    }
    EXPECT_TRUE(fs::is_empty(folder_.path() / "PICTURES"));
    // This is where ..\X would lead from PICTURES.
    EXPECT_FALSE(fs::exists(folder_.path() / "X.PNG"));
}

TEST_F(PictureTest, FourPanelsSaveThePanelOrTheWholeWindow) {
    nimbo::open_window(nimbo::kMainWindow, 1000, 800);
    // Window 7 is the upper right quarter of the main window; its own size tells the two pictures
    // apart.
    nimbo::open_window(7, 500, 400, nimbo::kMainWindow, 500, 0);
    WindowSelect(7);
    SAVEBMP("PANEL");
    EXPECT_EQ(image_size(folder_.path() / "PICTURES" / "PANEL.PNG"), QSize(500, 400));

    nimbo::PNLBLK.whole_window = true;
    SAVEBMP("WHOLE");
    EXPECT_EQ(image_size(folder_.path() / "PICTURES" / "WHOLE.PNG"), QSize(1000, 800));
    // Saving the whole window must leave the panel selected, or later drawing would go to the main
    // window.
    EXPECT_EQ(nimbo::current_window(), 7);
}

TEST_F(PictureTest, PrintWritesScreenBmpHeadless) {
    // Headless there is no printer: the picture is kept, the print fails.
    PRINTSCREEN();
    const fs::path screen = nimbo::resolve("Screen.bmp");
    EXPECT_EQ(image_size(screen), QSize(1000, 800));
    EXPECT_FALSE(nimbo::runlog::captured_contains("PRINTED "));
    EXPECT_TRUE(nimbo::outcome::failed());
    ASSERT_EQ(nimbo::outcome::reasons().size(), 1u);
    EXPECT_NE(nimbo::outcome::reasons()[0].find("NO PRINTER"), std::string::npos);
    // Without this the failure of the first print would still count against the second.
    nimbo::outcome::clear();

    // Printed to a file with the page device "POST"; the picture is renewed.
    nimbo::PAGOPT.device.assign("POST");
    // The first picture was not blue, so a blue pixel in Screen.bmp proves that it was written
    // again.
    WindowClear(WRGB(0, 0, 255));
    PRINTSCREEN();
    EXPECT_FALSE(nimbo::outcome::failed());
    EXPECT_GT(fs::file_size(nimbo::resolve("Screen.pdf")), 0u);
    EXPECT_TRUE(nimbo::runlog::captured_contains("Screen.pdf"));
    const QImage again(QString::fromStdString(screen.string()));
    EXPECT_EQ(again.pixel(5, 5), qRgb(0, 0, 255));
}

} // namespace
