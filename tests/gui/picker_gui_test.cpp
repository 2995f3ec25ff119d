// The area picker on a real window under a virtual X server: a drag with
// the mouse draws the yellow band on screen and fills the centre fields.
// With NIMBO_SHOT_DIR set, the picker is also saved there as a PNG.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "kit/child_windows.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/face.h"
#include "kit/kit.h"
#include "maps/map_fixture.h"
#include "maps/pickers.h"
#include "support/real_window.h"

namespace nimbo {
namespace {

QWidget* widget(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == name && top->isVisible()) return top;
        if (auto* w = top->findChild<QWidget*>(name); w && w->isVisible()) return w;
    }
    return nullptr;
}

class PickerWindow : public testing::MapFixture {
  protected:
    void SetUp() override {
        if (!testing::on_x_server())
            GTEST_SKIP() << "not on an X server (run by tools/run-gui-tests)";
        MapFixture::SetUp();
        for (const char* name : {"WRLD1.MAP", "RECT.MAP"})
            testing::write_square_outline(name);
        // The data file opens headless: its first map answers no box.
        set_headless(true);
        open(testing::wide_latlon_grid());
        clear_events();
        clear_dialog_script();
        set_headless(false);
        face::install();
    }
    void TearDown() override {
        if (!testing::on_x_server()) return;
        clear_events();
        clear_dialog_script();
        face::refresh();
        MapFixture::TearDown();
    }
};

TEST_F(PickerWindow, DragDrawsTheBandAndFillsTheCentre) {
    QWidget* view = nullptr;
    const auto at = [&](float x, float y) {
        return QPoint(static_cast<int>(x * static_cast<float>(view->width())),
                      static_cast<int>((1 - y) * static_cast<float>(view->height())));
    };
    int32_t yellow = 0;
    std::string latitude;
    const std::vector<std::function<bool()>> steps = {
        [&] {
            // The picker's window, once it shows.
            const auto open = child_windows();
            if (open.size() != 1) return false;
            view = widget(QStringLiteral("child%1").arg(open.front().handle));
            if (!view || !view->window()->isVisible()) return false;
            // The picker takes the mouse once its map is drawn and its
            // dialog shown; a press before that would go to nobody.
            const QWidget* dialog = widget(QStringLiteral("dialog%1").arg(134));
            if (!dialog || !dialog->isVisible()) return false;
            EXPECT_EQ(view->window()->windowTitle().toStdString(), "Map Plan Area Select");
            QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at(0.3f, 0.3f));
            QTest::mouseMove(view, at(0.45f, 0.5f));
            QTest::mouseMove(view, at(0.6f, 0.7f));
            return true;
        },
        [&] {
            // The band on the screen, once the picker drew it and the
            // window painted it: along its right edge, at the cursor's column.
            const QImage shot = testing::screen_grab(view);
            const QPoint corner = at(0.6f, 0.7f);
            yellow = 0;
            for (int y = at(0.6f, 0.6f).y(); y <= at(0.6f, 0.4f).y(); ++y)
                for (int dx = -1; dx <= 1; ++dx)
                    yellow += shot.pixel(corner.x() + dx, y) == qRgb(255, 255, 0);
            if (yellow <= 10) return false;
            if (const char* dir = std::getenv("NIMBO_SHOT_DIR"))
                shot.save(QString::fromStdString(std::string(dir) + "/area-picker.png"));
            QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at(0.6f, 0.7f));
            return true;
        },
        [&] {
            // The centre shown in its field, then OK.
            auto* field = qobject_cast<QLineEdit*>(widget(QStringLiteral("field1454")));
            if (!field || field->text().isEmpty()) return false;
            latitude = field->text().toStdString();
            QTest::mouseClick(qobject_cast<QPushButton*>(widget(QStringLiteral("button1530"))),
                              Qt::LeftButton);
            return true;
        },
    };
    float lat = 0, lon = 0, distance = 0;
    char ns = '?', ew = '?';
    MapPickStatus status = MapPickStatus::from_number(-1);
    EXPECT_EQ(
        testing::with_user_steps([&] { MAPSELECTPLAN(lat, ns, lon, ew, distance, status); }, steps),
        steps.size());
    EXPECT_EQ(status, kNoFailure);
    EXPECT_GT(yellow, 10);
    EXPECT_FALSE(latitude.empty());
    EXPECT_GT(distance, 0);
    EXPECT_EQ(ns, 'N');
    face::refresh();
    EXPECT_EQ(widget(QStringLiteral("child%1").arg(20)), nullptr);
}

} // namespace
} // namespace nimbo
