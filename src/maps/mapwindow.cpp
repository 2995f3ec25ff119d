#include "maps/mapwindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/console/followup.h"
#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "core/nav/coordtext.h"
#include "core/nav/navmath.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/state/request.h"
#include "core/state/run_flags.h"
#include "core/text/textconv.h"
#include "graphics/pen.h"
#include "gridfile/records.h"
#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "kit/trace.h"
#include "maps/background.h"
#include "maps/mapgeometry.h"
#include "maps/records.h"

using namespace nimbo;
using namespace nimbo::maps;

namespace {

constexpr const char* kKeptCentre = "INITMAP.CRD";
// The grid the kept centre was chosen on, beside it: a file opened on
// another grid is told that the map keeps an area of the old one.
constexpr const char* kKeptGrid = "INITMAP.NAV";

// The grid on display in one line: projection, size, first point, mesh.
std::string grid_signature() {
    const NavBlk& n = NAVBLK;
    return (ListLine() << n.IPJTYP.str() << n.IMAX << n.JMAX << std::round(n.ALAT11 * 100) / 100
                       << std::round(n.ALON11 * 100) / 100 << std::round(n.GMESHL * 100) / 100)
        .str();
}

std::string first_line_of(const char* name) {
    FileReader in(resolve(name));
    std::string line;
    std::getline(in, line);
    return line;
}

// A custom grid is shown whole: its window is its own size.
void take_custom_window() {
    NAVBLK.IXS = 1;
    NAVBLK.IXE = KGDBLK.custom_nx;
    NAVBLK.JYS = 1;
    NAVBLK.JYE = KGDBLK.custom_ny;
    NAVBLK.IMAX = static_cast<int16_t>(KGDBLK.custom_nx);
    NAVBLK.JMAX = static_cast<int16_t>(KGDBLK.custom_ny);
}

// On a grid that closes the circle every longitude is on it.
bool inside_window(GridPos p, bool strictly) {
    const NavBlk& n = NAVBLK;
    const auto fx = static_cast<float>(n.IXS), lx = static_cast<float>(n.IXE);
    const auto fy = static_cast<float>(n.JYS), ly = static_cast<float>(n.JYE);
    const bool round = seam_circle() > 0 && std::isfinite(p.x);
    if (strictly) return (round || (fx < p.x && p.x < lx)) && fy < p.y && p.y < ly;
    return (round || (p.x >= fx && p.x <= lx)) && p.y >= fy && p.y <= ly;
}

// Whether at least half of the picture about a kept centre shows the grid
// window (a distance of 0 or less is the whole grid).
bool shows_the_grid(float flat, float blowup, GridPos c) {
    if (blowup <= 0.01f) return true;
    const PlotWindow w = window_about(flat, blowup, c);
    const NavBlk& n = NAVBLK;
    const auto overlap = [](float a0, float a1, float b0, float b1) {
        return std::max(0.0f, std::min(std::max(a0, a1), b1) - std::max(std::min(a0, a1), b0));
    };
    const float width = std::fabs(w.xu - w.xl), height = std::fabs(w.yu - w.yl);
    if (!(width > 0) || !(height > 0) || !std::isfinite(width * height)) return false;
    // Across the seam of a global grid the picture's columns are all on it.
    const int32_t circle = seam_circle();
    const float columns =
        circle > 0 ? std::min(width, static_cast<float>(circle))
                   : overlap(w.xl, w.xu, static_cast<float>(n.IXS), static_cast<float>(n.IXE));
    const float inside =
        columns * overlap(w.yl, w.yu, static_cast<float>(n.JYS), static_cast<float>(n.JYE));
    return inside >= 0.5f * width * height;
}

// " 40N 100W": whole degrees with the hemisphere letter.
std::string degrees(float lat, float lon) {
    std::string t;
    char letter = ' ';
    RL2DEG(std::trunc(lat), 5, 1, t, letter);
    std::string r = " " + t.substr(t.size() - 2) + letter;
    RL2DEG(std::trunc(lon), 6, 1, t, letter);
    return r + " " + t.substr(t.size() - 3) + letter;
}

// The centre kept in INITMAP.CRD; zeros when the file is missing or does
// not hold three finite numbers, the grid centre with the whole grid (and
// the user told) when its picture of a part would lie mostly off the grid.
Centre kept_centre() {
    FileReader in(resolve(kKeptCentre));
    if (!in) return {};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (char& c : text)
        if (c == ',') c = ' ';
    std::istringstream s(text);
    float v[3] = {};
    for (float& x : v)
        if (!(s >> x) || !std::isfinite(x)) return {};
    if (v[1] < -180) v[1] += 360;
    log_reals("STQCN1: LAT/LON = ", {v[0], v[1]});
    const GridPos p = to_grid(v[0], v[1]);
    log_reals("STQCN1: X,Y = ", {p.x, p.y});
    // The whole grid kept (the area reset, or never chosen): this file's
    // whole grid, whichever grid it was kept on, without a word.
    if (v[2] <= 0.01f) return {v[0], v[1], 0};
    if (inside_window(p, true) && shows_the_grid(v[0], v[2], p)) {
        // A part of another grid's area: the user may expect this file's
        // whole area, and is told how to have it.
        const std::string kept_on = first_line_of(kKeptGrid);
        if (!kept_on.empty() && kept_on != grid_signature()) {
            const std::string told = "THE MAP KEEPS THE AREA OF THE LAST FILE'S GRID (" +
                                     degrees(v[0], v[1]).substr(1) +
                                     ") - \"AREA 0 0 0\" SHOWS THIS FILE'S WHOLE GRID";
            runlog::line("STQCN1: " + told);
            WTVLMLN(2, told);
            outcome::notice(told, outcome::About::kMapArea);
        }
        return {v[0], v[1], v[2]};
    }
    // A map kept from another file's area (or zoomed far out) would show
    // this file's data squeezed into a corner, or none of it.
    const std::string told = "THE SAVED MAP LIES OFF THIS FILE'S GRID - ITS WHOLE AREA IS SHOWN";
    runlog::line("STQCN1: " + told);
    WTVLMLN(2, told);
    outcome::notice(told, outcome::About::kMapArea);
    const Centre g = grid_centre();
    return {g.FLAT, g.FLON, 0};
}

// Keeps the centre of the map on display. The whole grid is kept as a
// distance of 0, as it was asked for: the next file opened shows its own
// whole grid, not the extent of this one (which on another grid would be
// an area the user never chose).
void keep_centre(const MapCtr& c, bool whole) {
    nimbo::OwnFile out(resolve(kKeptCentre), std::ios::trunc);
    // Free format with every digit a float holds, so that the kept centre
    // reads back as the very centre and the next run draws the same map.
    char line[96];
    std::snprintf(line, sizeof line, " %.9g %.9g %.9g", static_cast<double>(c.FLAT),
                  static_cast<double>(c.FLON), whole ? 0.0 : static_cast<double>(c.BLOWUP));
    if (out) out << line << '\n';
    if (!out) runlog::line("STQCN1: UNABLE TO WRITE " + std::string(kKeptCentre));
    nimbo::OwnFile(resolve(kKeptGrid), std::ios::trunc) << grid_signature() << '\n';
}

enum class Reply { Accepted, KeptCentre, Unusable };

// Three plain numbers whose latitude lies beyond 90: the way to ask for the
// kept centre at the prompt (the position reader refuses such a latitude).
bool asks_for_kept_centre(std::string_view reply) {
    std::istringstream s{std::string(reply)};
    std::vector<float> v;
    for (std::string item; s >> item;) {
        bool ok = false;
        v.push_back(IStringToReal(item, &ok));
        if (!ok) return false;
    }
    return v.size() == 3 && std::fabs(v[0]) > 90.001f;
}

// Asks for the centre on the text rows; the answer goes to `w`.
Reply ask(Centre& w) {
    const MapCtr& m = MAPCTR;
    const Centre g = grid_centre();
    const std::string prompt = "MAP=" + degrees(m.FLAT, m.FLON) + fmt_i(trunc_index(m.BLOWUP), 4) +
                               " (GRID CTR=" + degrees(g.FLAT, g.FLON) + ")--CTR LT/LN/N-S DIST: ";
    WTVLMLN(0, prompt);
    C80 answer;
    nimbo::FollowupStatus st;
    GETCOMMAND(answer, st);
    ignore_status(st); // taking an answer never fails
    BLVLMLN(0);
    w = {99999, 99999, 99999};
    TXTBUF = C90(answer.view());
    float v[3] = {w.FLAT, w.FLON, w.BLOWUP};
    char parsed = '1';
    IN2RL(TXTBUF, 3, v, parsed);
    if (parsed != '0')
        return asks_for_kept_centre(answer.view()) ? Reply::KeptCentre : Reply::Unusable;
    w = {v[0], v[1], v[2]};
    if (w.BLOWUP > 99998) return Reply::Unusable;
    return std::fabs(w.FLAT) <= 90.001f ? Reply::Accepted : Reply::KeptCentre;
}

// The centre and size asked for settled into `w`: taken as given, or from
// the kept centre, the longitude brought into range, and asked again while
// the latitude is out of range. False when a follow-up answer could not be
// used.
bool settle(float flat, float flon, float blowup, Centre& w) {
    bool from_file = nav::nint(flat) == 999;
    if (!from_file) w = {flat, flon, blowup};
    for (;;) {
        if (from_file) {
            w = kept_centre();
            from_file = false;
        }
        if (std::fabs(w.BLOWUP) > 1.0e-20f) ADJLON(w.FLON, w.FLON);
        OVLCNT = 0;
        log_reals(" SETQCN - FLAT,FLON,BLOWUP", {w.FLAT, w.FLON, w.BLOWUP});
        BLVLMLN(0);
        if (std::fabs(w.FLAT) <= 90.0001f || std::fabs(w.BLOWUP) < 0.001f) return true;
        switch (ask(w)) {
        case Reply::Accepted:
            return true;
        case Reply::Unusable:
            return false;
        case Reply::KeptCentre:
            from_file = true;
            break;
        }
    }
}

} // namespace

void SETQCN(float flat, float flon, float blowup, MapWindowStatus&) {
    trace("SETQCN start");
    if (!DIRBLK.open_request) CLRSCRN();
    STQCN1(flat, flon, blowup);
    CLRSCRN();
    SUBSET();
    trace("SETQCN end");
}

void STQCN1(float flat, float flon, float blowup) {
    const bool custom = KGDBLK.CGRFLG;
    if (TRCFLG) runlog::line((ListLine("STQCN1 start ") << flat << flon << blowup << custom).str());
    PNLBLK.contour_low = -9.0e31f;
    PNLBLK.contour_high = 9.0e31f;
    if (custom) {
        take_custom_window();
        flat = W3NAV.centre_lat;
        flon = -W3NAV.centre_lon;
        blowup = W3NAV.centre_size;
    }
    Centre& w = MAPCTR.working;
    const bool keep_last =
        nav::nint(flat) == 990 && nav::nint(flon) == 990 && nav::nint(blowup) == 990;
    if (keep_last) {
        w = MAPCTR.accepted;
    } else {
        if (!settle(flat, flon, blowup, w)) {
            trace("STQCN1 end");
            return;
        }
        WINBLK.window_set = 1;
        MAPCTR.accepted = w;
    }

    // A centre off the grid, or a custom grid: the whole grid. An area the
    // user asked for is said to lie off it, and what is shown instead.
    if (std::fabs(w.BLOWUP) > 1.0e-20f) ADJLON(w.FLON, w.FLON);
    if (!inside_window(to_grid(w.FLAT, w.FLON), false) || custom) {
        if (!custom && !keep_last && w.BLOWUP > 0.01f && MODBLK.xsect_size == 1 &&
            MODBLK.tsect_size == 1) {
            // The longitude as the user gives it, within 180 degrees.
            const float lon = std::remainder(w.FLON, 360.0f);
            const std::string told = "THE AREA" + degrees(w.FLAT, lon) +
                                     " LIES OFF THIS FILE'S GRID - ITS WHOLE AREA IS SHOWN";
            runlog::line("STQCN1: " + told);
            WTVLMLN(2, told);
            outcome::notice(told);
        }
        w.BLOWUP = 0;
        MAPCTR.accepted = {};
    }
    // The whole grid (a distance of 0.01 or less, a negative one too) is
    // shown about its own centre, not as a part of a picture about another.
    if (w.BLOWUP <= 0.01f) {
        const Centre g = grid_centre();
        w.FLAT = g.FLAT;
        w.FLON = g.FLON;
    }
    if (std::fabs(w.BLOWUP) > 1.0e-20f) ADJLON(w.FLON, w.FLON);
    const GridPos c = to_grid(w.FLAT, w.FLON);
    log_reals("FLAT,FLON,BLOWUP,YJ,XI", {w.FLAT, w.FLON, w.BLOWUP, c.y, c.x});
    // The map fitted under the title rows of the line being run.
    MAPCTR.north = north_share();
    const bool whole = w.BLOWUP <= 0.01f;
    // All of the grid, beside a colour key's column.
    if (whole)
        w.BLOWUP = holding_grid_window(w.FLAT, whole_grid_distance(w.FLAT), c,
                                       custom ? 0.0f : colour_key_room());

    PlotWindow p = window_about(w.FLAT, w.BLOWUP, c);
    log_reals("STQCN1 - XLLFT,YLLFT,XURHT,YURHT ", {p.xl, p.yl, p.xu, p.yu});
    const Indices raw = indices_of(p);
    log_ints("IXWST,IXEST,IYSTH,IYNTH", {raw.west, raw.east, raw.south, raw.north});

    MAPCTR.FLAT = w.FLAT;
    MAPCTR.FLON = w.FLON;
    MAPCTR.BLOWUP = w.BLOWUP;
    PNLBLK.IXWST = raw.west;
    PNLBLK.IXEST = raw.east;
    PNLBLK.IYSTH = raw.south;
    PNLBLK.IYNTH = raw.north;
    // The background is drawn in this window.
    store_window(raw);
    PNLBLK.plot = {p.xl, p.yl, p.xu, p.yu};
    QCNMP1();

    if (MODBLK.xsect_size == 1 && MODBLK.tsect_size == 1) {
        if (!keep_last) {
            log_reals(" MAP CENTER LAT/LON/N-S DIST=", {w.FLAT, w.FLON, w.BLOWUP});
            if (std::fabs(w.FLAT) < 90.01f && std::fabs(w.FLON) < 988.01f &&
                std::fabs(w.BLOWUP) < 988.01f)
                keep_centre(MAPCTR, whole);
        }
    } else {
        p.xl = p.yl = p.xu = p.yu = GMISS;
    }

    const bool plan = MODBLK.xsect_size == 1 && MODBLK.tsect_size == 1;
    const Indices i = custom ? Indices{1, KGDBLK.custom_nx, 1, KGDBLK.custom_ny}
                      : plan ? clamped_plan(raw)
                             : clamped(raw);
    store_window(i);
    PNLBLK.plot = {p.xl, p.yl, p.xu, p.yu};
    log_ints("IXS,IXE,IYS,IYE-2", {NAVBLK.IXS, NAVBLK.IXE, NAVBLK.JYS, NAVBLK.JYE});
    log_ints("IXWST,IXEST,IYSTH,IYNTH", {i.west, i.east, i.south, i.north});
    log_reals("XLLFT,YLLFT,XURHT,YURHT", {p.xl, p.yl, p.xu, p.yu});
    trace("STQCN1 end");
}

void fit_map_under_titles() {
    const ModBlk& m = MODBLK;
    if (m.xsect_size != 1 || m.tsect_size != 1 || m.display_kind != 1 || !WRKNAM.data_open) return;
    if (north_share() < MAPCTR.north + 1.0e-4f) return;
    MapWindowStatus status;
    SETQCN(990, 990, 990, status);
    ignore_status(status); // the set-up hands back no failure
}
