// Display > Sounding/Hodograph/Bufkit/Trajectory: one of six displays at a
// point given by latitude and longitude or by grid column and row, kept in
// step. The last point of each group of displays is remembered in
// GDPNT.INF.
#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/nav/records.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "kit/trace.h"
#include "maps/mapgeometry.h"
#include "planview/station_lookup.h"
#include "sections/section_file.h"
#include "shell/display_common.h"
#include "shell/display_dialogs.h"
#include "shell/lookup_table.h"
#include "shell/picture_keeping.h"

namespace nimbo {
namespace {

constexpr int32_t kDialog = 133;
constexpr int32_t kLat = 1440, kLon = 1441, kLonLetter = 1442, kLatLetter = 1443;
constexpr int32_t kColumn = 1444, kRow = 1445, kForward = 1446, kBackward = 1447;
constexpr int32_t kLookup = 1448, kStation = 1449, kMapSelect = 1450, kOk = 1451, kCancel = 1452;
constexpr int32_t kAnimate = 1633;
constexpr CoordField kPoint[] = {{kLat, kLatLetter, true, "Latitude"},
                                 {kLon, kLonLetter, false, "Longitude"}};

// The display kinds 1 to 6: radio button, display word, remembered point.
struct Kind {
    int32_t radio;
    const char* word;
    std::size_t point;
};
constexpr std::array<Kind, 6> kKinds = {{{1434, "SKEW", 0},
                                         {1435, "STUV", 0},
                                         {1437, "TEPH", 0},
                                         {1438, "HODO", 1},
                                         {1439, "BUFK", 2},
                                         {1436, "TRAJ", 3}}};

struct LatLon {
    float lat = 0, lon = 0; // north and west positive
};

class PointDialog {
  public:
    PointDialog();
    DialogStatus run(C555& line);

  private:
    bool read_remembered();
    LatLon& point() { return points_[kKinds[static_cast<std::size_t>(kind_ - 1)].point]; }
    void put_point();
    void put_grid();
    void set_states();
    void latlon_changed();
    void grid_changed();
    void kind_chosen(int32_t radio);
    void take(const FixedText<72>& lat, char lat_letter, const FixedText<72>& lon, char lon_letter);
    void again();
    void lookup();
    void station();
    void map_select();
    void changed(int32_t field);
    bool ok(C555& line, DialogStatus& iret);
    void remember() const;

    int32_t kind_ = 1;
    std::array<LatLon, 4> points_{};
    bool animate_ = false, forward_ = true;
    int32_t carried_ = 0;
};

// A point on the display grid: its column and row within the grid.
bool on_grid(const LatLon& p) {
    const NavBlk& n = NAVBLK;
    const maps::GridPos g = maps::to_grid(p.lat, p.lon);
    return std::isfinite(g.x) && std::isfinite(g.y) && g.x >= 1 && g.y >= 1 &&
           g.x <= static_cast<float>(n.IMAX) && g.y <= static_cast<float>(n.JMAX);
}

// The grid point at the middle of the display grid.
LatLon grid_centre() {
    const NavBlk& n = NAVBLK;
    LatLon c;
    maps::to_earth({static_cast<float>((n.IMAX + 1) / 2) - n.GPOLEI,
                    static_cast<float>((n.JMAX + 1) / 2) - n.GPOLEJ},
                   c.lat, c.lon);
    return c;
}

// GDPNT.INF: the four points, then the kind and the carried integer. A
// point the file does not give, or one off the grid on display (the file
// was another's), starts at the grid's centre.
PointDialog::PointDialog() {
    const bool remembered = read_remembered();
    if (NAVBLK.IMAX < 1 || NAVBLK.JMAX < 1) return;
    for (LatLon& p : points_)
        if (!remembered || !on_grid(p)) p = grid_centre();
}

// True when the file gave the points.
bool PointDialog::read_remembered() {
    FileReader in(resolve("GDPNT.INF"));
    MemoryLine l;
    if (!in || !l.read(in)) return false;
    for (LatLon& p : points_)
        l.real(p.lat).real(p.lon);
    if (!l.complete() || !l.read(in)) return true;
    int32_t kind = kind_;
    l.integer(kind).integer(carried_);
    if (kind >= 1 && kind <= 6) kind_ = kind;
    return true;
}

void PointDialog::put_point() {
    WDialogSelect(kDialog);
    put_coord(kPoint[0], shown_latitude(point().lat));
    put_coord(kPoint[1], shown_longitude(point().lon));
}

// The point's column and row on the display grid, whole numbers.
void PointDialog::put_grid() {
    const maps::GridPos g = maps::to_grid(point().lat, point().lon);
    WDialogSelect(kDialog);
    WDialogPutInteger(kColumn, maps::trunc_index(g.x));
    WDialogPutInteger(kRow, maps::trunc_index(g.y));
}

// Animation for the diagrams and the hodograph, the direction for the
// trajectory.
void PointDialog::set_states() {
    WDialogSelect(kDialog);
    WDialogFieldState(kAnimate, kind_ <= 4 ? 1 : 0);
    WDialogFieldState(kForward, kind_ == 6 ? 1 : 0);
    WDialogFieldState(kBackward, kind_ == 6 ? 1 : 0);
}

void PointDialog::latlon_changed() {
    WDialogSelect(kDialog);
    const ShownCoord lat = get_coord(kPoint[0]), lon = get_coord(kPoint[1]);
    const auto la = signed_coord(lat.magnitude, lat.letter, true);
    const auto lo = signed_coord(lon.magnitude, lon.letter, false);
    if (!la || !lo) return; // a letter being typed: the point stays
    point() = {*la, *lo};
    put_grid();
}

void PointDialog::grid_changed() {
    WDialogSelect(kDialog);
    const NavBlk& n = NAVBLK;
    maps::GridPos g{static_cast<float>(WDialogGetInteger(kColumn)) - n.GPOLEI,
                    static_cast<float>(WDialogGetInteger(kRow)) - n.GPOLEJ};
    LatLon p;
    maps::to_earth(g, p.lat, p.lon);
    point() = p;
    put_point();
}

void PointDialog::kind_chosen(int32_t radio) {
    for (std::size_t k = 0; k < kKinds.size(); ++k)
        if (kKinds[k].radio == radio) kind_ = static_cast<int32_t>(k) + 1;
    put_point();
    put_grid();
    set_states();
    if (kind_ == 6) {
        forward_ = true;
        WDialogPutRadioButton(kForward, 1);
    }
}

// A position from a look-up, a station or the map: put into the fields
// and, when its letters are of their pairs, made the kind's point.
void PointDialog::take(const FixedText<72>& lat, char lat_letter, const FixedText<72>& lon,
                       char lon_letter) {
    WDialogSelect(kDialog);
    put_coord(kPoint[0], {IStringToReal(lat.view()), lat_letter});
    put_coord(kPoint[1], {IStringToReal(lon.view()), lon_letter});
    latlon_changed();
}

// The dialog, still loaded, made current and shown again as it is.
void PointDialog::again() {
    WDialogSelect(kDialog);
    WDialogShow(-1, -1, 0, 2);
}

void PointDialog::lookup() {
    PositionTexts t;
    int32_t n = 0;
    MENUDISPLAYLOOKTABLE(1, 4, t, n);
    again();
    WINSAVELOAD(2);
    if (n != kNoSelection) take(t[0], t[1][0], t[2], t[3][0]);
}

void PointDialog::station() {
    StationTexts t;
    StationLookupStatus iret;
    STNIDLKUP(1, t, iret);
    again();
    if (iret == kNoFailure) take(t[0], t[1][0], t[2], t[3][0]);
}

void PointDialog::map_select() {
    const MapPick pick = pick_on_map(MapPicker::kPoint, {});
    again();
    WINSAVELOAD(2);
    if (pick.status == kNoFailure)
        take(FixedText<72>(fmt_f(pick.values[0], 8, 2)), pick.letters[0],
             FixedText<72>(fmt_f(pick.values[1], 8, 2)), pick.letters[1]);
}

void PointDialog::changed(int32_t field) {
    WDialogSelect(kDialog);
    if (field >= kLat && field <= kLatLetter)
        latlon_changed();
    else if (field == kColumn || field == kRow)
        grid_changed();
    else if (field == kForward || field == kBackward)
        forward_ = WDialogGetRadioButton(kForward) != 0;
    else if (field == kAnimate)
        animate_ = WDialogGetCheckBox(kAnimate) != 0;
    else if (WDialogGetRadioButton(field) != 0)
        kind_chosen(field);
}

std::string number_text(float magnitude) {
    return FixedText<10>(fmt_f(magnitude, 10, 2)).left_justified().trimmed();
}

void PointDialog::remember() const {
    if (!may_write("GDPNT.INF")) {
        runlog::line("UNABLE TO WRITE GDPNT.INF");
        return;
    }
    nimbo::OwnFile out(resolve("GDPNT.INF"), std::ios::trunc);
    ListRecord points;
    for (const LatLon& p : points_)
        points.real(p.lat).real(p.lon);
    out << points.str() << '\n' << ListRecord().integer(kind_).integer(carried_).str() << '\n';
    if (!out.flush()) runlog::line("UNABLE TO WRITE GDPNT.INF");
}

bool PointDialog::ok(C555& line, DialogStatus& iret) {
    WDialogSelect(kDialog);
    const auto p = read_coords(kPoint, 2);
    if (!p) return false;
    point() = {(*p)[0], (*p)[1]};
    const ShownCoord lat = get_coord(kPoint[0]), lon = get_coord(kPoint[1]);
    std::string text = std::string(kKinds[static_cast<std::size_t>(kind_ - 1)].word) + " LAT" +
                       number_text(lat.magnitude) + lat.letter + " LON" +
                       number_text(lon.magnitude) + lon.letter;
    if (kind_ == 6) text += forward_ ? " FWD" : " BKW";
    std::vector<std::string> lines = {"LOOP", text, "ENDL"};
    if (animate_ && kind_ <= 4) lines.insert(lines.begin(), "ANMA");
    iret = hand_back_macro(lines, line, true);
    if (iret == kNoFailure) remember();
    return true;
}

DialogStatus PointDialog::run(C555& line) {
    WDialogLoad(kDialog);
    put_point();
    put_grid();
    WDialogFieldState(kAnimate, 0);
    WDialogPutRadioButton(kKinds[static_cast<std::size_t>(kind_ - 1)].radio, 1);
    set_states();
    if (kind_ == 6) WDialogPutRadioButton(kForward, 1);
    WDialogShow(-1, -1, 0, 2);
    for (int32_t f = kLat; f <= kRow; ++f)
        WDialogFieldOptions(f, 3, 1);
    WDialogSpinnerStep(kLat, 0.01, 1.0);
    WDialogSpinnerStep(kLon, 0.01, 1.0);
    return run_setup_dialog(
        kDialog, kOk, kCancel, [&](DialogStatus& iret) { return ok(line, iret); },
        {{kLookup, [this] { lookup(); }},
         {kStation, [this] { station(); }},
         {kMapSelect, [this] { map_select(); }}},
        [this](int32_t field) { changed(field); });
}

} // namespace
} // namespace nimbo

void MENUDISPLAYSNDHDOBUFTRJENTRY(nimbo::C555& LINE, nimbo::DialogStatus& IRET) {
    using namespace nimbo;
    trace("MenuDisplaySndHdoBufTrjEntry (MDSHBT) START");
    ISetOption(10, 1);
    IRET = kNoFailure;
    PointDialog dialog;
    IRET = dialog.run(LINE);
    ISetOption(10, 0);
    trace("MenuDisplaySndHdoBufTrjEntry (MDSHBT) END " + std::to_string(IRET.number()));
}
