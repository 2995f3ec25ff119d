/*
 * Estimates the motion of a weather system from one field at two successive hours. Contour lines
 * of equal value are traced in both fields, and points on the first hour's lines are paired with
 * the second hour's lines along the normals. Distance over time gives scattered motion vectors,
 * which a Barnes analysis spreads over the grid. The stack routine around this picks the hours
 * from the hour list, fetches the fields, and either adds the motion as two new slots or subtracts
 * it from a wind already there. The two field arrays are smoothed in place and end up holding the
 * motion.
 */
#include "diagnostics/convective/system_motion.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/grid/barnes.h"
#include "core/grid/gridstats.h"
#include "core/grid/missing.h"
#include "core/grid/smoothing.h"
#include "core/grid/stackops.h"
#include "core/grid/statuses.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "diagnostics/convective/contour_lines.h"
#include "diagnostics/convective/system_motion_core.h"
#include "diagnostics/dynamic/column.h"
#include "diagnostics/dynamic/ingredients.h"
#include "gridfile/levellists.h"
#include "gridfile/request_fit.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/strings.h"

namespace nimbo {

namespace {

// The motion of a point no system matched.
constexpr float kUnmatched = -9999.0f;

constexpr double kDegree = std::numbers::pi / 180.0;

// B's line segments by the grid cells they touch; the nearest crossing of
// a ray walks the cells along it and stops once no nearer one can come.
class SegmentIndex {
  public:
    // Builds the cell lists in two passes over the same segments: the first counts the entries of
    // each cell, the second writes them. Counts go one place up, so the running sum turns them
    // into start offsets: two cells with 2 and 1 entries give 0, 2, 1 and then 0, 2, 3.
    SegmentIndex(const ContourLines& lines, int32_t nx, int32_t ny)
        : lines_(lines), nx_(nx), ny_(ny),
          first_(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) + 1, 0) {
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<int32_t> fill;
            if (pass == 1) {
                for (std::size_t c = 1; c < first_.size(); ++c)
                    first_[c] += first_[c - 1];
                segments_.resize(static_cast<std::size_t>(first_.back()));
                // The write positions are a copy, because first_ must keep the start offsets for
                // the lookups.
                fill.assign(first_.begin(), first_.end() - 1);
            }
            for (int32_t k = 0; k < lines.lines(); ++k)
                for (int32_t p = lines.start[k]; p + 1 < lines.start[k + 1]; ++p)
                    cells_of(p, [&](std::size_t c) {
                        if (pass == 0)
                            ++first_[c + 1];
                        else
                            segments_[static_cast<std::size_t>(fill[c]++)] = p;
                    });
        }
    }

    // Distance (grid units) from (px, py) along the unit direction (dx, dy)
    // to the nearest segment, if any.
    std::optional<double> nearest(double px, double py, double dx, double dy) const {
        // The direction must have unit length, since tx, ty and the result are all read as
        // distances. A start outside the grid is put into the nearest border cell.
        int32_t cx = cell(px, nx_), cy = cell(py, ny_);
        const int32_t sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
        constexpr double inf = std::numeric_limits<double>::infinity();
        // tx and ty are the distances at which the ray leaves the current cell through its next x
        // and y edge. From px = 3.25 with dx = 1 the cell is 2, its right edge lies at 4 and tx is
        // 0.75. A zero component gives infinity, so that axis is not stepped.
        double tx = sx > 0 ? (cx + 2 - px) / dx : sx < 0 ? (cx + 1 - px) / dx : inf;
        double ty = sy > 0 ? (cy + 2 - py) / dy : sy < 0 ? (cy + 1 - py) / dy : inf;
        const double ddx = sx != 0 ? 1.0 / std::fabs(dx) : inf;
        const double ddy = sy != 0 ? 1.0 / std::fabs(dy) : inf;
        double best = inf;
        for (;;) {
            const std::size_t c = static_cast<std::size_t>(cy) * static_cast<std::size_t>(nx_) +
                                  static_cast<std::size_t>(cx);
            for (int32_t k = first_[c]; k < first_[c + 1]; ++k)
                best = std::min(best, hit(segments_[static_cast<std::size_t>(k)], px, py, dx, dy));
            // A segment listed here may reach beyond the cell, so a hit can lie further off than
            // the cell's edge, and a later cell may still hold a nearer one. The walk stops only
            // when the way out is longer than the best hit.
            if (std::min(tx, ty) > best) break;
            if (tx < ty) {
                cx += sx;
                tx += ddx;
            } else {
                cy += sy;
                ty += ddy;
            }
            if (cx < 0 || cx >= nx_ || cy < 0 || cy >= ny_) break;
        }
        if (best == inf) return std::nullopt;
        return best;
    }

  private:
    // Cell k (from 0) covers [k+1, k+2) in grid coordinates.
    static int32_t cell(double v, int32_t n) {
        // The clamp catches positions just below 1, which the widened boxes of cells_of produce,
        // and keeps the index inside the cell arrays.
        return static_cast<int32_t>(std::clamp(std::floor(v) - 1.0, 0.0, n - 1.0));
    }

    // Files a segment under each cell its bounding box touches, which may be more cells than it
    // crosses; a repeated hit does not change the minimum. The box is widened a little so that a
    // segment lying exactly on x = 3 is listed in cells 1 and 2, and a ray on either side meets
    // it.
    template <class F> void cells_of(int32_t p, F f) const {
        constexpr double eps = 1e-6;
        const auto i = static_cast<std::size_t>(p);
        const double x0 = std::min(lines_.x[i], lines_.x[i + 1]);
        const double x1 = std::max(lines_.x[i], lines_.x[i + 1]);
        const double y0 = std::min(lines_.y[i], lines_.y[i + 1]);
        const double y1 = std::max(lines_.y[i], lines_.y[i + 1]);
        for (int32_t cy = cell(y0 - eps, ny_); cy <= cell(y1 + eps, ny_); ++cy)
            for (int32_t cx = cell(x0 - eps, nx_); cx <= cell(x1 + eps, nx_); ++cx)
                f(static_cast<std::size_t>(cy) * static_cast<std::size_t>(nx_) +
                  static_cast<std::size_t>(cx));
    }

    // Distance along the ray to segment p .. p+1; infinity when it misses.
    double hit(int32_t p, double px, double py, double dx, double dy) const {
        const auto i = static_cast<std::size_t>(p);
        const double qx = lines_.x[i], qy = lines_.y[i];
        const double ex = lines_.x[i + 1] - qx, ey = lines_.y[i + 1] - qy;
        // Solves p + t d = q + s e by cross products. From (2, 2) along (1, 0) to the segment (4,
        // 1) to (4, 3), denom is 2, t is 2 and s is 0.5: a hit two units away, halfway along the
        // segment.
        const double denom = dx * ey - dy * ex;
        // Parallel and zero-length segments count as a miss, which also keeps the divisions below
        // from blowing up.
        if (std::fabs(denom) < 1e-12) return std::numeric_limits<double>::infinity();
        const double wx = qx - px, wy = qy - py;
        const double t = (wx * ey - wy * ex) / denom;
        const double s = (wx * dy - wy * dx) / denom;
        // The slack lets a ray through the joint of two segments hit at least one of them in spite
        // of rounding. A t slightly below zero is then returned as 0.
        constexpr double eps = 1e-9;
        if (t < -eps || s < -eps || s > 1.0 + eps) return std::numeric_limits<double>::infinity();
        return std::max(t, 0.0);
    }

    // Held by reference: the lines must outlive the index and stay unchanged while it is used.
    const ContourLines& lines_;
    int32_t nx_, ny_;
    std::vector<int32_t> first_;    // CSR offsets per cell
    std::vector<int32_t> segments_; // first point of each segment
};

// The matched points of one contour value.
struct Matches {
    // The four vectors belong to the caller and grow together, so one index means the same point
    // in each. system_motion passes the same ones for all contour values, and the points add up.
    std::vector<float>& x;
    std::vector<float>& y;
    std::vector<float>& u;
    std::vector<float>& v;
    // A 20 km grid and 3600 s give 5.56 m/s per unit, so a displacement of 3 units is about 16.7
    // m/s.
    float speed_per_unit; // m/s per grid unit of displacement

    void unmatched(float px, float py) { add(px, py, kUnmatched, kUnmatched); }
    // Motion along the ray of direction `phi` (degrees) over d grid units.
    void matched(float px, float py, double phi, double d) {
        // phi is counted from the y axis towards the x axis, hence the sine for u and the cosine
        // for v: 90 degrees is motion along +x.
        const double speed = d * speed_per_unit;
        add(px, py, static_cast<float>(speed * std::sin(phi * kDegree)),
            static_cast<float>(speed * std::cos(phi * kDegree)));
    }
    void add(float px, float py, float pu, float pv) {
        x.push_back(px);
        y.push_back(py);
        u.push_back(pu);
        v.push_back(pv);
    }
};

// Matches the points of every line of A with the lines of B along the
// normals, as the history of accepted distances allows.
void match_lines(const ContourLines& a, const SegmentIndex& b, Matches& out) {
    for (int32_t k = 0; k < a.lines(); ++k) {
        bool first = true;
        int side = 1;                 // preferred normal: +1 is direction + 90
        std::array<double, 3> hist{}; // the last three accepted distances, oldest first
        auto accept = [&](double d) { hist = {hist[1], hist[2], d}; };
        // Starts at the second point, because the direction comes from the step that leads to a
        // point. A line of one point adds nothing.
        for (int32_t m = a.start[k] + 1; m < a.start[k + 1]; ++m) {
            const auto i = static_cast<std::size_t>(m);
            const float px = a.x[i], py = a.y[i];
            // The direction points back along the step. Going from (3, 3) to (4, 3), atan2 gives
            // 90 and dir is 270, so the normal of side +1 is 360, towards +y, and that of side -1
            // is 180, towards -y.
            double dir = std::atan2(static_cast<double>(px - a.x[i - 1]),
                                    static_cast<double>(py - a.y[i - 1])) /
                             kDegree +
                         180.0;
            dir = std::fmod(dir, 360.0);
            auto normal = [&](int s) { return dir + 90.0 * s; };
            auto cast = [&](int s) {
                const double phi = normal(s) * kDegree;
                return b.nearest(px, py, std::sin(phi), std::cos(phi));
            };
            // Until a line has its first match, both sides are tried at each point and the nearer
            // one wins. Points passed over on the way are stored as unmatched, and the search goes
            // on at the next.
            if (first) {
                const auto dp = cast(1), dm = cast(-1);
                // Equal distances leave the side open, except on B itself.
                if ((!dp && !dm) || (dp && dm && *dp == *dm && *dp > 0.0)) {
                    out.unmatched(px, py);
                    continue;
                }
                side = dp && (!dm || *dp <= *dm) ? 1 : -1;
                const double d = side == 1 ? *dp : *dm;
                // Filling the whole history with the first distance makes the first limit four
                // times that distance.
                hist = {d, d, d};
                first = false;
                out.matched(px, py, normal(side), d);
                continue;
            }
            // The newest distance counts twice. A history of 2, 2, 2 allows 8; once 5 is accepted
            // it is 2, 2, 5 and allows 14, so the limit follows a gradual change but holds back a
            // sudden jump to some other line.
            const double limit = hist[0] + hist[1] + 2.0 * hist[2];
            if (const auto d = cast(side)) {
                if (*d <= limit) {
                    accept(*d);
                    out.matched(px, py, normal(side), *d);
                } else if (const auto o = cast(-side)) {
                    // The other side's distance is recorded even when it is over the limit, but
                    // only one within the limit enters the history and turns the preferred side.
                    out.matched(px, py, normal(-side), *o);
                    if (*o <= limit) {
                        accept(*o);
                        side = -side;
                    }
                }
            } else if (const auto o = cast(-side)) {
                // With no crossing on the preferred side, the other is taken without testing the
                // limit. The side turns, but the history stays as it was.
                side = -side;
                out.matched(px, py, normal(side), *o);
            } else {
                out.unmatched(px, py);
            }
        }
    }
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

// On entry a and b hold the field at the first and second hour; on success a holds the u and b the
// v component of the motion in m/s. After any other status their contents are not a motion and
// must not be used. times may be null.
DiagnosticStatus system_motion(std::vector<float>& a, std::vector<float>& b, int32_t nx, int32_t ny,
                               float dx_km, float dt_s, SystemMotionTimes* times) {
    using clock = std::chrono::steady_clock;
    for (int pass = 0; pass < 9; ++pass) {
        SMOOTH1(a.data(), nx, ny, 0.25f);
        SMOOTH1(b.data(), nx, ny, 0.25f);
    }
    int32_t nmiss = 0;
    nimbo::GridStatsStatus sa, sb;
    float amin = 0, amax = 0, bmin = 0, bmax = 0, mean = 0, sd = 0;
    GDSTAT(a.data(), nx, ny, GMISS, nmiss, amin, amax, mean, sd, sa);
    GDSTAT(b.data(), nx, ny, GMISS, nmiss, bmin, bmax, mean, sd, sb);
    // The negated comparisons also turn away a NaN. A zero or negative time step, as from an hour
    // listed twice, ends here before it can be divided by.
    if (sa != nimbo::kNoFailure || sb != nimbo::kNoFailure || !(dt_s > 0.0f) || !(dx_km > 0.0f))
        return kSysmoNoResult;
    // Only values found in both fields can be paired, so the contours run over the overlap of the
    // two ranges. From 1000 to 1020 the step is 0.06 and the tolerance 0.00006. Ranges that do not
    // overlap make the step negative, and there is no result.
    const float lo = std::max(amin, bmin), hi = std::min(amax, bmax);
    const float step = (hi - lo) * 0.003f;
    const float tol = std::fabs(step) * 0.001f;
    if (!(step > 0.0f)) return kSysmoNoResult;

    std::vector<float> px, py, pu, pv;
    Matches matches{px, py, pu, pv, dx_km * 1000.0f / dt_s};
    std::vector<uint8_t> flags;
    ContourLines la, lb;
    for (int32_t n = 1;; ++n) {
        // Computed from n instead of by repeated adding, so rounding does not pile up over the
        // roughly 333 values.
        const float c = lo + step * static_cast<float>(n);
        if (!(c <= hi)) break;
        auto t0 = clock::now();
        la.clear();
        lb.clear();
        int32_t count = flag_crossings(a.data(), nx, ny, c, flags);
        if (count <= 2) continue;
        // The flags are shared by both fields, so the lines of a must be traced before b is
        // flagged.
        trace_contour_lines(a.data(), nx, ny, c, tol, flags, count, la);
        count = flag_crossings(b.data(), nx, ny, c, flags);
        // Without enough crossings in b, lb stays empty and the points of la are stored as
        // unmatched.
        if (count > 2) trace_contour_lines(b.data(), nx, ny, c, tol, flags, count, lb);
        auto t1 = clock::now();
        if (times) times->contours += std::chrono::duration<double>(t1 - t0).count();
        match_lines(la, SegmentIndex(lb, nx, ny), matches);
        if (times) times->matching += seconds_since(t1);
    }
    if (times) times->points = static_cast<int64_t>(px.size());
    // With no matched point at all there is nothing to spread over the grid, and the Barnes
    // analysis is not started.
    const bool any = std::any_of(pu.begin(), pu.end(), [](float u) { return u != kUnmatched; });
    if (!any) return kSysmoNoResult;

    const auto t2 = clock::now();
    nimbo::BarnesStatus su;
    nimbo::BarnesStatus sv;
    // The smoothed fields are no longer needed here, so their arrays take the result.
    barnes_pair(px, py, pu, pv, nx, ny, a.data(), b.data(), dx_km, su, sv);
    if (times) times->barnes += seconds_since(t2);
    if (su != kBarnesDone || sv != kBarnesDone) return kSysmoNoResult;
    return kNoFailure;
}

} // namespace nimbo

using namespace nimbo;

namespace {

constexpr int kTextRow = 2;

void show(const std::string& text) {
    WTVLMLN(kTextRow, text);
}

// The hours of CURRTIM.DSP and the current hour's position in them; `word`
// the one asking.
DiagnosticStatus hour_pair(std::string_view word, int16_t current, int32_t& hour_a,
                           int32_t& hour_b) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(resolve("CURRTIM.DSP"), ec)) {
        show(" ****SYSTEM MOTION: NO HOUR LIST CURRTIM.DSP");
        return kSysmoNoResult;
    }
    const std::vector<C4> records = read_list_file("CURRTIM.DSP");
    std::vector<int32_t> hours;
    for (const C4& r : records) {
        bool ok = false;
        // One unreadable record fails the whole list, even if it stands after the current hour.
        hours.push_back(IStringToInteger(r.view(), &ok));
        if (!ok) {
            std::cout << " ****ERROR READING PARMETERS FROM LVTM\n";
            show(" ****ERROR READING PARMETERS FROM LVTM");
            return kSysmoBadHourList;
        }
    }
    // With hours 0, 6 and 12 and the current hour 6, the pair is 6 and 12; with 12 there is no
    // second hour. The pair follows the order of the list, which is not sorted here.
    const auto it = std::find(hours.begin(), hours.end(), static_cast<int32_t>(current));
    if (it == hours.end()) {
        show(" ****CURRENT HOUR NOT IN CURRTIM.DSP");
        return kSysmoBadHourList;
    }
    if (it + 1 == hours.end()) {
        show(" ****SYSTEM MOTION: THE CURRENT HOUR IS THE LAST OF THE FILE");
        // The motion is from this hour to the next: the run is told which
        // hour it lacks.
        const std::string held = hours_held();
        outcome::reason(std::string(word) + " NEEDS A SECOND HOUR AFTER HOUR " +
                        std::to_string(current) + ", THE MOTION'S END" +
                        (held.empty() ? "" : " - " + held));
        return kSysmoLastHour;
    }
    hour_a = *it;
    hour_b = *(it + 1);
    return kNoFailure;
}

// With flag 2 slots ngrid-1 and ngrid hold a wind and receive it relative to the motion. With any
// other flag the motion goes into the two slots above ngrid, and ngrid is raised by 2 at the very
// end, so a failure leaves it unchanged.
DiagnosticStatus compute(GrdStk& grid, int32_t nx, int32_t ny, int16_t& ngrid, int16_t flag,
                         const float* uwind, const float* vwind, std::string_view name) {
    const std::size_t b0 = name.find_first_not_of(' ');
    const std::string field(b0 == std::string_view::npos
                                ? std::string_view()
                                : name.substr(b0, name.find_last_not_of(' ') - b0 + 1));
    if (field.empty()) {
        show(" ****SYSTEM MOTION: NO FIELD NAMED");
        return kSysmoNoName;
    }
    const std::size_t np = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    if (flag == 2 && (ngrid < 2 || !grid.has_slot(ngrid) || !uwind || !vwind)) {
        show(" ****SYSTEM MOTION: NO WIND ON THE STACK");
        return kSysmoNoWind;
    }
    if (flag != 2 && !grid.has_slot(ngrid + 2)) return kNoSuchSlot;
    // The wind pair before anything is written.
    std::vector<float> u0, v0;
    if (flag == 2) {
        // Copies, so the subtraction stays right even if the pointers lead into the slots that are
        // overwritten below.
        u0.assign(uwind, uwind + np);
        v0.assign(vwind, vwind + np);
    }

    int32_t hour_a = 0, hour_b = 0;
    // Taken before the hour word is switched to each of the two hours, so that the request has its
    // own hour again afterwards.
    RequestWordsGuard words;
    if (const DiagnosticStatus st =
            hour_pair(flag == 2 ? "SYSRWIND" : "CALCSYSMO", SPCBLK.IFHR, hour_a, hour_b);
        st != kNoFailure)
        return st;

    std::vector<float> a(np), b(np);
    FieldFetcher fetch(nx, ny);
    SPCBLK.IFHR = static_cast<int16_t>(hour_a);
    if (fetch(field, a.data()) != kNoFailure) {
        show(" ****SYSTEM MOTION: " + field + " NOT FOUND AT THE CURRENT HOUR");
        return kSysmoNoFieldA;
    }
    SPCBLK.IFHR = static_cast<int16_t>(hour_b);
    if (fetch(field, b.data()) != kNoFailure) {
        show(" ****SYSTEM MOTION: " + field + " NOT FOUND AT THE NEXT HOUR");
        return kSysmoNoFieldB;
    }
    // Hours 6 and 12 give 21600 s.
    const float dt = static_cast<float>(hour_b - hour_a) * 3600.0f;
    if (system_motion(a, b, nx, ny, NAVBLK.GMESHL, dt, nullptr) != kNoFailure) {
        show(" ****SYSTEM MOTION: NO MOTION FOUND FOR " + field);
        return kSysmoNoResult;
    }
    auto put = [&](int slot, const std::vector<float>& motion, const std::vector<float>* wind) {
        float* out = grid.slot(slot);
        for (std::size_t p = 0; p < np; ++p) {
            float m = motion[p];
            // The negated test sends a NaN to the missing value too. The relative wind needs both
            // parts: a wind of 12 and a motion of 5 give 7, and a missing one on either side gives
            // missing.
            if (!(std::fabs(m) < kOperatorMissing)) m = GMISS;
            if (wind) m = (*wind)[p] < GMISS && m < GMISS ? (*wind)[p] - m : GMISS;
            out[p] = std::isfinite(m) ? m : GMISS;
        }
    };
    if (flag == 2) {
        put(ngrid - 1, a, &u0);
        put(ngrid, b, &v0);
    } else {
        put(ngrid + 1, a, nullptr);
        put(ngrid + 2, b, nullptr);
        ngrid = static_cast<int16_t>(ngrid + 2);
    }
    return kNoFailure;
}

} // namespace

void CALC_SYSTEM_MOTION(GrdStk& grid, int32_t nx, int32_t ny, int16_t& ngrid, int16_t flag,
                        const float* uwind, const float* vwind, std::string_view name,
                        DiagnosticStatus& ierr) {
    // A missing wind is left out below because there is then no valid pair to blank. The slot
    // tests are repeated because an empty name is reported before compute has looked at the slots.
    ierr = compute(grid, nx, ny, ngrid, flag, uwind, vwind, name);
    // The raw wind never stays on the stack as if it were relative.
    if (ierr != kNoFailure && ierr != kSysmoNoWind && flag == 2 && ngrid >= 2 &&
        grid.has_slot(ngrid)) {
        const std::size_t np = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
        std::fill_n(grid.slot(ngrid - 1), np, GMISS);
        std::fill_n(grid.slot(ngrid), np, GMISS);
    }
}
