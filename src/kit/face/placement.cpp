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
#include <optional>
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

// Places a window of `size` (its frame) can take over `inside` (the
// drawing pane) within `room`, from the pane's bottom right corner up and
// to the left, rows first.
template <typename Take>
void each_place_over(const QRect& inside, const QSize& size, const QRect& room, Take take) {
    constexpr int kInset = 8, kStep = 8;
    const QRect places = room.intersected(inside).adjusted(kInset, kInset, -kInset, -kInset);
    for (int y = places.bottom() + 1 - size.height(); y >= places.top(); y -= kStep)
        for (int x = places.right() + 1 - size.width(); x >= places.left(); x -= kStep)
            if (take(QRect(QPoint(x, y), size))) return;
}

// The pixels of `rects` that `r` covers.
long long covered(const QRect& r, const std::vector<QRect>& rects) {
    long long n = 0;
    for (const QRect& c : rects) {
        const QRect both = c.intersected(r);
        if (!both.isEmpty()) n += static_cast<long long>(both.width()) * both.height();
    }
    return n;
}

// What a window over the pictures at `r` covers: the pixels of the colour
// keys and the inked cells of the title rows and colour strips, then the
// inked cells of the drawings (where a picture's ink is not known, the
// pixels of its boxes).
std::pair<long long, long long> cost_of(const QRect& r, const KeepClear& clear) {
    std::pair<long long, long long> cost{covered(r, clear.keys), 0};
    if (clear.ink.empty()) {
        cost.first += covered(r, clear.rows);
        cost.second = covered(r, clear.drawings);
        return cost;
    }
    for (const auto& [at, cells] : clear.ink) {
        const auto [rows, drawing] = cells.under(r.translated(-at));
        cost.first += rows;
        cost.second += drawing;
    }
    return cost;
}

// A place beside the main window (`main`, its frame) within `room`, level
// with the pane's bottom right corner: right of the window, left of it,
// under it, over it; none where the screen has no room there.
std::optional<QPoint> beside(const QRect& main, const QRect& inside, const QSize& size,
                             const QRect& room) {
    constexpr int kGap = 4;
    const int level = inside.bottom() + 1 - size.height(), right = inside.right() + 1 - size.width();
    for (const QPoint at : {QPoint(main.right() + 1 + kGap, level),
                            QPoint(main.left() - kGap - size.width(), level),
                            QPoint(right, main.bottom() + 1 + kGap),
                            QPoint(right, main.top() - kGap - size.height())}) {
        QRect r(at, size);
        r.moveTopLeft(moved_inside(r, room));
        if (room.contains(r) && !r.intersects(main)) return r.topLeft();
    }
    return std::nullopt;
}

// The place of a window of `size` (its frame) over `inside` (the drawing
// pane) of the main window `main` (its frame), within `room`: the place
// nearest the pane's bottom right corner that covers nothing of `clear`,
// off its boxes; where there is none, beside the main window; where the
// screen has no room there, the place nearest that corner that covers no
// key and no ink (a blank part of a box), else the place that covers the
// least of the keys and the ink of the title rows and colour strips, then
// of the drawings. Before any picture is noted, in the pane's corner,
// moved left of each colour key it would cover while the pane has room.
QPoint in_corner(const QRect& inside, const QRect& main, const QSize& size, const QRect& room,
                 const KeepClear& clear) {
    constexpr int kInset = 8;
    const QRect within = room.intersected(inside);
    if (clear.noted()) {
        std::optional<QPoint> clear_at;
        const auto first_clear = [&](auto covers) {
            each_place_over(inside, size, room, [&](const QRect& r) {
                if (covers(r)) return false;
                clear_at = r.topLeft();
                return true;
            });
            return clear_at.has_value();
        };
        if (first_clear([&](const QRect& r) {
                return covered(r, clear.keys) + covered(r, clear.rows) +
                           covered(r, clear.drawings) >
                       0;
            }))
            return *clear_at;
        if (const std::optional<QPoint> at = beside(main, inside, size, room)) return *at;
        // Over a blank part of the title rows, a strip or a drawing.
        if (first_clear([&](const QRect& r) {
                return cost_of(r, clear) != std::pair<long long, long long>{0, 0};
            }))
            return *clear_at;
        std::pair<long long, long long> least{-1, -1};
        QPoint least_at = within.topLeft();
        each_place_over(inside, size, room, [&](const QRect& r) {
            const std::pair<long long, long long> cost = cost_of(r, clear);
            if (least.first < 0 || cost < least) {
                least = cost;
                least_at = r.topLeft();
            }
            return false;
        });
        return least_at;
    }
    QRect at(QPoint(inside.right() + 1 - kInset - size.width(),
                    inside.bottom() + 1 - kInset - size.height()),
             size);
    at.moveTopLeft(moved_inside(at, within));
    for (std::size_t pass = 0; pass < clear.keys.size(); ++pass) {
        const auto hit = std::find_if(clear.keys.begin(), clear.keys.end(),
                                      [&](const QRect& r) { return r.intersects(at); });
        if (hit == clear.keys.end()) break;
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
    // A panel shows a new picture: where the toolbar lies on what it keeps
    // clear of, it is placed again (not where the user put it).
    void off_keys() {
        if (!tool_ || !main_ || !placed_ || settling() || put_by_user()) return;
        if (cost_of(frame_of(*tool_), clear()) != std::pair<long long, long long>{0, 0}) act();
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
        placed_at_ = in_corner(pane, frame_of(*main_), size, room_of(*main_), clear());
        beside_ = !QRect(placed_at_, size).intersects(frame_of(*main_));
        move_frame(*tool_, placed_at_);
        main_at_ = main_->pos();
        placed_ = true;
    }
    KeepClear clear() const { return keep_clear_ ? keep_clear_() : KeepClear{}; }
    // Once placed, the tool window moves with the main window wherever the
    // user moves that, keeping its place over it (beside it, or where it
    // would leave the screen, it is placed again: the screen may have no
    // room there now), and is placed again when the main window is resized.
    // Where the user put it, it stays, kept on the screen.
    bool eventFilter(QObject* watched, QEvent* e) override {
        const bool after = watched == main_ && tool_ && placed_ && !settling();
        if (after && e->type() == QEvent::Move)
            QTimer::singleShot(0, this, [this] {
                if (!tool_ || !main_) return;
                const QPoint by = main_->pos() - main_at_;
                main_at_ = main_->pos();
                if (put_by_user()) {
                    const QRect frame = frame_of(*tool_);
                    move_frame(*tool_, moved_inside(frame, room_of(*tool_)));
                    return;
                }
                if (beside_) {
                    act();
                    return;
                }
                if (by.isNull()) return;
                tool_->move(tool_->pos() + by);
                placed_at_ += by;
                if (!room_of(*main_).contains(QRect(placed_at_, frame_of(*tool_).size()))) act();
            });
        if (after && e->type() == QEvent::Resize)
            QTimer::singleShot(0, this, [this] {
                if (!put_by_user()) act();
            });
        return Settling::eventFilter(watched, e);
    }

  private:
    // True once the toolbar stands elsewhere than it was put (the user
    // dragged it), after its placement settled: it is the user's then.
    bool put_by_user() {
        if (!by_user_ && tool_ && placed_ && !settling() &&
            (frame_of(*tool_).topLeft() - placed_at_).manhattanLength() > kMovedBy)
            by_user_ = true;
        return by_user_;
    }
    // More than a window manager shifts a window as it frames it (its
    // title bar and borders, which Qt may learn of late).
    static constexpr int kMovedBy = kFrameHeight + kFrameWidth;
    QPointer<QWidget> tool_, main_, inside_;
    ClearRects keep_clear_;
    QPoint main_at_, placed_at_;
    // Placed beside the main window, not over it.
    bool placed_ = false, by_user_ = false, beside_ = false;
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
