// TRAJ: the path of an air parcel from hour to hour of the open file on the
// current map, isobaric on a pressure level and isentropic on an "I" level,
// with a start marker, arrowheads along the wind and hour and level labels.
#include <cmath>
#include <string>
#include <vector>

#include "command/words.h"
#include "core/format/fortran_format.h"
#include "core/grid/interp_point.h"
#include "core/grid/missing.h"
#include "core/nav/coordtext.h"
#include "core/nav/earth_wind.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/state/request.h"
#include "core/state/run_flags.h"
#include "graphics/attributes.h"
#include "graphics/colours.h"
#include "graphics/polyline.h"
#include "graphics/raster.h"
#include "graphics/stroke_text.h"
#include "kit/menu_state.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "maps/mapgeometry.h"
#include "maps/records.h"
#include "sections/records.h"
#include "sounding/analysis/sndprof.h"
#include "sounding/library/ingredients.h"
#include "soundingviews/leave_section.h"
#include "soundingviews/point_location.h"
#include "soundingviews/point_sounding.h"
#include "soundingviews/point_views.h"
#include "soundingviews/point_window.h"
#include "soundingviews/profile_parts.h"
#include "soundingviews/records.h"
#include "soundingviews/trajectory.h"

using namespace nimbo;

namespace {

constexpr int32_t kOverlayButton = 40105;

// The words the run changes, put back on every exit after the set-up.
class SavedState {
  public:
    SavedState()
        : spc_(SPCBLK), hdr_(GRDHDR), sub_(SUBWIN), nav_(NAVBLK), win_(WINBLK), plot_(PNLBLK.plot),
          ixwst_(PNLBLK.IXWST), ixest_(PNLBLK.IXEST), iysth_(PNLBLK.IYSTH), iynth_(PNLBLK.IYNTH) {}
    ~SavedState() {
        SPCBLK = spc_;
        GRDHDR = hdr_;
        SUBWIN = sub_;
        NAVBLK = nav_;
        WINBLK = win_;
        PNLBLK.plot = plot_;
        PNLBLK.IXWST = ixwst_;
        PNLBLK.IXEST = ixest_;
        PNLBLK.IYSTH = iysth_;
        PNLBLK.IYNTH = iynth_;
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

  private:
    SpcBlk spc_;
    GrdHdr hdr_;
    SubWin sub_;
    NavBlk nav_;
    WinBlk win_;
    decltype(PNLBLK.plot) plot_;
    int32_t ixwst_, ixest_, iysth_, iynth_;
};

// The wind of the open file at the parcel: the level of the request, the
// hour of the interval, read on the 8 by 8 window about the parcel.
class FileWind {
  public:
    FileWind(int32_t& nx, int32_t& ny, bool isentropic)
        : nx_(nx), ny_(ny), isentropic_(isentropic) {}

    ParcelWind operator()(float lat, float lon, int32_t hour) {
        ParcelWind w;
        const NavBlk& nav = NAVBLK;
        float l = lon;
        ADJLON(lon, l);
        const maps::GridPos g = maps::to_grid(lat, l);
        if (!(std::isfinite(g.x) && std::isfinite(g.y))) {
            w.state = ParcelWind::State::off_grid;
            return w;
        }
        const int32_t i = maps::trunc_index(g.x), j = maps::trunc_index(g.y);
        const int32_t i1 = std::max(i - 3, nav.IXS), i2 = std::min(i + 4, nav.IXE);
        const int32_t j1 = std::max(j - 3, nav.JYS), j2 = std::min(j + 4, nav.JYE);
        if (!(g.x >= static_cast<float>(i1) && g.x <= static_cast<float>(i2) &&
              g.y >= static_cast<float>(j1) && g.y <= static_cast<float>(j2))) {
            w.state = ParcelWind::State::off_grid;
            return w;
        }
        nx_ = i2 - i1 + 1;
        ny_ = j2 - j1 + 1;
        PointWindow window(i1, i2, j1, j2);
        if (nx_ > 1 && ny_ > 1)
            runlog::line(" IXWST,IXEST,IYSTH,IYNTH,ISBSKP,RSCRN=" + fmt_i(i1, 5) + fmt_i(i2, 5) +
                         fmt_i(j1, 5) + fmt_i(j2, 5) + fmt_i(1, 5) +
                         fmt_f(static_cast<double>(nx_) * ny_, 7, 1));
        const float px = g.x - static_cast<float>(i1) + 1, py = g.y - static_cast<float>(j1) + 1;
        const std::size_t points = thermo::grid_points(nx_, ny_);
        std::vector<float> block(40 * points);
        const auto at = [&](std::string_view name, float& v) {
            if (thermo::fetch_field(name, block.data(), nx_, ny_, SPCBLK.LVL,
                                    static_cast<int16_t>(hour)) != 0) {
                w.why = "PLOTTRAJECTORY: " + std::string(name) + " NOT AVAILABLE AT HOUR " +
                        std::to_string(hour) + "; THE PATH STOPS HERE";
                return false;
            }
            int32_t st = 0;
            GR_INTP(1, &px, &py, 1, nx_, ny_, block.data(), &v, st);
            if (is_snd_missing(v)) {
                w.why = "PLOTTRAJECTORY: " + std::string(name) + " MISSING AT THE PARCEL AT HOUR " +
                        std::to_string(hour) + "; THE PATH STOPS HERE";
                return false;
            }
            return true;
        };
        if (!at("UGRD", w.u) || !at("VGRD", w.v) || (isentropic_ && !at("PRES", w.p))) {
            w.state = ParcelWind::State::missing;
            return w;
        }
        if (isentropic_) w.p *= 0.01f;
        turn_wind_to_earth(KGDBLK.KGDS, lon, w.u, w.v);
        return w;
    }

  private:
    int32_t& nx_;
    int32_t& ny_;
    bool isentropic_;
};

} // namespace

ParcelWindSource nimbo::open_file_wind(int32_t& nx, int32_t& ny, bool isentropic) {
    return FileWind(nx, ny, isentropic);
}

namespace {

// Plot position of a parcel position (longitude positive west).
bool plot_of(float lat, float lon, float& x, float& y) {
    float l = lon;
    ADJLON(lon, l);
    return lat_lon_plot(lat, l, x, y);
}

// The arrowhead along the wind at the step's end, with the hour label at
// its right arm and the level label at its left.
void draw_head(const TrajectoryStep& s, bool isentropic, int32_t& status) {
    float x = 0, y = 0;
    if (!plot_of(s.lat, s.lon, x, y)) return;
    int32_t ix = 0, iy = 0;
    IGrUnitsToPixels(x, y, ix, iy);
    const Arrowhead h = arrowhead_at(ix, iy, s.u, s.v);
    ILINE(h.x, h.y, status);
    GSSPCL(3.0f, 2, status);
    const HeadLabels labels = head_labels(s, isentropic, SPCBLK.LVL);
    int32_t st = 0;
    // Each label starts half a character right of its arm's end, centred
    // on it, so that it reads as that arrowhead's.
    const auto label = [&](const std::string& text, int32_t at) {
        ITXSY(3, 0, -1, 1, 0, 0, static_cast<float>(h.x[at]), static_cast<float>(h.y[at]), text,
              static_cast<int32_t>(text.size()), st);
    };
    label(labels.hour, 0);
    label(labels.level, 2);
}

void draw_path(const Trajectory& t, bool isentropic, int32_t& status) {
    for (std::size_t k = 0; k < t.steps.size(); ++k) {
        const TrajectoryStep& s = t.steps[k];
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        const bool from = plot_of(s.lat0, s.lon0, x0, y0);
        if (k == 0 && t.start_marker && from) IGrMarker(x0, y0, 40);
        if (from && plot_of(s.lat, s.lon, x1, y1)) {
            IGrMoveTo(x0, y0);
            IGrLineTo(x1, y1);
        }
        if (s.head) draw_head(s, isentropic, status);
    }
}

// The start on the grid, or nothing when it is off the navigation window
// or the station is unknown.
bool start_position(PointRequest& r, int32_t& status) {
    if (r.kind == 2 || r.kind == 3) {
        PointPlace place;
        place.request = r;
        if (!name_station(r.kind, place)) {
            status = 2;
            return false;
        }
        r.lat = place.request.lat;
        r.lon = place.request.lon;
    }
    const maps::GridPos g = maps::to_grid(r.lat, r.lon);
    const NavBlk& nav = NAVBLK;
    return g.x >= static_cast<float>(nav.IXS) && g.x <= static_cast<float>(nav.IXE) &&
           g.y >= static_cast<float>(nav.JYS) && g.y <= static_cast<float>(nav.JYE);
}

} // namespace

void PLOTTRAJECTORY(float*, int32_t& nx, int32_t& ny, C90& message, int32_t& status) {
    trace("PLOTTRAJECTORY STARTING ");
    const auto end = [] { trace("PLOTTRAJECTORY END "); };
    leave_section_display(status);
    MODBLK.xsect_size = 1;
    MODBLK.tsect_size = 1;
    DINIT();
    GINIT();
    HINIT();

    PointRequest request;
    if (!read_point_location(CMPLIN.upper().view(), trajectory_line_options(), request, message) ||
        PNLBLK.view != 'M')
        return end();
    const auto hours_read = read_trajectory_hours(message);
    if (!hours_read) return end();
    std::vector<int32_t> hours = *hours_read;
    if (!start_position(request, status)) return end();
    for (const int32_t h : hours)
        runlog::line("PLOTTRAJECTORY: FHR = " + std::to_string(h));
    const int32_t direction = request.backward ? -1 : 1;
    if (request.backward) std::reverse(hours.begin(), hours.end());

    {
        const SavedState saved;
        IGrColourN(overlay_rgb(OVLCNT));
        IGrLineType(0);
        WGrTextFont(103, 0, 0.023333f, 0.05f);
        WMenuSetState(kOverlayButton, 1, 1);
        const bool isentropic = SPCBLK.LVL.view().substr(0, 1) == "I";
        const Trajectory t = follow_parcel(hours, direction, isentropic ? 60 : 10, request.lat,
                                           request.lon, open_file_wind(nx, ny, isentropic));
        if (!t.why.empty()) runlog::line(t.why);
        draw_path(t, isentropic, status);
    }
    WGrTextFont(103, 0, PNLBLK.text_width, PNLBLK.text_height);
    IGrCharOptions(0);
    end();
}
