// Tests of the real window, run under a virtual X server by
// tools/run-gui-tests.
#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QPoint>
#include <QScreen>
#include <QWidget>
#include <cstdlib>

namespace nimbo::testing {

// True when the tests of the real window are asked for and run on X.
inline bool on_x_server() {
    return std::getenv("NIMBO_GUI_TESTS") && QGuiApplication::platformName() == "xcb";
}

// What the screen shows of a widget, taken from its top-level window (so
// that the widget stays a plain child).
inline QImage screen_grab(QWidget* w) {
    QWidget* top = w->window();
    const QPoint at = w->mapTo(top, QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(top->winId(), at.x(), at.y(), w->width(), w->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace nimbo::testing
