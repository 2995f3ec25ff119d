#include "maps/background.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/console/run_outcome.h"
#include "core/nav/kgds_words.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "graphics/label_layout.h"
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
#include "maps/kept_outlines.h"
#include "maps/mapgeometry.h"
#include "maps/outline_lines.h"
#include "maps/outlines.h"
#include "maps/records.h"

using namespace nimbo;
using namespace nimbo::maps;

namespace {

// Degree labels: a character advance of this many pixels, this far inside
// the frame.
constexpr float kLabelAdvance = 10;
constexpr float kLabelInset = 3;

// The picture's window and the conversion of earth positions to plot
// fractions.
struct MapView {
    float xoff = 0, yoff = 0;
    int32_t nx = 1, ny = 1;
    float flon = 0;
    float centre = 0;   // the window's middle column, from the projection origin
    int32_t circle = 0; // the seam's columns (seam_circle)

    // An earth position on the grid (from the projection origin), on the
    // side of a global grid's seam the picture shows it.
    GridPos grid(float lat, float lon) const {
        GridPos g = to_grid(lat, near_centre(lon, flon), false);
        g.x = near_column(g.x, centre, circle);
        return g;
    }
    void plot(float lat, float lon, float& x, float& y) const {
        grid_to_plot(grid(lat, lon), x, y);
    }
    // Many positions at once, as grid and plot give each; lon is
    // overwritten.
    void grid(std::span<const float> lat, std::span<float> lon, std::span<float> x,
              std::span<float> y) const {
        for (float& l : lon)
            l = near_centre(l, flon);
        to_grid(lat, lon, x, y);
        for (float& v : x)
            v = near_column(v, centre, circle);
    }
    void plot(std::span<const float> lat, std::span<float> lon, std::span<float> x,
              std::span<float> y) const {
        grid(lat, lon, x, y);
        grid_to_plot(x, y);
    }
    void grid_to_plot(GridPos g, float& x, float& y) const {
        x = g.x;
        y = g.y;
        grid_to_plot({&x, 1}, {&y, 1});
    }
    // Many grid positions to plot fractions in place.
    void grid_to_plot(std::span<float> x, std::span<float> y) const {
        for (std::size_t i = 0; i < x.size(); ++i) {
            x[i] += xoff;
            y[i] += yoff;
        }
        plan_routes().ctrans(x, y, static_cast<int32_t>(x.size()), nx, ny);
    }
    // True when every position of the box has its plot x off 0..1, or
    // every one its plot y, as the navigation's bound on the box tells; the
    // steps after the navigation are the same for all, each keeping the
    // order of the positions (never so across a seam).
    bool beyond(const nav::EarthBox& box) const {
        nav::GridRange g;
        if (circle != 0 || !grid_range_of(box, g)) return false;
        std::array<float, 2> x{static_cast<float>(g.x0), static_cast<float>(g.x1)};
        std::array<float, 2> y{static_cast<float>(g.y0), static_cast<float>(g.y1)};
        // Outward past the rounding to single precision.
        x[0] = std::nextafter(x[0], -INFINITY) + xoff;
        x[1] = std::nextafter(x[1], INFINITY) + xoff;
        y[0] = std::nextafter(y[0], -INFINITY) + yoff;
        y[1] = std::nextafter(y[1], INFINITY) + yoff;
        plan_routes().ctrans(x, y, 2, nx, ny);
        const auto off = [](const std::array<float, 2>& v) {
            return std::min(v[0], v[1]) > 1 || std::max(v[0], v[1]) < 0;
        };
        return off(x) || off(y);
    }
};

// The latitudes the window spans: 13 rows from south to north, 37 columns
// on every third row and 12 on the others; beyond 70 degrees a map reaches
// the pole.
float latitude_span(const PnlBlk& p) {
    constexpr float kBeyond = 9999; // beyond every latitude
    float top = -kBeyond, bottom = kBeyond;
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
        MapListStatus status;
        MAPFILEREAD(MAPLST, status);
        if (status != kMapListUnopened) {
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

// A degree label: where PLDGMP is told to draw it, its value and kind.
struct FrameLabel {
    float x = 0, y = 0, value = 0;
    int32_t kind = 1;
};

// The pen of the outlines: they break a little way off the degree labels'
// boxes (MAP_LABEL_BOXES), so that no coastline or border crosses or
// touches a label.
struct GappedPen {
    float x = 0, y = 0; // the last point given (plot fractions)
    bool at = true;     // the pen stands there
    std::vector<PixelBox> gaps;
    std::vector<std::pair<double, double>> keep;
    // The gaps in two groups, those of the picture's left quarter (the
    // parallels' labels) and the rest, each with the box that holds them:
    // a segment beyond one side of a group's box meets none of its gaps.
    std::vector<uint8_t> group;
    std::array<PixelBox, 2> group_box{};
    std::array<bool, 2> held{}, bounded{};
    std::vector<PixelBox> near;

    // The gaps about the labels' boxes of the map being drawn.
    void open_gaps() {
        gaps.clear();
        group.clear();
        held = {};
        bounded = {true, true};
        const float W = static_cast<float>(std::max(PNLBLK.width, 1));
        for (const PixelBox& b : MAP_LABEL_BOXES) {
            const PixelBox g = b.grown(kMapLabelClearance);
            const std::size_t k = 0.5f * (g.x0 + g.x1) < 0.25f * W ? 0 : 1;
            gaps.push_back(g);
            group.push_back(static_cast<uint8_t>(k));
            const bool upright = std::isfinite(g.x0) && std::isfinite(g.x1) &&
                                 std::isfinite(g.y0) && std::isfinite(g.y1) && g.x0 <= g.x1 &&
                                 g.y0 <= g.y1;
            bounded[k] = bounded[k] && upright;
            PixelBox& u = group_box[k];
            u = held[k] ? PixelBox{std::min(u.x0, g.x0), std::min(u.y0, g.y0), std::max(u.x1, g.x1),
                                   std::max(u.y1, g.y1)}
                        : g;
            held[k] = true;
        }
    }
    // The gaps, in their order, that the segment from (ax, ay) to (bx, by)
    // (pixels) may meet: the others it would pass by all the same.
    std::span<const PixelBox> near_gaps(double ax, double ay, double bx, double by) {
        if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by))
            return gaps;
        std::array<bool, 2> passed{};
        for (std::size_t k = 0; k < 2; ++k) {
            const PixelBox& u = group_box[k];
            passed[k] =
                !held[k] || (bounded[k] && ((ax < u.x0 && bx < u.x0) || (ax > u.x1 && bx > u.x1) ||
                                            (ay < u.y0 && by < u.y0) || (ay > u.y1 && by > u.y1)));
        }
        if (!passed[0] && !passed[1]) return gaps;
        near.clear();
        for (std::size_t i = 0; i < gaps.size(); ++i)
            if (!passed[group[i]]) near.push_back(gaps[i]);
        return near;
    }
};
GappedPen& gapped_pen() {
    // Its gaps set afresh by each drawing: needs no reset.
    static GappedPen p;
    return p;
}
void outline_pen(float x, float y, int32_t pen) {
    GappedPen& g = gapped_pen();
    const float ax = g.x, ay = g.y;
    g.x = x;
    g.y = y;
    const std::span<const PixelBox> boxes = g.gaps;
    if (pen != 2 || boxes.empty()) {
        g.at = true;
        return PLOTMP(x, y, pen);
    }
    const double W = std::max(PNLBLK.width, 1), H = std::max(PNLBLK.height, 1);
    const double px0 = ax * W, py0 = ay * H, px1 = x * W, py1 = y * H;
    g.at = draw_outside_boxes(px0, py0, px1, py1, g.near_gaps(px0, py0, px1, py1), g.at, g.keep,
                              [&](double t, bool move) {
                                  const auto f = static_cast<float>(t);
                                  PLOTMP(std::lerp(ax, x, f), std::lerp(ay, y, f), move ? 3 : 2);
                              });
}

// The strokes of the file being read, while they are kept.
OutlineStrokes*& recording() {
    // Set only while a file is read: needs no reset.
    static OutlineStrokes* r = nullptr;
    return r;
}
void recorded_outline_pen(float x, float y, int32_t pen) {
    if (OutlineStrokes* r = recording()) r->add(x, y, pen);
    outline_pen(x, y, pen);
}

// A file drawn on this map, where its strokes can be kept: on a Lambert
// cone's map (whose conversion reads the navigation's words alone) through
// a plot transform of the program's own; every input of the file's
// conversion and rules.
std::optional<OutlineDrawing> drawing_of(const MapView& view, const GridPlan& plan,
                                         const OutlineForm& form,
                                         const std::filesystem::path& path) {
    using Ctrans = void (*)(std::span<float>, std::span<float>, int32_t, int32_t, int32_t);
    const NavBlk& n = NAVBLK;
    const Ctrans* ctrans = plan_routes().ctrans.target<Ctrans>();
    if (n.IPJTYP.view() != "NLCC" || !ctrans) return std::nullopt;
    const std::optional<uint64_t> content = file_content_hash(path);
    if (!content) return std::nullopt;
    OutlineDrawing d;
    d.path = path;
    d.content = *content;
    const auto bits = [](float v) { return uint64_t{std::bit_cast<uint32_t>(v)}; };
    const auto word = [](int32_t v) { return uint64_t{static_cast<uint32_t>(v)}; };
    const GridWindow& w = PNLBLK.plot;
    d.inputs = {reinterpret_cast<uint64_t>(*ctrans),
                word(form.bytes),
                word(form.record_length),
                bits(form.unit),
                word(form.threshold),
                word(form.offset),
                word(form.end_marker),
                word(plan.thinning),
                bits(view.xoff),
                bits(view.yoff),
                word(view.nx),
                word(view.ny),
                bits(view.flon),
                bits(view.centre),
                word(view.circle),
                bits(n.GMESHL),
                bits(n.GLONVT),
                bits(n.ALAT11),
                bits(n.ALON11),
                bits(n.TRULAT),
                bits(w.XLLFT),
                bits(w.YLLFT),
                bits(w.XURHT),
                bits(w.YURHT),
                word(WINBLK.IXWST),
                word(WINBLK.IYSTH)};
    return d;
}

// An outline file that holds no points, or points beyond the globe (left
// out), is said once each time the map is drawn: in the log, and on stderr
// of an unattended run.
void tell_damaged_outlines(const std::string& name, std::size_t points_read,
                           std::size_t beyond_globe) {
    std::string told;
    if (points_read == 0)
        told = name + " HOLDS NO OUTLINES: NOTHING OF IT IS DRAWN";
    else if (beyond_globe > 0)
        told = name + " HOLDS " + std::to_string(beyond_globe) + " OF " +
               std::to_string(points_read) +
               " POINTS BEYOND THE GLOBE (A LATITUDE BEYOND 90 OR A LONGITUDE BEYOND 360 "
               "DEGREES): THEY ARE LEFT OUT";
    if (told.empty()) return;
    // Not on a text row: drawn with the map, the title would cover it
    // but for a stray word.
    runlog::line("QCNMP1: " + told);
    outcome::notice(told);
}

// The outlines, then the degree labels in the map's own colour, solid and
// thin: dark, and drawn again with the outlines over a fill.
void draw_outlines(const MapView& view, const GridPlan& plan, int32_t map_rgb, int32_t map_type,
                   std::span<const FrameLabel> labels) {
    MODBLK.recording_state = 1;
    gapped_pen().open_gaps();
    OutlineLines lines(
        plan.thinning,
        [&view](std::span<const float> lat, std::span<float> lon, std::span<float> x,
                std::span<float> y) { view.plot(lat, lon, x, y); },
        recorded_outline_pen, [&view](const nav::EarthBox& box) { return view.beyond(box); });
    for (const OutlineFile& f : outline_files()) {
        select_pen(f, map_rgb, map_type);
        runlog::line("QCNMP1: MAPFILE " + f.name);
        const auto path = outline_path(f.name);
        const std::optional<OutlineDrawing> drawing =
            path ? drawing_of(view, plan, f.form, *path) : std::nullopt;
        if (const OutlineStrokes* kept = drawing ? kept_outline_strokes(*drawing) : nullptr) {
            for (std::size_t k = 0; k < kept->pen.size(); ++k)
                outline_pen(kept->x[k], kept->y[k], kept->pen[k]);
            tell_damaged_outlines(f.name, kept->points_read, kept->beyond_globe);
            continue;
        }
        OutlineStrokes strokes;
        recording() = drawing ? &strokes : nullptr;
        const bool read = path && lines.file(*path, f.form);
        recording() = nullptr;
        if (!read) {
            runlog::line("ERROR - MAPFILE " + f.name + " NOT FOUND");
            WMessageBox(kButtonsOk, kIconExclamation, 1, "ERROR - MAPFILE NOT FOUND", "Error");
            continue;
        }
        tell_damaged_outlines(f.name, lines.points_read(), lines.beyond_globe());
        if (drawing) {
            strokes.points_read = lines.points_read();
            strokes.beyond_globe = lines.beyond_globe();
            keep_outline_strokes(*drawing, std::move(strokes));
        }
    }
    CLRSTA.map_rgb = map_rgb;
    IGrColourN(map_rgb);
    IGrLineType(0);
    IGrPenAttributes(1);
    const float size = kLabelAdvance / static_cast<float>(std::max(PNLBLK.width, 1));
    for (const FrameLabel& l : labels)
        PLDGMP(l.x, l.y, l.value, size, l.kind, 1);
    PLOTMP(999, 999, 999);
}

// The dots of the grid: the very first opens the grid's stroke file.
struct Dots : GridDots {
    Dots() : GridDots(PLOTMP) {}
};

// The meridians' dots: each meridian's positions every interval from 80 S
// to 80 N, then the dots between them, each set converted at once.
void draw_meridians(const MapView& view, const GridPlan& g, Dots& dots) {
    const int32_t I = g.interval, DS = g.dot_step;
    std::vector<float> lat, lon;
    std::size_t rows = 0;
    for (int32_t m = 0; m < (I + 360) / I; ++m) {
        const int32_t meridian = -180 + m * I;
        const float wrapped = near_centre(static_cast<float>(meridian), view.flon);
        // The segments from each latitude below 80 degrees to the next.
        int32_t a = -80;
        for (; a < 80; a += I) {
            lat.push_back(static_cast<float>(a));
            lon.push_back(wrapped);
        }
        lat.push_back(static_cast<float>(a));
        lon.push_back(wrapped);
        rows = static_cast<std::size_t>((a + 80) / I) + 1;
    }
    std::vector<float> gx(lat.size()), gy(lat.size());
    view.grid(lat, lon, gx, gy);
    std::vector<float> x, y;
    for (std::size_t at = 0; at + 1 < gx.size(); ++at) {
        if ((at + 1) % rows == 0) continue; // a meridian's last position
        for (int32_t j = 0; j < I / DS; ++j) {
            const float t = static_cast<float>(j * DS) / static_cast<float>(I);
            x.push_back(gx[at] + t * (gx[at + 1] - gx[at]));
            y.push_back(gy[at] + t * (gy[at + 1] - gy[at]));
        }
    }
    view.grid_to_plot(x, y);
    for (std::size_t k = 0; k < x.size(); ++k)
        dots.put(x[k], y[k]);
}

void draw_parallels(const MapView& view, const GridPlan& g, Dots& dots) {
    const int32_t I = g.interval, DS = g.dot_step;
    std::vector<float> lat, lon;
    for (int32_t p = 0; p < (I + 160) / I; ++p) {
        const int32_t parallel = -80 + p * I;
        for (int32_t q = 0; q < (DS + 360) / DS; ++q) {
            const int32_t l = -180 + q * DS;
            if (l % I == 0) continue;
            lat.push_back(static_cast<float>(parallel));
            lon.push_back(static_cast<float>(l));
        }
    }
    std::vector<float> x(lat.size()), y(lat.size());
    view.plot(lat, lon, x, y);
    for (std::size_t k = 0; k < x.size(); ++k)
        if (inside_plot(x[k], y[k])) dots.put(x[k], y[k]);
}

// The end of a line of the grid in the plot area: of its points sampled
// from `from` to `to` (by `step`) that lie in the area (plot units), the one
// with the least x (`left`) or the least y; false when none lies there. The
// line is sampled four steps apart first, then by the step around the end
// found (the whole line where none was). `beyond(a, b)` tells where every
// point from a to b lies beyond the area's sides: those are not sampled.
template <class Sample, class Beyond>
bool line_end(Sample sample, Beyond beyond, float from, float to, float step, bool left, float& x,
              float& y) {
    std::vector<float> at_values;
    const auto search = [&](float a, float b, float by, float& at) {
        at_values.clear();
        for (float v = a; v <= b + 0.5f * by; v += by)
            at_values.push_back(v);
        const std::size_t n = at_values.size();
        // Whether the samples from i on, `count` of them, all lie beyond:
        // tried for runs of 32, then of 8.
        const auto passed = [&](std::size_t i, std::size_t count) {
            return i % count == 0 && i + 1 < n &&
                   beyond(at_values[i], at_values[std::min(i + count, n) - 1]);
        };
        bool found = false;
        for (std::size_t i = 0; i < n;) {
            if (passed(i, 32)) {
                i += 32;
                continue;
            }
            if (passed(i, 8)) {
                i += 8;
                continue;
            }
            const float v = at_values[i++];
            float px = 0, py = 0;
            sample(v, px, py);
            if (px < 0 || px > 1 || py < 0 || py > 1) continue;
            if (!found || (left ? px < x : py < y)) {
                x = px;
                y = py;
                at = v;
                found = true;
            }
        }
        return found;
    };
    const float coarse = 4 * step;
    float at = from;
    if (!search(from, to, coarse, at)) return search(from, to, step, at);
    return search(std::max(from, at - coarse), std::min(to, at + coarse), step, at);
}

// The degree labels at the frame, every 10 degrees (5 on a grid of 5), or
// every 20, 30, 60 ... where the labels would come closer than a
// character's width to one another: each meridian's at its southern end,
// each parallel's at its western end, inside the picture, above the colour
// bar and below the title rows; one that would come that near a label of
// the other kind is left out. Their boxes go to MAP_LABEL_BOXES (pixels),
// which the grid's dots keep free.
std::vector<FrameLabel> plan_frame_labels(const MapView& view, const GridPlan& g) {
    const float W = static_cast<float>(std::max(PNLBLK.width, 1));
    const float H = static_cast<float>(std::max(PNLBLK.height, 1));
    const float size = kLabelAdvance / W;
    const PixelBox area = label_area();
    const float top = area.y1, bottom = area.y0 + kLabelInset;
    std::vector<PixelBox>& boxes = MAP_LABEL_BOXES;
    boxes.clear();
    std::vector<FrameLabel> labels;
    // A label whose box runs from x0 (or is centred on x0) and from y0 up,
    // in pixels, where it lies inside the picture.
    struct Candidate {
        PixelBox box;
        FrameLabel label;
        int32_t degrees = 0;
    };
    const auto candidate = [&](float x0, float y0, int32_t degrees, int32_t kind, bool centred,
                               std::vector<Candidate>& out) {
        const auto value = static_cast<float>(degrees);
        const DegreeExtent e = degree_label_extent(degree_label(value, kind == 2), size);
        const float w = (e.left + e.right) * W, h = (e.below + e.above) * H;
        if (centred) x0 -= 0.5f * w;
        const PixelBox box{x0 - 1, y0 - 1, x0 + w + 1, y0 + h + 1};
        if (box.x0 < 0 || box.x1 > W || box.y0 < area.y0 || box.y1 > top) return;
        out.push_back({box, {(x0 / W) + e.left, (y0 / H) + e.below, value, kind}, degrees});
    };
    // The labels of one kind every `step` degrees, the smallest step of
    // those that keeps them a character's width apart; each then goes
    // where no label of the other kind comes that near.
    const float gap = kLabelAdvance;
    const auto place_every = [&](const std::vector<Candidate>& all, int32_t I) {
        int32_t step = I;
        for (const int32_t k : {1, 2, 3, 6, 9, 18, 36}) {
            step = k * I;
            bool apart = true;
            for (std::size_t a = 0; a < all.size() && apart; ++a)
                for (std::size_t b = a + 1; b < all.size() && apart; ++b)
                    apart = all[a].degrees % step != 0 || all[b].degrees % step != 0 ||
                            !all[a].box.grown(gap).intersects(all[b].box);
            if (apart || step >= 180) break;
        }
        const std::size_t others = boxes.size();
        for (const Candidate& c : all) {
            if (c.degrees % step != 0) continue;
            const auto near = [&](const PixelBox& b) { return b.grown(gap).intersects(c.box); };
            if (std::any_of(boxes.begin(), boxes.begin() + static_cast<std::ptrdiff_t>(others),
                            near))
                continue;
            boxes.push_back(c.box);
            labels.push_back(c.label);
        }
    };
    const float h = [&] {
        const DegreeExtent e = degree_label_extent("0", size);
        return (e.below + e.above) * H;
    }();
    // Each meridian's label under its southern end in the picture, or at
    // the bottom side where it runs on beyond it.
    const int32_t I = std::min(g.interval, 10);
    std::vector<Candidate> meridians, parallels;
    for (int32_t m = 0; m < 360 / I; ++m) {
        const int32_t lon = -180 + m * I;
        const float wrapped = near_centre(static_cast<float>(lon), view.flon);
        float x = 0, y = 0;
        const auto meridian = [&](float lat, float& px, float& py) {
            view.plot(lat, wrapped, px, py);
        };
        const auto meridian_beyond = [&](float a, float b) {
            return view.beyond({a, b, wrapped, wrapped});
        };
        if (!line_end(meridian, meridian_beyond, -89.5f, 89.5f, 0.5f, false, x, y) || y > 0.3f)
            continue;
        candidate(x * W, std::max(bottom, y * H - kLabelInset - h), lon, 2, true, meridians);
    }
    place_every(meridians, I);
    // Each parallel's left of its western end in the picture, or at the
    // left side where it runs on beyond it.
    for (int32_t p = 0; p < (I + 160) / I; ++p) {
        const int32_t lat = -80 + p * I;
        float x = 0, y = 0;
        const auto parallel = [&](float lon, float& px, float& py) {
            view.plot(static_cast<float>(lat), lon, px, py);
        };
        const auto parallel_beyond = [&](float a, float b) {
            const auto l = static_cast<float>(lat);
            return view.beyond({l, l, a, b});
        };
        if (!line_end(parallel, parallel_beyond, -180, 180, 0.5f, true, x, y) || x > 0.3f) continue;
        const std::string text = degree_label(static_cast<float>(lat), false);
        const DegreeExtent e = degree_label_extent(text, size);
        const float w = (e.left + e.right) * W;
        candidate(std::max(kLabelInset, x * W - kLabelInset - w), y * H - 0.5f * h, lat, 1, false,
                  parallels);
    }
    place_every(parallels, I);
    return labels;
}

// The grid's dots, none in the degree labels' boxes.
void draw_grid(const MapView& view, const GridPlan& plan) {
    ClrSta& c = CLRSTA;
    MODBLK.recording_state = 2;
    c.map_rgb = c.grid_rgb;
    IGrColourN(c.grid_rgb);
    IGrLineType(c.grid_type);
    IGrPenAttributes(1);
    Dots dots;
    const float W = static_cast<float>(std::max(PNLBLK.width, 1));
    const float H = static_cast<float>(std::max(PNLBLK.height, 1));
    std::vector<std::array<float, 4>> keep_out;
    for (const PixelBox& b : MAP_LABEL_BOXES)
        keep_out.push_back({b.x0 / W, b.y0 / H, b.x1 / W, b.y1 / H});
    dots.keep_out(std::move(keep_out));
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
    view.centre = 0.5f * static_cast<float>(p.IXWST + p.IXEST) - NAVBLK.GPOLEI;
    const GridPlan plan = plan_for(latitude_span(p));

    // A latitude/longitude custom grid is drawn with its map's first
    // longitude.
    Kgds& custom = KGDBLK.custom_KGDS;
    const int32_t first_lon = custom[kgds::kLon1];
    if (W3NAV.latlon_map) custom[kgds::kLon1] = W3NAV.map_first_lon;
    view.circle = seam_circle();

    const int32_t map_rgb = CLRSTA.map_rgb, map_type = CLRSTA.map_type;
    const std::vector<FrameLabel> labels = plan_frame_labels(view, plan);
    draw_outlines(view, plan, map_rgb, map_type, labels);
    draw_grid(view, plan);
    if (W3NAV.latlon_map) {
        custom[kgds::kNx] = 50;
        custom[kgds::kLon1] = first_lon;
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
    MAP_LABEL_BOXES.clear();
    if (p.IXWST != 0 || p.IXEST != 0 || p.IYSTH != 0 || p.IYNTH != 0) {
        // The map starts on a clear window: text written on its rows before
        // (a notice of the opening) is no part of the map kept for every
        // picture.
        CLRSCRN();
        draw_map();
    }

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
