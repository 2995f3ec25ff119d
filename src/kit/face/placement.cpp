#include "kit/face/placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace nimbo::face {
namespace {

// How long a window must stay put before it counts as placed: a window
// manager frames and places a new window within this time, even on a busy
// machine.
constexpr int kSettleMs = 3000;

// Room for a window's frame before the window manager has framed it: its
// title bar and borders.
constexpr int kFrameWidth = 16, kFrameHeight = 40;

QRect room_of(const QWidget& w) {
    const QScreen* screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The frame Qt knows of a window, asked of its native window at every call:
// the widget keeps what it was told at the window's last move, and a
// window manager may frame the window after that.
QRect qt_frame(const QWidget& w) {
    if (const QWindow* native = w.windowHandle()) return native->frameGeometry();
    return w.frameGeometry();
}

// A window's frame, title bar and borders included. Qt's own is the
// window's rectangle until a window manager has framed it, and at times a
// square of 1 x 1 at its corner after that: then the window's rectangle
// with room for a frame.
QRect frame_of(const QWidget& w) {
    const QRect f = qt_frame(w), g = w.geometry();
    if (f.contains(g)) return f;
    return g.adjusted(-kFrameWidth / 2, -kFrameHeight, kFrameWidth / 2, kFrameWidth / 2);
}

// Moves the window so that its frame's top left corner comes to `at`.
void move_frame(QWidget& w, const QPoint& at) {
    const QPoint by = at - frame_of(w).topLeft();
    if (!by.isNull()) w.move(w.pos() + by);
}

// `r` moved (not resized) as little as can be to lie inside `room`; its top
// left corner inside the room where it is the larger.
QPoint moved_inside(const QRect& r, const QRect& room) {
    return {std::clamp(r.left(), room.left(), std::max(room.left(), room.right() + 1 - r.width())),
            std::clamp(r.top(), room.top(), std::max(room.top(), room.bottom() + 1 - r.height()))};
}

// Watches a window from its showing until it has stayed put: `act` runs
// after every move, resize or showing meanwhile, and every tenth of a
// second (a window manager frames a window without telling its widget).
class Settling : public QObject {
  public:
    explicit Settling(QWidget& watched) : QObject(&watched), watched_(&watched) {
        quiet_.setSingleShot(true);
        quiet_.setInterval(kSettleMs);
        QObject::connect(&quiet_, &QTimer::timeout, [this] { poll_.stop(); });
        poll_.setInterval(100);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            // Moved or framed without an event: not put yet.
            if (watched_ && frame_of(*watched_) != seen_) {
                seen_ = frame_of(*watched_);
                quiet_.start();
            }
            act();
        });
        watched.installEventFilter(this);
        if (watched.isVisible()) begin();
    }

  protected:
    virtual void act() = 0;
    // True while the window is still being placed.
    bool settling() const { return poll_.isActive(); }
    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type t = e->type();
        // Shown, or un-maximised: the window manager places it again.
        if (t == QEvent::Show || t == QEvent::WindowStateChange) {
            begin();
        } else if (poll_.isActive() && (t == QEvent::Move || t == QEvent::Resize)) {
            quiet_.start();
            // After the event: the widget's geometry is then up to date.
            QTimer::singleShot(0, this, [this] { act(); });
        }
        return QObject::eventFilter(watched, e);
    }

  private:
    void begin() {
        quiet_.start();
        poll_.start();
        QTimer::singleShot(0, this, [this] { act(); });
    }
    QTimer quiet_, poll_;
    QPointer<QWidget> watched_;
    QRect seen_;
};

class OnScreen : public Settling {
  public:
    explicit OnScreen(QWidget& w) : Settling(w), window_(&w) {}

  protected:
    void act() override {
        if (!window_ || !window_->isVisible()) return;
        // A maximised window is the window manager's to place.
        if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
        const QRect room = room_of(*window_);
        QRect frame = frame_of(*window_);
        // Larger than the screen (un-maximised to the screen's whole room,
        // say): shrunk until its frame fits.
        if (frame.width() > room.width() || frame.height() > room.height()) {
            const QSize margins = frame.size() - window_->size();
            window_->resize(window_->size().boundedTo(room.size() - margins));
            frame = frame_of(*window_);
        }
        move_frame(*window_, moved_inside(frame, room));
    }

  private:
    QPointer<QWidget> window_;
};

// The place of a window of `size` (its frame) in the bottom right corner
// of `inside` (the drawing pane), within `room`: away from the title rows
// that every picture has at the top of each of its panels. Where the pane
// is the smaller, at its top left corner.
// Then moved left of each of the rectangles `clear` that it would cover,
// while the pane has room.
QPoint in_corner(const QRect& inside, const QSize& size, const QRect& room,
                 const std::vector<QRect>& clear) {
    constexpr int kInset = 8;
    const QRect within = room.intersected(inside);
    QRect at(QPoint(inside.right() + 1 - kInset - size.width(),
                    inside.bottom() + 1 - kInset - size.height()),
             size);
    at.moveTopLeft(moved_inside(at, within));
    for (std::size_t pass = 0; pass < clear.size(); ++pass) {
        const auto hit = std::find_if(clear.begin(), clear.end(),
                                      [&](const QRect& r) { return r.intersects(at); });
        if (hit == clear.end()) break;
        at.moveRight(hit->left() - kInset);
        at.moveTopLeft(moved_inside(at, within));
    }
    return at.topLeft();
}

class InCorner : public Settling {
  public:
    InCorner(QWidget& tool, QWidget& main, QWidget* inside, ClearRects keep_clear)
        : Settling(main), tool_(&tool), main_(&main), inside_(inside),
          keep_clear_(std::move(keep_clear)) {
        setObjectName(QStringLiteral("in corner"));
    }
    // A panel shows a new picture: where the toolbar lies on its key, it
    // goes back to its corner, off the key.
    void off_keys() {
        if (!tool_ || !main_ || !placed_ || settling()) return;
        const QRect frame = frame_of(*tool_);
        const std::vector<QRect> keys = clear();
        if (std::any_of(keys.begin(), keys.end(), [&](const QRect& r) { return r.intersects(frame); }))
            act();
    }

  protected:
    void act() override {
        if (!tool_ || !main_) return;
        QRect pane = main_->geometry();
        if (inside_) pane = QRect(inside_->mapToGlobal(QPoint(0, 0)), inside_->size());
        QSize size = frame_of(*tool_).size().expandedTo(tool_->sizeHint());
        // Not framed yet: room for the frame the window manager will add.
        if (frame_of(*tool_).size() == tool_->geometry().size())
            size += QSize(kFrameWidth, kFrameHeight);
        move_frame(*tool_, in_corner(pane, size, room_of(*main_), clear()));
        main_at_ = main_->pos();
        placed_ = true;
    }
    std::vector<QRect> clear() const { return keep_clear_ ? keep_clear_() : std::vector<QRect>{}; }
    // Once placed, the tool window moves with the main window wherever the
    // user moves that, keeping its place over it, and goes back to the
    // pane's corner when the main window is resized.
    bool eventFilter(QObject* watched, QEvent* e) override {
        const bool after = watched == main_ && tool_ && placed_ && !settling();
        if (after && e->type() == QEvent::Move)
            QTimer::singleShot(0, this, [this] {
                if (!tool_ || !main_) return;
                const QPoint by = main_->pos() - main_at_;
                main_at_ = main_->pos();
                if (!by.isNull()) tool_->move(tool_->pos() + by);
            });
        if (after && e->type() == QEvent::Resize) QTimer::singleShot(0, this, [this] { act(); });
        return Settling::eventFilter(watched, e);
    }

  private:
    QPointer<QWidget> tool_, main_, inside_;
    ClearRects keep_clear_;
    QPoint main_at_;
    bool placed_ = false;
};

} // namespace

void keep_on_screen(QWidget& window) {
    new OnScreen(window);
}

void place_in_corner(QWidget& tool, QWidget& main, QWidget* inside, ClearRects keep_clear) {
    // Wide enough for its title beside a window manager's buttons.
    constexpr int kTitleButtons = 140;
    tool.setMinimumWidth(tool.fontMetrics().horizontalAdvance(tool.windowTitle()) + kTitleButtons);
    tool.adjustSize();
    new InCorner(tool, main, inside, std::move(keep_clear));
    keep_on_screen(tool);
}

void keep_off_keys(QWidget& main) {
    for (QObject* o : main.children())
        if (o->objectName() == QStringLiteral("in corner")) static_cast<InCorner*>(o)->off_keys();
}

void add_scrolling_if_large(QWidget& dialog, QLayout& column, QWidget* body) {
    const QRect room = room_of(dialog);
    // The buttons' row and the layout's margins below the body.
    constexpr int kBelow = 80;
    const QSize fits(room.width() - kFrameWidth - 2 * column.contentsMargins().left(),
                     room.height() - kFrameHeight - kBelow);
    const QSize wanted = body->sizeHint();
    if (wanted.width() <= fits.width() && wanted.height() <= fits.height()) {
        column.addWidget(body);
        return;
    }
    auto* area = new QScrollArea(&dialog);
    area->setObjectName(QStringLiteral("scrolling"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(body);
    const int bar = dialog.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    area->setMinimumSize(std::min(wanted.width() + bar, fits.width()),
                         std::min(wanted.height() + bar, fits.height()));
    column.addWidget(area);
}

} // namespace nimbo::face
