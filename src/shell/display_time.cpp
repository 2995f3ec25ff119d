// Display > Time Section: the point of a time section, its levels and its
// forecast hours.
#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "core/nav/records.h"
#include "graphics/pen.h"
#include "kit/dialogs.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/strings.h"
#include "kit/trace.h"
#include "planview/station_lookup.h"
#include "sections/records.h"
#include "shell/display_common.h"
#include "shell/display_dialogs.h"
#include "shell/lookup_table.h"
#include "shell/picture_keeping.h"
#include "shell/records.h"

namespace nimbo {
namespace {

constexpr int32_t kDialog = 113;
constexpr int32_t kLevelLetter = 1071, kLevelFile = 1072, kTimeLetter = 1074, kTimeFile = 1076;
constexpr int32_t kLookup = 1077, kStation = 1078, kOk = 1079, kCancel = 1080, kMapSelect = 1122;
// Latitude first, then longitude. A Point has the same order, so one index serves both in the
// loops below.
constexpr CoordField kPoint[] = {{1067, 1068, true, "Latitude"}, {1069, 1070, false, "Longitude"}};

using Point = std::array<ShownCoord, 2>;

std::string upper_text(std::string s) {
    for (char& c : s)
        c = upper(c);
    return s;
}

// start_ is set by the constructor alone and is the point shown when a search brings nothing. The
// point being edited lives in the fields. The level and time choices are shared through LVLBLK,
// FHRBLK and DSPMEM, with choice_ as the dialog's own copy of the level choice.
class TimeDialog {
  public:
    TimeDialog();
    DialogStatus run(C555& line) {
        show(start_);
        return run_section_dialog(*this, {kDialog, kOk, kCancel, kStation, kLookup, kMapSelect},
                                  line);
    }

  private:
    template <class D>
    friend DialogStatus nimbo::run_section_dialog(D&, const SectionButtons&, C555&);
    void show(const Point& p);
    void from_texts(const FixedText<72>& lat, char lat_letter, const FixedText<72>& lon,
                    char lon_letter);
    void station();
    void lookup();
    void map_select();
    bool ok(C555& line, DialogStatus& iret);

    Point start_{};
    int16_t choice_ = 1;
};

// The current choices start at 1; TSCT.INF brings the point, the level
// choice, the time choice and the two file names.
TimeDialog::TimeDialog() {
    // Set before the file is opened, so that a missing or empty TSCT.INF leaves both choices at 1.
    // This happens as the dialog is made, before any button is pressed.
    LVLBLK.LVLSRC = 1;
    FHRBLK.HRSSRC = 1;
    FileReader in(resolve("TSCT.INF"));
    MemoryLine l;
    float lat = 0, lon = 0;
    if (!in || !l.read(in)) return;
    l.real(lat).real(lon);
    if (!l.complete() || !l.read(in)) return;
    // The items are read as 32-bit integers and then narrowed to the 16-bit choices.
    int32_t choice = choice_, hours = FHRBLK.HRSSRC;
    l.integer(choice)
        .integer(hours)
        .skip()
        .word(DSPMEM.time_level_file)
        .word(DSPMEM.time_hour_file);
    // Taken without a range check. A number that has no letter leaves the remembered letter in
    // place in show(), and ok() replaces it by 1 unless a known letter was typed.
    choice_ = static_cast<int16_t>(choice);
    FHRBLK.HRSSRC = static_cast<int16_t>(hours);
    // The point is taken only when the second line was complete; otherwise start_ keeps its
    // default.
    if (l.complete()) {
        start_ = {shown_latitude(lat), shown_longitude(lon)};
        if (l.read(in)) l.skip();
    }
}

// Loads the dialog, so a caller that had it loaded must unload it first. The point goes into the
// fields and is not stored in start_.
void TimeDialog::show(const Point& p) {
    // A blank means that the choice has no letter; the letter remembered from before is then kept
    // and shown.
    if (const char c = level_letter(choice_); c != ' ') DSPMEM.time_level = c;
    if (const char c = time_letter(FHRBLK.HRSSRC); c != ' ') DSPMEM.time_hours = c;
    WDialogLoad(kDialog);
    for (std::size_t k = 0; k < p.size(); ++k) {
        put_coord(kPoint[k], p[k]);
        WDialogSpinnerStep(kPoint[k].spinner, 0.01, 1.0);
    }
    WDialogPutString(kLevelLetter, std::string(1, DSPMEM.time_level));
    WDialogPutString(kLevelFile, DSPMEM.time_level_file.view());
    WDialogPutString(kTimeLetter, std::string(1, DSPMEM.time_hours));
    WDialogPutString(kTimeFile, DSPMEM.time_hour_file.view());
    WDialogShow(-1, -1, 0, 2);
}

// The point from texts of a station search or a table entry: the latitude
// from their first five columns, the longitude from the first six.
void TimeDialog::from_texts(const FixedText<72>& lat, char lat_letter, const FixedText<72>& lon,
                            char lon_letter) {
    // Columns beyond these are dropped: a latitude text of "45.256" is read as 45.25.
    show({ShownCoord{IStringToReal(lat.view().substr(0, 5)), lat_letter},
          ShownCoord{IStringToReal(lon.view().substr(0, 6)), lon_letter}});
}

void TimeDialog::station() {
    StationTexts t;
    StationLookupStatus iret;
    STNIDLKUP(1, t, iret);
    // The unload names no dialog, so this one is made current first. Both branches below load it
    // again through show().
    WDialogSelect(kDialog);
    WDialogUnload();
    if (iret == kNoFailure)
        from_texts(t[0], t[1][0], t[2], t[3][0]);
    else
        show(start_);
}

void TimeDialog::lookup() {
    PositionTexts t;
    int32_t n = 0;
    MENUDISPLAYLOOKTABLE(3, 4, t, n);
    WDialogSelect(kDialog);
    WDialogUnload();
    if (n != kNoSelection)
        from_texts(t[0], t[1][0], t[2], t[3][0]);
    else
        show(start_);
}

// Unlike station() and lookup(), this keeps the dialog loaded, so level and time texts already
// typed survive. A failed pick leaves the point fields as they were too.
void TimeDialog::map_select() {
    const MapPick pick = pick_on_map(MapPicker::kPoint, {});
    WDialogSelect(kDialog);
    WDialogShow(-1, -1, 0, 2);
    WINSAVELOAD(2);
    if (pick.status != kNoFailure) return;
    WDialogSelect(kDialog);
    for (std::size_t k = 0; k < 2; ++k)
        put_coord(kPoint[k], {pick.values[k], pick.letters[k]});
    SETGRAPHICSPARMS();
}

// The lines before the section line, by the time choice and the level
// choice.
std::vector<std::string> choice_lines(int16_t hours, int16_t levels, const std::string& level_file,
                                      const std::string& hour_file) {
    const std::string xlvl = "XLVL " + level_file, thrs = "THRS " + hour_file;
    std::vector<std::string> lines;
    // This pair has an order of its own, the level line before ATIM. The general path below puts
    // the time line first: hours 3 with levels 10 gives THRS and then XLVL.
    if (hours == 2 && levels == 10) return {xlvl, "ATIM"};
    if (hours == 2) lines.push_back("ATIM");
    if (hours != 1 && hours != 2) lines.push_back(thrs);
    if (levels == 2) lines.push_back("ALVL");
    if (levels == 10) lines.push_back(xlvl);
    return lines;
}

// Everything is read and checked before anything is stored, so a refusal leaves the shared
// choices, line and iret as they were.
bool TimeDialog::ok(C555& line, DialogStatus& iret) {
    WDialogSelect(kDialog);
    const auto point = read_coords(kPoint, 2, true);
    if (!point) return false;
    const char level = letter_of(WDialogGetString(kLevelLetter));
    const char hour = letter_of(WDialogGetString(kTimeLetter));
    const std::string level_file = upper_text(WDialogGetString(kLevelFile));
    const std::string hour_file = upper_text(WDialogGetString(kTimeFile));
    // A letter that is not known keeps the choice in force. If that choice has no letter either,
    // as a number from TSCT.INF may not, the choice becomes 1.
    int16_t choice = level_choice(level) != 0 ? level_choice(level) : choice_;
    if (level_letter(choice) == ' ') choice = 1;
    const int16_t hours = time_choice(hour) != 0 ? time_choice(hour) : FHRBLK.HRSSRC;
    // A file name is checked only where its choice uses it: level choice 10, and any time choice
    // other than 1 and 2. These conditions must match those of choice_lines(), which writes the
    // names into the macro.
    if (choice == 10 && !file_name_ok(level_file, "User Defined Levels")) return false;
    if (hours != 1 && hours != 2 && !file_name_ok(hour_file, "User Defined Times")) return false;
    choice_ = choice;
    LVLBLK.LVLSRC = choice;
    FHRBLK.HRSSRC = hours;
    DSPMEM.time_level = level;
    DSPMEM.time_hours = hour;
    DSPMEM.time_level_file = C4(level_file);
    DSPMEM.time_hour_file = C4(hour_file);

    std::vector<std::string> lines = {"LOOP"};
    // The returned vector lives until the loop ends, so its strings can be moved out.
    for (std::string& l : choice_lines(hours, choice, level_file, hour_file))
        lines.push_back(std::move(l));
    // The parentheses are needed because + binds tighter than ?:, and without them only the TSCT
    // branch would get the point. Level choice 4 with time choice 2 gives LOOP, ATIM, TSCH with
    // the point, EMAP, ENDL.
    lines.push_back((choice == 3   ? "TSCI "
                     : choice == 4 ? "TSCH "
                                   : "TSCT ") +
                    coord_text((*point)[0], 6) + " " + coord_text((*point)[1], 7));
    lines.insert(lines.end(), {"EMAP", "ENDL"});
    iret = hand_back_macro(lines, line);
    // Marked as defined only once the macro was handed back without failure.
    if (iret == kNoFailure) MODBLK.tsect_defined = true;
    return true;
}

} // namespace
} // namespace nimbo

void MENUDISPLAYTIMEENTRY(nimbo::C555& LINE, nimbo::DialogStatus& IRET) {
    using namespace nimbo;
    trace("MenuDisplayTimeEntry (MDTE) START");
    TimeDialog dialog;
    IRET = dialog.run(LINE);
    trace("MenuDisplayTimeEntry (MDTE) END");
}
