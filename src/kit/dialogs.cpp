/*
 * Keeps dialogs as plain data: loading one turns its layout into a table of field values, and the
 * WDialog calls then read and change the values of the dialog selected at that moment. The
 * functions in the namespace act for the user's side and for tests: they name the dialog
 * themselves, refuse what the user may not enter and post change events, which the program's own
 * puts do not. Both sides share one state object, so a call that needs another dialog selected for
 * a while must put the selection back. A wait or a file dialog takes queued answers when headless;
 * otherwise it reads the event queue or asks the on-screen chooser.
 */
#include "kit/dialogs.h"

#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>

#include "kit/choosers.h"
#include "kit/events.h"
#include "kit/face.h"
#include "kit/kit.h"
#include "kit/messagebox.h"
#include "kit/record_resets.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "kit/surface.h"

namespace nimbo {

const FieldLayout* DialogLayout::field(int32_t id) const {
    // The first field with the id wins if a layout holds it twice.
    for (const FieldLayout& f : fields)
        if (f.id == id) return &f;
    return nullptr;
}

namespace {

// What a field holds while its dialog is loaded. Text, number and real stand side by side, and the
// field's kind decides which of them counts; writing one does not by itself bring the others into
// line.
struct FieldValue {
    std::string text;
    int32_t number = 0;
    // Kept here and not read from the layout, since the program may change it while the dialog is
    // loaded.
    int32_t low = 0, high = 100;    // the range of a progress bar
    std::vector<std::string> lines; // the lines of a list field
    double real = 0;                // a real field's number
    bool enabled = true;
    bool reports = true; // its changes are reported (kit option 10 on)
    double small_step = 0.01, large_step = 1.0;
};

// A tab page is an entry of its own in the loaded table, under its own id; the dialog only notes
// which page is in front. The layout is held by address, so it must outlive the entry.
struct LoadedDialog {
    const DialogLayout* layout = nullptr;
    std::map<int32_t, FieldValue> values;
    int32_t front = 0; // the tab page in front
};

// The whole state in one object, so that assigning a new one resets everything together:
// selection, switches, queues and lists.
struct DialogKit {
    std::map<int32_t, LoadedDialog> loaded;
    int32_t selected = 0;
    std::map<int32_t, std::deque<DialogAnswer>> answers;
    std::deque<std::string> files;
    std::vector<std::string> edited;
    std::vector<int32_t> shown; // dialogs on show
    bool field_events = false, tab_events = false;
};

// Built on first use, so it is ready whichever caller comes first.
DialogKit& kit() {
    static DialogKit k;
    return k;
}

// Spinners and edits of limited length report changes only when asked.
bool limited(const FieldLayout& f) {
    return f.kind == FieldKind::Spinner || f.max_chars > 0;
}

// A text as a field of limited length holds it.
std::string cut(const FieldLayout& f, std::string_view text) {
    // With max_chars 5 the text "harbour" is held as "harbo"; a limit of 0 keeps the text whole.
    return std::string(f.max_chars > 0 ? text.substr(0, static_cast<std::size_t>(f.max_chars))
                                       : text);
}

// Makes an entry for each field of the layout, which lets later lookups rely on a known field
// having its value.
LoadedDialog fresh(const DialogLayout& layout) {
    LoadedDialog d;
    d.layout = &layout;
    for (const FieldLayout& f : layout.fields) {
        FieldValue& v = d.values[f.id];
        // A number starts at 0 or at the bound nearest to it: a range of 5 to 20 starts at 5, one
        // of -10 to 10 at 0. A list starts with no line selected.
        v.number = f.kind == FieldKind::List ? kNoSelection
                   : f.kind == FieldKind::Integer || f.kind == FieldKind::TrackBar
                       ? std::clamp(0, f.low, f.high)
                       : 0;
        v.lines = f.lines;
        v.reports = !limited(f);
        if (f.kind == FieldKind::Label || f.kind == FieldKind::Heading) v.text = f.label;
    }
    if (!layout.tabs.empty()) d.front = layout.tabs.front();
    return d;
}

// Two switches must both be on: the kit-wide one and the field's own. The field goes out twice, as
// both values of the message.
void field_changed(int32_t dialog, int32_t field, const FieldValue& v) {
    if (kit().field_events && v.reports) post_event(kEventFieldChanged, {dialog, field, field});
}

// The number a real field's text gives, if it is one.
bool real_of(const std::string& text, double& value) {
    // strtod reads nothing from an empty text and stops at its start, which is also its end, so
    // the check below would take it for the number 0.
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The whole text must be the number: "12.5" is one, "12.5 m" is not. On refusal `value` keeps
    // what it had, and callers count on that.
    if (end != text.c_str() + text.size()) return false;
    value = v;
    return true;
}

// The field of the selected dialog, or null.
FieldValue* value_of(int32_t field, const FieldLayout** layout = nullptr) {
    // The pointer given back stays good while the dialog is loaded, as map entries do not move;
    // loading the dialog again or unloading it ends that. When null is returned, `*layout` is left
    // untouched.
    auto it = kit().loaded.find(kit().selected);
    if (it == kit().loaded.end()) return nullptr;
    const FieldLayout* f = it->second.layout->field(field);
    if (!f) return nullptr;
    if (layout) *layout = f;
    return &it->second.values[field];
}

// A filter of pairs "description|pattern|..." as the file chooser takes it:
// "description (pattern)" per line.
QString qt_filter(std::string_view filter) {
    // "Maps|*.map;*.dat|" splits into three parts, the last one empty, and gives "Maps (*.map
    // *.dat)". The loop takes whole pairs only, so the empty part after a closing bar is passed
    // over.
    const QStringList parts = QString::fromStdString(std::string(filter)).split(QLatin1Char('|'));
    QStringList lines;
    for (qsizetype k = 0; k + 1 < parts.size(); k += 2) {
        const QString patterns = QString(parts[k + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that already has a bracket is taken to carry its patterns and goes in
        // unchanged.
        lines << (parts[k].contains(QLatin1Char('(')) ? parts[k]
                                                      : parts[k] + " (" + patterns + ")");
    }
    // Qt parts the filters of a file dialog with two semicolons, which is why single ones inside a
    // pattern became spaces above.
    return lines.join(QStringLiteral(";;"));
}

// Fills in a scripted answer; the caller must have selected the dialog first. Texts are cut to the
// field's length and radio buttons clear their group, while other numbers are stored as given,
// without a range check. No events are posted.
void apply(const DialogAnswer& a) {
    for (const auto& [field, value] : a.values) {
        const FieldLayout* f = nullptr;
        if (!value_of(field, &f)) continue;
        if (const auto* text = std::get_if<std::string>(&value))
            WDialogPutString(field, *text);
        else if (f->kind == FieldKind::Radio)
            WDialogPutRadioButton(field, std::get<int32_t>(value));
        else
            value_of(field)->number = std::get<int32_t>(value);
    }
}

} // namespace

// Gives the kit's own list, not a copy: files opened later show up in it, and clearing the script
// empties it.
const std::vector<std::string>& edited_files() {
    return kit().edited;
}

std::string field_text(int32_t dialog, int32_t field) {
    // Looked up without inserting, so reading from a dialog that is not loaded gives blank text
    // and leaves it unloaded.
    const auto it = kit().loaded.find(dialog);
    if (it == kit().loaded.end()) return {};
    const auto v = it->second.values.find(field);
    return v == it->second.values.end() ? std::string() : v->second.text;
}

void put_field_text(int32_t dialog, int32_t field, std::string_view text) {
    auto it = kit().loaded.find(dialog);
    if (it == kit().loaded.end()) {
        const DialogLayout* layout = dialog_layout(dialog);
        if (!layout) return;
        // Loads this one dialog with its start values; its tab pages are not loaded with it and
        // the selection stays where it was.
        it = kit().loaded.emplace(dialog, fresh(*layout)).first;
    }
    const FieldLayout* f = it->second.layout->field(field);
    if (!f) return;
    FieldValue& v = it->second.values[field];
    if (!v.enabled || f->read_only) return;
    if (f->kind == FieldKind::Spinner) {
        double number = 0;
        const std::string typed(text);
        // A refused entry changes nothing and posts nothing: the old text and number both stay.
        if (!real_of(typed, number) || number < f->real_low || number > f->real_high) return;
        v.real = number;
        v.text = typed;
        field_changed(dialog, field, v);
        return;
    }
    v.text = cut(*f, text);
    // Text that is not a number is still kept as typed, with the real number left at its last good
    // value, so a half-typed "-" does no harm.
    if (f->kind == FieldKind::Real) real_of(v.text, v.real);
    field_changed(dialog, field, v);
}

std::vector<int32_t> shown_dialogs() {
    return kit().shown;
}

bool field_state(int32_t dialog, int32_t field, FieldState& state) {
    const auto it = kit().loaded.find(dialog);
    if (it == kit().loaded.end()) return false;
    const auto v = it->second.values.find(field);
    if (v == it->second.values.end()) return false;
    const FieldValue& f = v->second;
    // Filled by position, so the order here must follow the order of the members of FieldState.
    state = {f.text, f.number,  f.low,        f.high,      f.lines,
             f.real, f.enabled, f.small_step, f.large_step};
    return true;
}

// Unlike put_field_text, this does not load a missing dialog; the call is then ignored.
void put_field_number(int32_t dialog, int32_t field, int32_t value) {
    if (!kit().loaded.count(dialog)) return;
    // The lookup and the radio-button call both work on the selected dialog, so this one is
    // selected for the moment and the program's own choice restored below.
    const int32_t keep = kit().selected;
    kit().selected = dialog;
    const FieldLayout* f = nullptr;
    FieldValue* v = value_of(field, &f);
    const bool ranged = v && (f->kind == FieldKind::Integer || f->kind == FieldKind::TrackBar);
    // A number out of range is refused here, where WDialogPutInteger would hold it at the bound:
    // with a range of 0 to 60, 75 leaves the old number in place.
    const bool taken = v && v->enabled && !(ranged && (value < f->low || value > f->high));
    if (taken) {
        if (f->kind == FieldKind::Radio)
            WDialogPutRadioButton(field, value);
        else
            v->number = value;
    }
    kit().selected = keep;
    // The value's address is still good after the selection went back, because nothing was loaded
    // or unloaded in between.
    if (taken) field_changed(dialog, field, *v);
}

int32_t front_tab(int32_t dialog) {
    const auto it = kit().loaded.find(dialog);
    return it == kit().loaded.end() ? 0 : it->second.front;
}

void put_front_tab(int32_t dialog, int32_t tab) {
    const auto it = kit().loaded.find(dialog);
    if (it == kit().loaded.end()) return;
    const std::vector<int32_t>& tabs = it->second.layout->tabs;
    // Bringing up the page already in front is no change and posts no event; a page of another
    // dialog is ignored.
    if (std::find(tabs.begin(), tabs.end(), tab) == tabs.end() || it->second.front == tab) return;
    it->second.front = tab;
    if (kit().tab_events) post_event(kEventTabChanged, {dialog, 0, tab});
}

// Only loaded dialogs are searched, so the page of a dialog not yet loaded has no owner.
int32_t page_owner(int32_t page) {
    for (const auto& [id, d] : kit().loaded) {
        const std::vector<int32_t>& tabs = d.layout->tabs;
        if (std::find(tabs.begin(), tabs.end(), page) != tabs.end()) return id;
    }
    return 0;
}

// Answers queue up for each dialog apart and are taken oldest first; the dialog need not be loaded
// yet.
void script_dialog(int32_t dialog, DialogAnswer answer) {
    kit().answers[dialog].push_back(std::move(answer));
}

// One queue serves all file dialogs, whatever their title or folder, so names must be queued in
// the order the dialogs will come.
void script_file_dialog(std::string name) {
    kit().files.push_back(std::move(name));
}

void clear_dialog_script() {
    kit() = DialogKit{};
    clear_chooser_script();
}
// The reset given here covers the dialog kit's state alone; clear_dialog_script also clears the
// choosers' script.
NIMBO_RECORD_RESET(dialog_script, kit() = DialogKit{});

} // namespace nimbo

using namespace nimbo;

bool WDialogLoad(int32_t dialog) {
    record_call("WDialogLoad", {double(dialog)});
    const DialogLayout* layout = dialog_layout(dialog);
    if (!layout) return false;
    // Loading a dialog again replaces its old entry, so values put earlier are lost and pointers
    // to them no longer hold.
    kit().loaded[dialog] = fresh(*layout);
    for (int32_t tab : layout->tabs)
        if (const DialogLayout* page = dialog_layout(tab)) kit().loaded[tab] = fresh(*page);
    // A dialog loaded afresh is not on show until WDialogShow is called for it.
    std::erase(kit().shown, dialog);
    kit().selected = dialog;
    return true;
}

void ISetOption(int32_t option, int32_t value) {
    record_call("ISetOption", {double(option), double(value)});
    if (option == 10) kit().field_events = value != 0;
    if (option == 11) kit().tab_events = value != 0;
    // Passed on whatever the option's number is, 10 and 11 included.
    set_mouse_reports(option, value != 0);
}

void WDialogSetTab(int32_t field, int32_t tab) {
    auto it = kit().loaded.find(kit().selected);
    // `field` must be the dialog's tab control, otherwise the call does nothing.
    if (it == kit().loaded.end() || it->second.layout->tab_field != field) return;
    const std::vector<int32_t>& tabs = it->second.layout->tabs;
    if (std::find(tabs.begin(), tabs.end(), tab) != tabs.end()) it->second.front = tab;
}

void WDialogSelect(int32_t dialog) {
    // The id is not checked. With a dialog selected that is not loaded, the field calls that
    // follow find no field: puts are ignored and gets read as blank.
    kit().selected = dialog;
}

void WDialogShow() {
    auto it = kit().loaded.find(kit().selected);
    if (it == kit().loaded.end()) return;
    runlog::line("DIALOG " + std::to_string(it->first) + " " + it->second.layout->title);
    // Taken out first, so a dialog shown again stands in the list once, moved to its end.
    std::erase(kit().shown, it->first);
    kit().shown.push_back(it->first);
}

void WDialogShow(int32_t x, int32_t y, int32_t focus, int32_t type) {
    record_call("WDialogShow",
                {double(kit().selected), double(x), double(y), double(focus), double(type)});
    // Position, focus field and type are only recorded; showing itself does not use them.
    WDialogShow();
}

void WDialogHide() {
    record_call("WDialogHide", {double(kit().selected)});
    std::erase(kit().shown, kit().selected);
}

void WDialogUnload() {
    record_call("WDialogUnload", {double(kit().selected)});
    // A picture field's number is the window whose image it shows, 0 for none. The windows are
    // closed before the entry is erased, since the entry holds their numbers.
    if (auto it = kit().loaded.find(kit().selected); it != kit().loaded.end())
        for (const FieldLayout& f : it->second.layout->fields)
            if (f.kind == FieldKind::Picture && it->second.values[f.id].number != 0)
                close_window(it->second.values[f.id].number);
    std::erase(kit().shown, kit().selected);
    // The selection keeps the unloaded id, so field calls find nothing until another dialog is
    // loaded or selected.
    kit().loaded.erase(kit().selected);
}

void WDialogPutTrackbar(int32_t field, int32_t value) {
    const FieldLayout* f = nullptr;
    if (FieldValue* v = value_of(field, &f); v && f->kind == FieldKind::TrackBar)
        v->number = std::clamp(value, f->low, f->high);
}

int32_t WDialogGetTrackbar(int32_t field) {
    return WDialogGetInteger(field);
}

void WDialogRangeProgressBar(int32_t field, int32_t low, int32_t high) {
    record_call("WDialogRangeProgressBar", {double(field), double(low), double(high)});
    if (FieldValue* v = value_of(field)) {
        // The bounds may come in either order. The present value is then drawn into the new range:
        // 80 becomes 50 when the range shrinks to 0 to 50.
        v->low = std::min(low, high);
        v->high = std::max(low, high);
        v->number = std::clamp(v->number, v->low, v->high);
    }
}

void WDialogPutProgressBar(int32_t field, int32_t value, int32_t mode) {
    record_call("WDialogPutProgressBar", {double(field), double(value), double(mode)});
    // Mode 1 adds, and any other mode sets. In a range of 0 to 100, adding 20 to 90 gives 100.
    if (FieldValue* v = value_of(field))
        v->number = std::clamp(mode == 1 ? v->number + value : value, v->low, v->high);
}

// A put by the program: it also goes into disabled and read-only fields, and posts no event.
void WDialogPutString(int32_t field, std::string_view text) {
    const FieldLayout* f = nullptr;
    if (FieldValue* v = value_of(field, &f)) v->text = cut(*f, text);
}

std::string WDialogGetString(int32_t field) {
    const FieldValue* v = value_of(field);
    return v ? v->text : std::string();
}

void WDialogClearField(int32_t field) {
    const FieldLayout* f = nullptr;
    if (FieldValue* v = value_of(field, &f)) {
        v->text.clear();
        v->number = f->kind == FieldKind::List ? kNoSelection : 0;
    }
}

void WDialogPutInteger(int32_t field, int32_t value) {
    const FieldLayout* f = nullptr;
    // Only integer fields are held in their range here: with 1 to 12, 15 is stored as 12. Other
    // kinds take the value as it is, so track bars have their own put.
    if (FieldValue* v = value_of(field, &f))
        v->number = f->kind == FieldKind::Integer ? std::clamp(value, f->low, f->high) : value;
}

void WDialogPutReal(int32_t field, float value) {
    const FieldLayout* f = nullptr;
    if (FieldValue* v = value_of(field, &f)) {
        const double held = f->kind == FieldKind::Spinner
                                ? std::clamp(double(value), f->real_low, f->real_high)
                                : double(value);
        // Room enough for the largest float: 39 digits before the point, with sign, point and four
        // decimals, make 45 characters.
        char b[64];
        std::snprintf(b, sizeof b, "%.4f", held);
        v->text = b;
        // The number is kept unrounded and only the text is rounded: 2.71828 shows as "2.7183" but
        // is not read back from that text.
        v->real = held;
    }
}

void WDialogFieldState(int32_t field, int32_t state) {
    record_call("WDialogFieldState", {double(field), double(state)});
    // Checked where the user's changes come in, put_field_text and put_field_number; the program's
    // own puts go through all the same.
    if (FieldValue* v = value_of(field)) v->enabled = state != 0;
}

void WDialogFieldOptions(int32_t field, int32_t option, int32_t on) {
    record_call("WDialogFieldOptions", {double(field), double(option), double(on)});
    // Options other than 3 are recorded and have no further effect.
    if (FieldValue* v = value_of(field); v && option == 3) v->reports = on != 0;
}

void WDialogSpinnerStep(int32_t field, double small, double large) {
    record_call("WDialogSpinnerStep", {double(field), small, large});
    // The steps are only stored, to be read through field_state; the stepping is not done here.
    if (FieldValue* v = value_of(field)) {
        v->small_step = small;
        v->large_step = large;
    }
}

float WDialogGetReal(int32_t field) {
    const FieldValue* v = value_of(field);
    return v ? static_cast<float>(v->real) : 0.0f;
}

void WDialogColour(int32_t field, int32_t rgb) {
    record_call("WDialogColour", {double(kit().selected), double(field), double(rgb)});
    const FieldLayout* f = nullptr;
    if (FieldValue* v = value_of(field, &f); v && f->kind == FieldKind::Colour) v->number = rgb;
}

int32_t WDialogGetInteger(int32_t field) {
    const FieldValue* v = value_of(field);
    return v ? v->number : 0;
}

void WDialogPutRadioButton(int32_t field, int32_t on) {
    const FieldLayout* f = nullptr;
    FieldValue* v = value_of(field, &f);
    if (!v) return;
    // The whole group is cleared, this button included, and the button set afterwards; the other
    // way round it would be cleared again. Switching a button off selects no other, so a group may
    // stand with none on.
    if (on != 0 && f->group != 0) {
        for (const FieldLayout& other : kit().loaded[kit().selected].layout->fields)
            if (other.kind == FieldKind::Radio && other.group == f->group)
                value_of(other.id)->number = 0;
    }
    v->number = on != 0 ? 1 : 0;
}

int32_t WDialogGetRadioButton(int32_t field) {
    return WDialogGetInteger(field);
}

void WDialogGetRadioButton(int32_t field, int32_t& position) {
    // Set first, so that an unknown field, a field of another kind and a group with none selected
    // all give 0.
    position = 0;
    const FieldLayout* f = nullptr;
    if (!value_of(field, &f) || f->kind != FieldKind::Radio) return;
    int32_t k = 0;
    for (const FieldLayout& other : kit().loaded[kit().selected].layout->fields) {
        if (other.kind != FieldKind::Radio || other.group != f->group) continue;
        // Counts only the radio buttons of this group: with other fields standing between them,
        // the third button of the group still gives 3.
        ++k;
        if (value_of(other.id)->number != 0) {
            position = k;
            return;
        }
    }
}

void WDialogPutCheckBox(int32_t field, int32_t on) {
    WDialogPutInteger(field, on != 0 ? 1 : 0);
}

int32_t WDialogGetCheckBox(int32_t field) {
    return WDialogGetInteger(field);
}

int32_t WDialogGetMenu(int32_t field, std::string& text) {
    const FieldLayout* f = nullptr;
    const FieldValue* v = value_of(field, &f);
    text.clear();
    if (!v || f->kind != FieldKind::List) return kNoSelection;
    const int32_t k = v->number;
    // Lines count from 1. The check also catches kNoSelection, being negative, and keeps the index
    // below within the list.
    if (k < 1 || k > static_cast<int32_t>(v->lines.size())) return kNoSelection;
    text = v->lines[static_cast<std::size_t>(k - 1)];
    return k;
}

void WDialogPutMenu(int32_t field, std::span<const std::string> lines, int32_t count,
                    int32_t selected) {
    const FieldLayout* f = nullptr;
    FieldValue* v = value_of(field, &f);
    if (!v || f->kind != FieldKind::List) return;
    // A count beyond the lines given is cut to them and a negative one becomes 0: a count of 10
    // with three lines puts three.
    const auto n = static_cast<std::size_t>(std::clamp<int32_t>(count, 0, int32_t(lines.size())));
    v->lines.clear();
    // Where a line has no NUL, find gives the largest size value, and the smaller of the two is
    // then the whole length.
    for (std::size_t k = 0; k < n; ++k)
        v->lines.emplace_back(lines[k].substr(0, std::min(lines[k].find('\0'), lines[k].size())));
    // Checked against the lines really put, so a selection past the cut count becomes none.
    v->number = selected >= 1 && selected <= static_cast<int32_t>(n) ? selected : kNoSelection;
}

int32_t WDialogAwait(int32_t dialog) {
    if (is_headless()) {
        auto& queue = kit().answers[dialog];
        if (queue.empty()) {
            runlog::line("DIALOG " + std::to_string(dialog) + ": NO ANSWER");
            return 0;
        }
        // Taken out of the queue before it is used, so each scripted answer serves one wait.
        const DialogAnswer a = std::move(queue.front());
        queue.pop_front();
        if (!kit().loaded.count(dialog)) {
            // WDialogLoad selects what it loads, so the program's selection is saved around it.
            const int32_t keep = kit().selected;
            WDialogLoad(dialog);
            kit().selected = keep;
        }
        const int32_t keep = kit().selected;
        kit().selected = dialog;
        // Works on the selected dialog, hence the second change of selection around it. The values
        // stay in the dialog, where the program reads them after the wait.
        apply(a);
        kit().selected = keep;
        runlog::line("DIALOG " + std::to_string(dialog) + ": BUTTON " + std::to_string(a.button));
        return a.button;
    }
    // Messages that are neither a close request nor a button of this dialog are read and dropped
    // while waiting.
    for (;;) {
        int32_t kind = 0;
        EventMessage m;
        WMessage(kind, m);
        // Ends the wait whichever window the request names.
        if (kind == kEventCloseRequest) return 0;
        if (kind == kEventButton && m.win == dialog) return m.value1;
    }
}

namespace {

bool choose_file(bool save, std::string_view folder, std::string_view filter,
                 std::string_view title, std::string& name, int32_t& error) {
    runlog::line("FILE DIALOG " + std::string(title));
    // Begins as cancelled with a blank name, so each early return below reports just that.
    error = kFileDialogCancelled;
    name.clear();
    if (!is_headless()) {
        const QString chosen = face::routes().choose_file(
            save, QString::fromStdString(std::string(folder)), qt_filter(filter),
            QString::fromStdString(std::string(title)));
        if (chosen.isEmpty()) return false;
        name = chosen.toStdString();
        error = 0;
        return true;
    }
    auto& files = kit().files;
    if (files.empty()) return false;
    const std::string picked = std::move(files.front());
    files.pop_front();
    // An empty scripted name has been taken from the queue by now, so it cancels this one dialog
    // and the next gets the name after it.
    if (picked.empty()) return false;
    // An absolute scripted name replaces the folder instead of being joined to it, as path joining
    // has it.
    name = (std::filesystem::path(folder) / picked).string();
    error = 0;
    return true;
}

} // namespace

bool WSelectFile(std::string_view folder, std::string_view filter, std::string_view title,
                 std::string& name, int32_t& error) {
    // Flags of 0 are even, so this asks for a file to open.
    return WSelectFileCall(0, folder, filter, title, name, error);
}

bool WSelectFileCall(int32_t flags, std::string_view folder, std::string_view filter,
                     std::string_view title, std::string& name, int32_t& error) {
    // The lowest bit decides: 35 & 1 is 1 and saves, 34 & 1 is 0 and opens.
    const bool chosen = choose_file((flags & 1) != 0, folder, filter, title, name, error);
    // Noted for a cancelled dialog too, not only for a chosen file.
    note_chooser_answer(chosen);
    return chosen;
}

std::string WSelectFileErrorText(int32_t error) {
    switch (error) {
    case 0:
        return "No error";
    case kFileDialogCancelled:
        return "The file dialog was cancelled";
    default:
        return "File dialog error " + std::to_string(error);
    }
}

void WEditFile(std::string_view title, std::string_view path) {
    runlog::line(std::string(title) + ": " + std::string(path));
    // Each call adds an entry, so a file opened twice stands twice in edited_files.
    kit().edited.emplace_back(path);
}
