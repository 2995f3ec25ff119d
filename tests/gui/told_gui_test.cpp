// What the window tells after a line, as an unattended run tells it: the
// titles and the status bar name the hours and the file of the picture
// shown, a line that fails says the reason an unattended run gives and
// leaves the level drawn, a notice stands in a text row, an X typed after
// a listing answers the listing; Enter presses a dialog's default button
// and Up and Down in the command field step through the history.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/state/panels.h"
#include "core/state/settings.h"
#include "gridfile/records.h"
#include "kit/image.h"
#include "kit/runlog.h"
#include "pgdwriter/sample.h"
#include "pgdwriter/writer.h"
#include "shell/line_messages.h"
#include "support/datafiles.h"
#include "support/grids.h"
#include "support/paired_grids.h"
#include "support/window_fixture.h"

// After the program headers: Qt's keywords are macros.
#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "support/pictures.h"

namespace fs = std::filesystem;

namespace nimbo {
namespace {

class ToldWindow : public testing::WindowTest {
  protected:
    ToldWindow() { hurried_ = true; }
    // The texts of the status bar's parts as the window shows them.
    std::string status() {
        std::string all;
        for (QLabel* l : window().statusBar()->findChildren<QLabel*>())
            all += l->text().toStdString() + "|";
        return all;
    }
    // A data file of the sample's fields with its hours moved by `by`
    // (the map fields the opener reads stay at hour 0).
    void write_moved_sample(const char* name, int16_t by) {
        pgdwriter::FileSpec spec = pgdwriter::sample_spec();
        for (pgdwriter::Field& f : spec.fields)
            if (f.param != "DMAP" && f.param != "FFFF") f.hour = static_cast<int16_t>(f.hour + by);
        ASSERT_TRUE(pgdwriter::write_pgd2(folder_.path() / "DATA" / name, spec).ok);
    }
    // Opens a further data file, its listing stopped at its first page.
    void open(const std::string& name) {
        for (int k = 0; k < 4; ++k)
            script_followup_answer("X");
        type(("open " + name).c_str());
    }
    // The kept picture saved as NAME.png where NIMBO_GUI_SHOTS names a
    // folder.
    static void shot(const char* name) {
        if (const char* dir = std::getenv("NIMBO_GUI_SHOTS"))
            read_image_file("DA.BMP").save(QString(dir) + "/" + name + ".png");
    }
    // True when the first text row of the kept picture holds text.
    static bool first_row_kept() {
        const QImage kept = read_image_file("DA.BMP").convertToFormat(QImage::Format_RGB32);
        const QRgb text = testing::rgb_of(SETBLK.text.value());
        for (int y = PNLBLK.row_height; y <= 5 * PNLBLK.row_height / 2; ++y)
            for (int x = 0; x < kept.width() / 2; ++x)
                if (kept.pixel(x, y) == text) return true;
        return false;
    }
};

// The nine characters after `label` in `text` ("   0/  24"), or "".
std::string range_after(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    return at == std::string::npos ? std::string() : text.substr(at + label.size(), 9);
}

// With a file of hours 96 to 120 in use before the sample (a time section
// on it), the titles of a cross section, a time section set up from it and
// the plan views after them give the hour range the status bar gives, the
// sample's own.
TEST_F(ToldWindow, TitlesGiveTheHoursTheStatusBarGives) {
    NIMBO_OPEN_SAMPLE();
    write_moved_sample("LATE.PGD", 96);
    open("late.pgd");
    type("tsct 40 100");
    type("plan");
    type("fil1");
    for (const char* line : {"xsct 40 100 35 80", "temp", "tsct 40 100", "temp", "plan", "hght 500",
                             "xsct 40 100 35 80", "plan", "hght 500"}) {
        SCOPED_TRACE(line);
        runlog::clear_captured();
        type(line);
        const std::string bar = range_after(status(), "FHRS=");
        EXPECT_EQ(bar, "   0/  24") << status();
        for (const std::string& l : runlog::captured()) {
            if (l.find(":FHRS=") == std::string::npos || l.find("::FIL") == std::string::npos)
                continue;
            EXPECT_EQ(range_after(l, ":FHRS="), bar) << l;
        }
    }
}

// A cross section drawn with an hour word ("TEMP F024") is the picture,
// titles included, of the same line drawn once the hour was set on a line
// of its own, and the status bar gives that hour.
TEST_F(ToldWindow, ACrossSectionWithAnHourWordIsTitledAtThatHour) {
    NIMBO_OPEN_SAMPLE();
    type("xsct 43 105 37 95");
    type("temp f024");
    EXPECT_NE(status().find("FHR=  24"), std::string::npos) << status();
    const QImage with_word = read_image_file("DA.BMP");
    shot("section-f024");
    type("f012");
    type("f024");
    type("temp f024");
    EXPECT_EQ(testing::pixels_apart(read_image_file("DA.BMP"), with_word), 0);
}

// The toolbar's file buttons and the file words: the status bar names the
// file whose picture is shown after each.
TEST_F(ToldWindow, TheStatusBarNamesTheFileDrawn) {
    NIMBO_OPEN_SAMPLE();
    ASSERT_TRUE(
        pgdwriter::write_pgd2(folder_.path() / "DATA" / "WEST.PGD", testing::west_heights()).ok);
    open("west.pgd");
    type("hght 500");
    ASSERT_NE(status().find("WEST.PGD"), std::string::npos) << status();
    const auto click = [&](int32_t id) {
        QToolBar* bar = find<QToolBar>("toolbar30101");
        QAction* a = bar->findChild<QAction*>(QStringLiteral("button%1").arg(id));
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled()) << id;
        QTest::mouseClick(bar->widgetForAction(a), Qt::LeftButton);
        settle();
    };
    const QImage west = read_image_file("DA.BMP");
    click(40111); // Decrement Forecast File
    EXPECT_NE(status().find("SAMPLE.PGD"), std::string::npos) << status();
    // The West file's picture is gone: the sample's map stands there.
    EXPECT_GT(testing::pixels_apart(read_image_file("DA.BMP"), west), 1000);
    shot("file-button");
    click(40112); // Increment Forecast File
    EXPECT_NE(status().find("WEST.PGD"), std::string::npos) << status();
    for (const auto& [line, file] :
         {std::pair{"fi01 temp h010", "SAMPLE.PGD"}, std::pair{"fi02 hght 500", "WEST.PGD"},
          std::pair{"fil1 hght 500", "SAMPLE.PGD"}}) {
        SCOPED_TRACE(line);
        type(line);
        EXPECT_NE(status().find(file), std::string::npos) << status();
    }
}

// A line whose file word took while its field failed leaves the request
// on the file of the picture shown (on the picture's grid or on a grid of
// its own): the status bar names it, and the next line draws from it.
TEST_F(ToldWindow, AFailedLineWithAFileWordLeavesTheFileDrawn) {
    NIMBO_OPEN_SAMPLE();
    fs::copy_file(folder_.path() / "DATA" / "SAMPLE.PGD", folder_.path() / "DATA" / "COPY.PGD");
    ASSERT_TRUE(
        pgdwriter::write_pgd2(folder_.path() / "DATA" / "WEST.PGD", testing::west_heights()).ok);
    open("copy.pgd");
    open("west.pgd");
    for (const char* drawn : {"fi02 hght 500", "fi03 hght 500"}) {
        SCOPED_TRACE(drawn);
        type(drawn);
        const std::string bar = status();
        const QImage picture = read_image_file("DA.BMP");
        type("fi01 temp 80m");
        EXPECT_EQ(status(), bar);
        shot(drawn[3] == '2' ? "failed-file-word-same-grid" : "failed-file-word-own-grid");
        type("hght 500");
        EXPECT_EQ(testing::pixels_apart(read_image_file("DA.BMP"), picture), 0);
    }
}

// Back on the file drawn after a failed line on a file of another
// projection, the window shows at once what it showed: the change of grid
// is said, and paused on, once (on going to the other file), not again on
// coming back; the status bar and the picture under the text rows are
// those of before, the first row gives the reason and the file it is
// about.
TEST_F(ToldWindow, GoingBackToTheFileDrawnSaysNoGridChangeAgain) {
    NIMBO_OPEN_SAMPLE();
    ASSERT_TRUE(pgdwriter::add_grid_table_line(folder_.path() / "GRIB" / "GRID.DAT", 255, 'C'));
    ASSERT_TRUE(
        pgdwriter::write_pgd2(folder_.path() / "DATA" / "LATLON.PGD",
                              testing::paired_file(testing::latlon_grid(30, 20, 58000, -130000), 1))
            .ok);
    open("latlon.pgd");
    const auto said_changed = [] {
        int32_t n = 0;
        for (const std::string& l : runlog::captured())
            n += l.find("GRID PROJECTION DIFFERENT - RECALCULATING GRID") != std::string::npos;
        return n;
    };
    // The pauses of a line, and of its own failure and of one change of
    // projection for comparison.
    const auto paused = [&](const char* line) {
        const auto before = hurried_clock_.asked();
        type(line);
        return hurried_clock_.asked() - before;
    };
    type("fi01 hght 500");
    const auto failure = paused("temp 80m");
    runlog::clear_captured();
    const auto one_change = paused("fi02 hght 500");
    ASSERT_EQ(said_changed(), 1);
    // One pause of about a second for the change, its notice naming the file.
    EXPECT_LE(one_change, std::chrono::milliseconds(1100));
    EXPECT_TRUE(runlog::captured_contains("RECALCULATING GRID FOR LATLON.PGD"));

    type("fi01 hght 500");
    const std::string bar = status();
    const auto under_rows = [](const QImage& i) {
        const int top = 5 * PNLBLK.row_height;
        return i.copy(0, top, i.width(), i.height() - top);
    };
    const QImage picture = under_rows(read_image_file("DA.BMP"));
    runlog::clear_captured();
    EXPECT_LT(paused("fi02 temp 80m"), one_change + failure + std::chrono::seconds(1));
    EXPECT_EQ(said_changed(), 1);
    EXPECT_EQ(status(), bar);
    EXPECT_TRUE(runlog::captured_contains("TEMP NOT FOUND AT LEVEL 80M"));
    // The reason names the file it is about, not the one shown again.
    EXPECT_TRUE(runlog::captured_contains(" FILE 2 LATLON.PGD: "));
    EXPECT_TRUE(first_row_kept());
    EXPECT_EQ(testing::pixels_apart(under_rows(read_image_file("DA.BMP")), picture), 0);
    shot("failed-file-word-other-projection");
}

// A line that fails says in its row what an unattended run says on stderr:
// a level the file lacks with the levels it holds, a field missing at every
// point; the level stays the one drawn.
TEST_F(ToldWindow, AFailedLineSaysTheUnattendedReason) {
    NIMBO_OPEN_SAMPLE();
    type("temp 850");
    ASSERT_NE(status().find("LEVEL= 850"), std::string::npos) << status();
    const struct {
        const char* line;
        const char* said;
    } cases[] = {
        {"temp 80m", "TEMP NOT FOUND AT LEVEL 80M HOUR 12 - THE DATA FILE HOLDS TEMP AT"},
        {"temp h010", "NO VALUE TO CONTOUR - THE FIELD IS MISSING AT EVERY POINT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        runlog::clear_captured();
        type(c.line);
        // The row drawn is logged as it is drawn.
        EXPECT_TRUE(runlog::captured_contains(c.said))
            << ::testing::PrintToString(runlog::captured());
        EXPECT_NE(status().find("LEVEL= 850"), std::string::npos) << status();
        EXPECT_TRUE(first_row_kept());
        shot(c.line[5] == '8' ? "failed-80m" : "failed-h010");
    }
}

// An area that lies off the file's grid (Europe on the North American
// sample) is said in the first row, with what is shown instead.
TEST_F(ToldWindow, AnAreaOffTheGridIsSaid) {
    NIMBO_OPEN_SAMPLE();
    runlog::clear_captured();
    type("area 50 -10 30");
    EXPECT_TRUE(runlog::captured_contains(
        " THE AREA 50N 10E LIES OFF THIS FILE'S GRID - ITS WHOLE AREA IS SHOWN"))
        << ::testing::PrintToString(runlog::captured());
    EXPECT_TRUE(first_row_kept());
    shot("area-off-grid");
}

// A notice an unattended run puts on stderr stands in the first text row
// of the window: the hour a newly opened file lacks, though its listing
// covered the row that first said it.
TEST_F(ToldWindow, TheNearestHourIsSaidInARow) {
    NIMBO_OPEN_SAMPLE();
    pgdwriter::FileSpec spec = pgdwriter::sample_spec();
    std::erase_if(spec.fields, [](const pgdwriter::Field& f) {
        return f.hour != 24 && f.param != "DMAP" && f.param != "FFFF";
    });
    ASSERT_TRUE(pgdwriter::write_pgd2(folder_.path() / "DATA" / "H24.PGD", spec).ok);
    runlog::clear_captured();
    open("h24.pgd");
    const auto& lines = runlog::captured();
    EXPECT_GE(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find(
                                           "THE DATA FILE H24.PGD HAS NO HOUR 12 - HOUR 24 USED") !=
                                       std::string::npos;
                            }),
              2);
    EXPECT_TRUE(first_row_kept());
    shot("nearest-hour");
}

// Every way of changing from a file at hour 120 to the sample, which
// lacks that hour, says in the first row of the window that hour 24 is
// used: the file word, the toolbar's file buttons and the File menu's
// Change Processed Data File.
TEST_F(ToldWindow, EveryFileChangeSaysTheHourUsed) {
    NIMBO_OPEN_SAMPLE();
    write_moved_sample("LATE.PGD", 96);
    open("late.pgd");
    // The dialog's first file, the sample, chosen with OK.
    const auto choose_sample = [&] {
        with_user(
            [&] {
                post_event(kEventMenu, {0, 40007});
                settle();
            },
            {[&] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (w->objectName() != "dialog104" || !w->isVisible()) continue;
                    auto* list = w->findChild<QListWidget*>("field1004");
                    auto* ok = w->findChild<QPushButton*>("button1006");
                    if (!list || !ok) return false;
                    list->setCurrentRow(0);
                    QTest::mouseClick(ok, Qt::LeftButton);
                    return true;
                }
                return false;
            }});
    };
    const struct {
        const char* way;
        std::function<void()> change;
    } ways[] = {
        {"file word", [&] { type("fil1"); }},
        {"toolbar",
         [&] {
             post_event(kEventMenu, {0, 40111});
             settle();
         }},
        {"File menu", choose_sample},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        type("fil2 hght 500 f120");
        ASSERT_NE(status().find("FHR= 120"), std::string::npos) << status();
        runlog::clear_captured();
        w.change();
        EXPECT_NE(status().find("SAMPLE.PGD"), std::string::npos) << status();
        EXPECT_TRUE(
            runlog::captured_contains(" THE DATA FILE SAMPLE.PGD HAS NO HOUR 120 - HOUR 24 USED"))
            << ::testing::PrintToString(runlog::captured());
        EXPECT_TRUE(first_row_kept());
    }
    shot("file-menu-change");
}

// What a line tells, too long for one row of the panel, stands whole in
// the rows from the first down, none of them narrowed below three quarters
// of the rows' character width, in a window of 1600 and of 800 pixels.
TEST_F(ToldWindow, ALongMessageIsWrappedIntoRows) {
    NIMBO_OPEN_SAMPLE();
    for (const char* name :
         {"THE_FIRST_COPY_OF_THE_SAMPLE_FILE.PGD", "THE_SECOND_COPY_OF_THE_SAMPLE_FILE.PGD",
          "THE_THIRD_COPY_OF_THE_SAMPLE_FILE.PGD"}) {
        fs::copy_file(folder_.path() / "DATA" / "SAMPLE.PGD", folder_.path() / "DATA" / name);
        open(name);
    }
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const int width : {screen.width(), 800}) {
        SCOPED_TRACE(width);
        window().setGeometry(screen.x(), screen.y(), width, 900);
        settle();
        runlog::clear_captured();
        type("fil7 hght 500");
        const std::string said = line_messages(true);
        ASSERT_GT(said.size(), 220u);
        // The rows drawn last (each is logged as it is drawn, the first
        // row last): together they are the whole text.
        const std::vector<std::string>& log = runlog::captured();
        std::string whole;
        std::size_t rows = 0;
        for (auto l = log.rbegin();
             l != log.rend() && l->starts_with(' ') && said.find(*l) != std::string::npos;
             ++l, ++rows) {
            whole += *l;
            EXPECT_LE(3 * static_cast<int>(l->size()) * (PNLBLK.char_width + 2), 4 * PNLBLK.width)
                << *l;
        }
        EXPECT_EQ(whole, said);
        EXPECT_GE(rows, width == 800 ? 3u : 2u);
        shot(width == 800 ? "long-message-800" : "long-message-1600");
    }
}

// The listing's prompt teaches "[X] to STOP": an X typed once the listing
// has ended answers it, and the run goes on; a further X ends the run.
TEST_F(ToldWindow, AnXAfterAListingLeavesTheRunGoing) {
    NIMBO_OPEN_SAMPLE();
    // The listing again, every page shown ([ENTER] at each prompt where it
    // takes more than a page).
    for (int k = 0; k < 20; ++k)
        script_followup_answer("");
    runlog::clear_captured();
    type("list");
    ASSERT_TRUE(runlog::captured_contains("LISTING FOR FHR="));
    clear_followup_script();
    type("x"); // settle() fails the test where the loop ends
    EXPECT_TRUE(runlog::captured_contains("THE LISTING HAS ENDED - QUIT ENDS THE RUN"));
    EXPECT_TRUE(window().isVisible());
    auto* edit = find<QLineEdit>("field1001");
    QTest::keyClicks(edit, "x");
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    int32_t kind = 0;
    EventMessage m;
    WMessage(kind, m);
    EXPECT_FALSE(loop_.handle(kind, m));
}

// Up and Down in the command field step through the lines typed, as the
// arrow buttons do.
TEST_F(ToldWindow, UpAndDownStepThroughTheHistory) {
    NIMBO_OPEN_SAMPLE();
    type("temp 850");
    type("hght 500");
    auto* edit = find<QLineEdit>("field1001");
    const auto key = [&](Qt::Key k) {
        QTest::keyClick(edit, k);
        settle();
        return edit->text().trimmed().toStdString();
    };
    EXPECT_EQ(key(Qt::Key_Up), "HGHT 500");
    EXPECT_EQ(key(Qt::Key_Up), "TEMP 850");
    EXPECT_EQ(key(Qt::Key_Down), "HGHT 500");
}

// Enter in About's version field closes it; Enter in Macro Help's name
// field searches. Each dialog opens over the main window.
TEST_F(ToldWindow, EnterPressesTheDialogsDefault) {
    folder_.write("HELP/ANIM.HLP", "THE ANIMATION MACROS\r\n");
    const auto centred = [&](QWidget* d) {
        const QPoint apart = d->frameGeometry().center() - window().frameGeometry().center();
        EXPECT_LT(apart.manhattanLength(), 80) << d->windowTitle().toStdString();
    };
    const auto dialog = [](int32_t id) {
        return face::widget()->window()->findChild<QDialog*>(QStringLiteral("dialog%1").arg(id));
    };
    bool about_closed = false;
    QObject timers;
    QTimer::singleShot(400, &timers, [&] {
        QDialog* d = dialog(120);
        ASSERT_NE(d, nullptr);
        centred(d);
        if (const char* dir = std::getenv("NIMBO_GUI_SHOTS"))
            d->grab().save(QString(dir) + "/about.png");
        auto* version = d->findChild<QLineEdit*>("field1201");
        ASSERT_NE(version, nullptr);
        version->setFocus();
        QTest::keyClick(version, Qt::Key_Return);
        about_closed = true;
    });
    // Where Enter did nothing, OK ends the wait.
    QTimer::singleShot(4000, &timers, [&] {
        if (dialog(120)) {
            about_closed = false;
            post_event(kEventButton, {120, 1});
        }
    });
    post_event(kEventMenu, {0, 40030});
    settle();
    EXPECT_TRUE(about_closed);

    std::string found;
    QTimer::singleShot(400, &timers, [&] {
        QDialog* d = dialog(119);
        ASSERT_NE(d, nullptr);
        centred(d);
        auto* name = d->findChild<QLineEdit*>("field1092");
        ASSERT_NE(name, nullptr);
        name->setFocus();
        QTest::keyClicks(name, "ANIM");
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTimer::singleShot(1500, &timers, [&] {
        QDialog* d = dialog(119);
        ASSERT_NE(d, nullptr);
        if (auto* text = d->findChild<QPlainTextEdit*>("field1095"))
            found = text->toPlainText().toStdString();
        if (const char* dir = std::getenv("NIMBO_GUI_SHOTS"))
            d->grab().save(QString(dir) + "/macrohelp.png");
        post_event(kEventButton, {119, 1093});
    });
    post_event(kEventMenu, {0, 40026});
    settle();
    EXPECT_NE(found.find("THE ANIMATION MACROS"), std::string::npos) << found;
}

} // namespace
} // namespace nimbo
