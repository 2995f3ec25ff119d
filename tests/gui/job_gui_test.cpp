// The window during and after a job: a long macro stopped by the user,
// a damaged data file refused while the earlier one stays in use (the data
// buttons greyed where it was the first), the
// message rows of one line replaced by the next line's, a line that draws
// nothing or a refused time section leaving the picture as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "command/processor.h"
#include "core/state/panels.h"
#include "core/state/settings.h"
#include "graphics/grftxt.h"
#include "gridfile/records.h"
#include "kit/face.h"
#include "kit/image.h"
#include "kit/menu_ids.h"
#include "kit/os.h"
#include "kit/runlog.h"
#include "kit/statusbar.h"
#include "kit/surface.h"
#include "pgdwriter/sample.h"
#include "pgdwriter/writer.h"
#include "support/box_answerer.h"
#include "support/window_fixture.h"

// After the program headers: Qt's keywords are macros.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace nimbo {
namespace {

class JobWindow : public testing::WindowTest {
  protected:
    void TearDown() override {
        set_group_executor({});
        WindowTest::TearDown();
    }
    // File > Open on `file` from the menu.
    void open_from_menu(const std::string& file);
    // The texts of the status bar's parts as the window shows them.
    std::string shown_status() {
        std::string all;
        for (QLabel* l : window().statusBar()->findChildren<QLabel*>())
            all += l->text().toStdString() + "|";
        return all;
    }
};

// Calls `act` on the next modal widget of kind W once it shows, until `act`
// has closed it: a box still closing, or a widget of another kind, is
// passed over rather than taken for it (on a loaded machine the timer can
// fire before the wanted widget is up).
template <class W> void on_next_modal(std::function<void(W*)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QPointer<W> modal = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible()) return;
        act(modal.data());
        if (modal && modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
    });
    timer->start(50);
}

// A macro of 1,000 lines in a loop block (no pauses between them) ends at
// the next line once the user presses Esc or Ctrl-C, clicks STOP or the
// window's close button; the status bar says "STOPPED", the window stays
// and takes the next line, whose start clears the word.
TEST_F(JobWindow, ALongMacroStopsAtTheNextLine) {
    std::string macro = "LOOP\n";
    for (int k = 0; k < 1000; ++k)
        macro += "TEMP\n";
    folder_.write("MACROS\\LONG.CMD", macro + "ENDL\n");
    WRKNAM.data_open = true; // the stand-in below reads no file
    int ran = 0;
    set_group_executor([&ran](GroupCall& call) {
        ++ran;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        call.status = kNoFailure;
    });
    auto* edit = find<QLineEdit>("field1001");
    auto* stop = find<QPushButton>("button2");
    ASSERT_NE(stop, nullptr);
    const struct {
        const char* way;
        std::function<void()> ask;
    } ways[] = {
        {"Esc", [&] { QTest::keyClick(edit, Qt::Key_Escape); }},
        {"Ctrl-C", [&] { QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier); }},
        {"STOP", [&] { QTest::mouseClick(stop, Qt::LeftButton); }},
        {"close button", [&] { window().close(); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        ran = 0;
        // The user asks once the macro is a few lines in.
        int at_ask = -1;
        QObject timers;
        std::function<void()> ask_when_running = [&] {
            if (ran < 3) {
                QTimer::singleShot(20, &timers, ask_when_running);
                return;
            }
            at_ask = ran;
            w.ask();
        };
        QTimer::singleShot(20, &timers, ask_when_running);
        type("long.");
        ASSERT_GT(at_ask, 0) << "the window took no input during the macro";
        EXPECT_LE(ran, at_ask + 1);
        EXPECT_LT(ran, 1000);
        EXPECT_EQ(status_bar_text(2), "STOPPED");
        EXPECT_NE(shown_status().find("STOPPED"), std::string::npos) << shown_status();
        EXPECT_TRUE(window().isVisible());
        // The window is ready: a line typed now runs whole.
        ran = 0;
        type("temp");
        EXPECT_EQ(ran, 1);
        EXPECT_EQ(status_bar_text(2), "");
    }
}

void JobWindow::open_from_menu(const std::string& file) {
    on_next_modal<QFileDialog>([file](QFileDialog* files) {
        // The dialog types a chosen name into its name field only while
        // that field has no focus; once the window manager has activated
        // the dialog it has, and accept() would open the folder instead.
        if (QWidget* focused = files->focusWidget()) focused->clearFocus();
        files->selectFile(QString::fromStdString(file));
        static_cast<QDialog*>(files)->accept();
    });
    post_event(kEventMenu, {0, 40006});
    settle();
}

std::string sample_bytes(const std::filesystem::path& folder) {
    std::ifstream in(folder / "DATA" / "SAMPLE.PGD", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// File > Open on a damaged data file (its version word 99 no version):
// a box says why, its delete offer answered with Enter (No is the
// default): the file stays on disk, the sample stays the file in use (the
// status bar names it) and draws; one row says why.
TEST_F(JobWindow, ADamagedFileLeavesTheEarlierFileInUse) {
    NIMBO_OPEN_SAMPLE();
    ASSERT_EQ(FILBLK.open_count, 1);
    const std::string before = status_bar_text(1);
    ASSERT_NE(before.find("SAMPLE.PGD"), std::string::npos) << before;
    std::string damaged = sample_bytes(folder_.path());
    damaged[32 + 4 * 98] = 9; // word 99: no version of a data file
    folder_.write("DATA/BROKEN.PGD", damaged);
    const std::string broken = (folder_.path() / "DATA" / "BROKEN.PGD").string();
    std::vector<std::string> said;
    {
        const testing::BoxAnswerer answers(said);
        open_from_menu(broken);
    }
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[0].find("THE DATA FILE BROKEN.PGD CANNOT BE READ: ITS VERSION (WORD 99, "
                           "BYTES 424-427) IS 9"),
              std::string::npos)
        << said[0];
    EXPECT_NE(said[1].find("WOULD YOU LIKE TO DELETE?"), std::string::npos) << said[1];
    EXPECT_TRUE(std::filesystem::exists(broken));
    EXPECT_EQ(FILBLK.open_count, 1);
    EXPECT_EQ(FILBLK.slot_name.trimmed(), "SAMPLE.PGD");
    EXPECT_EQ(status_bar_text(1), before);
    EXPECT_TRUE(runlog::captured_contains("ERROR READING FORECAST FILE  BROKEN.PGD"));
    EXPECT_TRUE(runlog::captured_contains("FILE 1 SAMPLE.PGD STAYS IN USE"));
    // The sample still draws: its contours over the map.
    runlog::clear_captured();
    type("alat");
    EXPECT_EQ(loop_.status(), kNoFailure);
    EXPECT_FALSE(runlog::captured_contains("ERROR"));
}

// File > Open, then Cancel in the file dialog: nothing follows, no box
// (the log keeps the chooser's answer). Every modal window that shows up
// after the chooser is noted and closed.
TEST_F(JobWindow, FileOpenCancelledShowsNoBox) {
    std::string chooser;
    std::vector<std::string> boxes;
    QObject watch;
    auto* timer = new QTimer(&watch);
    QObject::connect(timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            if (!chooser.empty()) return;
            chooser = files->windowTitle().toStdString();
            files->reject();
        } else if (auto* box = qobject_cast<QDialog*>(modal)) {
            boxes.push_back(box->windowTitle().toStdString());
            box->reject();
        }
    });
    timer->start(50);
    post_event(kEventMenu, {0, 40006});
    settle();
    // A box would come at once; half a second more for it to show.
    QTest::qWait(500);
    settle();
    EXPECT_EQ(chooser, "Select VLM Data File to Open");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_TRUE(runlog::captured_contains("IERROR6 MSG = The file dialog was cancelled"));
    EXPECT_EQ(FILBLK.open_count, 0);
}

// File > Open on a text file and on a GRIB file not yet converted: one box
// says what the file is, nobody is offered to delete a file the program
// did not write, and the sample stays in use.
TEST_F(JobWindow, AFileOfAnotherKindIsSaidWithoutADeleteOffer) {
    NIMBO_OPEN_SAMPLE();
    const struct {
        const char* name;
        std::string bytes;
        const char* said;
    } files[] = {
        {"NOTES.TXT", "Forecast notes for the morning shift\r\nSee the 500 hPa chart\r\n",
         "NOTES.TXT: NOT A PROCESSED DATA FILE - IT HOLDS TEXT"},
        {"GFS.GRB2", std::string("GRIB\0\0\0\2", 8) + std::string(600, '\0'),
         "GFS.GRB2: A GRIB FILE: CONVERT IT WITH NGRB2VLM32 FIRST"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        folder_.write(std::string("DATA/") + f.name, f.bytes);
        const std::string path = (folder_.path() / "DATA" / f.name).string();
        std::vector<std::string> said;
        {
            const testing::BoxAnswerer answers(said);
            open_from_menu(path);
        }
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find(f.said), std::string::npos) << said[0];
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(FILBLK.slot_name.trimmed(), "SAMPLE.PGD");
        EXPECT_TRUE(runlog::captured_contains("FILE 1 SAMPLE.PGD STAYS IN USE"));
    }
}

// File > Open on a copy of the sample cut short: a box says why before
// the delete offer, a row keeps it, and the sample stays in use.
TEST_F(JobWindow, AFileCutShortIsRefusedWithItsReasonOnScreen) {
    NIMBO_OPEN_SAMPLE();
    folder_.write("DATA/CUT.PGD", sample_bytes(folder_.path()).substr(0, 200000));
    const std::string cut = (folder_.path() / "DATA" / "CUT.PGD").string();
    std::vector<std::string> said;
    {
        const testing::BoxAnswerer answers(said);
        open_from_menu(cut);
    }
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[0].find("THE DATA FILE CUT.PGD ENDS BEFORE ITS RECORDS DO: THEY NEED 1223112 "
                           "BYTES, IT HOLDS 200000 - IT WAS CUT SHORT"),
              std::string::npos)
        << said[0];
    EXPECT_NE(said[1].find("WOULD YOU LIKE TO DELETE?"), std::string::npos) << said[1];
    EXPECT_EQ(FILBLK.slot_name.trimmed(), "SAMPLE.PGD");
}

// File > Open on a cut copy of the sample as the first file, its delete
// offer answered No: nothing is open, and the data toolbar (the hour,
// level and file steps, overlay, redisplay, erase, print, the display
// modes) stays greyed as at start-up, as the window shows it; lines typed
// then (a field, an hour step), refused for the file missing, leave it so.
TEST_F(JobWindow, ARefusedFirstOpenLeavesTheDataButtonsGreyed) {
    folder_.write("DATA/CUT.PGD", sample_bytes(folder_.path()).substr(0, 200000));
    const std::string cut = (folder_.path() / "DATA" / "CUT.PGD").string();
    // The toolbar's enabled buttons as the window shows them.
    const auto enabled = [&] {
        face::refresh();
        std::string on;
        for (QAction* a : window().findChildren<QAction*>())
            if (a->objectName().startsWith("button") && a->isEnabled())
                on += a->objectName().mid(6).toStdString() + " ";
        return on;
    };
    const std::string at_start = enabled();
    EXPECT_EQ(at_start.find(std::to_string(button_id::kHourUp)), std::string::npos) << at_start;
    std::vector<std::string> said;
    {
        const testing::BoxAnswerer answers(said);
        open_from_menu(cut);
    }
    ASSERT_TRUE(testing::said_in(said, "IT WAS CUT SHORT"));
    EXPECT_EQ(FILBLK.open_count, 0);
    EXPECT_EQ(enabled(), at_start);
    for (const char* line : {"temp 850", "fh+1"}) {
        SCOPED_TRACE(line);
        said.clear();
        {
            const testing::BoxAnswerer answers(said);
            type(line);
        }
        EXPECT_TRUE(testing::said_in(said, "Data File Must be Opened First"));
        EXPECT_EQ(enabled(), at_start);
    }
}

// A line's message rows replace the last line's: after "HGTH" (its "NOT
// FOUND" row) a file word that fails says so in the row above, and the
// kept picture holds no text below that row any more.
TEST_F(JobWindow, ALinesRowsReplaceTheLastOnes) {
    NIMBO_OPEN_SAMPLE();
    const QRgb text = testing::rgb_of(SETBLK.text.value());
    const int rh = PNLBLK.row_height;
    // The lowest pixel row holding text in the rows' band of the kept picture.
    const auto lowest_text = [&] {
        const QImage kept = read_image_file("DA.BMP").convertToFormat(QImage::Format_RGB32);
        int lowest = -1;
        for (int y = 0; y < 8 * rh; ++y)
            for (int x = 0; x < 90 * PNLBLK.char_width && x < kept.width(); ++x)
                if (kept.pixel(x, y) == text) lowest = y;
        return lowest;
    };
    type("hgth");
    ASSERT_TRUE(runlog::captured_contains("NOT FOUND"));
    const int after_first = lowest_text();
    runlog::clear_captured();
    type("fi07");
    ASSERT_TRUE(runlog::captured_contains("NO FORECAST FILE 7 IS OPEN"));
    const int after_second = lowest_text();
    EXPECT_GT(after_second, 0);
    EXPECT_LT(after_second, after_first);
}

// The rows of the window's picture that differ from `before` lie in the
// first text row (where a line's message goes), or in the text rows
// `spare` (where a message running past the first row goes, between the
// title lines and the map): the rest of the picture, its title lines among
// it, is as it was.
int rows_changed_below_the_first(const QImage& before, const std::vector<int32_t>& spare = {}) {
    const QImage now = window_image(kMainWindow);
    const int first_row_end = 5 * PNLBLK.row_height / 2;
    const auto in_spare_row = [&](int y) {
        return std::any_of(spare.begin(), spare.end(), [&](int32_t r) {
            return y >= text_row_top(r) && y < text_row_top(r) + PNLBLK.row_height;
        });
    };
    int changed = 0;
    for (int y = first_row_end + 1; y < now.height(); ++y) {
        if (in_spare_row(y)) continue;
        for (int x = 0; x < now.width(); ++x)
            if (now.pixel(x, y) != before.pixel(x, y)) {
                ++changed;
                break;
            }
    }
    return changed;
}

// True when the first text row holds text.
bool first_row_has_text() {
    const QImage now = window_image(kMainWindow);
    const QRgb text = testing::rgb_of(SETBLK.text.value());
    for (int y = PNLBLK.row_height; y <= 5 * PNLBLK.row_height / 2; ++y)
        for (int x = 0; x < now.width() / 2; ++x)
            if (now.pixel(x, y) == text) return true;
    return false;
}

// A line that draws nothing (a field not found, the file word of the file
// in use, a macro that is not there) says so in the first row and leaves
// the picture, its title lines too, as it was. A reason longer than the
// first row (the missing macro's names the program folder, as long as the
// folder's path) runs on between the title lines and the map.
TEST_F(JobWindow, ALineThatDrawsNothingLeavesThePicture) {
    NIMBO_OPEN_SAMPLE();
    type("hght");
    const QImage before = window_image(kMainWindow).copy();
    const std::vector<int32_t> spare = rows_under_titles();
    ASSERT_FALSE(spare.empty());
    for (const char* line : {"hgth", "fil1", "nosuchmacro."}) {
        SCOPED_TRACE(line);
        type(line);
        EXPECT_EQ(rows_changed_below_the_first(before, spare), 0);
    }
}

// A time section on a file of one hour is refused in the window as in an
// unattended run: the reason stands in the first text row over the plan
// view as it was, and the next line draws the plan view, as it would have
// without the refused line.
TEST_F(JobWindow, ARefusedTimeSectionSaysWhyInARow) {
    NIMBO_OPEN_SAMPLE();
    pgdwriter::FileSpec spec = pgdwriter::sample_spec();
    std::erase_if(spec.fields, [](const pgdwriter::Field& f) {
        const std::string p(f.param);
        return f.hour != 12 && p != "ALAT" && p != "ALON" && p != "DMAP" && p != "FFFF";
    });
    ASSERT_TRUE(pgdwriter::write_pgd2(folder_.path() / "DATA" / "ONEHOUR.PGD", spec).ok);
    for (int k = 0; k < 4; ++k)
        script_followup_answer("X");
    type("open onehour.pgd");
    type("hght");
    const QImage before = window_image(kMainWindow).copy();
    runlog::clear_captured();
    type("tsct 40 100");
    EXPECT_TRUE(runlog::captured_contains(
        "TIME SECTION NEEDS 3 OR MORE HOURS, 2 WITH DATA - 1 OF THE 5 LISTED HAS DATA"));
    EXPECT_TRUE(first_row_has_text());
    EXPECT_EQ(rows_changed_below_the_first(before), 0);
    runlog::clear_captured();
    type("temp");
    EXPECT_EQ(loop_.status(), kNoFailure);
    EXPECT_TRUE(runlog::captured_contains("12 UTC SAT 12 DEC 2026--TEMP"));
    EXPECT_FALSE(runlog::captured_contains("PROCESSING LEVEL"));
    EXPECT_GT(rows_changed_below_the_first(before), 100);
}

// Help > GRIB2 Documentation where no program of the desktop opens a
// document: a box names the document's path, where the user can open it.
TEST_F(JobWindow, ADocumentNoProgramShowsIsNamedInABox) {
    std::vector<std::string> started;
    set_program_runner([&](const std::vector<std::string>& argv, const std::filesystem::path&) {
        started = argv;
        return -1; // not started
    });
    std::string said;
    on_next_modal<QMessageBox>([&](QMessageBox* box) {
        said = box->text().toStdString();
        QTest::keyClick(box, Qt::Key_Return);
    });
    post_event(kEventMenu, {0, 40029});
    settle();
    set_program_runner({});
    const std::string path = (folder_.path() / "DOC" / "GRIB2" / "grib2_doc.html").string();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1], path);
    EXPECT_NE(said.find(path), std::string::npos) << said;
}

} // namespace
} // namespace nimbo
