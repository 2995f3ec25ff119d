// Display > Plan View: the centre and north-south distance of the plan
// view, typed, from the table of named areas, from a station, from the map
// or from the custom-grid designer.
#include <string>

#include "core/format/fortran_format.h"
#include "kit/dialogs.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "maps/records.h"
#include "planview/station_lookup.h"
#include "shell/display_common.h"
#include "shell/display_dialogs.h"
#include "shell/lookup_table.h"
#include "shell/picture_keeping.h"

namespace nimbo {
namespace {

constexpr int32_t kDialog = 109;
constexpr int32_t kLat = 1031, kLatLetter = 1032, kLon = 1033, kLonLetter = 1034, kDistance = 1035;
constexpr int32_t kFullGrid = 1036, kLookup = 1037, kStation = 1038, kOk = 1039, kCancel = 1040;
constexpr int32_t kMapSelect = 1124, kCustomGrid = 1595;
// The order counts: put() and ok() take entry 0 as the latitude and entry 1 as the longitude.
constexpr CoordField kCentre[] = {{kLat, kLatLetter, true, "Center Latitude"},
                                  {kLon, kLonLetter, false, "Center Longitude"}};

// The members are the held values that a fresh load of the dialog shows. The fields on screen can
// be newer, since the user types into them, so ok() builds the macro from the fields and not from
// the members.
class PlanDialog {
  public:
    PlanDialog() {
        // The map's signed centre is split into a magnitude and a hemisphere letter, the form in
        // which the fields and the members keep it.
        const ShownCoord lat = shown_latitude(MAPCTR.FLAT), lon = shown_longitude(MAPCTR.FLON);
        lat_ = lat.magnitude, lon_ = lon.magnitude, distance_ = MAPCTR.BLOWUP;
        lat_letter_ = lat.letter, lon_letter_ = lon.letter;
    }
    DialogStatus run(C555& line);

  private:
    void show(bool load);
    void put(float lat, char lat_letter, float lon, char lon_letter, float distance);
    void full_grid();
    void lookup();
    void station();
    void map_select();
    void custom_grid();
    bool ok(C555& line, DialogStatus& iret);
    std::string held_text() const;

    float lat_ = 0, lon_ = 0, distance_ = 0;
    char lat_letter_ = 'N', lon_letter_ = 'W';
};

// Writes the fields only and leaves the held values alone. It selects the dialog itself because
// the put calls name a field but no dialog.
void PlanDialog::put(float lat, char lat_letter, float lon, char lon_letter, float distance) {
    WDialogSelect(kDialog);
    put_coord(kCentre[0], {lat, lat_letter});
    put_coord(kCentre[1], {lon, lon_letter});
    WDialogPutReal(kDistance, distance);
}

// The dialog shown with the held values, loaded afresh; or, still loaded,
// made current and shown again as it is.
void PlanDialog::show(bool load) {
    // Without a load the fields keep what the user typed, and the spinner steps set at the load
    // still stand.
    if (load) {
        WDialogLoad(kDialog);
        put(lat_, lat_letter_, lon_, lon_letter_, distance_);
        WDialogSpinnerStep(kLat, 0.01, 1.0);
        WDialogSpinnerStep(kLon, 0.01, 1.0);
    }
    WDialogSelect(kDialog);
    WDialogShow(-1, -1, 0, 2);
}

// Zeroes the members as well as the fields, so that a later reload by lookup() or station() shows
// the zeros and not the earlier centre. The letters stay as they are.
void PlanDialog::full_grid() {
    lat_ = lon_ = distance_ = 0;
    WDialogSelect(kDialog);
    WDialogPutReal(kLat, 0);
    WDialogPutReal(kLon, 0);
    WDialogPutReal(kDistance, 0);
}

void PlanDialog::lookup() {
    PositionTexts t;
    int32_t n = 0;
    MENUDISPLAYLOOKTABLE(1, 5, t, n);
    if (n != kNoSelection) {
        // Only the leading columns of each text are read: five for the latitude, six for the
        // longitude, three for the distance. A longitude text of "100.257" is thus read as 100.25.
        lat_ = IStringToReal(t[0].view().substr(0, 5));
        lat_letter_ = t[1][0];
        lon_ = IStringToReal(t[2].view().substr(0, 6));
        lon_letter_ = t[3][0];
        distance_ = IStringToReal(t[4].view().substr(0, 3));
    }
    // WDialogUnload acts on the current dialog, so this one is selected first. The reload then
    // fills the fields from the held values, whether or not an area was chosen.
    WDialogSelect(kDialog);
    WDialogUnload();
    show(true);
}

void PlanDialog::station() {
    StationTexts t;
    StationLookupStatus iret;
    STNIDLKUP(1, t, iret);
    if (iret == kNoFailure) {
        lat_ = IStringToReal(t[0].view().substr(0, 5));
        lat_letter_ = t[1][0];
        lon_ = IStringToReal(t[2].view().substr(0, 6));
        lon_letter_ = t[3][0];
        // The station's texts are used for the position alone, so the distance is set to a fixed
        // 10.
        distance_ = 10;
    }
    WDialogSelect(kDialog);
    WDialogUnload();
    show(true);
}

// The dialog stays loaded during the pick and is shown again as it was. A successful pick goes
// into the fields, where ok() reads it; a failed one leaves them untouched.
void PlanDialog::map_select() {
    const MapPick pick = pick_on_map(MapPicker::kArea, {});
    show(false);
    if (pick.status == kNoFailure)
        put(pick.values[0], pick.letters[0], pick.values[1], pick.letters[1], pick.values[2]);
}

// Fixed widths keep the CALL and RETURN trace lines in the same columns: 45.25 N, 100.5 W and 10
// give "   45.25 N   100.50 W   10.00".
std::string PlanDialog::held_text() const {
    return fmt_f(lat_, 8, 2) + " " + lat_letter_ + fmt_f(lon_, 9, 2) + " " + lon_letter_ +
           fmt_f(distance_, 8, 2);
}

void PlanDialog::custom_grid() {
    trace("CALL MAPSELECTCUSTOM " + held_text());
    const int32_t window = current_window();
    MapPick pick;
    // The designer starts from the held values. Only the first three values and first two letters
    // are used here; the rest are filler.
    pick.values = {lat_, lon_, distance_, 0, 0};
    pick.letters = {lat_letter_, lon_letter_, ' ', ' '};
    pick = pick_on_map(MapPicker::kCustomGrid, pick);
    // The window that was current before the designer ran is made current again before the dialog
    // is shown.
    WindowSelect(window);
    if (pick.status == kNoFailure) {
        lat_ = pick.values[0], lon_ = pick.values[1], distance_ = pick.values[2];
        lat_letter_ = pick.letters[0], lon_letter_ = pick.letters[1];
    }
    trace("RETURN MAPSELECTCUSTOM " + held_text());
    show(false);
    WINSAVELOAD(2);
    if (pick.status == kNoFailure) put(lat_, lat_letter_, lon_, lon_letter_, distance_);
}

// Returns false, with line and iret untouched, when the coordinates cannot be read. Otherwise iret
// is whatever handing back the four-line macro gave.
bool PlanDialog::ok(C555& line, DialogStatus& iret) {
    WDialogSelect(kDialog);
    const auto centre = read_coords(kCentre, 2);
    if (!centre) return false;
    const std::string lines[] = {"LOOP",
                                 "AREA " + coord_text((*centre)[0], 6) + " " +
                                     coord_text((*centre)[1], 7) + " " +
                                     coord_text(WDialogGetReal(kDistance), 6),
                                 "EMAP", "ENDL"};
    iret = hand_back_macro(lines, line);
    return true;
}

// The dialog must be loaded and shown before the event handling starts. The handlers refer to this
// object and to the caller's line, and both outlive the call.
DialogStatus PlanDialog::run(C555& line) {
    show(true);
    return run_setup_dialog(kDialog, kOk, kCancel,
                            [&](DialogStatus& iret) { return ok(line, iret); },
                            {{kFullGrid, [this] { full_grid(); }},
                             {kLookup, [this] { lookup(); }},
                             {kStation, [this] { station(); }},
                             {kMapSelect, [this] { map_select(); }},
                             {kCustomGrid, [this] { custom_grid(); }}});
}

} // namespace
} // namespace nimbo

void MENUDISPLAYPLANENTRY(nimbo::C555& LINE, nimbo::DialogStatus& IRET) {
    using namespace nimbo;
    trace("MenuDisplayPlanEntry (MDPE) start");
    // A new object for each call, so the dialog opens at the current map's centre and not at the
    // values last typed.
    PlanDialog dialog;
    IRET = dialog.run(LINE);
    trace("MenuDisplayPlanEntry (MDPE) end");
}
