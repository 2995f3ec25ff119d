// What the Display menu's set-up dialogs share: positions shown as a
// magnitude and a hemisphere letter, the macro MACROS\0000.CMD they write,
// their modeless event wait, the memory files they read and the map
// pickers they call.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/format/fixed_text.h"
#include "maps/statuses.h"
#include "shell/statuses.h"

namespace nimbo {

// A coordinate as a dialog shows it. Latitudes north positive, longitudes
// west positive; a longitude is folded into -180..180 first.
struct ShownCoord {
    float magnitude = 0;
    char letter = ' ';
};
ShownCoord shown_latitude(float lat);
ShownCoord shown_longitude(float lon);

// A coordinate's two fields on a dialog: the spinner of its magnitude and
// the edit of its letter; `name` names it in a refusal.
struct CoordField {
    int32_t spinner = 0, letter = 0;
    bool latitude = true;
    const char* name = "";
};
// Puts a coordinate into the selected dialog's fields.
void put_coord(const CoordField& f, ShownCoord c);
// Reads them back: the magnitude and the letter upper-cased.
ShownCoord get_coord(const CoordField& f);

// The signed coordinates of the fields, each magnitude first written with
// `decimals` decimals. None, after a box naming the first, when a letter is
// outside its pair; with `blank_default` a blank letter counts as N or W.
std::optional<std::vector<float>> read_coords(std::span<const CoordField> fields, int32_t decimals,
                                              bool blank_default = false);

// The signed coordinate of a magnitude and its letter (either case): S and
// E negative, N and W positive; none for any other letter.
std::optional<float> signed_coord(float magnitude, char letter, bool latitude);

// A number as it reads back after being written with `decimals` decimals.
float as_written(float value, int32_t decimals);
// A number right-justified in `width` columns with two decimals.
std::string coord_text(float value, int32_t width);

// Upper case of a letter.
char upper(char c);
// The first character of a field's text, upper-cased; blank for none.
char letter_of(std::string_view text);

// An OK box titled "Error".
void refuse(std::string_view text);
// Refuses, naming `what`, a hemisphere letter outside its pair; true when
// the letter is one of it.
bool letter_ok(char letter, bool latitude, std::string_view what);
// A level or hour file name: 1 to 4 letters or digits. Refuses, naming
// `what`, any other; true when it is one.
bool file_name_ok(std::string_view name, std::string_view what);

// The level letters of the section dialogs: U 1, A 2, I 3, H 4, X 10; and
// the time letters U 1, A 2, X 10. 0 or blank outside them.
int16_t level_choice(char letter);
char level_letter(int32_t choice);
int16_t time_choice(char letter);
char time_letter(int32_t choice);

// False for a file (when it exists) or folder marked read-only: it is left
// alone, whoever runs the program.
bool may_write(std::string_view name);

// Writes MACROS\0000.CMD afresh with the lines, each also to the run log
// when `logged`. A file or folder marked read-only, or a write that fails,
// shows "Unable to write MACROS\0000.CMD" and leaves false.
bool write_display_macro(std::span<const std::string> lines, bool logged = false);

// Writes the macro as write_display_macro does and, when it is written,
// puts the macro call into `line`: "0000." and blanks. kNoFailure written,
// kDialogCancelled not.
DialogStatus hand_back_macro(std::span<const std::string> lines, C555& line, bool logged = false);

// The next event a modeless set-up dialog acts on: its push buttons
// (kind 3) and, with `changes`, its field changes (kind 10). Everything
// else, the main window's menu and toolbar included, is taken and dropped.
// A close request (the dialog's window closed; headless, no scripted step
// left) comes back as the button `cancel`.
struct DialogEvent {
    int32_t kind = 0;
    int32_t field = 0;
};
DialogEvent next_dialog_event(int32_t dialog, int32_t cancel, bool changes = false);

// A set-up dialog's wait until OK or Cancel closes it: OK closes it when
// `ok` accepts the fields (a refusal keeps it open) and sets IRET; the
// other buttons run their actions; field changes go to `changed` when it is
// given. The dialog is unloaded; IRET is kDialogCancelled unless `ok` set
// it.
using ButtonActions = std::vector<std::pair<int32_t, std::function<void()>>>;
DialogStatus run_setup_dialog(int32_t dialog, int32_t ok_button, int32_t cancel,
                              const std::function<bool(DialogStatus& iret)>& ok,
                              const ButtonActions& buttons,
                              const std::function<void(int32_t field)>& changed = {});

// The buttons of a section dialog: OK and Cancel, and the station search,
// the table entry and the pick on the map that fill its positions in.
struct SectionButtons {
    int32_t dialog, ok, cancel, station, lookup, map_select;
};
// The wait of a section dialog `d` (its ok, station, lookup and map_select
// as the buttons' actions), with the line it hands back.
template <class Dialog>
DialogStatus run_section_dialog(Dialog& d, const SectionButtons& b, C555& line) {
    return run_setup_dialog(b.dialog, b.ok, b.cancel,
                            [&](DialogStatus& iret) { return d.ok(line, iret); },
                            {{b.station, [&d] { d.station(); }},
                             {b.lookup, [&d] { d.lookup(); }},
                             {b.map_select, [&d] { d.map_select(); }}});
}

// One line of a memory file (XSCT.INF, TSCT.INF, GDPNT.INF): its values are
// taken in order; once one is missing or does not read, the line is not
// complete and the values after it are left as they were.
class MemoryLine {
  public:
    // False at the end of the file.
    bool read(std::istream& in);
    MemoryLine& real(float& v);
    MemoryLine& integer(int32_t& v);
    MemoryLine& word(C4& w);
    MemoryLine& skip();
    bool complete() const { return complete_; }

  private:
    const std::string* next();
    std::vector<std::string> items_;
    std::size_t at_ = 0;
    bool complete_ = false;
};

// The map pickers of the dialogs: an area (latitude, longitude and
// north-south distance), a line (two ends), a point, and the custom-grid
// designer. Magnitudes with their letters; status kNoFailure when the user
// chose.
enum class MapPicker { kArea, kLine, kPoint, kCustomGrid };
struct MapPick {
    std::array<float, 5> values{}; // lat, lon, distance; or lat1, lon1, lat2, lon2
    std::array<char, 4> letters{' ', ' ', ' ', ' '};
    MapPickStatus status = kMapPickCancelled;
};
// `start` carries the dialog's values in (the designer starts from them).
MapPick pick_on_map(MapPicker picker, const MapPick& start);

} // namespace nimbo
