#include "maps/background.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "core/nav/records.h"
#include "core/state/panels.h"
#include "graphics/pen.h"
#include "graphics/plan_routes.h"
#include "graphics/records.h"
#include "graphics/strokes.h"
#include "kit/messagebox.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "maps/degree_labels.h"
#include "maps/keeping.h"
#include "maps/mapgeometry.h"
#include "maps/outline_lines.h"
#include "maps/outlines.h"
#include "maps/records.h"

using namespace nimbo;
using namespace nimbo::maps;

namespace {

constexpr float kLabelSize = 0.007f;

// The picture's window and the conversion of earth positions to plot
// fractions.
struct MapView {
    float xoff = 0, yoff = 0;
    int32_t nx = 1, ny = 1;
    float flon = 0;

    void plot(float lat, float lon, float& x, float& y) const {
        const GridPos g = to_grid(lat, near_centre(lon, flon), false);
        grid_to_plot(g, x, y);
    }
    // Many positions at once, as plot gives each; lon is overwritten.
    void plot(std::span<const float> lat, std::span<float> lon, std::span<float> x,
              std::span<float> y) const {
        for (float& l : lon)
            l = near_centre(l, flon);
        to_grid(lat, lon, x, y);
        for (std::size_t i = 0; i < x.size(); ++i) {
            x[i] += xoff;
            y[i] += yoff;
        }
        plan_routes().ctrans(x, y, static_cast<int32_t>(x.size()), nx, ny);
    }
    void grid_to_plot(GridPos g, float& x, float& y) const {
        x = g.x + xoff;
        y = g.y + yoff;
        plan_routes().ctrans({&x, 1}, {&y, 1}, 1, nx, ny);
    }
};

// The latitudes the window spans: 13 rows from south to north, 37 columns
// on every third row and 12 on the others; beyond 70 degrees a map reaches
// the pole.
float latitude_span(const PnlBlk& p) {
    float top = -9999, bottom = 9999;
    window_samples(static_cast<float>(p.IXWST), static_cast<float>(p.IXEST),
                   static_cast<float>(p.IYSTH), static_cast<float>(p.IYNTH), [&](float lat, float) {
                       top = std::max(top, lat);
                       bottom = std::min(bottom, lat);
                   });
    if (top > 70) top = 90.01f;
    if (bottom < -70) bottom = -90.01f;
    return top - bottom;
}

// The grid's spacing and labelling for a span of latitudes.
struct GridPlan {
    int32_t interval = 10; // degrees between lines
    int32_t thinning = 1;  // every n-th outline point
    int32_t dot_step = 1;  // degrees between dots
    int32_t label_modulus = 10, label_remainder = 5;
};

GridPlan plan_for(float span) {
    GridPlan g;
    if (span <= 39.9f) g.interval = 5;
    if (span > 79.9f) g.interval = 20;
    g.thinning = std::max(1, static_cast<int32_t>(span / 50.0f));
    g.dot_step = std::max(1, g.interval / 10);
    g.label_modulus = std::max(g.interval, 10);
    g.label_remainder = g.interval >= 10 ? g.interval / 2 : 3;
    return g;
}

// One outline file to draw: its name, form and pen.
struct OutlineFile {
    std::string name;
    OutlineForm form;
    const MapList::Entry* entry = nullptr; // list mode
};

// The outline files of this map: the map list when it can be read now,
// else the one classic file (from then on until the settings are read
// again).
std::vector<OutlineFile> outline_files() {
    if (!SETBLK.standard_map) {
        int32_t status = 0;
        MAPFILEREAD(MAPLST, status);
        if (status != 1) {
            std::vector<OutlineFile> files;
            for (int32_t k = 0; k < MAPLST.count; ++k) {
                const MapList::Entry& e = MAPLST.entries[static_cast<std::size_t>(k)];
                files.push_back({e.name.trimmed(),
                                 e.resolution == 1 ? kTenThousandthsForm : kHundredthsForm, &e});
            }
            return files;
        }
        SETBLK.standard_map = true;
        MAPNAM.file = "MAPFIL\\WORLD.MAP";
    }
    return {{MAPNAM.file.trimmed(), kClassicForm, nullptr}};
}

// The pen of one file: the entry's colour, line type and width, or the
// map's own with width 1.
void select_pen(const OutlineFile& f, int32_t map_rgb, int32_t map_type) {
    ClrSta& c = CLRSTA;
    if (f.entry) MAPNAM.file = f.entry->name;
    if (f.entry && f.entry->flag != 0) {
        const int32_t rgb = named_colour(f.entry->colour.trimmed());
        c.map_rgb = rgb >= 0 ? rgb : map_rgb;
        IGrColourN(c.map_rgb);
        IGrLineType(f.entry->type);
        IGrPenAttributes(f.entry->width);
    } else {
        c.map_rgb = map_rgb;
        c.map_type = map_type;
        IGrColourN(map_rgb);
        IGrLineType(map_type);
        IGrPenAttributes(1);
    }
}

void draw_outlines(const MapView& view, const GridPlan& plan, int32_t map_rgb, int32_t map_type) {
    MODBLK.recording_state = 1;
    OutlineLines lines(
        plan.thinning,
        [&view](std::span<const float> lat, std::span<float> lon, std::span<float> x,
                std::span<float> y) { view.plot(lat, lon, x, y); },
        PLOTMP);
    for (const OutlineFile& f : outline_files()) {
        select_pen(f, map_rgb, map_type);
        runlog::line("QCNMP1: MAPFILE " + f.name);
        const auto path = outline_path(f.name);
        if (!path || !lines.file(*path, f.form)) {
            runlog::line("ERROR - MAPFILE " + f.name + " NOT FOUND");
            WMessageBox(kButtonsOk, kIconExclamation, 1, "ERROR - MAPFILE NOT FOUND", "Error");
        }
    }
    PLOTMP(999, 999, 999);
}

// The dots of the grid: the very first opens the grid's stroke file.
struct Dots : GridDots {
    Dots() : GridDots(PLOTMP) {}
};

void draw_meridians(const MapView& view, const GridPlan& g, Dots& dots) {
    const int32_t I = g.interval, DS = g.dot_step;
    LabelSpacing spacing;
    for (int32_t m = 0; m < (I + 360) / I; ++m) {
        const int32_t lon = -180 + m * I;
        const float wrapped = near_centre(static_cast<float>(lon), view.flon);
        for (int32_t a = -80; a <= 80; a += I) {
            const GridPos from = to_grid(static_cast<float>(a), wrapped, false);
            // The last step reaches beyond 80 degrees: its dots are not
            // drawn, its labels stand on the 80-degree dot.
            const GridPos to = a < 80 ? to_grid(static_cast<float>(a + I), wrapped, false) : from;
            for (int32_t j = 0; j < I / DS; ++j) {
                const int32_t lat = a + j * DS;
                float x = 0, y = 0;
                if (lat <= 80) {
                    const float t = static_cast<float>(j * DS) / static_cast<float>(I);
                    view.grid_to_plot({from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)},
                                      x, y);
                    dots.put(x, y);
                } else {
                    view.grid_to_plot(from, x, y);
                }
                const bool labelled =
                    meridian_label_due(lat, lon, g.label_modulus, g.label_remainder);
                if (labelled && inside_plot(x, y) && spacing.room(x, y)) {
                    PLDGMP(x, y, static_cast<float>(lon), kLabelSize, 2, 1);
                    spacing.take(x, y);
                }
            }
        }
    }
}

void draw_parallels(const MapView& view, const GridPlan& g, Dots& dots) {
    const int32_t I = g.interval, DS = g.dot_step;
    LabelSpacing spacing;
    for (int32_t p = 0; p < (I + 160) / I; ++p) {
        const int32_t lat = -80 + p * I;
        for (int32_t q = 0; q < (DS + 360) / DS; ++q) {
            const int32_t lon = -180 + q * DS;
            if (lon % I == 0) continue;
            float x = 0, y = 0;
            view.plot(static_cast<float>(lat), static_cast<float>(lon), x, y);
            if (!inside_plot(x, y)) continue;
            dots.put(x, y);
            if (std::abs(lon) % g.label_modulus == g.label_remainder &&
                std::abs(lat) % g.label_modulus == 0 && spacing.room(x, y)) {
                PLDGMP(x, y, static_cast<float>(lat), kLabelSize, 1, 1);
                spacing.take(x, y);
            }
        }
    }
}

void draw_grid(const MapView& view, const GridPlan& plan) {
    ClrSta& c = CLRSTA;
    MODBLK.recording_state = 2;
    c.map_rgb = c.grid_rgb;
    IGrColourN(c.grid_rgb);
    IGrLineType(c.grid_type);
    IGrPenAttributes(1);
    Dots dots;
    draw_meridians(view, plan, dots);
    draw_parallels(view, plan, dots);
    PLOTMP(999, 999, 999);
}

// The section line and the time-section point, in the section colour.
void draw_sections(const MapView& view) {
    ModBlk& m = MODBLK;
    ClrSta& c = CLRSTA;
    const bool point = m.tsect_defined && m.tsect_lat <= 90;
    if (m.xsect_defined && m.xsect_right_lat <= 90) {
        c.map_rgb = c.section_rgb;
        IGrColourN(c.section_rgb);
        IGrLineType(c.section_type);
        m.recording_state = 3;
        float xr = 0, yr = 0, xl = 0, yl = 0;
        view.plot(m.xsect_right_lat, m.xsect_right_lon, xr, yr);
        view.plot(m.xsect_left_lat, m.xsect_left_lon, xl, yl);
        PLOTMP(xr, yr, -3);
        PLOTMP(xl, yl, 2);
        // The series ends here unless the time-section point follows.
        if (!point) PLOTMP(999, 999, 999);
    }
    if (point) {
        m.recording_state = 3;
        float x = 0, y = 0;
        view.plot(m.tsect_lat, m.tsect_lon, x, y);
        static constexpr std::array<std::array<float, 3>, 8> kPlus = {{{0, -0.012f, -3},
                                                                       {0, 0, 2},
                                                                       {0, 0.012f, 3},
                                                                       {0, 0, 2},
                                                                       {-0.008f, 0, 3},
                                                                       {0, 0, 2},
                                                                       {0.008f, 0, 3},
                                                                       {0, 0, 2}}};
        for (const auto& s : kPlus)
            PLOTMP(x + s[0], y + s[1], static_cast<int32_t>(s[2]));
        PLOTMP(999, 999, 999);
    }
}

void draw_map() {
    PnlBlk& p = PNLBLK;
    p.map_IXWST = p.IXWST;
    p.map_IXEST = p.IXEST;
    p.map_IYSTH = p.IYSTH;
    p.map_IYNTH = p.IYNTH;
    MapView view;
    view.xoff = NAVBLK.GPOLEI - static_cast<float>(p.IXWST);
    view.yoff = NAVBLK.GPOLEJ - static_cast<float>(p.IYSTH);
    view.nx = p.IXEST - p.IXWST + 1;
    view.ny = p.IYNTH - p.IYSTH + 1;
    view.flon = MAPCTR.FLON;
    const GridPlan plan = plan_for(latitude_span(p));

    // A latitude/longitude custom grid is drawn with its map's first
    // longitude.
    Kgds& custom = KGDBLK.custom_KGDS;
    const int32_t first_lon = custom[4];
    if (W3NAV.latlon_map) custom[4] = W3NAV.map_first_lon;

    const int32_t map_rgb = CLRSTA.map_rgb, map_type = CLRSTA.map_type;
    draw_outlines(view, plan, map_rgb, map_type);
    draw_grid(view, plan);
    if (W3NAV.latlon_map) {
        custom[1] = 50;
        custom[4] = first_lon;
    }
    W3NAV.latlon_map = false;
    draw_sections(view);
}

} // namespace

void QCNMP1() {
    trace("QCNMP1 start");
    const PnlBlk& p = PNLBLK;
    ClrSta& c = CLRSTA;
    const int32_t map_rgb = c.map_rgb, map_type = c.map_type;
    if (p.IXWST != 0 || p.IXEST != 0 || p.IYSTH != 0 || p.IYNTH != 0) draw_map();

    ModBlk& m = MODBLK;
    if (m.capture_plan || m.capture_xsect || m.capture_tsect) {
        PNLBLK.picture_kind = 'M';
        XFERMAP(1);
    }
    m.capture_tsect = false;
    CLRSCRN();
    c.map_rgb = map_rgb;
    c.map_type = map_type;
    IGrColourN(map_rgb);
    IGrLineType(map_type);
    trace("QCNMP1 end");
}
