// The displayed part of the grid and its stride.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/nav/coordtext.h"
#include "core/nav/gdswiz.h"
#include "core/nav/navmath.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "maps/mapgeometry.h"
#include "maps/mapwindow.h"
#include "maps/records.h"

using namespace nimbo;
using namespace nimbo::maps;

namespace {

constexpr int64_t kPointLimit = 5000;
constexpr int32_t kStartLimit = 64;       // largest stride chosen before fitting
constexpr int32_t kStrideLimit = 1 << 20; // beyond any grid: the fit always ends

// The window snapped onto the stride's lattice 1 + k s inside the grid
// window, with its thinned size.
struct Snapped {
    int32_t i1 = 0, i2 = 0, j1 = 0, j2 = 0, s = 1;
    int32_t nx = 0, ny = 0;
    bool valid() const { return i1 < i2 && j1 < j2; }
};

// Whether the window's columns may go on across the seam at stride s: the
// stored columns a whole circle away then lie on the same lattice, and the
// window snapped onto it holds no column twice but the first, once more a
// circle east, where it closes the circle.
bool across_at(const Indices& w, bool plan, int32_t s) {
    const int32_t circle = seam_circle();
    if (!plan || !across_seam(w) || circle % s != 0) return false;
    const int64_t i1 = static_cast<int64_t>(s) * nav::floor_div(w.west - 1, s) + 1;
    const int64_t i2 = static_cast<int64_t>(s) * nav::floor_div(w.east - 2 + s, s) + 1;
    return i2 - i1 <= circle;
}

Snapped snap(const Indices& window, int32_t s, bool plan) {
    const NavBlk& n = NAVBLK;
    const bool across = across_at(window, plan, s);
    const Indices w = across || !plan ? window : clamped(window);
    Snapped r;
    r.s = s;
    r.i1 = s * nav::floor_div(w.west - 1, s) + 1;
    r.i2 = s * nav::floor_div(w.east - 2 + s, s) + 1;
    r.j1 = s * ((w.south - 1) / s) + 1;
    r.j2 = s * ((w.north - 2 + s) / s) + 1;
    if (r.i2 > n.IXE && !across) r.i2 = s * ((n.IXE - 1) / s) + 1;
    if (r.j2 > n.JYE) r.j2 = s * ((n.JYE - 1) / s) + 1;
    if (r.i1 < n.IXS && !across) r.i1 = s * ((n.IXS - 2 + s) / s) + 1;
    if (r.j1 < n.JYS) r.j1 = s * ((n.JYS - 2 + s) / s) + 1;
    r.nx = (r.i2 - r.i1) / s + 1;
    r.ny = (r.j2 - r.j1) / s + 1;
    return r;
}

// Points the panel can show: one per two by two pixels with full resolution
// on. Otherwise at most 5000, unless the panel has room for every point at
// eight pixels or more per grid length (a regional run is then drawn whole);
// a panel without pixels takes 5000.
int64_t point_budget() {
    const int64_t w = PNLBLK.width, h = PNLBLK.height;
    const int64_t b = (w / 2) * (h / 2);
    if (b <= 0) return kPointLimit;
    if (PNLBLK.full_resolution) return b;
    const int64_t roomy = (w / 8) * (h / 8);
    return std::max(std::min(b, kPointLimit), roomy);
}

// A grid window's indices and its estimated size, by display kind.
struct Request {
    Indices window;
    int64_t estimate = 0;
    PlotWindow plot;     // full resolution (plan view)
    bool plan = false;   // plan view: the plot window is recomputed
    int32_t section = 0; // cross section: the longest side allowed
    // A section whose short way crosses the 0-degree seam of a grid that
    // closes the circle takes the whole circle as its window: the columns it
    // spans itself, which the stride and the point budget count instead.
    int32_t span = 0;
};

// The window's columns widened to the whole circle where the columns
// `west`..`east` (full grid, `east` possibly beyond the last column) run
// across the seam of a grid that closes it; `span` their count.
void round_the_seam(Request& r, float west, float east) {
    const NavBlk& n = NAVBLK;
    if (stored_circle() <= 0) return;
    if (west >= static_cast<float>(n.IXS) && east <= static_cast<float>(n.IXE)) return;
    r.span = trunc_index(east - west) + 2;
    r.window.west = n.IXS;
    r.window.east = n.IXE;
}

Request plan_or_time() {
    const ModBlk& m = MODBLK;
    Request r;
    r.plan = m.xsect_size == 1 && m.tsect_size == 1;
    runlog::line("SUBSET: BRANCH 1 - PLAN/TIME");
    float lat = r.plan ? MAPCTR.FLAT : m.tsect_lat;
    float lon = r.plan ? MAPCTR.FLON : m.tsect_lon;
    ADJLON(lon, lon);
    const GridPos c = to_grid(lat, lon);
    if (r.plan) {
        const NavBlk& n = NAVBLK;
        const PlotWindow p = window_about(MAPCTR.FLAT, MAPCTR.BLOWUP, c);
        r.plot = p;
        const float dfj = 0.5f * (p.yn - p.ys);
        log_reals("SUBSET: FLATN,FLATS,YJN,YJS", {MAPCTR.FLAT + 0.675f * MAPCTR.BLOWUP,
                                                  MAPCTR.FLAT - 0.5f * MAPCTR.BLOWUP, p.yn, p.ys});
        log_ints("SUBSET: IXSQ,IXEQ,JYSQ,JYEQ", {n.IXS, n.IXE, n.JYS, n.JYE});
        log_reals("SUBSET: DFJ,XI,YJ", {dfj, c.x, c.y, 1.33f});
        const float top = std::min(p.yn, static_cast<float>(n.JYE) - n.GPOLEJ);
        const float bottom = std::max(p.ys, static_cast<float>(n.JYS) - n.GPOLEJ);
        r.estimate = trunc_index((top - bottom) / 1.28f + 0.5f);
        r.window = indices_of(p);
    } else {
        const int32_t x = trunc_index(c.x), y = trunc_index(c.y);
        r.window = {x - 3, x + 4, y - 3, y + 4};
        r.estimate = 64;
        // A point by the seam: its block runs on across it.
        if (!KGDBLK.CGRFLG) round_the_seam(r, static_cast<float>(x - 3), static_cast<float>(x + 4));
    }
    const Indices& w = r.window;
    log_ints("SUBSET: IXWST,IXEST,IYSTH,IYNTH P/T = ", {w.west, w.east, w.south, w.north});
    return r;
}

Request cross_section() {
    const ModBlk& m = MODBLK;
    Request r;
    log_ints("SUBSET: BRANCH 2 - CROSS ", {m.xsect_size});
    r.section = trunc_index(2.25f * m.xsect_size + 6);
    const auto end = [](const char* label, float lat, float lon) {
        ADJLON(lon, lon);
        log_reals(label, {lat, lon, MAPCTR.BLOWUP});
        return to_grid(lat, lon);
    };
    const GridPos a = end(" SUBSET-RIGHT", m.xsect_right_lat, m.xsect_right_lon);
    const GridPos b = end(" SUBSET-LEFT", m.xsect_left_lat, m.xsect_left_lon);
    if (KGDBLK.CGRFLG)
        r.window = {trunc_index(a.x), trunc_index(b.x), trunc_index(a.y), trunc_index(b.y)};
    else
        r.window = {trunc_index(std::min(a.x, b.x)), trunc_index(std::max(a.x, b.x)),
                    trunc_index(std::min(a.y, b.y)), trunc_index(std::max(a.y, b.y))};
    // A section along a row or a column between two of the grid's still
    // needs a window of two: the rows (columns) on either side. Ends that
    // meet in one cell leave nothing to draw.
    const NavBlk& n = NAVBLK;
    const auto widen = [](int32_t& low, int32_t& high, int32_t last) {
        if (high < last)
            ++high;
        else
            --low;
    };
    Indices& sw = r.window;
    if (!KGDBLK.CGRFLG && (sw.west != sw.east) != (sw.south != sw.north)) {
        if (sw.west == sw.east) widen(sw.west, sw.east, n.IXE);
        if (sw.south == sw.north) widen(sw.south, sw.north, n.JYE);
    }
    // Ends further apart than half the circle are nearer the other way
    // round, across the seam.
    const int32_t circle = KGDBLK.CGRFLG ? 0 : stored_circle();
    const float west = std::max(a.x, b.x), apart = std::fabs(a.x - b.x);
    if (circle > 0 && apart > 0.5f * static_cast<float>(circle))
        round_the_seam(r, west, west + static_cast<float>(circle) - apart);
    const Indices& w = r.window;
    log_ints("SUBSET: IXWST,IXEST,IYSTH,IYNTH = ", {w.west, w.east, w.south, w.north});
    const int64_t fx = r.span > 0 ? r.span : static_cast<int64_t>(w.east) - w.west + 1;
    const int64_t fy = static_cast<int64_t>(w.north) - w.south + 1;
    r.estimate = fx * fy;
    log_ints("SUBSET: RSCRN,FXDST,FYDST 1 = ", {r.estimate, fx, fy});
    return r;
}

// The stride: the preset, or what the estimate asks for, as a power of two
// up to 64; then doubled until the snapped window fits the budget (and a
// cross section's limit).
Snapped fit(const Request& r, int64_t budget) {
    const int64_t wanted = WINBLK.preset != 0 ? WINBLK.preset : r.estimate / budget + 1;
    int32_t s = 1;
    while (s < kStartLimit && 2 * static_cast<int64_t>(s) <= wanted)
        s *= 2;
    for (;;) {
        const Snapped g = snap(r.window, s, r.plan);
        const int64_t columns = r.span > 0 ? (r.span - 1) / s + 1 : g.nx;
        const bool over = columns * g.ny > budget && !KGDBLK.CGRFLG;
        const bool too_long = r.section > 0 && std::max<int64_t>(columns, g.ny) > r.section;
        if ((!over && !too_long) || s >= kStrideLimit) return g;
        s *= 2;
    }
}

float thinned(float v, int32_t s) {
    return (v - 1) / static_cast<float>(s) + 1;
}

} // namespace

void SUBSET() {
    trace("SUBSET start");
    NavBlk& n = NAVBLK;
    const ModBlk& m = MODBLK;
    const bool custom = KGDBLK.CGRFLG;
    const int64_t budget = point_budget();

    // The keep area: the full-resolution plot window and WINBLK's words.
    auto keep = PNLBLK.keep;
    keep.window = PNLBLK.plot;
    keep.window_set = WINBLK.window_set;
    keep.IYNTH = WINBLK.IYNTH;
    keep.IYSTH = WINBLK.IYSTH;
    keep.IXWST = WINBLK.IXWST;
    keep.IXEST = WINBLK.IXEST;
    keep.preset = WINBLK.preset;

    Request r = m.xsect_size == 1 || m.tsect_size != 1 ? plan_or_time() : cross_section();
    const GridWindow& now = PNLBLK.plot;
    PlotWindow plot{0, 0, 0, now.XLLFT, now.YLLFT, now.XURHT, now.YURHT};
    if (r.plan) {
        plot = r.plot;
        keep.window = {plot.xl, plot.yl, plot.xu, plot.yu};
        keep.IXWST = word16(r.window.west);
        keep.IXEST = word16(r.window.east);
        keep.IYSTH = word16(r.window.south);
        keep.IYNTH = word16(r.window.north);
    }
    r.window = custom   ? Indices{n.IXS, n.IXE, n.JYS, n.JYE}
               : r.plan ? clamped_plan(r.window)
                        : clamped(r.window);
    const Indices& w = r.window;
    log_ints("SUBSET: IXSQ,IXEQ,JYSQ,JYEQ", {n.IXS, n.IXE, n.JYS, n.JYE});
    log_ints("SUBSET: IXWST,IXEST,IYSTH,IYNTH ", {w.west, w.east, w.south, w.north});

    const Snapped g = fit(r, budget);
    const int32_t s = g.s;
    // A stride that does not divide the circle keeps the window on the grid.
    if (r.plan && !across_at(r.window, true, s)) r.window = clamped(r.window);
    const Indices t{(g.i1 - 1) / s + 1, (g.i2 - 1) / s + 1, (g.j1 - 1) / s + 1, (g.j2 - 1) / s + 1};
    log_ints("************SUBSET: IXS,IXE,JYS,JYE = ", {t.west, t.east, t.south, t.north});
    if (!g.valid()) {
        // Nothing between the first and the last column or row: the
        // picture keeps what it had.
        trace("SUBSET end");
        return;
    }

    n.thin_nx = word16((n.IMAX - 1) / s + 1);
    n.thin_ny = word16((n.JMAX - 1) / s + 1);
    n.thin_mesh = n.GMESHL * static_cast<float>(s);
    const bool offsets = std::fabs(n.GPOLEI) > 0.001f && std::fabs(n.GPOLEJ) > 0.001f;
    n.thin_polei = offsets ? thinned(n.GPOLEI, s) : n.GPOLEI;
    n.thin_polej = offsets ? thinned(n.GPOLEJ, s) : n.GPOLEJ;
    GRDHDR.IXS = word16(t.west);
    GRDHDR.IXE = word16(t.east);
    GRDHDR.JYS = word16(t.south);
    GRDHDR.JYE = word16(t.north);
    GRDHDR.nx = g.nx;
    GRDHDR.ny = g.ny;
    plot = {0,
            0,
            0,
            thinned(plot.xl, s),
            thinned(plot.yl, s),
            thinned(plot.xu, s),
            thinned(plot.yu, s)};
    PNLBLK.custom_column = custom ? trunc_index(plot.xu) : 0;
    PNLBLK.custom_row = custom ? trunc_index(plot.yu) : 0;

    runlog::line("SUBSET: VALID DATA POINTS...");
    SUBWIN = {g.i1, g.i2, g.j1, g.j2, s};
    const Indices shown{std::max(t.west, nav::floor_div(w.west - 1, s) + 1),
                        std::max(t.east, nav::floor_div(w.east - 1, s) + 1),
                        std::max(t.south, (w.south - 1) / s + 1),
                        std::max(t.north, (w.north - 1) / s + 1)};
    store_window(shown);
    runlog::line(" IXWST,IXEST,IYSTH,IYNTH,ISBSKP,RSCRN=" + fmt_i(shown.west, 5) +
                 fmt_i(shown.east, 5) + fmt_i(shown.south, 5) + fmt_i(shown.north, 5) +
                 fmt_i(s, 5) + fmt_f(static_cast<double>(g.nx) * g.ny, 10, 1));
    PNLBLK.IXWST = shown.west;
    PNLBLK.IXEST = shown.east;
    PNLBLK.IYSTH = shown.south;
    PNLBLK.IYNTH = shown.north;
    PNLBLK.plot = r.plan ? GridWindow{plot.xl, plot.yl, plot.xu, plot.yu} : GridWindow{};
    PNLBLK.keep = keep;
    WINBLK.preset = 0;
    C78 message(s == 1 ? " >>>>- Full resolution forecast data used"
                       : ">>>>- Forecast data will be THINNED by factor of");
    WTVLMMSG(message, s == 1 ? "" : fmt_i(s, 3), 2, 0);
    trace("SUBSET end");
}
