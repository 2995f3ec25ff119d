#include "kit/face/face_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyleHints>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "kit/clock.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/face/face_children.h"
#include "kit/face/face_dialogs.h"
#include "kit/face/icons.h"
#include "kit/face/placement.h"
#include "kit/main_window.h"
#include "kit/menu_ids.h"
#include "kit/menu_state.h"
#include "kit/picture_boxes.h"
#include "kit/presentation.h"
#include "kit/runlog.h"
#include "kit/statusbar.h"
#include "kit/surface.h"
#include "kit/window_layouts.h"

namespace nimbo::face {
namespace {

QString qtext(const std::string& s) {
    return QString::fromStdString(s);
}

// One drawing panel: it only shows the kit window's picture. A new size or
// a first showing is posted as an event; painting never draws anything of
// the program's.
class PanelView : public QWidget {
  public:
    PanelView(int32_t handle, QSize hint, QWidget* parent)
        : QWidget(parent), handle_(handle), hint_(hint) {
        setObjectName(QStringLiteral("panel%1").arg(handle));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QSize sizeHint() const override { return hint_; }
    QSize minimumSizeHint() const override { return {40, 30}; }
    int32_t handle() const { return handle_; }
    // True when the picture is a new one.
    bool show_picture(const QImage& picture) {
        if (!hold_picture(picture_, picture)) return false;
        update();
        return true;
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!picture_.isNull()) p.drawImage(0, 0, picture_);
    }
    void resizeEvent(QResizeEvent*) override {
        if (isVisible()) post_event(kEventResized, {handle_});
    }
    void showEvent(QShowEvent*) override { post_event(kEventExposed, {handle_}); }

  private:
    int32_t handle_;
    QSize hint_;
    QImage picture_;
};

// The main window: closing it is a request the program answers.
class FaceWindow : public QMainWindow {
  public:
    using QMainWindow::QMainWindow;

  protected:
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        post_event(kEventCloseRequest);
    }
};

struct Face {
    std::unique_ptr<FaceWindow> window;
    std::unique_ptr<QWidget> child;
    QWidget* panel_area = nullptr;
    std::vector<PanelView*> panels;
    QLineEdit* command = nullptr;
    std::map<int32_t, std::vector<QAction*>> actions; // menu entries and buttons by id
    QMenu* products = nullptr;
    QAction* products_anchor = nullptr;
    std::vector<QAction*> product_actions;
    std::array<QLabel*, 4> status{};
    uint64_t menu_seen = ~uint64_t{0};
    uint64_t window_seen = ~uint64_t{0};
    int32_t built_serial = 0;
    int32_t panel_count = 1;
    bool banners = true;
};

// Kept to the end of the process: widgets must not outlive Qt's own state
// in the destruction of statics.
Face& face() {
    // The real window's face, one a program: needs no reset.
    static Face& f = *new Face;
    return f;
}

QAction* menu_action(QObject* parent, int32_t id, const QString& text) {
    auto* a = new QAction(text, parent);
    QObject::connect(a, &QAction::triggered, [id] { post_event(kEventMenu, {0, id}); });
    face().actions[id].push_back(a);
    return a;
}

void add_menu(QMenu* menu, const MenuNode& node) {
    if (node.separator()) {
        menu->addSeparator();
    } else if (!node.items.empty()) {
        QMenu* sub = menu->addMenu(qtext(node.text));
        for (const MenuNode& n : node.items)
            add_menu(sub, n);
    } else {
        QAction* a = menu_action(menu, node.id, qtext(node.text));
        menu->addAction(a);
        if (node.id == menu_id::kProductsBase) {
            face().products = menu;
            face().products_anchor = a;
        }
    }
}

QToolBar* make_toolbar(int32_t id, QWidget* parent) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("toolbar%1").arg(id));
    bar->setIconSize(QSize(16, 16));
    bar->setMovable(false);
    if (const std::vector<int32_t>* ids = toolbar_layout(id))
        for (int32_t item : *ids) {
            if (item == 0) {
                bar->addSeparator();
                continue;
            }
            // No text: the tooltip is the model's (the front button has none).
            QAction* a = menu_action(bar, item, QString());
            a->setIcon(button_icon(item));
            a->setObjectName(QStringLiteral("button%1").arg(item));
            bar->addAction(a);
        }
    return bar;
}

// Up and Down in the command field press the history buttons.
class HistoryKeys : public QObject {
  public:
    HistoryKeys(QPushButton* older, QPushButton* newer, QObject* parent)
        : QObject(parent), older_(older), newer_(newer) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                (key == Qt::Key_Up ? older_ : newer_)->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }

  private:
    QPushButton* older_;
    QPushButton* newer_;
};

QWidget* make_command_pane(QWidget* parent) {
    auto* pane = new QWidget(parent);
    pane->setObjectName(QStringLiteral("dialog%1").arg(kPaneDialog));
    auto* row = new QHBoxLayout(pane);
    row->setContentsMargins(4, 2, 4, 2);
    auto* label = new QLabel(QStringLiteral("Command >"), pane);
    label->setObjectName(QStringLiteral("field1002"));
    auto* edit = new QLineEdit(pane);
    edit->setObjectName(QStringLiteral("field%1").arg(kPaneField));
    edit->setMaxLength(kPaneFieldLength);
    // Typing or pasting past the longest line is cut there: the user is
    // told once, however many keystrokes were turned away, until the line
    // is short of the longest again.
    static constexpr char kTold[] = "too_long_told";
    QObject::connect(edit, &QLineEdit::textChanged, [edit](const QString& t) {
        if (t.size() < kPaneFieldLength) edit->setProperty(kTold, false);
    });
    QObject::connect(edit, &QLineEdit::inputRejected, [edit] {
        if (edit->text().size() < kPaneFieldLength || edit->property(kTold).toBool()) return;
        edit->setProperty(kTold, true);
        const QString note = QStringLiteral("A command line holds at most %1 characters; the "
                                            "rest was not taken")
                                 .arg(kPaneFieldLength);
        runlog::line(note.toUpper().toStdString());
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), note, edit);
    });
    QObject::connect(edit, &QLineEdit::textEdited, [](const QString& t) {
        put_field_text(kPaneDialog, kPaneField, t.toStdString());
    });
    const auto button = [&](int32_t id, const QString& text) {
        auto* b = new QPushButton(text, pane);
        b->setObjectName(QStringLiteral("button%1").arg(id));
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, [id, edit] {
            put_field_text(kPaneDialog, kPaneField, edit->text().toStdString());
            post_event(kEventButton, {kPaneDialog, id});
        });
        return b;
    };
    QPushButton* go = button(kPaneGo, QStringLiteral("GO"));
    go->setDefault(true);
    QObject::connect(edit, &QLineEdit::returnPressed, go, &QPushButton::click);
    QPushButton* older = button(kPaneOlder, QString());
    older->setIcon(history_icon(true));
    QPushButton* newer = button(kPaneNewer, QString());
    newer->setIcon(history_icon(false));
    // Up and Down in the field step through the history as the arrow
    // buttons do.
    edit->installEventFilter(new HistoryKeys(older, newer, edit));
    row->addWidget(label);
    row->addWidget(edit, 1);
    row->addWidget(go);
    row->addWidget(button(kPaneStop, QStringLiteral("STOP")));
    row->addWidget(older);
    row->addWidget(newer);
    face().command = edit;
    return pane;
}

// What the animation toolbar keeps clear of on the panels' pictures, in
// screen pixels: their colour keys and the parts noted of them, with the
// ink they hold (the pictures are shown unscaled from the panels' top left
// corners).
KeepClear kept_clear() {
    KeepClear clear;
    for (PanelView* p : face().panels) {
        if (!p) continue;
        const ColourKeyColumn k = colour_key_column(p->handle());
        if (k.drawn)
            clear.keys.emplace_back(p->mapToGlobal(QPoint(k.left, k.top)),
                                    p->mapToGlobal(QPoint(k.right, k.bottom)));
        const PictureBoxes boxes = picture_boxes(p->handle());
        const QPoint at = p->mapToGlobal(QPoint(0, 0));
        for (const QRect& part : boxes.rows)
            if (!part.isEmpty()) clear.rows.push_back(part.translated(at));
        for (const QRect& part : boxes.drawings)
            if (!part.isEmpty()) clear.drawings.push_back(part.translated(at));
        if (!boxes.ink.empty()) clear.ink.emplace_back(at, boxes.ink);
    }
    return clear;
}

// The panels of the drawing pane: one, or four in a grid (1 2 / 3 4), each
// under its title when the banners are on.
void fill_panels(const MainWindowState& s) {
    Face& f = face();
    QWidget* area = f.panel_area;
    delete area->layout();
    qDeleteAll(area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    f.panels.clear();
    f.panel_count = s.panels;
    f.banners = s.banners;
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(s.panels == 4 ? 2 : 0);
    if (s.panels != 4) {
        auto* v = new PanelView(kMainWindow, QSize(s.width, s.height), area);
        grid->addWidget(v, 0, 0);
        f.panels.push_back(v);
        return;
    }
    for (int32_t panel = 1; panel <= 4; ++panel) {
        auto* cell = new QWidget(area);
        auto* col = new QVBoxLayout(cell);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        if (s.banners) {
            auto* title = new QLabel(QStringLiteral("Window %1").arg(panel), cell);
            title->setObjectName(QStringLiteral("title%1").arg(panel));
            col->addWidget(title);
        }
        auto* v = new PanelView(panel, QSize(s.width / 2, s.height / 2), cell);
        col->addWidget(v, 1);
        grid->addWidget(cell, (panel - 1) / 2, (panel - 1) % 2);
        f.panels.push_back(v);
        cell->show();
    }
}

void sync_items() {
    Face& f = face();
    if (f.menu_seen == menu_generation()) return;
    f.menu_seen = menu_generation();
    if (f.products && f.products_anchor) {
        for (QAction* a : f.product_actions) {
            f.products->removeAction(a);
            auto& list = f.actions[a->data().toInt()];
            std::erase(list, a);
            delete a;
        }
        f.product_actions.clear();
        const std::vector<MenuEntry>& entries = inserted_entries(menu_id::kProductsBase);
        for (const MenuEntry& e : entries) {
            QAction* a = e.id == 0 ? new QAction(f.products)
                                   : menu_action(f.products, e.id, qtext(e.text).trimmed());
            if (e.id == 0) a->setSeparator(true);
            a->setData(e.id);
            f.products->addAction(a);
            f.product_actions.push_back(a);
        }
    }
    for (auto& [id, list] : f.actions)
        for (QAction* a : list) {
            a->setEnabled(WMenuGetState(id, kItemEnabled) != 0);
            const bool checked = WMenuGetState(id, kItemChecked) != 0;
            a->setCheckable(checked || a->isCheckable());
            a->setChecked(checked);
            if (id >= button_id::kOpenFile) a->setToolTip(qtext(menu_tooltip(id)));
        }
}

void close_window() {
    Face& f = face();
    close_dialogs();
    close_children();
    f.child.reset();
    f.window.reset();
    f.panels.clear();
    f.actions.clear();
    f.products = nullptr;
    f.products_anchor = nullptr;
    f.product_actions.clear();
    f.command = nullptr;
    f.status = {};
    f.built_serial = 0;
}

void build_child(const MainWindowState& s) {
    Face& f = face();
    if (s.child_title.empty()) return;
    const bool fresh = !f.child;
    if (fresh) {
        f.child = std::make_unique<QWidget>(f.window.get(), Qt::Tool);
        f.child->setObjectName(QStringLiteral("child"));
        auto* row = new QHBoxLayout(f.child.get());
        row->setContentsMargins(0, 0, 0, 0);
    }
    f.child->setWindowTitle(qtext(s.child_title));
    if (s.child_toolbar != 0 && f.child->findChildren<QToolBar*>().isEmpty())
        f.child->layout()->addWidget(make_toolbar(s.child_toolbar, f.child.get()));
    // Where the user moves it, it stays.
    if (fresh && f.window) place_in_corner(*f.child, *f.window, f.panel_area, kept_clear);
    f.menu_seen = ~uint64_t{0};
    f.child->show();
}

void build_window(const MainWindowState& s) {
    close_window();
    Face& f = face();
    f.window = std::make_unique<FaceWindow>();
    f.built_serial = s.serial;
    FaceWindow& w = *f.window;
    w.setObjectName(QStringLiteral("main"));
    w.setWindowTitle(qtext(s.title));
    if (const std::vector<MenuNode>* menus = menu_layout(s.menu))
        for (const MenuNode& m : *menus) {
            QMenu* menu = w.menuBar()->addMenu(qtext(m.text));
            menu->setObjectName(QStringLiteral("menu%1").arg(m.id));
            for (const MenuNode& n : m.items)
                add_menu(menu, n);
        }
    w.addToolBar(make_toolbar(s.toolbar, &w));
    auto* central = new QWidget(&w);
    auto* col = new QVBoxLayout(central);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    f.panel_area = new QWidget(central);
    f.panel_area->setObjectName(QStringLiteral("drawing"));
    col->addWidget(f.panel_area, 1);
    col->addWidget(make_command_pane(central));
    w.setCentralWidget(central);
    for (std::size_t k = 0; k < f.status.size(); ++k) {
        f.status[k] = new QLabel(&w);
        w.statusBar()->addWidget(f.status[k], k == 0 ? 1 : 0);
    }
    fill_panels(s);
    f.menu_seen = ~uint64_t{0};
    if (s.flags == kWindowMaximised) {
        // Without a window manager nobody maximises it: it takes the
        // screen's room itself.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            w.setGeometry(screen->availableGeometry());
        w.showMaximized();
    } else {
        // The window grown or shrunk until the drawing pane has the size
        // asked for.
        w.resize(w.sizeHint());
        w.show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        w.resize(w.size() + QSize(s.width, s.height) - f.panel_area->size());
    }
    // Its title bar on the screen, after a window manager has placed it and
    // after the user un-maximises it.
    keep_on_screen(w);
    build_child(s);
    f.command->setFocus();
}

// The window as the model has it: built, rebuilt after a new opening,
// closed, its panels laid out again.
void follow_model() {
    Face& f = face();
    const MainWindowState& s = main_window_state();
    if (f.window_seen == main_window_generation()) return;
    f.window_seen = main_window_generation();
    if (!s.open) {
        close_window();
        return;
    }
    if (!f.window || f.built_serial != s.serial) {
        build_window(s);
    } else {
        if (f.panel_count != s.panels || f.banners != s.banners) fill_panels(s);
        build_child(s);
    }
    // The new widgets laid out before their sizes are read.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool panel_size(int32_t panel_count, int32_t panel, int32_t& width, int32_t& height) {
    follow_model();
    Face& f = face();
    if (!f.window || f.panel_count != panel_count) return false;
    const std::size_t k = panel_count == 4 ? static_cast<std::size_t>(panel - 1) : 0;
    if (k >= f.panels.size() || !f.panels[k]->isVisible()) return false;
    width = f.panels[k]->width();
    height = f.panels[k]->height();
    return true;
}

// The text cursor blinks while the user works and rests (shown, steady)
// after a few seconds without a key or a click, as desktops do: a blinking
// cursor repaints its field twice a second, and an idle program should not
// wake at all.
class CursorRest : public QObject {
  public:
    static constexpr int kRestMs = 5000;
    CursorRest() : flash_(QGuiApplication::styleHints()->cursorFlashTime()) {
        timer_.setSingleShot(true);
        timer_.setInterval(kRestMs);
        QObject::connect(&timer_, &QTimer::timeout,
                         [] { QGuiApplication::styleHints()->setCursorFlashTime(0); });
        timer_.start();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::FocusIn:
            if (QGuiApplication::styleHints()->cursorFlashTime() != flash_)
                QGuiApplication::styleHints()->setCursorFlashTime(flash_);
            timer_.start();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, e);
    }

  private:
    int flash_;
    QTimer timer_;
};

} // namespace

void install_face() {
    // The real window's, one a program: needs no reset.
    static CursorRest* const rest = new CursorRest;
    qApp->installEventFilter(rest);
    set_wait_hook(&refresh_face);
    set_sleep_hook(&paint_while_sleeping);
    set_pane_size_source(&panel_size);
}

void refresh_face() {
    follow_model();
    Face& f = face();
    // Dialogs and child windows show with or without the main window.
    follow_children(f.window.get(), &dialog_widget);
    follow_dialogs(f.window.get());
    sync_dialogs();
    if (!f.window) return;
    sync_items();
    for (std::size_t k = 0; k < f.status.size(); ++k) {
        const QString text = qtext(status_bar_text(static_cast<int32_t>(k) + 1));
        if (f.status[k] && f.status[k]->text() != text) f.status[k]->setText(text);
    }
    if (f.command) {
        const std::string typed = field_text(kPaneDialog, kPaneField);
        if (f.command->text().toStdString() != typed) f.command->setText(qtext(typed));
    }
    bool shown = false;
    for (PanelView* v : f.panels)
        shown |= v->show_picture(window_exists(v->handle()) ? window_image(v->handle()) : QImage());
    if (shown) keep_off_keys(*f.window);
}

QMainWindow* main_widget() {
    return face().window.get();
}

} // namespace nimbo::face
