// TRAJ: the path of an air parcel from hour to hour of the open file on the
// current map, isobaric on a pressure level and isentropic on an "I" level,
// with a start marker, arrowheads along the wind and hour and level labels.
#include <algorithm>
#include <array>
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
#include "graphics/fill.h"
#include "graphics/label_layout.h"
#include "graphics/polyline.h"
#include "graphics/raster.h"
#include "graphics/statuses.h"
#include "graphics/stroke_text.h"
#include "kit/markers.h"
#include "kit/menu_ids.h"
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
                                    static_cast<int16_t>(hour)) != kNoFailure) {
                w.why = "PLOTTRAJECTORY: " + std::string(name) + " NOT AVAILABLE AT HOUR " +
                        std::to_string(hour) + "; THE PATH STOPS HERE";
                return false;
            }
            nimbo::GridValueStatus st;
            GR_INTP(1, &px, &py, 1, nx_, ny_, block.data(), &v, st);
            nimbo::ignore_status(st); // the value tells: missing off the grid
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

// A label of a head: its text and the arm it stands at, from the head's
// tip (pixels).
struct HeadLabel {
    std::string text;
    float x = 0, y = 0;   // the arm's end
    float ux = 0, uy = 0; // along the arm, outward
};

// The arrowhead along the wind at the step's end; its hour label goes at
// its right arm and its level label at its left.
void draw_head(const TrajectoryStep& s, bool isentropic, std::vector<HeadLabel>& labels,
               LineIndex& marks, DrawStatus& status) {
    float x = 0, y = 0;
    if (!plot_of(s.lat, s.lon, x, y)) return;
    int32_t ix = 0, iy = 0;
    IGrUnitsToPixels(x, y, ix, iy);
    const Arrowhead h = arrowhead_at(ix, iy, s.u, s.v);
    ILINE(h.x, h.y, status);
    std::array<PixelPoint, 3> head;
    for (std::size_t k = 0; k < 3; ++k)
        head[k] = {static_cast<float>(h.x[k]), static_cast<float>(h.y[k])};
    marks.add_line(head);
    const HeadLabels texts = head_labels(s, isentropic, SPCBLK.LVL);
    const auto arm = [&](const std::string& text, std::size_t at) {
        const float dx = head[at].x - head[1].x, dy = head[at].y - head[1].y;
        const float d = std::max(1.0f, std::hypot(dx, dy));
        labels.push_back({text, head[at].x, head[at].y, dx / d, dy / d});
    };
    arm(texts.hour, 0);
    arm(texts.level, 2);
}

// Each label stands beyond the end of its arm, along it, so that it reads
// as that arrowhead's; where its box would meet the path, a head, the start
// marker or another label, it moves further out along its arm, up to a
// label's height, and is left out where it finds no clear place. It is
// written on its box cleared of the map under it.
void draw_head_labels(const std::vector<HeadLabel>& labels, const LineIndex& marks) {
    nimbo::DrawStatus status;
    GSSPCL(3.0f, 2, status);
    std::vector<PixelBox> placed;
    for (const HeadLabel& l : labels) {
        const auto n = static_cast<int32_t>(l.text.size());
        // The box about its text's start, and the distance from its centre
        // to its edge along the arm.
        const PixelBox at0 = boxed_text_box(0, 0, 1, 0, n);
        const float cx = 0.5f * (at0.x0 + at0.x1), cy = 0.5f * (at0.y0 + at0.y1);
        const float hw = 0.5f * (at0.x1 - at0.x0), hh = 0.5f * (at0.y1 - at0.y0);
        const float edge = hw * std::fabs(l.ux) + hh * std::fabs(l.uy);
        for (float out = 2; out <= 2 + 2 * hh; out += 2) {
            const float x = l.x + (edge + out) * l.ux - cx, y = l.y + (edge + out) * l.uy - cy;
            const PixelBox box{at0.x0 + x, at0.y0 + y, at0.x1 + x, at0.y1 + y};
            const PixelBox clear = box.grown(1);
            if (marks.any_line_in(clear) || marks.any_box_meets(clear) ||
                LABEL_BOARD.any_box_meets(clear) ||
                std::any_of(placed.begin(), placed.end(),
                            [&](const PixelBox& p) { return p.intersects(clear); }))
                continue;
            clear_label_box(box);
            ITXSY(3, 0, -1, 1, 0, 0, x, y, l.text, n, status);
            placed.push_back(box);
            break;
        }
    }
    for (const PixelBox& b : placed)
        LABEL_BOARD.add_box(b);
    nimbo::ignore_status(status); // the kernel's routines hand back no failure
}

void draw_path(const Trajectory& t, bool isentropic, DrawStatus& status) {
    // The path, the heads and the start marker, kept in pixels for the
    // labels, which go last.
    LineIndex marks;
    std::vector<HeadLabel> labels;
    for (std::size_t k = 0; k < t.steps.size(); ++k) {
        const TrajectoryStep& s = t.steps[k];
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        const bool from = plot_of(s.lat0, s.lon0, x0, y0);
        if (k == 0 && t.start_marker && from) {
            IGrMarker(x0, y0, 40);
            int32_t ix = 0, iy = 0;
            IGrUnitsToPixels(x0, y0, ix, iy);
            const auto half = static_cast<float>(marker_half_pixels());
            const auto cx = static_cast<float>(ix), cy = static_cast<float>(iy);
            marks.add_box({cx - half, cy - half, cx + half, cy + half});
        }
        if (from && plot_of(s.lat, s.lon, x1, y1)) {
            IGrMoveTo(x0, y0);
            IGrLineTo(x1, y1);
            int32_t a = 0, b = 0, c = 0, d = 0;
            IGrUnitsToPixels(x0, y0, a, b);
            IGrUnitsToPixels(x1, y1, c, d);
            const std::array<PixelPoint, 2> piece{{{static_cast<float>(a), static_cast<float>(b)},
                                                   {static_cast<float>(c), static_cast<float>(d)}}};
            marks.add_line(piece);
        }
        if (s.head) draw_head(s, isentropic, labels, marks, status);
    }
    draw_head_labels(labels, marks);
}

// The start on the grid, or nothing when it is off the navigation window
// or the station is unknown (status kPointStationUnknown).
bool start_position(PointRequest& r, PointViewStatus& status) {
    if (r.kind == 2 || r.kind == 3) {
        PointPlace place;
        place.request = r;
        if (!name_station(r.kind, place)) {
            status = kPointStationUnknown;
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

void PLOTTRAJECTORY(float*, int32_t& nx, int32_t& ny, C90& message, PointViewStatus& status) {
    trace("PLOTTRAJECTORY STARTING ");
    const auto end = [] { trace("PLOTTRAJECTORY END "); };
    leave_section_display();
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
        WMenuSetState(button_id::kOverlay, 1, 1);
        const bool isentropic = SPCBLK.LVL.view().substr(0, 1) == "I";
        const Trajectory t = follow_parcel(hours, direction, isentropic ? 60 : 10, request.lat,
                                           request.lon, open_file_wind(nx, ny, isentropic));
        if (!t.why.empty()) runlog::line(t.why);
        DrawStatus drawn;
        draw_path(t, isentropic, drawn);
        // The drawing kernel's lines and texts hand back kNoFailure.
        ignore_status(drawn);
    }
    WGrTextFont(103, 0, PNLBLK.text_width, PNLBLK.text_height);
    IGrCharOptions(0);
    end();
}
