// Dialogs of the kit as models: a dialog is loaded from its layout (defined
// once, by numeric id, in the shell's dialog layouts), its fields are filled
// and read by number, and the program waits for a button of it.
//
// Headless, nothing waits for a user: a wait takes the next answer that a
// test script queued for the dialog (field values, then a button), and with
// none queued it returns at once with no button. The file dialog and the
// text-editor window answer the same way. Every dialog shown and every
// answer taken is written to the run log. The on-screen forms come with the
// shell; until then a real window waits for button events posted to the
// event queue.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace nimbo {

enum class FieldKind {
    Text,     // text field (edit or display)
    Integer,  // integer field
    Radio,    // radio button of a group: 1 selected, 0 not
    CheckBox, // 1 checked, 0 not
    List,     // list field: its lines and the selected line (1-based, -999 none)
    Button,   // push button
    Progress, // progress bar: a value within its range
    Real,     // real field: a number typed as text
    Colour,   // colour swatch: an empty static field whose background is an RGB value
    Label,    // static text
    Heading,  // static text standing out as a title
    Spinner,  // real spinner: a number within its range, stepped by small and large steps
    // Track bar: a number within the field's range, moved by 1 or a page of
    // 10, ticks every 10.
    TrackBar,
    Picture,   // picture field: shows a kit window's image (kit/bitmaps.h)
    MultiLine, // text field of several lines
};

struct FieldLayout {
    FieldLayout(int32_t id_ = 0, FieldKind kind_ = FieldKind::Text, std::string label_ = {},
                int32_t group_ = 0, std::vector<std::string> lines_ = {})
        : id(id_), kind(kind_), label(std::move(label_)), group(group_), lines(std::move(lines_)) {}
    int32_t id = 0;
    FieldKind kind = FieldKind::Text;
    std::string label;
    int32_t group = 0;              // radio buttons of one group share a number
    std::vector<std::string> lines; // list fields: the lines offered
    // Integer fields and track bars: the values the field takes; the user
    // cannot enter others and a value put by the program is held within
    // them.
    int32_t low = std::numeric_limits<int32_t>::min();
    int32_t high = std::numeric_limits<int32_t>::max();
    // Where the field stands on the window: a row and a column of the
    // page's grid and the columns it spans. Fields of row -1 take a row of
    // their own, in order, below the placed ones.
    int16_t row = -1, column = 0, span = 1;
    // Real spinners: the numbers the field takes (the user's others are
    // refused, the program's held within them). Text fields: the most
    // characters they hold (0 no limit).
    double real_low = -1.0e30, real_high = 1.0e30;
    int16_t max_chars = 0;
    // Text and multi-line fields that only show what the program puts:
    // the user selects and copies but cannot edit.
    bool read_only = false;
};

// A dialog, or a tab page of one. A dialog with pages shows them, in
// order, in its tab control (field `tab_field`); each page is a layout of
// its own, loaded with the dialog and selected by its id for field calls.
struct DialogLayout {
    DialogLayout(int32_t id_ = 0, std::string title_ = {}, std::vector<FieldLayout> fields_ = {})
        : id(id_), title(std::move(title_)), fields(std::move(fields_)) {}
    int32_t id = 0;
    std::string title; // a page's caption on its tab
    std::vector<FieldLayout> fields;
    std::vector<int32_t> tabs;
    int32_t tab_field = 0;
    const FieldLayout* field(int32_t id) const;
};

// The layout of a dialog, or null for an unknown id (shell/dialog_layouts).
const DialogLayout* dialog_layout(int32_t id);

// No list line selected.
inline constexpr int32_t kNoSelection = -999;

// One scripted answer: values put into fields (text, or integer for
// integer, radio, check-box and list fields), then a button pressed (0 for
// none: the wait returns without a button).
struct DialogAnswer {
    using Value = std::variant<std::string, int32_t>;
    std::vector<std::pair<int32_t, Value>> values;
    int32_t button = 0;
};

// Queues an answer for the next wait on the dialog (tests).
void script_dialog(int32_t dialog, DialogAnswer answer);
// Queues the file name the next file dialog gives; an empty name cancels.
void script_file_dialog(std::string name);
// Forgets every queued answer and every loaded dialog.
void clear_dialog_script();
// Files the text-editor window was opened on so far (tests).
const std::vector<std::string>& edited_files();

// A text field of a dialog read or written without selecting the dialog
// (the window's own widgets keep the model up to date this way); the
// dialog is loaded when it is not.
std::string field_text(int32_t dialog, int32_t field);
void put_field_text(int32_t dialog, int32_t field, std::string_view text);
// The number of an integer, radio, check-box, list or progress field, its
// range (progress bars) and its lines (lists); false when the dialog is not
// loaded or has no such field.
struct FieldState {
    std::string text;
    int32_t number = 0; // integer fields, buttons of a group, boxes, lists; a swatch's RGB
    int32_t low = 0, high = 100;
    std::vector<std::string> lines;
    double real = 0;
    bool enabled = true;                        // WDialogFieldState
    double small_step = 0.01, large_step = 1.0; // spinners
};
bool field_state(int32_t dialog, int32_t field, FieldState& state);
// The dialogs shown and not hidden or unloaded since, in the order shown.
std::vector<int32_t> shown_dialogs();
// Sets a field's number as the user did (a radio button set on clears the
// others of its group). A value outside an integer field's range is
// refused. `put_field_text` is the user's typing in the same way; a real
// field takes the number its text gives (text that is no number leaves
// the number alone); a spinner refuses text that is no number or lies
// outside its range; an edit of limited length keeps its first characters;
// a disabled or read-only field refuses both. While field-changed events are switched
// on, both post one (kind 10, value1 and value2 the field, win the dialog
// or page).
void put_field_number(int32_t dialog, int32_t field, int32_t value);

// The page in front of a dialog with tab pages (0 for none), and the user
// bringing a page to the front: while tab-changed events are switched on,
// that posts one (kind 11, win the dialog, value2 the page).
int32_t front_tab(int32_t dialog);
void put_front_tab(int32_t dialog, int32_t tab);
// The dialog whose tab page `page` is, or 0.
int32_t page_owner(int32_t page);

// The error number of a cancelled file dialog.
inline constexpr int32_t kFileDialogCancelled = 3;

} // namespace nimbo

// Loads the dialog with its fields at their start values and selects it;
// false for an unknown id.
// A dialog with tab pages loads its pages with it, the first in front.
bool WDialogLoad(int32_t dialog);
// Kit options: 10 switches field-changed events on (1) or off (0), 11
// tab-changed events, 5 and 6 the reports of mouse releases and moves over
// child windows (kit/child_windows.h); all start off.
void ISetOption(int32_t option, int32_t value);
// Brings page `tab` of the selected dialog's tab control `field` to the
// front (no event).
void WDialogSetTab(int32_t field, int32_t tab);
// Selects a loaded dialog for the field calls that follow.
void WDialogSelect(int32_t dialog);
// Shows the selected dialog (logged as "DIALOG <id> <title>").
void WDialogShow();
// The same at a position of the screen, with the focus field and the kind of
// dialog (3: modeless, the program runs on while it shows).
void WDialogShow(int32_t x, int32_t y, int32_t focus, int32_t type);
// Hides the selected dialog; it stays loaded.
void WDialogHide();
// Unloads the selected dialog (the images of its picture fields go with it).
void WDialogUnload();
// Field calls on the selected dialog; an unknown field is ignored (puts) or
// reads as blank or 0 (gets).
// Field state 1 enables a field, 0 disables it: a disabled field takes
// nothing from the user.
void WDialogFieldState(int32_t field, int32_t state);
// Field option 3 switches a field's change reports on (1) or off (0).
// Spinners and edits of limited length report only once it is on, other
// fields always; reports go out while kit option 10 is on.
void WDialogFieldOptions(int32_t field, int32_t option, int32_t on);
// The small and large steps of a real spinner.
void WDialogSpinnerStep(int32_t field, double small, double large);
void WDialogPutString(int32_t field, std::string_view text);
std::string WDialogGetString(int32_t field);
// The program does not call it: its tests do.
void WDialogClearField(int32_t field);
void WDialogPutInteger(int32_t field, int32_t value);
int32_t WDialogGetInteger(int32_t field);
// Real fields, shown with four decimals.
void WDialogPutReal(int32_t field, float value);
float WDialogGetReal(int32_t field);
// Colours a swatch with an RGB value (red + 256 green + 65536 blue).
void WDialogColour(int32_t field, int32_t rgb);
// Radio buttons and check boxes: 1 on, 0 off. Setting a radio button on
// clears the others of its group.
void WDialogPutRadioButton(int32_t field, int32_t on);
int32_t WDialogGetRadioButton(int32_t field);
// The place (1 for the first) of the selected button in the group of
// `field`, in the order of the layout; 0 when none is selected.
void WDialogGetRadioButton(int32_t field, int32_t& position);
void WDialogPutCheckBox(int32_t field, int32_t on);
int32_t WDialogGetCheckBox(int32_t field);
// Track bars: the position, held within the bar's range.
void WDialogPutTrackbar(int32_t field, int32_t value);
int32_t WDialogGetTrackbar(int32_t field);
// Progress bars: the range of the bar, and its value (mode 0 sets it, 1
// adds to it), held within the range. Recorded for tests, not logged.
void WDialogRangeProgressBar(int32_t field, int32_t low, int32_t high);
void WDialogPutProgressBar(int32_t field, int32_t value, int32_t mode);
// Puts the first `count` lines into a list field (each ends at its first
// NUL) with line `selected` selected (kNoSelection for none).
void WDialogPutMenu(int32_t field, std::span<const std::string> lines, int32_t count,
                    int32_t selected);
// The selected line of a list field (kNoSelection when none) and its text.
int32_t WDialogGetMenu(int32_t field, std::string& text);

// Waits for a button of the dialog; the button id, or 0 when nothing came
// (headless with no scripted answer, or the window closed).
int32_t WDialogAwait(int32_t dialog);

// The file dialog: a file of the folder chosen through the filter (pairs
// "description|pattern|"). True with the chosen name (the folder's path
// and the name); false when cancelled, with kFileDialogCancelled as the
// error. Headless the name comes from the script; on a real window from
// the chooser.
bool WSelectFile(std::string_view folder, std::string_view filter, std::string_view title,
                 std::string& name, int32_t& error);
// The same with option flags: an odd value (35) asks for a file to save,
// which need not exist yet; an even one (34) for a file to open.
bool WSelectFileCall(int32_t flags, std::string_view folder, std::string_view filter,
                     std::string_view title, std::string& name, int32_t& error);
// The text of a file-dialog error number.
std::string WSelectFileErrorText(int32_t error);

// The text-editor window on a file, titled `title`; returns when the window
// is closed (headless at once).
void WEditFile(std::string_view title, std::string_view path);
