/*
 * Sets up a map window about a centre, works out the range, spacing and limits of its degree grid,
 * draws outlines and grid through the pickers' pen, and turns points of the picture back into
 * earth positions. set_picker_window must come first: it fills the forward and inverse records in
 * PNLBLK that plot_of and picker_earth read along with NAVBLK's pole position. From its indices
 * the data runs through picker_range, picker_grid_plan and picker_limits to draw_picker_grid,
 * while the plan's thinning goes to draw_picker_outlines.
 */
#include "maps/picker_map.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/nav/records.h"
#include "core/state/panels.h"
#include "kit/messagebox.h"
#include "kit/runlog.h"
#include "maps/degree_labels.h"
#include "maps/mapgeometry.h"
#include "maps/outline_lines.h"
#include "maps/outlines.h"
#include "maps/picker_pen.h"
#include "maps/transforms.h"

namespace nimbo::maps {
namespace {

constexpr float kLabelSize = 0.007f;

// Grid position (from the projection origin) to plot fractions of the
// picker window.
void plot_of(GridPos g, float& x, float& y) {
    // Pole position added, window corner taken off, then scaling: picker_earth takes the same
    // steps in reverse, so a change to one needs its counterpart in the other.
    const auto& f = PNLBLK.picker_forward;
    x = g.x + NAVBLK.GPOLEI - static_cast<float>(f.IXWST);
    y = g.y + NAVBLK.GPOLEJ - static_cast<float>(f.IYSTH);
    CTRANS1({&x, 1}, {&y, 1}, f.IXEST - f.IXWST + 2, f.IYNTH - f.IYSTH + 2);
}

// A longitude (positive west) within -180..180.
float reduced(float lon) {
    if (lon > 180) lon -= 360;
    if (lon < -180) lon += 360;
    return lon;
}

// Integer division of the limits, truncating toward zero.
int32_t tr(float v) {
    // Clamped first because converting a float beyond the integer's range is undefined.
    return static_cast<int32_t>(std::clamp(v, -1.0e6f, 1.0e6f));
}

} // namespace

Indices set_picker_window(float flat, float flon, float blowup, bool clamp) {
    const PlotWindow p = window_about(flat, blowup, to_grid(flat, flon));
    Indices i = indices_of(p);
    if (clamp) {
        const Indices c = clamped(i);
        // The clamped indices are taken only if they leave some width and height; otherwise the
        // window keeps its own. The stored window `w` is unclamped either way.
        if (c.west < c.east && c.south < c.north) i = c;
    }
    const GridWindow w{p.xl, p.yl, p.xu, p.yu};
    auto& f = PNLBLK.picker_forward;
    f.window = w;
    f.IYNTH = word16(i.north);
    f.IYSTH = word16(i.south);
    f.IXWST = word16(i.west);
    f.IXEST = word16(i.east);
    auto& inv = PNLBLK.picker_inverse;
    inv.window = w;
    inv.IYSTH = i.south;
    inv.IXWST = i.west;
    return i;
}

PickerRange picker_range(const Indices& i) {
    PickerRange r;
    bool any = false;
    float previous = 0;
    window_samples(static_cast<float>(i.west), static_cast<float>(i.east),
                   static_cast<float>(i.south), static_cast<float>(i.north),
                   [&](float lat, float lon) {
                       // Across the date line the longitude is taken on from
                       // the sample before (not replaced by it, which would
                       // hide the rest of a row that starts beyond the line).
                       while (any && lon - previous > 181)
                           lon -= 360;
                       while (any && previous - lon > 181)
                           lon += 360;
                       previous = lon;
                       any = true;
                       // Adding ten turns keeps the argument positive, since fmod keeps the sign
                       // of its first argument: 190 stays 190 and then becomes -170, while -10
                       // gives 350 and then -10.
                       float l = std::fmod(lon + 3600.0f, 360.0f);
                       if (l > 180) l -= 360;
                       r.top = std::max(r.top, lat);
                       r.bottom = std::min(r.bottom, lat);
                       r.left = std::min(r.left, l);
                       r.right = std::max(r.right, l);
                   });
    if (r.top > 70) r.top = 90.01f;
    if (r.bottom < -70) r.bottom = -90.01f;
    // A window across the date line has samples such as 175 and -175, so both ends open and the
    // range covers the full circle.
    if (r.right > 160) r.right = 180.01f;
    if (r.left < -160) r.left = -180.01f;
    return r;
}

// A span of 100 gives interval 20, thinning 2, dots every 2 degrees and label remainder 10, midway
// between lines. At a span of 30 both divisions come to 0, and the max calls raise them to 1; with
// a dot step of 0 the loops in draw_picker_grid would never advance.
PickerGridPlan picker_grid_plan(float span) {
    PickerGridPlan g;
    g.interval = span <= 39.9f ? 5 : span <= 79.9f ? 10 : span <= 119.9f ? 20 : 30;
    g.thinning = std::max(1, tr(span / 50.0f));
    g.dot_step = std::max(1, g.interval / 10);
    g.label_modulus = std::max(g.interval, 10);
    g.label_remainder = g.interval >= 10 ? g.interval / 2 : 3;
    return g;
}

PickerLimits picker_limits(const PickerRange& r, int32_t I) {
    PickerLimits l;
    l.west = std::max(-180, (tr(r.left + 999) / I - 1000 / I) * I);
    l.east = std::min(180, (tr(r.right + 1001) / I - 1000 / I) * I + I);
    l.south = std::max(-90, (tr(r.bottom + 999) / I - 1000 / I) * I);
    l.north = std::min(90, (tr(r.top + 1001) / I - 1000 / I) * I + I);
    return l;
}

void draw_picker_outlines(std::string_view file, int32_t thinning) {
    OutlineLines lines(
        thinning,
        [](std::span<const float> lat, std::span<float> lon, std::span<float> x,
           std::span<float> y) {
            for (std::size_t i = 0; i < lat.size(); ++i)
                plot_of(to_grid(lat[i], reduced(lon[i]), false), x[i], y[i]);
        },
        PLOTMAPSELECT);
    const std::string name(file);
    const auto path = outline_path(name);
    if (!path || !lines.file(*path, kClassicForm)) {
        const std::string line = "ERROR - MAPFILE " + name + " NOT FOUND";
        runlog::line(line);
        WMessageBox(kButtonsOk, kIconExclamation, 1, "ERROR - MAPFILE NOT FOUND", "Error");
        runlog::line(line);
    }
    // Sent after a failure too: code 999 resets the pen's call count, so the next drawing starts
    // afresh.
    PLOTMAPSELECT(999, 999, 999);
}

void draw_picker_grid(const PickerGridPlan& g, const PickerLimits& l, float top) {
    const int32_t I = g.interval, DS = g.dot_step;
    GridDots dots(PLOTMAPSELECT);
    LabelSpacing spacing;
    // The count takes in both ends: from -80 to -40 at interval 10 it is 50 / 10 = 5 meridians.
    for (int32_t m = 0; m < (I - l.west + l.east) / I; ++m) {
        const int32_t lon = static_cast<int32_t>(reduced(static_cast<float>(l.west + m * I)));
        for (int32_t lat = l.south; lat <= l.north && static_cast<float>(lat) <= top; lat += DS) {
            float x = 0, y = 0;
            plot_of(to_grid(static_cast<float>(lat), static_cast<float>(lon), false), x, y);
            dots.put(x, y);
            const bool labelled = meridian_label_due(lat, lon, g.label_modulus, g.label_remainder);
            if (labelled && inside_plot(x, y) && spacing.room(x, y)) {
                PLDGMP(x, y, static_cast<float>(lon), kLabelSize, 2, 2);
                spacing.take(x, y);
            }
        }
    }
    // Cleared so that the meridians' labels do not hold back those of the parallels.
    spacing = {};
    for (int32_t p = 0; p < (I - l.south + l.north) / I; ++p) {
        const int32_t lat = l.south + p * I;
        for (int32_t lon = l.west; lon <= l.east; lon += DS) {
            // Points on a meridian belong to the loop above.
            if (lon % I == 0) continue;
            float x = 0, y = 0;
            plot_of(to_grid(static_cast<float>(lat), static_cast<float>(lon), false), x, y);
            if (!inside_plot(x, y)) continue;
            dots.put(x, y);
            if (std::abs(lon) % g.label_modulus == g.label_remainder &&
                std::abs(lat) % g.label_modulus == 0 && spacing.room(x, y)) {
                PLDGMP(x, y, static_cast<float>(lat), kLabelSize, 1, 2);
                spacing.take(x, y);
            }
        }
    }
    PLOTMAPSELECT(999, 999, 999);
}

void picker_earth(float x, float y, float& lat, float& lon) {
    const auto& inv = PNLBLK.picker_inverse;
    float gx = x, gy = y;
    CTRANSO({&gx, 1}, {&gy, 1}, 1, 1, 2);
    gx += static_cast<float>(inv.IXWST) - NAVBLK.GPOLEI;
    gy += static_cast<float>(inv.IYSTH) - NAVBLK.GPOLEJ;
    to_earth({gx, gy}, lat, lon);
}

void full_resolution_copies() {
    NavBlk& n = NAVBLK;
    n.thin_nx = n.IMAX;
    n.thin_ny = n.JMAX;
    n.thin_mesh = n.GMESHL;
    // If either coordinate is zero, the thinned pole position stays as it was.
    if (n.GPOLEI != 0 && n.GPOLEJ != 0) {
        n.thin_polei = n.GPOLEI;
        n.thin_polej = n.GPOLEJ;
    }
}

} // namespace nimbo::maps
