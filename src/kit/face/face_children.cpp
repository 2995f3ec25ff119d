#include "kit/face/face_children.h"

#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <map>
#include <memory>

#include "kit/child_windows.h"
#include "kit/events.h"
#include "kit/face/placement.h"
#include "kit/surface.h"

namespace nimbo::face {
namespace {

// The drawing area: it shows the picture and reports the mouse.
class ChildView : public QWidget {
  public:
    ChildView(int32_t handle, QSize size, QWidget* parent) : QWidget(parent), handle_(handle) {
        setObjectName(QStringLiteral("child%1").arg(handle));
        setFixedSize(size);
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void show_picture() {
        if (hold_picture(picture_, window_image(handle_))) update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (!picture_.isNull()) p.drawImage(0, 0, picture_);
    }
    void mousePressEvent(QMouseEvent* e) override { mouse(kEventMouseDown, e); }
    void mouseReleaseEvent(QMouseEvent* e) override { mouse(kEventMouseUp, e); }
    void mouseMoveEvent(QMouseEvent* e) override { mouse(kEventMouseMove, e); }

  private:
    void mouse(int32_t kind, QMouseEvent* e) {
        const int32_t button = e->button() == Qt::RightButton    ? 2
                               : e->button() == Qt::MiddleButton ? 3
                                                                 : 1;
        const QPoint at = e->position().toPoint();
        user_mouse_pixel(handle_, kind, at.x(), at.y(), button);
    }
    int32_t handle_;
    QImage picture_;
};

// A window that closes only when the program closes it: its close button
// (and the window manager's close key) and Esc over its drawing ask the
// program to close it, as its pane's Cancel does. A dialog's window, so
// that a window manager keeps it over the window it belongs to.
class ChildFrame : public QWidget {
  public:
    ChildFrame(int32_t handle, QWidget* parent) : QWidget(parent, Qt::Dialog), handle_(handle) {}

  protected:
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        post_event(kEventCloseRequest, {handle_});
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape)
            post_event(kEventCloseRequest, {handle_});
        else
            QWidget::keyPressEvent(e);
    }

  private:
    int32_t handle_;
};

struct Shown {
    std::unique_ptr<ChildFrame> frame;
    ChildView* view = nullptr;
    QWidget* pane = nullptr;
    int32_t dialog = 0;
};

std::map<int32_t, Shown>& shown() {
    // The real window's, one a program: needs no reset.
    static auto& m = *new std::map<int32_t, Shown>;
    return m;
}

// The real window's, one a program: needs no reset.
uint64_t seen = ~uint64_t{0};

void build(const ChildWindowState& c, QWidget* parent, QWidget* (*dialog)(int32_t), Shown& s) {
    s.frame = std::make_unique<ChildFrame>(c.handle, parent);
    s.frame->setObjectName(QStringLiteral("childwindow%1").arg(c.handle));
    s.frame->setWindowTitle(QString::fromStdString(c.title));
    auto* row = new QHBoxLayout(s.frame.get());
    row->setContentsMargins(0, 0, 0, 0);
    s.view = new ChildView(c.handle, QSize(c.width, c.height), s.frame.get());
    row->addWidget(s.view);
    s.pane = new QWidget(s.frame.get());
    s.pane->setObjectName(QStringLiteral("pane%1").arg(c.handle));
    new QVBoxLayout(s.pane);
    s.pane->layout()->setContentsMargins(0, 0, 0, 0);
    row->addWidget(s.pane);
    s.frame->move(c.x, c.y);
    keep_on_screen(*s.frame);
    // It belongs to the dialog it opened over (a picker to its set-up
    // dialog): kept over it, and that dialog and the main window take no
    // input meanwhile, as the program serves only the child window then.
    QWidget* owner = dialog(c.owner);
    if (!owner) owner = parent;
    if (owner) {
        s.frame->winId();
        s.frame->windowHandle()->setTransientParent(owner->window()->windowHandle());
        s.frame->setWindowModality(Qt::WindowModal);
    }
    s.frame->show();
}

} // namespace

void follow_children(QWidget* parent, QWidget* (*dialog)(int32_t id)) {
    auto& m = shown();
    if (seen != child_windows_generation()) {
        seen = child_windows_generation();
        const std::vector<ChildWindowState> open = child_windows();
        std::map<int32_t, Shown> keep;
        for (const ChildWindowState& c : open) {
            auto it = m.find(c.handle);
            Shown s;
            if (it != m.end()) {
                s = std::move(it->second);
                m.erase(it);
            } else {
                build(c, parent, dialog, s);
            }
            s.dialog = c.pane;
            keep[c.handle] = std::move(s);
        }
        // The panes' dialogs belong to the dialogs' face, which drops them
        // as their models go.
        for (auto& [h, s] : m)
            for (QWidget* w : s.pane->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                w->setParent(nullptr);
        m = std::move(keep);
    }
    for (auto& [h, s] : m)
        s.view->show_picture();
}

bool hold_picture(QImage& held, const QImage& fresh) {
    // A picture not drawn on since shares its pixels with the one held; a
    // composed one is new each time and is compared by its pixels.
    if (held.cacheKey() == fresh.cacheKey() || held == fresh) return false;
    held = fresh;
    return true;
}

QWidget* pane_host(int32_t dialog) {
    for (auto& [h, s] : shown())
        if (s.dialog == dialog && dialog != 0) return s.pane;
    return nullptr;
}

void close_children() {
    shown().clear();
    seen = ~uint64_t{0};
}

} // namespace nimbo::face
