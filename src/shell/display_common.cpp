/*
 * Moves values between the set-up dialogs, the memory files, the map pickers and the macro file.
 * Dialog fields pass through get_coord and signed_coord into signed numbers, and shown_latitude
 * and shown_longitude do the reverse. run_setup_dialog drives a dialog by taking events from
 * next_dialog_event and calling the functions its caller supplies. An OK function can end in
 * hand_back_macro, which writes the macro first and fills the command line only when that worked.
 * The dialog calls here act on the selected dialog, so a caller must select its own before reading
 * or putting fields.
 */
#include "shell/display_common.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/format/fortran_format.h"
#include "core/nav/coordtext.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/messagebox.h"
#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "maps/pickers.h"
#include "sections/section_file.h"
#include "shell/custom_map_designer.h"
#include "shell/statuses.h"

namespace fs = std::filesystem;

namespace nimbo {

// Zero counts as north, so a latitude on the equator shows N.
ShownCoord shown_latitude(float lat) {
    return {std::fabs(lat), lat < 0 ? 'S' : 'N'};
}

ShownCoord shown_longitude(float lon) {
    float folded = lon;
    // The sign is tested after the fold, so 200 becomes -160 and shows as 160 E.
    LONGLIM(lon, folded);
    return {std::fabs(folded), folded < 0 ? 'E' : 'W'};
}

void put_coord(const CoordField& f, ShownCoord c) {
    WDialogPutReal(f.spinner, c.magnitude);
    WDialogPutString(f.letter, std::string(1, c.letter));
}

ShownCoord get_coord(const CoordField& f) {
    return {WDialogGetReal(f.spinner), letter_of(WDialogGetString(f.letter))};
}

std::optional<std::vector<float>> read_coords(std::span<const CoordField> fields, int32_t decimals,
                                              bool blank_default) {
    std::vector<float> values;
    for (const CoordField& f : fields) {
        ShownCoord c = get_coord(f);
        // The default goes in before the check, because letter_ok would refuse a blank.
        if (blank_default && c.letter == ' ') c.letter = f.latitude ? 'N' : 'W';
        if (!letter_ok(c.letter, f.latitude, f.name)) return std::nullopt;
        // The dereference relies on letter_ok having passed, since both use the pairs in
        // signed_coord.
        values.push_back(*signed_coord(as_written(c.magnitude, decimals), c.letter, f.latitude));
    }
    return values;
}

std::optional<float> signed_coord(float magnitude, char letter, bool latitude) {
    const char c = upper(letter);
    // The magnitude is taken as it stands: 97.5 with 'e' as a longitude gives -97.5.
    if (c == (latitude ? 'N' : 'W')) return magnitude;
    if (c == (latitude ? 'S' : 'E')) return -magnitude;
    return std::nullopt;
}

float as_written(float value, int32_t decimals) {
    // Going through text makes the number equal to its printed form: 35.126 with 2 decimals comes
    // back as 35.13.
    return IStringToReal(fmt_f(value, 12, decimals));
}

std::string coord_text(float value, int32_t width) {
    return fmt_f(value, width, 2);
}

char upper(char c) {
    // toupper is undefined for negative values other than EOF, which a plain char above 127 can
    // be, hence the cast.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

char letter_of(std::string_view text) {
    return text.empty() ? ' ' : upper(text.front());
}

void refuse(std::string_view text) {
    WMessageBox(kButtonsOk, kIconExclamation, 1, text, "Error");
}

bool letter_ok(char letter, bool latitude, std::string_view what) {
    // The 1 is only a filler magnitude; what counts is whether signed_coord returns a value at
    // all.
    if (signed_coord(1, letter, latitude)) return true;
    refuse(std::string(what) + ": the hemisphere letter must be " +
           (latitude ? "N or S" : "W or E"));
    return false;
}

bool file_name_ok(std::string_view name, std::string_view what) {
    // The loop only gathers the result, so a name with several bad characters still brings up one
    // box.
    bool ok = !name.empty() && name.size() <= 4;
    for (char c : name)
        ok = ok && std::isalnum(static_cast<unsigned char>(c));
    if (!ok) refuse(std::string(what) + ": the file name must be 1 to 4 letters or digits");
    return ok;
}

namespace {

// One table serves both directions, so a letter and its number cannot drift apart.
constexpr std::array<std::pair<char, int16_t>, 5> kLevels = {
    {{'U', 1}, {'A', 2}, {'I', 3}, {'H', 4}, {'X', 10}}};
constexpr std::array<std::pair<char, int16_t>, 3> kTimes = {{{'U', 1}, {'A', 2}, {'X', 10}}};

template <std::size_t N>
int16_t choice_of(const std::array<std::pair<char, int16_t>, N>& table, char letter) {
    for (auto [l, c] : table)
        if (l == upper(letter)) return c;
    // No table uses 0 as a choice, so it can stand for an unknown letter.
    return 0;
}

template <std::size_t N>
char letter_for(const std::array<std::pair<char, int16_t>, N>& table, int32_t choice) {
    for (auto [l, c] : table)
        if (c == choice) return l;
    return ' ';
}

bool writable(const fs::path& p) {
    std::error_code ec;
    // The owner's write bit decides. The error code overload keeps a failed query from throwing.
    return (fs::status(p, ec).permissions() & fs::perms::owner_write) != fs::perms::none;
}

} // namespace

int16_t level_choice(char letter) {
    return choice_of(kLevels, letter);
}
char level_letter(int32_t choice) {
    return letter_for(kLevels, choice);
}
int16_t time_choice(char letter) {
    return choice_of(kTimes, letter);
}
char time_letter(int32_t choice) {
    return letter_for(kTimes, choice);
}

bool may_write(std::string_view name) {
    const fs::path path = resolve(name);
    std::error_code ec;
    // A file that does not exist yet needs only a writable folder.
    return writable(path.parent_path()) && (!fs::exists(path, ec) || writable(path));
}

bool write_display_macro(std::span<const std::string> lines, bool logged) {
    const fs::path path = resolve("MACROS\\0000.CMD");
    std::error_code ec;
    // The folder is made before may_write looks at it. Its error is not examined here, as a
    // failure shows up when the file is written.
    fs::create_directories(path.parent_path(), ec);
    std::string text;
    for (const std::string& l : lines) {
        text += l + "\n";
        // Lines are logged before the write is tried, so the log has them even when the file is
        // refused.
        if (logged) runlog::line(l);
    }
    bool ok = may_write("MACROS\\0000.CMD");
    if (ok) {
        nimbo::OwnFile out(path, std::ios::binary | std::ios::trunc);
        out << text;
        // The flush pushes buffered text out, so an open or write error shows in the stream's
        // state before success is reported.
        ok = static_cast<bool>(out.flush());
    }
    if (!ok) refuse("Unable to write MACROS\\0000.CMD");
    return ok;
}

DialogStatus hand_back_macro(std::span<const std::string> lines, C555& line, bool logged) {
    if (!write_display_macro(lines, logged)) return kDialogCancelled;
    line = "0000.";
    return kNoFailure;
}

DialogEvent next_dialog_event(int32_t dialog, int32_t cancel, bool changes) {
    for (;;) {
        int32_t kind = 0;
        EventMessage m;
        WMessage(kind, m);
        // The close request is tested before the window check, so it ends the wait whichever
        // window it names.
        if (kind == kEventCloseRequest) return {kEventButton, cancel};
        if (m.win != dialog) continue;
        if (kind == kEventButton || (changes && kind == kEventFieldChanged))
            return {kind, m.value1};
    }
}

DialogStatus run_setup_dialog(int32_t dialog, int32_t ok_button, int32_t cancel,
                              const std::function<bool(DialogStatus& iret)>& ok,
                              const ButtonActions& buttons,
                              const std::function<void(int32_t field)>& changed) {
    // Cancel leaves this value in place, and so does an OK function that accepts without setting
    // it.
    DialogStatus iret = kDialogCancelled;
    for (bool open = true; open;) {
        // An empty `changed` turns field changes off here, so the call below never meets an empty
        // function.
        const DialogEvent e = next_dialog_event(dialog, cancel, static_cast<bool>(changed));
        if (e.kind == kEventFieldChanged) {
            changed(e.field);
        } else if (e.field == ok_button) {
            open = !ok(iret);
        } else if (e.field == cancel) {
            open = false;
        } else {
            for (const auto& [button, action] : buttons)
                if (button == e.field) action();
        }
    }
    // An action may have left another dialog selected, so this one is selected again before the
    // unload.
    WDialogSelect(dialog);
    WDialogUnload();
    return iret;
}

bool MemoryLine::read(std::istream& in) {
    at_ = 0;
    complete_ = read_list_record(in, items_);
    return complete_;
}

const std::string* MemoryLine::next() {
    if (!complete_ || at_ >= items_.size()) {
        // Clearing the flag makes later calls return null too, which is how values after a gap
        // keep what they had.
        complete_ = false;
        return nullptr;
    }
    return &items_[at_++];
}

MemoryLine& MemoryLine::real(float& v) {
    if (const std::string* item = next()) {
        bool ok = false;
        // The number goes to a local first, so an item that does not read leaves `v` untouched.
        const float x = IStringToReal(*item, &ok);
        if (ok)
            v = x;
        else
            complete_ = false;
    }
    return *this;
}

MemoryLine& MemoryLine::integer(int32_t& v) {
    if (const std::string* item = next()) {
        bool ok = false;
        const int32_t x = IStringToInteger(*item, &ok);
        if (ok)
            v = x;
        else
            complete_ = false;
    }
    return *this;
}

MemoryLine& MemoryLine::word(C4& w) {
    // Text needs no parsing, so only a missing item makes the line incomplete here.
    if (const std::string* item = next()) w = C4(*item);
    return *this;
}

MemoryLine& MemoryLine::skip() {
    // The item is not looked at, but its absence still marks the line incomplete.
    next();
    return *this;
}

MapPick pick_on_map(MapPicker picker, const MapPick& start) {
    // Starting from a copy keeps the slots a picker does not use, such as v[3] for an area.
    MapPick pick = start;
    auto& v = pick.values;
    auto& l = pick.letters;
    switch (picker) {
    case MapPicker::kArea:
        MAPSELECTPLAN(v[0], l[0], v[1], l[1], v[2], pick.status);
        break;
    case MapPicker::kLine:
        MAPSELECTCROS(v[0], l[0], v[1], l[1], v[2], l[2], v[3], l[3], pick.status);
        break;
    case MapPicker::kPoint:
        MAPSELECTTSHBT(v[0], l[0], v[1], l[1], pick.status);
        break;
    case MapPicker::kCustomGrid: {
        // The designer's Cancel is the pickers' own.
        MapDesignStatus designed;
        MAPSELECTCUSTOM(v[0], l[0], v[1], l[1], v[2], designed);
        // The designer reports with its own status type, so anything but kNoFailure is mapped to
        // kMapPickCancelled.
        if (designed == kNoFailure)
            pick.status = kNoFailure;
        else
            pick.status = kMapPickCancelled;
        break;
    }
    }
    return pick;
}

} // namespace nimbo
