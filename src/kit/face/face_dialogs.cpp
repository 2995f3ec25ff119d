#include "kit/face/face_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/face/face_children.h"
#include "kit/face/placement.h"
#include "kit/surface.h"

namespace nimbo::face {
namespace {

QString qtext(const std::string& s) {
    return QString::fromStdString(s);
}

// The button that Esc presses: the one labelled Cancel (or Close), else
// the dialog's only button; 0 when there is no such button.
int32_t escape_button(const DialogLayout& layout) {
    int32_t only = 0, buttons = 0;
    for (const FieldLayout& fl : layout.fields) {
        if (fl.kind != FieldKind::Button) continue;
        QString label = QString::fromStdString(fl.label).remove(QLatin1Char('&')).trimmed();
        if (label.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0 ||
            label.compare(QLatin1String("Close"), Qt::CaseInsensitive) == 0)
            return fl.id;
        only = fl.id;
        ++buttons;
    }
    return buttons == 1 ? only : 0;
}

// The button that Enter presses: the one labelled OK, else the first that
// Esc does not press (Macro Help's Search); 0 when there is none.
int32_t default_button(const DialogLayout& layout) {
    const int32_t escape = escape_button(layout);
    int32_t first = 0;
    for (const FieldLayout& fl : layout.fields) {
        if (fl.kind != FieldKind::Button) continue;
        const QString label = QString::fromStdString(fl.label).remove(QLatin1Char('&')).trimmed();
        if (label.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0) return fl.id;
        if (first == 0 && fl.id != escape) first = fl.id;
    }
    return first;
}

// A dialog of the model. The widget never hides itself: the program hides
// it when it is done with it. Esc presses the dialog's Cancel (or its one
// button), in a pane of a child window too; closing the window, or Esc in
// a dialog without such a button, is a close request, which the dialog's
// wait takes as Cancel.
class FaceDialog : public QDialog {
  public:
    FaceDialog(const DialogLayout& layout, QWidget* parent)
        : QDialog(parent), id_(layout.id), escape_(escape_button(layout)) {}

    void reject() override {
        if (escape_ != 0)
            post_event(kEventButton, {id_, escape_});
        else
            post_event(kEventCloseRequest, {id_});
    }

  protected:
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        post_event(kEventCloseRequest, {id_});
    }

  private:
    int32_t id_;
    int32_t escape_;
};

// A real spinner: the arrows step by the small step, page up and down by
// the large one.
class RealSpinner : public QDoubleSpinBox {
  public:
    using QDoubleSpinBox::QDoubleSpinBox;
    double large = 1.0;
    void stepBy(int steps) override {
        if (std::abs(steps) >= 10)
            setValue(value() + (steps > 0 ? large : -large));
        else
            QDoubleSpinBox::stepBy(steps);
    }
};

struct ShownField {
    int32_t dialog = 0; // the dialog or tab page the field belongs to
    int32_t field = 0;
    FieldKind kind = FieldKind::Text;
    QWidget* widget = nullptr;
};

struct ShownDialog {
    std::unique_ptr<FaceDialog> dialog;
    std::vector<ShownField> fields;
    QTabWidget* tabs = nullptr;
    std::vector<int32_t> pages;
};

std::map<int32_t, ShownDialog>& shown_dialogs_map() {
    // The real window's, one a program: needs no reset.
    static auto& m = *new std::map<int32_t, ShownDialog>;
    return m;
}

// True while the widgets follow the model: their signals are then not the
// user's.
// The real window's, one a program: needs no reset.
bool syncing = false;

void set_swatch(QWidget* w, int32_t rgb) {
    w->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3); border: 1px solid gray;")
                         .arg(rgb & 0xff)
                         .arg((rgb >> 8) & 0xff)
                         .arg((rgb >> 16) & 0xff));
    w->setProperty("rgb", rgb);
}

void sync_field(const ShownField& sf) {
    FieldState st;
    if (!field_state(sf.dialog, sf.field, st)) return;
    QWidget* w = sf.widget;
    if (w->isEnabled() != st.enabled) w->setEnabled(st.enabled);
    switch (sf.kind) {
    case FieldKind::Spinner: {
        auto* sb = static_cast<RealSpinner*>(w);
        // Setting the step rewrites the text: only a new step is set, or
        // the number being typed would be rewritten at every keystroke.
        if (sb->singleStep() != st.small_step) sb->setSingleStep(st.small_step);
        sb->large = st.large_step;
        // Compared as the spinner shows it (rounded, within its range):
        // setting a value it cannot show would repaint it at every wait.
        const double unit = std::pow(10.0, -sb->decimals());
        const double shown =
            std::clamp(std::round(st.real / unit) * unit, sb->minimum(), sb->maximum());
        if (std::abs(sb->value() - shown) > unit / 2) sb->setValue(shown);
        break;
    }
    case FieldKind::Text:
    case FieldKind::Real:
        if (auto* e = qobject_cast<QLineEdit*>(w); e && e->text().toStdString() != st.text) {
            e->setText(qtext(st.text));
            // A text the program puts is shown whole (up to a wide field).
            const int wanted = std::min(640, e->fontMetrics().horizontalAdvance(e->text()) + 24);
            if (sf.kind == FieldKind::Text && e->maxLength() >= 32767 && wanted > e->minimumWidth())
                e->setMinimumWidth(wanted);
        }
        break;
    case FieldKind::Label:
    case FieldKind::Heading:
        if (auto* l = static_cast<QLabel*>(w); l->text().toStdString() != st.text)
            l->setText(qtext(st.text));
        break;
    case FieldKind::Colour:
        if (w->property("rgb").toInt() != st.number || w->styleSheet().isEmpty())
            set_swatch(w, st.number);
        break;
    case FieldKind::Integer: {
        auto* sb = static_cast<QSpinBox*>(w);
        const int shown = std::clamp(st.number, sb->minimum(), sb->maximum());
        if (sb->value() != shown) sb->setValue(shown);
        break;
    }
    case FieldKind::Radio:
    case FieldKind::CheckBox:
        static_cast<QAbstractButton*>(w)->setChecked(st.number != 0);
        break;
    case FieldKind::Progress: {
        auto* p = static_cast<QProgressBar*>(w);
        if (p->minimum() != st.low || p->maximum() != st.high) p->setRange(st.low, st.high);
        const int shown = std::clamp(st.number, p->minimum(), std::max(p->minimum(), p->maximum()));
        if (p->value() != shown) p->setValue(shown);
        break;
    }
    case FieldKind::List: {
        auto* list = static_cast<QListWidget*>(w);
        if (list->count() != static_cast<int>(st.lines.size())) {
            list->clear();
            for (const std::string& line : st.lines)
                list->addItem(qtext(line));
        }
        const int row = st.number >= 1 && st.number <= list->count() ? st.number - 1 : -1;
        if (list->currentRow() != row) list->setCurrentRow(row);
        break;
    }
    case FieldKind::Button:
        break;
    case FieldKind::TrackBar: {
        auto* t = static_cast<QSlider*>(w);
        const int shown = std::clamp(st.number, t->minimum(), t->maximum());
        if (t->value() != shown) t->setValue(shown);
        break;
    }
    case FieldKind::Picture: {
        auto* l = static_cast<QLabel*>(w);
        QImage held = l->property("picture").value<QImage>();
        // A picture field holds no picture before one is put (its number is
        // then 0, which is no picture's, not the main window's).
        const bool put = st.number != kMainWindow && window_exists(st.number);
        if (hold_picture(held, put ? window_image(st.number) : QImage())) {
            l->setProperty("picture", QVariant::fromValue(held));
            l->setPixmap(QPixmap::fromImage(held));
        }
        break;
    }
    case FieldKind::MultiLine: {
        // Lines of the program's text may end in CR LF; the widget keeps LF.
        const QString shown = qtext(st.text)
                                  .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                  .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (auto* e = static_cast<QPlainTextEdit*>(w); e->toPlainText() != shown)
            e->setPlainText(shown);
        break;
    }
    }
}

QWidget* make_field(const FieldLayout& fl, int32_t id, QWidget* parent,
                    std::map<int32_t, QButtonGroup*>& groups) {
    const int32_t field = fl.id;
    switch (fl.kind) {
    case FieldKind::Text:
    case FieldKind::Real: {
        auto* e = new QLineEdit(parent);
        if (fl.kind == FieldKind::Real) {
            auto* v = new QDoubleValidator(e);
            v->setLocale(QLocale::c());
            e->setValidator(v);
            e->setMaximumWidth(120);
            // Wide enough for a longitude with its decimals, wherever the
            // layout puts it.
            e->setMinimumWidth(std::min(
                120, e->fontMetrics().horizontalAdvance(QStringLiteral("-000.0000")) + 16));
        }
        if (fl.max_chars > 0) {
            e->setMaxLength(fl.max_chars);
            e->setMaximumWidth(24 + 12 * fl.max_chars);
        }
        QObject::connect(e, &QLineEdit::textEdited, [id, field](const QString& t) {
            if (!syncing) put_field_text(id, field, t.toStdString());
        });
        return e;
    }
    case FieldKind::Spinner: {
        auto* sb = new RealSpinner(parent);
        sb->setLocale(QLocale::c());
        sb->setDecimals(2);
        sb->setRange(fl.real_low, fl.real_high);
        QObject::connect(sb, &QDoubleSpinBox::valueChanged, [id, field](double v) {
            if (!syncing) put_field_text(id, field, QString::number(v, 'f', 2).toStdString());
        });
        return sb;
    }
    case FieldKind::Integer: {
        auto* sb = new QSpinBox(parent);
        if (fl.low == std::numeric_limits<int32_t>::min() &&
            fl.high == std::numeric_limits<int32_t>::max())
            sb->setRange(-999999, 999999);
        else
            sb->setRange(fl.low, fl.high);
        QObject::connect(sb, &QSpinBox::valueChanged, [id, field](int v) {
            if (!syncing) put_field_number(id, field, v);
        });
        return sb;
    }
    case FieldKind::Radio: {
        auto* r = new QRadioButton(qtext(fl.label), parent);
        if (fl.group != 0) {
            QButtonGroup*& g = groups[fl.group];
            if (!g) g = new QButtonGroup(parent);
            g->addButton(r);
        } else {
            r->setAutoExclusive(false);
        }
        QObject::connect(r, &QRadioButton::toggled, [id, field](bool on) {
            if (on && !syncing) put_field_number(id, field, 1);
        });
        return r;
    }
    case FieldKind::CheckBox: {
        auto* c = new QCheckBox(qtext(fl.label), parent);
        QObject::connect(c, &QCheckBox::toggled, [id, field](bool on) {
            if (!syncing) put_field_number(id, field, on ? 1 : 0);
        });
        return c;
    }
    case FieldKind::List: {
        auto* list = new QListWidget(parent);
        list->setMinimumWidth(480);
        QObject::connect(list, &QListWidget::currentRowChanged, [id, field](int r) {
            if (!syncing) put_field_number(id, field, r + 1);
        });
        QObject::connect(list, &QListWidget::itemDoubleClicked, [id] {
            post_event(kEventButton, {id, 1});
        });
        return list;
    }
    case FieldKind::Progress:
        return new QProgressBar(parent);
    case FieldKind::Colour: {
        auto* swatch = new QLabel(parent);
        swatch->setFixedSize(40, 18);
        return swatch;
    }
    case FieldKind::Label:
    case FieldKind::Heading: {
        auto* l = new QLabel(qtext(fl.label), parent);
        if (fl.kind == FieldKind::Heading) {
            QFont font = l->font();
            font.setBold(true);
            l->setFont(font);
        }
        return l;
    }
    case FieldKind::TrackBar: {
        auto* t = new QSlider(Qt::Horizontal, parent);
        t->setRange(fl.low, fl.high);
        t->setSingleStep(1);
        t->setPageStep(10);
        t->setTickInterval(10);
        t->setTickPosition(QSlider::TicksBelow);
        t->setMinimumWidth(240);
        QObject::connect(t, &QSlider::valueChanged, [id, field](int v) {
            if (!syncing) put_field_number(id, field, v);
        });
        return t;
    }
    case FieldKind::Picture: {
        auto* l = new QLabel(parent);
        l->setAlignment(Qt::AlignCenter);
        return l;
    }
    case FieldKind::MultiLine: {
        auto* e = new QPlainTextEdit(parent);
        e->setMinimumSize(480, 240);
        if (fl.read_only) {
            e->setReadOnly(true);
            // Listings keep their columns.
            e->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            e->setLineWrapMode(QPlainTextEdit::NoWrap);
            e->setMinimumSize(600, 400);
        }
        QObject::connect(e, &QPlainTextEdit::textChanged, [id, field, e] {
            if (!syncing) put_field_text(id, field, e->toPlainText().toStdString());
        });
        return e;
    }
    case FieldKind::Button: {
        auto* b = new QPushButton(qtext(fl.label), parent);
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, [id, field] {
            post_event(kEventButton, {id, field});
        });
        return b;
    }
    }
    return nullptr;
}

// The fields of one layout on `page`: placed fields at their grid cells,
// the others one to a row below them; unplaced buttons go to `buttons`.
void build_page(const DialogLayout& layout, QWidget* page, QHBoxLayout* buttons,
                ShownDialog& shown) {
    auto* form = new QGridLayout(page);
    std::map<int32_t, QButtonGroup*> groups;
    int row = 0;
    for (const FieldLayout& fl : layout.fields)
        if (fl.row >= 0) row = std::max(row, fl.row + 1);
    for (const FieldLayout& fl : layout.fields) {
        QWidget* w = make_field(fl, layout.id, page, groups);
        w->setObjectName(QStringLiteral("%1%2")
                             .arg(fl.kind == FieldKind::Button ? "button" : "field")
                             .arg(fl.id));
        shown.fields.push_back({layout.id, fl.id, fl.kind, w});
        const bool labelled = fl.kind == FieldKind::Text || fl.kind == FieldKind::Integer ||
                              fl.kind == FieldKind::Real || fl.kind == FieldKind::Spinner ||
                              fl.kind == FieldKind::List || fl.kind == FieldKind::Progress ||
                              fl.kind == FieldKind::TrackBar;
        if (fl.row >= 0) {
            int column = fl.column;
            if (labelled && !fl.label.empty())
                form->addWidget(new QLabel(qtext(fl.label), page), fl.row, column++);
            form->addWidget(w, fl.row, column, 1, fl.span);
        } else if (fl.kind == FieldKind::Button) {
            buttons->addWidget(w);
        } else {
            if (labelled && !fl.label.empty()) {
                form->addWidget(new QLabel(qtext(fl.label), page), row, 0);
                form->addWidget(w, row, 1);
            } else {
                form->addWidget(w, row, 0, 1, 2);
            }
            ++row;
        }
    }
    form->setRowStretch(row, 1);
}

// `owner` the window the dialog opens over: the dialog it was opened from,
// else the main window (`parent`).
void show_dialog(const DialogLayout& layout, QWidget* parent, QWidget* owner) {
    ShownDialog& shown = shown_dialogs_map()[layout.id];
    shown = ShownDialog{};
    QWidget* host = pane_host(layout.id);
    shown.dialog = std::make_unique<FaceDialog>(layout, host ? host : parent);
    FaceDialog& d = *shown.dialog;
    if (host) {
        // A child window's pane: a part of that window.
        d.setWindowFlags(Qt::Widget);
        host->layout()->addWidget(&d);
    }
    const int32_t id = layout.id;
    d.setObjectName(QStringLiteral("dialog%1").arg(id));
    d.setWindowTitle(qtext(layout.title));
    auto* column = new QVBoxLayout(&d);
    // The fields (and the tabs) above the buttons' row.
    auto* content = new QWidget(&d);
    auto* fields = new QVBoxLayout(content);
    fields->setContentsMargins(0, 0, 0, 0);
    if (!layout.tabs.empty()) {
        shown.tabs = new QTabWidget(content);
        shown.tabs->setObjectName(QStringLiteral("field%1").arg(layout.tab_field));
        for (int32_t tab : layout.tabs) {
            const DialogLayout* page_layout = dialog_layout(tab);
            if (!page_layout) continue;
            auto* page = new QWidget(shown.tabs);
            page->setObjectName(QStringLiteral("dialog%1").arg(tab));
            auto* page_buttons = new QHBoxLayout();
            build_page(*page_layout, page, page_buttons, shown);
            static_cast<QGridLayout*>(page->layout())
                ->addLayout(page_buttons, page->layout()->count(), 0);
            shown.tabs->addTab(page, qtext(page_layout->title));
            shown.pages.push_back(tab);
        }
        QObject::connect(shown.tabs, &QTabWidget::currentChanged, [id](int index) {
            if (syncing || index < 0) return;
            const auto& pages = shown_dialogs_map()[id].pages;
            if (static_cast<std::size_t>(index) < pages.size())
                put_front_tab(id, pages[static_cast<std::size_t>(index)]);
        });
        fields->addWidget(shown.tabs, 1);
    }
    auto* body = new QWidget(content);
    auto* buttons = new QHBoxLayout();
    build_page(layout, body, buttons, shown);
    fields->addWidget(body);
    sync_dialogs();
    if (host) {
        column->addWidget(content);
    } else {
        add_scrolling_if_large(d, *column, content);
    }
    column->addLayout(buttons);
    // Enter in a field presses the dialog's default button.
    if (const int32_t enter = default_button(layout); enter != 0)
        for (const ShownField& sf : shown.fields)
            if (sf.dialog == id && sf.field == enter && sf.kind == FieldKind::Button)
                static_cast<QPushButton*>(sf.widget)->setDefault(true);
    if (!host && owner) {
        // Centred over the window it was opened from, and kept over it by
        // a window manager.
        d.adjustSize();
        const QRect over = owner->window()->frameGeometry();
        d.move(over.center() - QPoint(d.width() / 2, d.height() / 2));
        d.winId();
        if (QWindow* w = owner->window()->windowHandle()) d.windowHandle()->setTransientParent(w);
    }
    if (!host) keep_on_screen(d);
    d.show();
}

} // namespace

void sync_dialogs() {
    syncing = true;
    for (auto& [id, shown] : shown_dialogs_map()) {
        for (const ShownField& sf : shown.fields)
            sync_field(sf);
        if (shown.tabs) {
            const auto at = std::find(shown.pages.begin(), shown.pages.end(), front_tab(id));
            if (at != shown.pages.end())
                shown.tabs->setCurrentIndex(static_cast<int>(at - shown.pages.begin()));
        }
    }
    syncing = false;
}

void follow_dialogs(QWidget* parent) {
    auto& dialogs = shown_dialogs_map();
    const std::vector<int32_t> shown = shown_dialogs();
    for (auto it = dialogs.begin(); it != dialogs.end();)
        if (std::find(shown.begin(), shown.end(), it->first) == shown.end())
            it = dialogs.erase(it);
        else
            ++it;
    // A dialog opens over the last one shown before it that stands alone
    // (a pane of a child window is a part of that window).
    QWidget* owner = parent;
    for (int32_t id : shown) {
        if (!dialogs.count(id))
            if (const DialogLayout* layout = dialog_layout(id)) show_dialog(*layout, parent, owner);
        if (QWidget* d = dialog_widget(id); d && d->isWindow()) owner = d;
    }
}

void close_dialogs() {
    shown_dialogs_map().clear();
}

QWidget* dialog_widget(int32_t id) {
    const auto it = shown_dialogs_map().find(id);
    return it == shown_dialogs_map().end() ? nullptr : it->second.dialog.get();
}

} // namespace nimbo::face
