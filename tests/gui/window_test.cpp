// The real window under a virtual X server: the menu tree, the toolbars,
// the start states, a line typed into the command pane, and what the
// screen shows of the panels. The program itself is run last, driven by
// xdotool. The panes are 1000 x 750 and not maximised, so no window manager
// is needed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "command/followup.h"
#include "core/console/textrows.h"
#include "graphics/records.h"
#include "gridfile/records.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/face.h"
#include "kit/image.h"
#include "kit/kit.h"
#include "kit/main_window.h"
#include "kit/menu_state.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "kit/window_layouts.h"
#include "setup/user_files.h"
#include "shell/entry.h"
#include "shell/event_loop.h"
#include "shell/picture_keeping.h"
#include "shell/records.h"
#include "support/fixtures.h"
#include "support/program_run.h"
#include "support/real_window.h"
#include "support/window_fixture.h"

namespace fs = std::filesystem;

namespace nimbo {
namespace {

using testing::rgb_of;
using testing::window_settings;

class RealWindow : public testing::WindowTest {
  protected:
    RealWindow() {
        // The processor stand-in: records the line; "DRAW" fills the
        // panel's middle third in red and keeps the picture, as a drawn
        // command does.
        loop_ = EventLoop([this](C555& line) {
            ran_.push_back(line.trimmed());
            if (line.trimmed() == "DRAW") {
                IGrColourN(WRGB(220, 20, 30));
                const float x[] = {0.33f, 0.66f, 0.66f, 0.33f}, y[] = {0.2f, 0.2f, 0.8f, 0.8f};
                IGrPolygon(x, y);
                WINSAVELOAD(1);
            }
            return kNoFailure;
        });
    }

    std::vector<std::string> ran_;
};

// The actions of a menu against its layout, entries inserted after
// "empty" left aside.
void expect_menu(QMenu* menu, const std::vector<MenuNode>& nodes) {
    const QList<QAction*> actions = menu->actions();
    int k = 0;
    for (const MenuNode& n : nodes) {
        ASSERT_LT(k, actions.size()) << n.text;
        QAction* a = actions[k++];
        if (n.separator()) {
            EXPECT_TRUE(a->isSeparator()) << menu->title().toStdString() << " at " << k;
            continue;
        }
        EXPECT_EQ(a->text().toStdString(), n.text);
        if (!n.items.empty()) {
            ASSERT_NE(a->menu(), nullptr) << n.text;
            expect_menu(a->menu(), n.items);
        }
    }
}

TEST_F(RealWindow, MenuTreeToolbarsAndStartStates) {
    EXPECT_EQ(window().windowTitle().toStdString().substr(0, 28), " NIMBOSCAN  0.1.0 12/12/2026");
    const std::vector<MenuNode>& menus = *menu_layout(30001);
    const QList<QAction*> titles = window().menuBar()->actions();
    ASSERT_EQ(titles.size(), static_cast<int>(menus.size()));
    for (std::size_t m = 0; m < menus.size(); ++m) {
        EXPECT_EQ(titles[static_cast<int>(m)]->text().toStdString(), menus[m].text);
        expect_menu(titles[static_cast<int>(m)]->menu(), menus[m].items);
    }

    QToolBar* bar = find<QToolBar>("toolbar30101");
    ASSERT_NE(bar, nullptr);
    const std::vector<int32_t>& ids = *toolbar_layout(30101);
    ASSERT_EQ(bar->actions().size(), static_cast<int>(ids.size()));
    int buttons = 0, separators = 0;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        QAction* a = bar->actions()[static_cast<int>(k)];
        if (ids[k] == 0) {
            EXPECT_TRUE(a->isSeparator()) << k;
            ++separators;
            continue;
        }
        ++buttons;
        EXPECT_EQ(a->objectName().toStdString(), "button" + std::to_string(ids[k]));
        EXPECT_EQ(a->toolTip().toStdString(), menu_tooltip(ids[k])) << ids[k];
        EXPECT_EQ(a->isEnabled(), ids[k] == 40101 || ids[k] == 40144) << ids[k];
        EXPECT_EQ(a->isChecked(), ids[k] == 40145) << ids[k];
        EXPECT_FALSE(a->icon().isNull());
    }
    EXPECT_EQ(buttons, 29);
    EXPECT_EQ(separators, 5);
    EXPECT_EQ(bar->findChild<QAction*>("button40101")->toolTip(), "Open VLM File");
    EXPECT_EQ(bar->findChild<QAction*>("button40124")->toolTip(), "");

    QToolBar* animation = window().findChild<QToolBar*>("toolbar30102");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->window()->windowTitle(), "Animation Control");
    std::vector<std::string> order;
    for (QAction* a : animation->actions()) {
        order.push_back(a->objectName().toStdString());
        EXPECT_FALSE(a->isEnabled()) << order.back();
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"button40114", "button40115", "button40116", "button40117",
                                        "button40118", "button40120", "button40119"}));
}

TEST_F(RealWindow, TypedLineReachesTheProcessor) {
    auto* edit = find<QLineEdit>("field1001");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maxLength(), 555);
    QTest::keyClicks(edit, "temp");
    QTest::mouseClick(find<QPushButton>("button1"), Qt::LeftButton);
    settle();
    EXPECT_EQ(ran_, std::vector<std::string>{"TEMP"});
    EXPECT_TRUE(edit->text().isEmpty());
    // Enter in the field presses GO.
    QTest::keyClicks(edit, "hght");
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
    EXPECT_EQ(ran_, (std::vector<std::string>{"TEMP", "HGHT"}));
    // A line typed (or pasted) past 555 characters is cut there; the note
    // says so once, not once for every keystroke turned away.
    const std::size_t notes = testing::logged("A COMMAND LINE HOLDS AT MOST 555 CHARACTERS");
    QTest::keyClicks(edit, QString(660, QLatin1Char('x')));
    EXPECT_EQ(edit->text().size(), 555);
    EXPECT_EQ(testing::logged("A COMMAND LINE HOLDS AT MOST 555 CHARACTERS"), notes + 1);
    // Shorter again, then too long again: told again.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "yy");
    EXPECT_EQ(testing::logged("A COMMAND LINE HOLDS AT MOST 555 CHARACTERS"), notes + 2);
}

// With the real processor: a click on the hour button steps the open
// sample's hour, which the status bar shows; File > Exit ends the run with
// the farewell.
TEST_F(RealWindow, HourButtonClickAndFileExit) {
    NIMBO_OPEN_SAMPLE();
    ASSERT_EQ(FILBLK.open_count, 1);
    const QList<QLabel*> parts = window().statusBar()->findChildren<QLabel*>();
    ASSERT_FALSE(parts.isEmpty());
    const QString before = parts.front()->text();

    QToolBar* bar = find<QToolBar>("toolbar30101");
    QAction* step = bar->findChild<QAction*>("button40121");
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(step->isEnabled());
    QTest::mouseClick(bar->widgetForAction(step), Qt::LeftButton);
    settle();
    EXPECT_NE(window().statusBar()->findChildren<QLabel*>().front()->text(), before);

    QAction* exit = nullptr;
    for (QAction* a : find<QMenu>("menu40001")->actions())
        if (a->text() == "&Exit") exit = a;
    ASSERT_NE(exit, nullptr);
    clear_followup_script();
    exit->trigger();
    QApplication::processEvents();
    int32_t kind = 0;
    EventMessage m;
    WMessage(kind, m);
    EXPECT_FALSE(loop_.handle(kind, m));
    shut_down();
    EXPECT_TRUE(runlog::captured_contains("NIMBOSCAN ENDING - GOODBYE"));
}

TEST_F(RealWindow, ScreenShowsThePanels) {
    const QRgb background = rgb_of(CLRSTA.background_rgb);
    const QRgb text = rgb_of(SETBLK.text.value());
    std::vector<QWidget*> views = panels();
    ASSERT_EQ(views.size(), 1u);
    QImage shot = testing::screen_grab(views[0]);
    if (const char* dir = std::getenv("NIMBO_GUI_SHOTS")) shot.save(QString(dir) + "/one.png");
    EXPECT_EQ(shot.size(), QSize(1000, 750));
    EXPECT_EQ(shot.pixel(500, 375), background);
    // Row 2 holds the reminder to open a data file in the text colour.
    int text_pixels = 0;
    for (int y = 2 * 13; y < 4 * 13; ++y)
        for (int x = 0; x < 500; ++x)
            if (shot.pixel(x, y) == text) ++text_pixels;
    EXPECT_GT(text_pixels, 50);

    // A drawn picture is what the screen shows, also after a dialog covered
    // it.
    auto* edit = find<QLineEdit>("field1001");
    QTest::keyClicks(edit, "draw");
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
    // The points the animation toolbar, over the pane's corner, leaves in
    // sight.
    const QWidget* tool = window().findChild<QWidget*>(QStringLiteral("child"));
    ASSERT_NE(tool, nullptr);
    const auto same_as_kept = [&](const char* when) {
        const QImage kept = read_image_file("DA.BMP");
        const QImage seen = testing::screen_grab(panels()[0]);
        ASSERT_EQ(kept.size(), seen.size()) << when;
        const QRect covered(panels()[0]->mapFromGlobal(tool->frameGeometry().topLeft()),
                            tool->frameGeometry().size());
        for (int k = 0; k < 20; ++k) {
            const int x = 25 + 47 * k, y = 30 + 34 * k;
            if (covered.contains(x, y)) continue;
            EXPECT_EQ(seen.pixel(x, y), kept.convertToFormat(QImage::Format_RGB32).pixel(x, y))
                << when << " at " << x << "," << y;
        }
    };
    if (const char* dir = std::getenv("NIMBO_GUI_SHOTS")) {
        panels()[0]->grab().save(QString(dir) + "/widget.png");
        window_image(kMainWindow).save(QString(dir) + "/kit.png");
    }
    same_as_kept("after the line");
    if (const char* dir = std::getenv("NIMBO_GUI_SHOTS"))
        testing::screen_grab(&window()).save(QString(dir) + "/drawn.png");
    post_event(kEventMenu, {0, 40030});
    QTimer::singleShot(300, [] { post_event(kEventButton, {120, 1}); });
    settle(); // the About box, until its OK
    same_as_kept("after the About box");

    // Four panes, each the background colour at its centre.
    QTest::keyClicks(edit, "4pnl");
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
    views = panels();
    ASSERT_EQ(views.size(), 4u);
    if (const char* dir = std::getenv("NIMBO_GUI_SHOTS"))
        testing::screen_grab(&window()).save(QString(dir) + "/four.png");
    for (QWidget* v : views) {
        const QImage s = testing::screen_grab(v);
        EXPECT_EQ(s.pixel(s.width() / 2, s.height() / 2), background);
    }
}

// The non-background pixels of `reference` that `picture` shows alike, as a
// fraction of them, from pixel row `top` down; both pictures the same size.
double likeness(const QImage& picture, const QImage& reference, QRgb background, int top) {
    const QImage a = picture.convertToFormat(QImage::Format_RGB32);
    const QImage b = reference.convertToFormat(QImage::Format_RGB32);
    if (a.size() != b.size()) return 0;
    long inked = 0, same = 0;
    for (int y = top; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            if (b.pixel(x, y) == background) continue;
            ++inked;
            if (a.pixel(x, y) == b.pixel(x, y)) ++same;
        }
    return inked == 0 ? 0 : static_cast<double>(same) / static_cast<double>(inked);
}

// What an unattended run with a drawing pane of w x h keeps of `line` on
// the sample (a null picture when keep-picture is not built).
QImage unattended_picture(int w, int h, const std::string& line) {
    const fs::path tool = testing::built_program().parent_path() / "keep-picture";
    if (!fs::exists(tool)) return {};
    testing::ProgramFolder ref;
    EXPECT_TRUE(setup::write_sample_folder(ref.path()));
    window_settings(ref.path(), false, w, h);
    fs::copy(generated_folder() / "MAPFIL", ref.path() / "MAPFIL", fs::copy_options::recursive);
    const fs::path png = ref.path() / "REF.PNG";
    const testing::ProgramOutcome run =
        testing::run_program(tool, ref.path(), {png.string(), "SAMPLE.PGD", line});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    return QImage(QString::fromStdString(png.string()));
}

// With the real processor on the sample: the window resized as a window
// manager maximises it and back. After each size change the map background
// is drawn for the new size, so "ALAT" lies on the map as a fresh run of
// that size draws it: graticule, outlines and contours in the same pixels.
TEST_F(RealWindow, MapAndContoursLineUpAfterResizes) {
    const fs::path tool = testing::built_program().parent_path() / "keep-picture";
    ASSERT_TRUE(fs::exists(tool)) << tool << " is not built";
    NIMBO_OPEN_SAMPLE();
    ASSERT_EQ(FILBLK.open_count, 1);
    clear_followup_script();

    const QRgb background = rgb_of(CLRSTA.background_rgb);
    const auto drawn_alike = [&](const char* when) {
        type("alat");
        const QImage kept = read_image_file("DA.BMP");
        const QImage ref = unattended_picture(kept.width(), kept.height(), "ALAT");
        ASSERT_FALSE(ref.isNull()) << when;
        if (const char* dir = std::getenv("NIMBO_GUI_SHOTS")) {
            kept.save(QString(dir) + "/alat-" + when + ".png");
            ref.save(QString(dir) + "/alat-" + when + "-ref.png");
        }
        // The text rows on top are left out: the window's and the unattended
        // run's fonts are rendered by different platforms.
        EXPECT_GT(likeness(kept, ref, background, 7 * PNLBLK.row_height), 0.97) << when;
    };

    const QRect normal = window().geometry();
    drawn_alike("first");
    window().setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    settle();
    ASSERT_GT(panels()[0]->width(), 1100);
    drawn_alike("maximised");
    window().setGeometry(normal);
    settle();
    ASSERT_EQ(panels()[0]->width(), 1000);
    // Before the next line the screen shows the last picture, scaled: map
    // and contours over the whole pane, not a blank one.
    const QImage shown = testing::screen_grab(panels()[0]);
    int inked = 0;
    for (int y = 150; y < 700; y += 5)
        for (int x = 0; x < 1000; x += 5)
            inked += shown.pixel(x, y) != background;
    EXPECT_GT(inked, 200);
    drawn_alike("restored");
}

// The window shrunk to 900 x 650, then grown to the screen, while an
// animation plays: the frames follow the window at once, filling the pane
// during the playback; after Stop the next picture is drawn at the
// window's new size, whole.
TEST_F(RealWindow, AnAnimationFollowsTheWindowResizedWhileItPlays) {
    NIMBO_OPEN_SAMPLE();
    QToolBar* buttons = window().findChild<QToolBar*>("toolbar30102");
    ASSERT_NE(buttons, nullptr);
    const QRgb background = rgb_of(CLRSTA.background_rgb);
    // Ink in the bottom right quarter of the picture on screen.
    const auto inked_corner = [&] {
        const QImage shown = window_image(kMainWindow).convertToFormat(QImage::Format_RGB32);
        for (int y = shown.height() * 3 / 4; y < shown.height(); ++y)
            for (int x = shown.width() * 3 / 4; x < shown.width(); ++x)
                if (shown.pixel(x, y) != background) return true;
        return false;
    };
    for (const bool grow : {false, true}) {
        SCOPED_TRACE(grow ? "grown" : "shrunk");
        const QSize before = panels()[0]->size();
        with_user([&] { type("anma temp 850"); },
                  {[&] {
                       if (!runlog::captured_contains("ANIMATION: EXECUTE THE ANIMATION LOOP"))
                           return false;
                       if (grow)
                           window().setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
                       else
                           window().resize(900, 650);
                       return true;
                   },
                   [&] {
                       const QSize now = panels()[0]->size();
                       if (now == before || window_image(kMainWindow).size() != now) return false;
                       // Two frames later the picture still fills the pane.
                       QTest::qWait(1500);
                       EXPECT_EQ(window_image(kMainWindow).size(), panels()[0]->size());
                       EXPECT_TRUE(inked_corner());
                       if (const char* dir = std::getenv("NIMBO_GUI_SHOTS"))
                           window_image(kMainWindow)
                               .save(QString("%1/playing-%2.png").arg(dir).arg(grow ? "grown" : "shrunk"));
                       QAction* stop = buttons->findChild<QAction*>("button40114");
                       QTest::mouseClick(buttons->widgetForAction(stop), Qt::LeftButton);
                       return true;
                   }});
        type("hght 500");
        EXPECT_NE(panels()[0]->size(), before);
        EXPECT_EQ(read_image_file("DA.BMP").size(), panels()[0]->size());
        EXPECT_EQ(window_image(kMainWindow).size(), panels()[0]->size());
    }
}

// The window's labels are laid out by the code that lays out saved
// pictures: the contour labels of "HGHT" and the level labels of a skew-T,
// drawn in the window at its first size and grown to the screen, lie as an
// unattended run of that size draws them, text rows and all.
TEST_F(RealWindow, LabelsLieAsInSavedPictures) {
    ASSERT_TRUE(fs::exists(testing::built_program().parent_path() / "keep-picture"))
        << "keep-picture is not built";
    NIMBO_OPEN_SAMPLE();
    clear_followup_script();
    const QRgb background = rgb_of(CLRSTA.background_rgb);
    for (const bool grown : {false, true}) {
        if (grown) {
            window().setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
            settle();
            ASSERT_GT(panels()[0]->width(), 1100);
        }
        for (const char* line : {"HGHT", "SKEW LAT 40N LON 100W"}) {
            SCOPED_TRACE(std::string(line) + (grown ? " grown" : ""));
            type(line);
            const QImage kept = read_image_file("DA.BMP");
            const QImage ref = unattended_picture(kept.width(), kept.height(), line);
            ASSERT_FALSE(ref.isNull());
            if (const char* dir = std::getenv("NIMBO_GUI_SHOTS")) {
                const QString name =
                    QString(dir) + "/labels-" + QString(line).left(4) + (grown ? "-grown" : "");
                kept.save(name + ".png");
                ref.save(name + "-ref.png");
            }
            EXPECT_GT(likeness(kept, ref, background, 0), 0.995);
        }
    }
}

class MaximisedWindow : public RealWindow {
  protected:
    MaximisedWindow() { maximised_ = true; }
};

// Settings line 100 = 1: the window asks to be maximised and its drawing
// pane is whatever the screen gives (lines 101 and 102 do not hold it);
// when the window grows to the screen, as a window manager maximises it,
// the kit's picture and the text rows follow the pane.
TEST_F(MaximisedWindow, PanelFollowsTheWindowToTheScreen) {
    EXPECT_TRUE(window().windowState() & Qt::WindowMaximized);
    // No window manager runs here: the window took the screen itself.
    EXPECT_EQ(window().geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    window().setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    settle();
    QWidget* pane = panels().at(0);
    EXPECT_GT(pane->width(), 1100);
    EXPECT_GT(pane->height(), 800);
    const QImage picture = window_image(kMainWindow);
    EXPECT_EQ(picture.size(), pane->size());
    EXPECT_EQ(PNLBLK.width, pane->width());
    EXPECT_EQ(PNLBLK.text_rows, (pane->height() + 1) / PNLBLK.row_height);
    // A drawn picture fills the grown pane.
    auto* edit = find<QLineEdit>("field1001");
    QTest::keyClicks(edit, "draw");
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
    const QImage seen = testing::screen_grab(pane);
    EXPECT_EQ(seen.pixel(seen.width() / 2, seen.height() / 2), qRgb(220, 20, 30));
}

// Text rows of the grown pane: each row's ink fits in one row height and
// rows written one under another leave each other whole.
TEST_F(MaximisedWindow, TextRowsDoNotOverlap) {
    window().setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    settle();
    const int rh = PNLBLK.row_height;
    ASSERT_GT(PNLBLK.height, 800);
    WTVLMLN(2, ""); // rows 0 to 2 blank
    for (int row = 3; row <= 6; ++row)
        WTVLMLN(row, "QUAGGY JUMPS (|) gjpqy " + std::to_string(row));
    face::refresh();
    QApplication::processEvents();
    QTest::qWait(100);
    const QImage shot = testing::screen_grab(panels().at(0));
    if (const char* dir = std::getenv("NIMBO_GUI_SHOTS")) shot.save(QString(dir) + "/rows.png");
    // The runs of pixel rows holding text ink, down to row 8.
    const QRgb text = rgb_of(SETBLK.text.value());
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < 9 * rh; ++y) {
        bool inked = false;
        for (int x = 0; x < 600 && !inked; ++x)
            inked = shot.pixel(x, y) == text;
        if (!inked) continue;
        if (!runs.empty() && runs.back().second == y - 1)
            runs.back().second = y;
        else
            runs.emplace_back(y, y);
    }
    ASSERT_EQ(runs.size(), 4u) << "rows run into each other";
    for (const auto& [top, bottom] : runs)
        EXPECT_LE(bottom - top + 1, rh);
}

// The built program started in `folder` (on the sample, a pane of
// 1000 x 750); its process id.
pid_t start_program(const fs::path& folder) {
    const std::string home = std::getenv("NIMBOSCAN_HOME") ? std::getenv("NIMBOSCAN_HOME") : "";
    setenv("NIMBOSCAN_HOME", folder.c_str(), 1);
    // The exit status is what counts here: what the X and widget libraries
    // keep at exit is not the program's (its own leaks are checked by the
    // unattended runs).
    const std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", (asan.empty() ? "" : asan + ":").append("detect_leaks=0").c_str(), 1);
    const pid_t pid = testing::start_quietly({testing::built_program().string()});
    setenv("NIMBOSCAN_HOME", home.c_str(), 1);
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    return pid;
}

TEST(TheProgram, OpensItsWindowAndEndsOnQ) {
    if (!testing::on_x_server()) GTEST_SKIP() << "not on an X server (run by tools/run-gui-tests)";
    if (testing::run_quietly({"sh", "-c", "command -v xdotool >/dev/null"}, 5) != 0)
        GTEST_SKIP() << "xdotool is missing";
    ASSERT_FALSE(testing::built_program().empty());
    testing::ProgramFolder folder;
    ASSERT_TRUE(setup::write_sample_folder(folder.path()));
    window_settings(folder.path());
    const pid_t pid = start_program(folder.path());
    EXPECT_EQ(testing::run_quietly(
                  {"xdotool", "search", "--sync", "--name", "^ NIMBOSCAN  0\\.1\\.0 "}, 20),
              0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    testing::run_quietly(
        {"sh", "-c",
         "xdotool windowfocus --sync $(xdotool search --name '^ NIMBOSCAN  ' | head -1) "
         "&& xdotool type q && xdotool key Return"},
        10);
    EXPECT_EQ(testing::wait_for_exit(pid, 10), 0);
    EXPECT_NE(
        testing::read_text(folder.path() / "NIMBOSCAN.LOG").find("NIMBOSCAN ENDING - GOODBYE"),
        std::string::npos);
    EXPECT_FALSE(fs::exists(folder.path() / "DA.BMP"));
}

// The CPU time (user and system, in clock ticks) a process has used.
long cpu_ticks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields 14 and 15 follow the command name in parentheses.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int k = 3; k <= 15 && rest >> field; ++k) {
        if (k == 14) utime = std::stol(field);
        if (k == 15) stime = std::stol(field);
    }
    return utime + stime;
}

// The program on its own, as a forecaster meets it under a window manager:
// the window idles without using the processor, and Esc closes the message
// box of a line typed before a file is open, the About box and a Display
// dialog, each as its Cancel (or only) button: "Q" then ends the run.
TEST(TheProgram, IdlesAndEscClosesItsDialogs) {
    if (!testing::on_x_server()) GTEST_SKIP() << "not on an X server (run by tools/run-gui-tests)";
    const testing::WindowManager manager;
    if (!manager.running()) GTEST_SKIP() << "openbox is missing (tools/install-deps installs it)";
    ASSERT_FALSE(testing::built_program().empty());
    testing::ProgramFolder folder;
    ASSERT_TRUE(setup::write_sample_folder(folder.path()));
    window_settings(folder.path());
    const pid_t pid = start_program(folder.path());
    const auto xdo = [](const std::string& script) {
        return testing::run_quietly({"sh", "-c", script}, 15);
    };
    const std::string main = "$(xdotool search --name '^ NIMBOSCAN  ' | head -1)";
    EXPECT_EQ(xdo("xdotool search --sync --name '^ NIMBOSCAN  0\\.1\\.0 '"), 0);
    std::this_thread::sleep_for(std::chrono::seconds(1));

    // Idle: the window's own timers (the cursor's blink) cost a little
    // processor time; a loop that polls costs seconds, however loaded the
    // machine is (a loaded machine makes each wake of the sanitizer build
    // dearer, which an idle window must not be failed for). Half a second
    // over ten seconds at most.
    const long ticks = cpu_ticks(pid);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double idle = static_cast<double>(cpu_ticks(pid) - ticks) / sysconf(_SC_CLK_TCK);
    EXPECT_LT(idle, 0.5) << "seconds of processor time while idle";

    // Each box closed by Esc, found by its title.
    const auto escape = [&](const std::string& title) {
        EXPECT_EQ(xdo("xdotool search --sync --name '^" + title + "$' >/dev/null"), 0) << title;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(xdo("xdotool windowactivate --sync $(xdotool search --name '^" + title +
                      "$' | head -1) key Escape"),
                  0)
            << title;
        // Gone once no window has its title any more.
        bool gone = false;
        for (int k = 0; k < 150 && !gone; ++k) {
            gone = xdo("xdotool search --name '^" + title + "$' >/dev/null") != 0;
            if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_TRUE(gone) << title << " stayed after Esc";
    };
    xdo("xdotool windowactivate --sync " + main + " && xdotool type hght && xdotool key Return");
    escape("Error");
    // About is the Help menu's last entry, Plan View the Display menu's first.
    xdo("xdotool windowactivate --sync " + main + " && xdotool key alt+h Up Return");
    escape("About NIMBOSCAN");
    xdo("xdotool windowactivate --sync " + main + " && xdotool key alt+d Return");
    escape("Plan Area Setup");
    xdo("xdotool windowactivate --sync " + main + " && xdotool type q && xdotool key Return");

    EXPECT_EQ(testing::wait_for_exit(pid, 10), 0) << "the run did not end on Q";
    const std::string log = testing::read_text(folder.path() / "NIMBOSCAN.LOG");
    EXPECT_NE(log.find("About NIMBOSCAN"), std::string::npos);
    EXPECT_NE(log.find("Plan Area Setup"), std::string::npos);
    EXPECT_NE(log.find("NIMBOSCAN ENDING - GOODBYE"), std::string::npos);
}

} // namespace
} // namespace nimbo
