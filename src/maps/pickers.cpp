/*
 * Runs three windows in which the user picks an area, a point or a line on a map, and hands the
 * choice back as magnitudes with hemisphere letters. Picker::run opens the window, draws the map
 * and serves events until OK, Cancel or a close request; the derived classes turn presses, moves
 * and releases into positions and dialog fields. Cursor positions become earth positions through
 * the window records that map_pass has stored, so a map must be drawn before events are served.
 * Longitudes are positive west in the map code and positive east in a Place.
 */
#include "maps/pickers.h"

#include <cmath>
#include <string>

#include "core/format/fortran_format.h"
#include "core/nav/coordtext.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "kit/child_windows.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/figures.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "maps/picker_map.h"

using namespace nimbo;
using namespace nimbo::maps;

namespace {

// Dialog control numbers. The Kind tables fill them by position, so a change of order here must be
// made there too.
struct Buttons {
    int32_t ok, cancel, clear, zoom_in, zoom_out, pan_left, pan_right, pan_up, pan_down;
};

// A result field pair: the hemisphere letter and the magnitude.
struct Pair {
    int32_t letter, value;
};

struct Kind {
    const char* name; // for the trace and log lines
    const char* title;
    int32_t dialog;
    const char* map;
    Buttons buttons;
};

constexpr Kind kArea{"MAPSELECTPLAN",
                     "Map Plan Area Select",
                     134,
                     "MAPFIL\\WRLD1.MAP",
                     {1530, 1531, 1460, 1461, 1525, 1526, 1527, 1528, 1529}};
constexpr Kind kPoint{"MAPSELECTTSHBT",
                      "Map Data Point Select",
                      136,
                      "MAPFIL\\WORLD.MAP",
                      {1558, 1559, 1550, 1551, 1552, 1553, 1554, 1555, 1556}};
constexpr Kind kLine{"MAPSELECTCROS",
                     "Map Cross Section Select",
                     135,
                     "MAPFIL\\WRLD1.MAP",
                     {1546, 1547, 1455, 1532, 1533, 1534, 1535, 1536, 1537}};

constexpr int32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kYellow = 0x00FFFF;

// A position with its longitude east positive within -180..180.
struct Place {
    float lat = 0, lon = 0;
};

// One turn is enough for inputs from -540 to 540: 190 west becomes -190 and then 170 east.
float east_of(float west) {
    float e = -west;
    if (e > 180) e -= 360;
    if (e < -180) e += 360;
    return e;
}

char ns_of(float lat) {
    return lat >= 0 ? 'N' : 'S';
}
char ew_of(float lon) {
    return lon >= 0 ? 'E' : 'W';
}

void put_letter(int32_t field, char c) {
    WDialogPutString(field, std::string(1, c));
}

// The panel's scales and the navigation's thinned copies, put back when
// the picker is done.
class PanelScales {
  public:
    // Built before the child window opens and destroyed on leaving run(), so the saved values come
    // back whether the picker ends by OK, Cancel or closing. Copying is off because a second
    // object would write them back again.
    PanelScales()
        : aspect_(PNLBLK.aspect), sx_(PNLBLK.sx), sy_(PNLBLK.sy), nx_(NAVBLK.thin_nx),
          ny_(NAVBLK.thin_ny), mesh_(NAVBLK.thin_mesh), polei_(NAVBLK.thin_polei),
          polej_(NAVBLK.thin_polej) {}
    ~PanelScales() {
        PNLBLK.aspect = aspect_;
        PNLBLK.sx = sx_;
        PNLBLK.sy = sy_;
        NavBlk& n = NAVBLK;
        n.thin_nx = nx_;
        n.thin_ny = ny_;
        n.thin_mesh = mesh_;
        n.thin_polei = polei_;
        n.thin_polej = polej_;
    }
    PanelScales(const PanelScales&) = delete;
    PanelScales& operator=(const PanelScales&) = delete;

  private:
    float aspect_, sx_, sy_;
    int16_t nx_, ny_;
    float mesh_, polei_, polej_;
};

// One picker call: the child window, its map and the drag.
class Picker {
  public:
    explicit Picker(const Kind& kind) : kind_(kind) {}
    virtual ~Picker() = default;

    // Opens the window, draws the first map and serves the events; true on
    // OK. The picker's own window takes the panel's scales and the
    // navigation's thinned copies while it is open; the main window's come
    // back when it closes, or every later picture would be drawn to the
    // picker's scale.
    bool run() {
        trace(std::string(kind_.name) + " start");
        const PanelScales scales;
        WindowOpenChild(handle_, kind_.title, 150, 0, 711, 551);
        WDialogLoad(kind_.dialog);
        WindowSplit(handle_, kind_.dialog, 8888, 1024);
        WindowSelect(handle_);
        // With units from 0 to 1 both ways, the point (1, 1) converts to the window's size in
        // pixels. A size of 700 by 500 gives aspect 1.4 and sx 1/700, the width of one pixel in
        // these units.
        IGrUnits(0, 0, 1, 1);
        int32_t w = 0, h = 0;
        IGrUnitsToPixels(1, 1, w, h);
        PNLBLK.aspect = static_cast<float>(w) / static_cast<float>(h);
        PNLBLK.sx = 1.0f / static_cast<float>(w);
        PNLBLK.sy = 1.0f / static_cast<float>(h);
        map_pass();
        WDialogSelect(kind_.dialog);
        WDialogShow(-1, -1, 0, 3);
        const bool ok = serve();
        WindowCloseChild(handle_);
        trace(std::string(kind_.name) + " end");
        return ok;
    }

  protected:
    // serve() selects the child window and the dialog before calling these, so a handler can draw
    // and write fields directly.
    virtual void press(float x, float y) = 0;
    virtual void move(float x, float y) = 0;
    virtual void release(float x, float y) = 0;
    // The pressed point the next zoom or pan centres on (the area picker).
    virtual bool recentre(float&, float&) { return false; }

    // The earth position under the cursor.
    static Place place(float x, float y) {
        float lat = 0, lon = 0;
        picker_earth(x, y, lat, lon);
        return {lat, east_of(lon)};
    }
    static void show(Pair lat, Pair lon, const Place& p) {
        put_letter(lat.letter, ns_of(p.lat));
        WDialogPutReal(lat.value, std::fabs(p.lat));
        put_letter(lon.letter, ew_of(p.lon));
        WDialogPutReal(lon.value, std::fabs(p.lon));
    }
    // The rubber band of a drag: a rectangle or a line from the start.
    virtual void band(float, float) {}
    // A press starts the band at the point.
    void start_band(float x, float y) {
        // In exclusive-or mode, drawing the same figure twice restores what was under it. The band
        // is drawn once here, still without size, because move_band begins by drawing over the
        // last one to remove it.
        IGrPlotMode(kPlotXor);
        sx_ = px_ = x;
        sy_ = py_ = y;
        band(x, y);
        dragging_ = true;
    }
    // The band follows the cursor.
    void move_band(float x, float y) {
        // px_ and py_ must hold the corner of the band now on the screen, or this call would add a
        // second figure instead of removing the first.
        band(px_, py_);
        band(x, y);
        px_ = x;
        py_ = y;
    }
    // The release: the band taken away and the figure drawn for good.
    void end_band(float x, float y) {
        // The last band has to go while the mode is still exclusive-or; only then does the mode
        // change for the lasting figure.
        band(px_, py_);
        IGrPlotMode(kPlotNormal);
        band(x, y);
        end_drag();
    }
    // Reports off: one drag makes the selection until the next map.
    void end_drag() {
        // map_pass turns both reports on again and clears selected_, so Clear, a zoom or a pan
        // makes a new drag possible.
        ISetOption(kReportMouseRelease, 0);
        ISetOption(kReportMouseMove, 0);
        dragging_ = false;
        selected_ = true;
    }

    // Held by reference: map_pass compares its address with that of kPoint, which a copy would not
    // match.
    const Kind& kind_;
    bool dragging_ = false;
    bool selected_ = false; // a drag was completed on this map
    float sx_ = 0, sy_ = 0, px_ = 0, py_ = 0;

  private:
    void map_pass() {
        WindowSelect(handle_);
        WindowClear(kBlack);
        IGrPlotMode(kPlotNormal);
        IGrColourN(kWhite);
        // 999 marks a centre not yet set. The first map is centred on the middle of IXS..IXE and
        // JYS..JYE, with the pole position taken off to give the origin to_earth works from.
        if (flat_ == 999) {
            const NavBlk& n = NAVBLK;
            to_earth({static_cast<float>((n.IXS + n.IXE) / 2) - n.GPOLEI,
                      static_cast<float>((n.JYS + n.JYE) / 2) - n.GPOLEJ},
                     flat_, flon_);
        }
        const GridPos c = to_grid(flat_, flon_);
        log_reals("FLAT,FLON,BLOWUP,YJ,XI", {flat_, flon_, blowup_, c.y, c.x});
        // Holds for the first map, which starts at 0, and for a zoom in that has used up the
        // distance.
        if (blowup_ <= 0.01f) blowup_ = whole_grid_distance(flat_);
        if (&kind_ == &kPoint) runlog::line(std::string(kind_.name) + ": MAPFIL = " + kind_.map);
        const Indices i = set_picker_window(flat_, flon_, blowup_);
        if (&kind_ == &kPoint)
            log_ints(std::string(kind_.name) + ": IXWST,IXEST,IYSTH,IYNTH 1 = ",
                     {i.west, i.east, i.south, i.north});
        const PickerRange r = picker_range(i);
        const PickerGridPlan plan = picker_grid_plan(r.top - r.bottom);
        draw_picker_outlines(kind_.map, plan.thinning);
        draw_picker_grid(plan, picker_limits(r, plan.interval), r.top);
        // The drawing calls read the same window records, so this second setting, with clamped
        // indices, has to follow them; picker_earth then works with what it stores. ADJLON's
        // result goes to a copy, and flon_ keeps its value for the next pan.
        float lon = flon_;
        ADJLON(lon, lon);
        set_picker_window(flat_, lon, blowup_, true);
        full_resolution_copies();
        // Ready for a drag.
        WindowSelect(handle_);
        ISetOption(kReportMouseRelease, 1);
        ISetOption(kReportMouseMove, 1);
        IGrColourN(kYellow);
        IGrFillPattern(0);
        dragging_ = false;
        selected_ = false;
    }

    // Zoom, pan and Clear; false for any other button.
    bool view_button(int32_t id) {
        const Buttons& b = kind_.buttons;
        if (id != b.clear && id != b.zoom_in && id != b.zoom_out && id != b.pan_left &&
            id != b.pan_right && id != b.pan_up && id != b.pan_down)
            return false;
        // Clear leaves centre and distance alone; the redraw by itself wipes the figure and the
        // selection flags.
        if (id != b.clear) {
            recentre(flat_, flon_);
            // The step comes from the distance before the change. Longitude is positive west, so
            // panning left adds to it: at distance 35 the step is 15, and a flon_ of 90 becomes
            // 105.
            const float step = picker_step(blowup_);
            if (id == b.zoom_out) blowup_ += step;
            if (id == b.zoom_in) blowup_ -= step;
            if (id == b.pan_left) flon_ += step;
            if (id == b.pan_right) flon_ -= step;
            if (id == b.pan_up) flat_ += step;
            if (id == b.pan_down) flat_ -= step;
            flat_ = std::fmax(-90.0f, std::fmin(90.0f, flat_));
        }
        map_pass();
        return true;
    }

    bool serve() {
        for (;;) {
            int32_t kind = 0;
            EventMessage m;
            WMessage(kind, m);
            if (kind == kEventCloseRequest) return false;
            if (kind == kEventButton && m.win == kind_.dialog) {
                if (m.value1 == kind_.buttons.ok) return true;
                if (m.value1 == kind_.buttons.cancel) return false;
                view_button(m.value1);
                continue;
            }
            // Dialog buttons are dealt with above, as they carry the dialog's number in `win`;
            // what goes on from here must come from the map window.
            if (m.win != handle_) continue;
            WindowSelect(handle_);
            WDialogSelect(kind_.dialog);
            if (kind == kEventMouseDown && m.value1 == 1) press(m.x, m.y);
            if (kind == kEventMouseMove) move(m.x, m.y);
            if (kind == kEventMouseUp && m.value1 == 1) release(m.x, m.y);
        }
    }

    int32_t handle_ = 0;
    float flat_ = 999, flon_ = 0, blowup_ = 0;
};

class AreaPicker : public Picker {
  public:
    AreaPicker() : Picker(kArea) {}
    Place centre;
    float distance = 0;
    // Both must point at the caller's letters before run(): move() writes through them during a
    // drag without a null test, so the letters can change even if the user then cancels.
    char* ns = nullptr;
    char* ew = nullptr;

  private:
    static constexpr Pair kLat{1456, 1454}, kLon{1458, 1457};
    static constexpr int32_t kDistance = 1459;

    void band(float x, float y) override { IGrRectangle(sx_, sy_, x, y); }
    void press(float x, float y) override {
        if (selected_) return;
        start_band(x, y);
        picker_earth(x, y, press_lat_, press_lon_);
        pressed_ = true;
    }
    // The cursor's position is shown first; during a drag the same fields are then overwritten
    // with the centre between the start and the cursor.
    void move(float x, float y) override {
        show(kLat, kLon, place(x, y));
        if (!dragging_) return;
        move_band(x, y);
        float lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
        picker_earth(sx_, sy_, lat1, lon1);
        picker_earth(x, y, lat2, lon2);
        if (lon1 < 0) lon1 += 360;
        if (lon2 < 0) lon2 += 360;
        // Signed: positive when the cursor is south of the start. The dialog and MAPSELECTPLAN
        // take the magnitude.
        distance = lat1 - lat2;
        centre.lat = 0.5f * (lat1 + lat2);
        float lon = 0.5f * (lon1 + lon2);
        if (lon > 180) lon -= 360;
        lon = -lon;
        if (lon > 180) lon -= 360;
        centre.lon = lon;
        *ns = ns_of(centre.lat);
        *ew = ew_of(centre.lon);
        show(kLat, kLon, centre);
        WDialogPutReal(kDistance, std::fabs(distance));
    }
    void release(float x, float y) override {
        if (dragging_) end_band(x, y);
    }
    bool recentre(float& flat, float& flon) override {
        if (!pressed_) return false;
        flat = press_lat_;
        flon = press_lon_; // positive west, as the centre is held
        return true;
    }

    bool pressed_ = false;
    float press_lat_ = 0, press_lon_ = 0;
};

class PointPicker : public Picker {
  public:
    PointPicker() : Picker(kPoint) {}
    Place result;

  private:
    static constexpr Pair kLat{1557, 1453}, kLon{1549, 1548};

    // Unlike the area and line pickers, this one does not refuse a press after a selection, so the
    // point can be corrected on the same map.
    void press(float x, float y) override {
        WGrTextFont(103, 0, 0.0233f, 0.05f);
        // The marker moves: the one before is taken away.
        IGrPlotMode(kPlotXor);
        if (marked_) IGrMarker(mx_, my_, 6);
        IGrMarker(x, y, 6);
        IGrPlotMode(kPlotNormal);
        mx_ = x;
        my_ = y;
        marked_ = true;
        result = place(x, y);
        show(kLat, kLon, result);
        // Stops move() from changing the result. end_drag clears the flag on release but turns the
        // move reports off as well, so the pressed point stays.
        dragging_ = true;
    }
    // Until a press the result follows the cursor, so OK without a press takes the last position
    // reported.
    void move(float x, float y) override {
        if (dragging_) return;
        result = place(x, y);
        show(kLat, kLon, result);
    }
    void release(float, float) override { end_drag(); }

    bool marked_ = false;
    float mx_ = 0, my_ = 0;
};

class LinePicker : public Picker {
  public:
    LinePicker() : Picker(kLine) {}
    Place start, end;

  private:
    static constexpr Pair kStartLat{1545, 1538}, kStartLon{1540, 1539};
    static constexpr Pair kEndLat{1542, 1541}, kEndLon{1544, 1543};

    void band(float x, float y) override { IGrJoin(sx_, sy_, x, y); }
    void press(float x, float y) override {
        if (selected_) return;
        start_band(x, y);
        start = place(x, y);
        show(kStartLat, kStartLon, start);
    }
    // Before the press the cursor sets the start; during the drag the start is fixed and the
    // cursor sets the end.
    void move(float x, float y) override {
        if (!dragging_) {
            start = place(x, y);
            show(kStartLat, kStartLon, start);
            return;
        }
        move_band(x, y);
        end = place(x, y);
        show(kEndLat, kEndLon, end);
    }
    void release(float x, float y) override {
        if (dragging_) end_band(x, y);
    }
};

// A place of -12.5, 45 is handed out as 12.5 S and 45 E; the sign survives only in the letter.
void hand_out(const Place& p, float& lat, char& ns, float& lon, char& ew) {
    lat = std::fabs(p.lat);
    ns = ns_of(p.lat);
    lon = std::fabs(p.lon);
    ew = ew_of(p.lon);
}

} // namespace

// Steps shrink with the distance: zooming in from 60 runs through 35, 20, 10, 5 and 2.5 to 0,
// where map_pass replaces the distance with that of whole_grid_distance.
float nimbo::picker_step(float d) {
    if (d >= 50) return 25;
    if (d >= 40) return 20;
    if (d >= 30) return 15;
    if (d >= 20) return 10;
    if (d >= 10) return 5;
    return 2.5f;
}

void MAPSELECTPLAN(float& lat, char& ns, float& lon, char& ew, float& distance,
                   MapPickStatus& status) {
    AreaPicker p;
    p.ns = &ns;
    p.ew = &ew;
    // Set before the run, so the early return reports a cancel and leaves lat, lon and distance
    // untouched. The letters do not appear below because the drag writes them itself.
    status = kMapPickCancelled;
    if (!p.run()) return;
    lat = std::fabs(p.centre.lat);
    lon = std::fabs(p.centre.lon);
    distance = std::fabs(p.distance);
    status = kNoFailure;
}

void MAPSELECTTSHBT(float& lat, char& ns, float& lon, char& ew, MapPickStatus& status) {
    PointPicker p;
    status = kMapPickCancelled;
    if (!p.run()) return;
    hand_out(p.result, lat, ns, lon, ew);
    status = kNoFailure;
}

void MAPSELECTCROS(float& lat1, char& ns1, float& lon1, char& ew1, float& lat2, char& ns2,
                   float& lon2, char& ew2, MapPickStatus& status) {
    // The picker keeps both ends as signed places; they are split into magnitudes and letters only
    // after OK, so a cancel changes nothing but the status.
    LinePicker p;
    status = kMapPickCancelled;
    if (!p.run()) return;
    hand_out(p.start, lat1, ns1, lon1, ew1);
    hand_out(p.end, lat2, ns2, lon2, ew2);
    status = kNoFailure;
}
