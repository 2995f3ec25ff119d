// The windows the shell opens, as a forecaster meets them on a screen of
// 1600 x 1000 under a window manager: the map pickers closed without a
// change leave the picture as it was, Esc closes them, and every window
// lies inside the screen with the animation toolbar clear of the status
// bar; a pause of a macro ends on Esc.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/state/panels.h"
#include "graphics/records.h"
#include "kit/events.h"
#include "kit/face.h"
#include "kit/picture_boxes.h"
#include "kit/presentation.h"
#include "kit/runlog.h"
#include "kit/statusbar.h"
#include "kit/surface.h"
#include "support/real_window.h"
#include "support/window_fixture.h"

// After the program headers: Qt's keywords are macros.
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

#include "support/pictures.h"

namespace nimbo {
namespace {

QWidget* shown_top(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}

// The window of a map picker, once it shows.
QWidget* picker_window() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName().startsWith(QStringLiteral("childwindow")) && w->isVisible()) return w;
    return nullptr;
}

void click(QWidget* in, int32_t button) {
    auto* b = in->findChild<QPushButton*>(QStringLiteral("button%1").arg(button));
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

// True when the processor began a line of a macro with the word.
bool ran(const std::string& word) {
    for (const std::string& l : runlog::captured())
        if (l.starts_with("VELMORAN32: STRING1 = " + word)) return true;
    return false;
}

// The frame Qt knows of a window, from its native window: the widget keeps
// what it was told at the window's last move.
QRect qt_frame(const QWidget* w) {
    return w->windowHandle() ? w->windowHandle()->frameGeometry() : w->frameGeometry();
}

// True once the window manager has framed the window: a title bar above
// it, or a frame Qt no longer knows (it says 1 x 1 at the window's corner
// at times, once the window is framed).
bool framed(const QWidget* w) {
    const QRect f = qt_frame(w), g = w->geometry();
    return w->isVisible() && (!f.contains(g) || f.top() < g.top());
}

// The window's frame: as Qt says it, or where Qt no longer knows it, the
// window with room for a title bar and borders.
QRect frame_of(const QWidget* w) {
    const QRect f = qt_frame(w), g = w->geometry();
    return f.contains(g) ? f : g.adjusted(-1, -20, 1, 1);
}

QRect screen_room() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

std::string text_of(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

// What a window test saw of a window last, said when it gives up.
std::string seen_of(const QWidget* w) {
    if (!w) return "not shown";
    return "window " + text_of(w->geometry()) + ", frame " + text_of(qt_frame(w)) +
           (w->isVisible() ? "" : ", hidden");
}

class ShellWindows : public testing::WindowTest {
  protected:
    ShellWindows() { managed_ = true; }

    // A Display dialog opened from its menu entry while the steps act.
    void display(int32_t menu, std::vector<std::function<bool()>> steps) {
        with_user(
            [&] {
                post_event(kEventMenu, {0, menu});
                settle();
            },
            std::move(steps));
    }
};

// Display > Plan View or Cross Section > Map Select, closed by its Cancel
// or by Esc, then the set-up dialog's Cancel: the next picture's contour
// labels are where and as large as before, pixel for pixel.
TEST_F(ShellWindows, AMapPickerClosedWithoutAChangeLeavesThePicture) {
    NIMBO_OPEN_SAMPLE();
    type("hght");
    const QImage before = window_image(kMainWindow).copy();
    const struct {
        const char* what;
        int32_t menu, dialog, map_select, picker_cancel, dialog_cancel;
        bool escape;
    } cases[] = {
        {"plan view, Cancel", 40011, 109, 1124, 1531, 1040, false},
        {"plan view, Esc", 40011, 109, 1124, 1531, 1040, true},
        {"cross section, Esc", 40012, 112, 1123, 1547, 1066, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString dialog = QStringLiteral("dialog%1").arg(c.dialog);
        display(c.menu, {[&] {
                             QWidget* d = shown_top(dialog);
                             if (!d) return false;
                             click(d, c.map_select);
                             return true;
                         },
                         [&] {
                             QWidget* p = picker_window();
                             if (!p || !p->findChild<QPushButton*>(
                                           QStringLiteral("button%1").arg(c.picker_cancel)))
                                 return false;
                             if (c.escape)
                                 QTest::keyClick(p->findChild<QLineEdit*>(), Qt::Key_Escape);
                             else
                                 click(p, c.picker_cancel);
                             return true;
                         },
                         [&] {
                             QWidget* d = shown_top(dialog);
                             if (!d || picker_window()) return false;
                             click(d, c.dialog_cancel);
                             return true;
                         }});
        type("hght");
        const QImage after = window_image(kMainWindow);
        ASSERT_EQ(after.size(), before.size());
        int differ = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                differ += after.pixel(x, y) != before.pixel(x, y);
        EXPECT_EQ(differ, 0) << "pixels that differ from the picture before";
    }
}

// Every window inside the screen, its title bar too: the main window, the
// animation toolbar (clear of the status bar), a map picker (its result
// fields wide enough for a longitude) and Custom Map Selection.
TEST_F(ShellWindows, WindowsLieInsideTheScreen) {
    NIMBO_OPEN_SAMPLE();
    const QRect room = screen_room();
    const auto inside = [&](QWidget* w, const char* what) {
        ASSERT_NE(w, nullptr) << what;
        EXPECT_TRUE(room.contains(frame_of(w))) << what;
        EXPECT_TRUE(framed(w)) << what << ": no title bar";
    };
    QWidget* tool = window().findChild<QWidget*>(QStringLiteral("child"));
    ASSERT_NE(tool, nullptr);
    const QStatusBar* bar = window().statusBar();
    const auto status = [bar] { return QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()); };
    // Once the window manager has framed and placed them.
    eventually([&] {
        return framed(tool) && room.contains(frame_of(tool)) &&
               !frame_of(tool).intersects(status());
    });
    inside(&window(), "main window");
    inside(tool, "Animation Control");
    EXPECT_FALSE(frame_of(tool).intersects(status()));
    std::string last; // what a step saw of its window last
    display(40011, {[&] {
                        QWidget* d = shown_top(QStringLiteral("dialog109"));
                        if (!d) return false;
                        click(d, 1124);
                        return true;
                    },
                    [&] {
                        // Framed by the window manager and placed.
                        QWidget* p = picker_window();
                        last = seen_of(p);
                        if (!p || !framed(p) || !room.contains(frame_of(p))) return false;
                        inside(p, "Map Plan Area Select");
                        auto* longitude = p->findChild<QLineEdit*>(QStringLiteral("field1457"));
                        EXPECT_GE(longitude->width(),
                                  longitude->fontMetrics().horizontalAdvance("-179.99"));
                        click(p, 1531);
                        return true;
                    },
                    [&] {
                        QWidget* d = shown_top(QStringLiteral("dialog109"));
                        if (!d || picker_window()) return false;
                        click(d, 1595);
                        return true;
                    },
                    [&] {
                        QWidget* d = shown_top(QStringLiteral("dialog140"));
                        last = seen_of(d);
                        if (!d || !framed(d) || !room.contains(frame_of(d))) return false;
                        inside(d, "Custom Map Selection");
                        click(d, 1616);
                        return true;
                    },
                    [&] {
                        QWidget* d = shown_top(QStringLiteral("dialog109"));
                        if (!d || shown_top(QStringLiteral("dialog140"))) return false;
                        click(d, 1040);
                        return true;
                    }});
    if (HasFailure()) ADD_FAILURE() << "last seen: " << last << " in a room of " << text_of(room);
}

// Once placed, the animation toolbar moves with the main window: where
// the user moves that, the toolbar keeps its place over it.
TEST_F(ShellWindows, TheAnimationToolbarMovesWithItsWindow) {
    QWidget* tool = window().findChild<QWidget*>(QStringLiteral("child"));
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(eventually([&] { return framed(tool) && framed(&window()); }));
    QTest::qWait(3500); // both placed: their placement has settled
    const QPoint tool_at = tool->pos(), main_at = window().pos();
    window().move(main_at + QPoint(40, 30));
    ASSERT_TRUE(eventually([&] { return window().pos() != main_at; }));
    const QPoint by = window().pos() - main_at;
    EXPECT_TRUE(eventually([&] { return tool->pos() == tool_at + by; }))
        << "moved by " << by.x() << "," << by.y() << "; toolbar at " << tool->pos().x() << ","
        << tool->pos().y() << ", was " << tool_at.x() << "," << tool_at.y();
}

// At 640 x 480 over four panels the animation toolbar has no room off the
// pictures: it stands beside the main window, off the title rows. Moved
// by the user over panel 1's map, it stays there, over the main window,
// through new pictures and a resize, and where the main window is moved
// it stays where the user put it on the screen.
TEST_F(ShellWindows, TheAnimationToolbarStaysWhereTheUserPutsIt) {
    NIMBO_OPEN_SAMPLE();
    QWidget* tool = window().findChild<QWidget*>(QStringLiteral("child"));
    ASSERT_NE(tool, nullptr);
    window().resize(640, 480);
    type("4pnl");
    for (const char* panel : {"win1", "win2", "win3", "win4"}) {
        type(panel);
        type("temp 850 ctfc null");
    }
    ASSERT_TRUE(eventually([&] { return framed(tool); }));
    QTest::qWait(3500); // its placement has settled
    const QRect corner = frame_of(tool);
    for (QWidget* p : panels())
        EXPECT_FALSE(corner.intersects(
            QRect(p->mapToGlobal(QPoint(0, 0)), QSize(p->width(), 4 * PNLBLK.row_height))));
    // Dragged by the user to panel 1's map.
    QWidget* first = panels()[0];
    const QPoint put = first->mapToGlobal(QPoint(10, first->height() / 2));
    tool->move(put);
    ASSERT_TRUE(eventually([&] { return tool->pos() == put; }));
    const auto stays = [&](const char* after) {
        QTest::qWait(500);
        EXPECT_TRUE(eventually([&] { return tool->pos() == put; }))
            << after << ": toolbar at " << seen_of(tool) << ", main window " << seen_of(&window());
    };
    type("win4");
    type("hght 500");
    stays("a new picture under it");
    window().resize(800, 600);
    stays("a resize");
    window().move(window().pos() + QPoint(30, 20));
    stays("a move");
    if (const char* dir = std::getenv("NIMBO_GUI_SHOTS"))
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QStringLiteral("%1/toolbar-put-by-user.png").arg(dir));
}

// The toolbar put by the user low on the screen's left, then the main
// window moved left past it, on one panel and four: the toolbar stays
// where the user put it, wholly on the screen.
TEST_F(ShellWindows, TheAnimationToolbarPutByTheUserStaysOnTheScreen) {
    NIMBO_OPEN_SAMPLE();
    QWidget* tool = window().findChild<QWidget*>(QStringLiteral("child"));
    ASSERT_NE(tool, nullptr);
    const QRect room = screen_room();
    for (const bool four : {false, true}) {
        SCOPED_TRACE(four ? "four panels" : "one panel");
        // The switch back to one panel builds the main window anew.
        type(four ? "4pnl" : "1pnl");
        tool = window().findChild<QWidget*>(QStringLiteral("child"));
        ASSERT_NE(tool, nullptr);
        window().setGeometry(room.x() + 900, room.y() + 100, 640, 480);
        type("hght 500");
        ASSERT_TRUE(eventually([&] { return framed(tool) && framed(&window()); }));
        QTest::qWait(3500); // both placed
        const QPoint put(room.x() + 100, room.y() + 800);
        tool->move(put);
        ASSERT_TRUE(eventually([&] { return tool->pos() == put; }));
        QTest::qWait(500);
        window().move(room.x() + 200, room.y() + 100);
        ASSERT_TRUE(eventually([&] { return window().x() < room.x() + 900; }));
        QTest::qWait(500);
        EXPECT_TRUE(eventually([&] { return tool->pos() == put; }))
            << "toolbar at " << seen_of(tool) << ", main window " << seen_of(&window());
        EXPECT_TRUE(room.contains(frame_of(tool))) << seen_of(tool);
    }
}

// The inked pixels of `part` (panel pixels) of the panel's picture that
// the screen shows otherwise: what a window over the panel hides of it (a
// blank part of the picture it may cover).
int hidden_of(const QImage& screen, const QWidget* panel, const QImage& picture, QRect part) {
    part &= picture.rect();
    if (part.isEmpty()) return 0;
    const QRect on_screen = part.translated(panel->mapToGlobal(QPoint(0, 0)));
    const QImage shown = screen.copy(on_screen).convertToFormat(QImage::Format_RGB32);
    const QImage drawn = picture.copy(part).convertToFormat(QImage::Format_RGB32);
    const QRgb blank = testing::rgb_of(CLRSTA.background_rgb);
    int hidden = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb p = drawn.pixel(x, y);
            hidden += qRgb(qRed(p), qGreen(p), qBlue(p)) != blank && shown.pixel(x, y) != p;
        }
    return hidden;
}

// The animation toolbar hides nothing of the pictures (their title rows,
// drawings, colour strips and keys), at 640 x 480, 800 x 600 and the whole
// screen, on one panel and four, over filled plan views, a cross section
// and plain contours: over the pane where the pictures leave it room, else
// beside the main window while the screen has room there, else over a
// blank part of the pictures (beside a section's frame, right of the
// titles). Where there is none it hides no title row, strip or key and
// less of the drawings than its own size.
TEST_F(ShellWindows, TheAnimationToolbarHidesNoPartOfThePictures) {
    NIMBO_OPEN_SAMPLE();
    const QRect room = screen_room();
    const struct {
        int w, h;
        bool four;
        std::vector<const char*> lines; // in each panel
        bool blank_place;               // the pictures leave a blank place for it
    } cases[] = {{640, 480, false, {"temp 850 ctfc null"}, false},
                 {640, 480, true, {"temp 850 ctfc null"}, false},
                 {800, 600, false, {"temp 850 ctfc null"}, false},
                 {800, 600, true, {"temp 850 ctfc null"}, false},
                 {1600, 1000, false, {"temp 850 ctfc null"}, true},
                 {1600, 1000, true, {"temp 850 ctfc null"}, false},
                 {1600, 1000, false, {"xsct 45 120 35 75", "relh"}, true},
                 {1600, 1000, true, {"plan", "hght 500"}, false}};
    for (const auto& c : cases) {
        const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h) +
                               (c.four ? "-four-" : "-one-") + c.lines.back();
        SCOPED_TRACE(at);
        // The switch back to one panel builds the main window anew, at
        // the settings' size: resized after.
        type(c.four ? "4pnl" : "1pnl");
        window().setGeometry(room.x(), room.y(), std::min(c.w, room.width()),
                             std::min(c.h, room.height()));
        settle();
        for (int panel = 1; panel <= (c.four ? 4 : 1); ++panel) {
            if (c.four) type(("win" + std::to_string(panel)).c_str());
            for (const char* line : c.lines)
                type(line);
        }
        QWidget* tool = window().findChild<QWidget*>(QStringLiteral("child"));
        ASSERT_NE(tool, nullptr);
        ASSERT_TRUE(eventually([&] { return framed(tool) && framed(&window()); }));
        QTest::qWait(3500); // the main window and the toolbar placed
        const QRect main = frame_of(&window()), bar = frame_of(tool);
        const bool room_beside = main.width() + bar.width() < room.width() ||
                                 main.height() + bar.height() < room.height();
        std::string seen;
        const auto hides_nothing = [&] {
            const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            seen.clear();
            bool clear = true;
            for (QWidget* p : panels()) {
                const int32_t handle = p->objectName().mid(5).toInt(); // "panelN"
                const QImage picture = window_image(handle);
                const PictureBoxes boxes = picture_boxes(handle);
                std::vector<QRect> kept = boxes.rows;
                if (const ColourKeyColumn k = colour_key_column(handle); k.drawn)
                    kept.emplace_back(QPoint(k.left, k.top), QPoint(k.right, k.bottom));
                int rows = 0;
                for (const QRect& r : kept)
                    rows += hidden_of(screen, p, picture, r);
                const int all = hidden_of(screen, p, picture, picture.rect());
                seen += " panel " + std::to_string(handle) + ": " + std::to_string(rows) +
                        " px of rows and keys, " + std::to_string(all) + " in all;";
                const long long most =
                    room_beside || c.blank_place ? 0 : 1LL * bar.width() * bar.height();
                clear = clear && rows == 0 && all <= most;
            }
            return clear;
        };
        EXPECT_TRUE(eventually(hides_nothing))
            << "toolbar " << seen_of(tool) << ", main window " << seen_of(&window()) << ";" << seen;
        if (const char* dir = std::getenv("NIMBO_GUI_SHOTS"))
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QStringLiteral("%1/toolbar-%2.png").arg(dir).arg(QString::fromStdString(at)));
    }
}

// A command of xdotool run to its end; true when it succeeded.
bool xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return testing::run_quietly(argv, 15) == 0;
}

// The point of a framed window's title bar `from_right` pixels left of its
// frame's right edge, half way down the bar.
QPoint on_title_bar(const QWidget* w, int from_right) {
    const QRect f = frame_of(w);
    return {f.right() - from_right, f.top() + (w->geometry().top() - f.top()) / 2};
}

// Display > Plan View > Map Select: the picker belongs to the set-up
// dialog (the window manager keeps it over it) and closes as every window
// does, by the close button of its title bar or by Alt+F4, as its Cancel:
// the set-up dialog stays.
TEST_F(ShellWindows, AMapPickerClosesByItsCloseButtonAndAltF4) {
    NIMBO_OPEN_SAMPLE();
    std::string last;
    std::pair<QRect, int> placed; // the picker's frame, and how many looks it stayed
    std::vector<std::function<bool()>> steps;
    for (const char* way : {"close button", "Alt+F4"}) {
        steps.push_back([&] {
            QWidget* d = shown_top(QStringLiteral("dialog109"));
            if (!d || picker_window()) return false;
            placed = {};
            click(d, 1124);
            return true;
        });
        steps.push_back([&, way] {
            QWidget* p = picker_window();
            QWidget* d = shown_top(QStringLiteral("dialog109"));
            last = seen_of(p);
            // Framed by the window manager and placed, and left there a
            // moment (the window manager draws the frame where it put it).
            if (!p || !d || !framed(p) || !screen_room().contains(frame_of(p))) return false;
            if (frame_of(p) != placed.first) placed = {frame_of(p), 0};
            if (++placed.second < 10) return false;
            EXPECT_EQ(p->windowHandle()->transientParent(), d->windowHandle()) << way;
            EXPECT_EQ(p->windowModality(), Qt::WindowModal) << way;
            if (const char* dir = std::getenv("NIMBO_SHOT_DIR"))
                QGuiApplication::primaryScreen()->grabWindow(0).save(
                    QStringLiteral("%1/picker-%2.png").arg(dir).arg(way[0] == 'c' ? 1 : 2));
            if (std::string(way) == "Alt+F4") {
                EXPECT_TRUE(xdotool({"windowactivate", "--sync", std::to_string(p->winId())}));
                EXPECT_TRUE(xdotool({"key", "alt+F4"}));
            } else {
                // The rightmost button of the title bar.
                const QPoint at = on_title_bar(p, 10);
                EXPECT_TRUE(xdotool(
                    {"mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y())}));
                EXPECT_TRUE(xdotool({"click", "1"}));
            }
            return true;
        });
        steps.push_back([&, way] {
            QWidget* d = shown_top(QStringLiteral("dialog109"));
            last = seen_of(picker_window());
            if (picker_window()) return false;
            EXPECT_NE(d, nullptr) << way << ": the set-up dialog went with the picker";
            return true;
        });
    }
    steps.push_back([&] {
        QWidget* d = shown_top(QStringLiteral("dialog109"));
        if (!d) return false;
        click(d, 1040);
        return true;
    });
    display(40011, steps);
    EXPECT_TRUE(runlog::captured_contains("CHILD WINDOW Map Plan Area Select"));
    if (HasFailure()) ADD_FAILURE() << "last seen: " << last;
}

// The main window started maximised, then un-maximised by a double click
// on its title bar: its frame, title bar and all, lies on the screen.
class Unmaximised : public testing::WindowTest {
  protected:
    Unmaximised() { managed_ = maximised_ = true; }
};

TEST_F(Unmaximised, TheFrameLiesOnTheScreen) {
    const QRect room = screen_room();
    ASSERT_TRUE(eventually([&] { return window().isMaximized() && framed(&window()); }))
        << seen_of(&window());
    const QPoint at = on_title_bar(&window(), frame_of(&window()).width() / 2);
    ASSERT_TRUE(xdotool({"mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y())}));
    ASSERT_TRUE(xdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
    EXPECT_TRUE(eventually([&] {
        settle();
        return !window().isMaximized() && framed(&window()) && room.contains(frame_of(&window()));
    })) << seen_of(&window())
        << " in a room of " << text_of(room);
    if (const char* dir = std::getenv("NIMBO_SHOT_DIR"))
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QStringLiteral("%1/unmaximised.png").arg(dir));
    // The drawing follows the new size: a line draws in the whole pane.
    EXPECT_EQ(panels()[0]->size(), QSize(window_image(kMainWindow).size()));
}

// The animation toolbar with and without a window manager, over a main
// window of 1000 x 750 or a maximised one: inside the main window and the
// screen, clear of the status bar, where "STOPPED" shows.
class ToolbarPlace : public testing::WindowTest,
                     public ::testing::WithParamInterface<std::pair<bool, bool>> {
  protected:
    ToolbarPlace() {
        managed_ = GetParam().first;
        maximised_ = GetParam().second;
    }
};

TEST_P(ToolbarPlace, InsideTheScreenAndClearOfTheStatusBar) {
    QWidget* tool = window().findChild<QWidget*>(QStringLiteral("child"));
    ASSERT_NE(tool, nullptr);
    const QRect room = screen_room();
    const QStatusBar* bar = window().statusBar();
    const auto placed = [&] {
        const QRect status(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        const QRect t = frame_of(tool);
        return tool->isVisible() && room.contains(t) && !t.intersects(status) &&
               (!managed_ || framed(tool)) && frame_of(&window()).contains(t);
    };
    EXPECT_TRUE(eventually(placed));
    if (const char* dir = std::getenv("NIMBO_SHOT_DIR"))
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QStringLiteral("%1/screen-managed%2-maximised%3.png")
                .arg(dir)
                .arg(managed_)
                .arg(maximised_));
}

INSTANTIATE_TEST_SUITE_P(ManagedAndMaximised, ToolbarPlace,
                         ::testing::Values(std::pair{false, false}, std::pair{false, true},
                                           std::pair{true, false}, std::pair{true, true}));

// Esc and Ctrl-C end a macro's pause as they stop a running job: a timed
// pause within a line ("9SEC") and the pause between its lines, where it
// waits for GO. Its later lines do not run and the status bar says STOPPED.
TEST_F(ShellWindows, EscOrCtrlCEndsAMacrosPause) {
    NIMBO_OPEN_SAMPLE();
    const struct {
        const char* what;
        const char* macro;
        const char* pausing; // the row that says the pause is on
        Qt::KeyboardModifier modifier;
        Qt::Key key;
    } cases[] = {
        {"Esc in a timed pause", "HGHT 9SEC\nTEMP\nALAT\n", "PAUSING", Qt::NoModifier,
         Qt::Key_Escape},
        {"Esc between the lines", "HGHT\nTEMP\nALAT\n", "CLICK [GO] TO CONTINUE", Qt::NoModifier,
         Qt::Key_Escape},
        {"Ctrl-C between the lines", "HGHT\nTEMP\nALAT\n", "CLICK [GO] TO CONTINUE",
         Qt::ControlModifier, Qt::Key_C},
    };
    auto* edit = find<QLineEdit>("field1001");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder_.write("MACROS\\PAUSE.CMD", c.macro);
        runlog::clear_captured();
        bool pausing = false;
        QObject timers;
        std::function<void()> wait_for_pause = [&] {
            if (!runlog::captured_contains(c.pausing)) {
                QTimer::singleShot(50, &timers, wait_for_pause);
                return;
            }
            pausing = true;
            QTest::keyClick(edit, c.key, c.modifier);
        };
        QTimer::singleShot(50, &timers, wait_for_pause);
        type("pause.");
        EXPECT_TRUE(pausing);
        EXPECT_EQ(status_bar_text(2), "STOPPED");
        EXPECT_TRUE(ran("HGHT"));
        EXPECT_FALSE(ran("TEMP"));
        EXPECT_FALSE(ran("ALAT"));
        EXPECT_TRUE(runlog::captured_contains("STOPPED BY THE USER"));
    }
}

} // namespace
} // namespace nimbo
