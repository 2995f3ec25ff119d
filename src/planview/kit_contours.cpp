#include "planview/kit_contours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/state/run_flags.h"
#include "graphics/label_layout.h"
#include "graphics/records.h"
#include "kit/kept_fill.h"
#include "kit/presentation.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "maps/keeping.h"
#include "maps/records.h"
#include "planview/colour_bar.h"
#include "planview/contour_config.h"
#include "planview/contour_draw.h"
#include "planview/contour_walk.h"
#include "planview/plot_positions.h"

namespace nimbo {
namespace {

constexpr int32_t kFillLevels = 500;

// Text sizes of the kit plots: the panel's, enlarged.
void plot_font() {
    WGrTextFont(101, 0, PNLBLK.text_width + 0.012f, PNLBLK.text_height + 0.005f);
}
void panel_font(int32_t family) {
    WGrTextFont(family, 0, PNLBLK.text_width, PNLBLK.text_height);
}

// Open range ends become the grid's minimum and maximum.
void close_range(float& low, float& high) {
    if (low == kOpenLow) low = WINBLK.AMIN;
    if (high == kOpenHigh) high = WINBLK.AMAX;
}

// The value range and end colours of a gradient: the caller's colours, a
// gradient file's when one is named; open ends become the grid's minimum
// and maximum, and the grid is clamped into the range.
struct Gradient {
    float low = kOpenLow, high = kOpenHigh;
    Rgb a, b;
};
Gradient gradient_range(std::span<float> grid, int32_t nx, int32_t ny, Rgb a, Rgb b) {
    Gradient g{kOpenLow, kOpenHigh, a, b};
    if (has_config()) {
        ContourConfigStatus st;
        GETGRADDATCFG(g.low, g.high, g.a.red, g.a.green, g.a.blue, g.b.red, g.b.green, g.b.blue,
                      st);
        // Without its file the range stays open: the field's extremes.
        ignore_status(st);
    }
    close_range(g.low, g.high);
    CTFLTMINMAX(grid, nx, ny, g.low, g.high, GMISS);
    return g;
}

// Data sets 1 and 2 carry the gradient's end colours.
void gradient_styles(const Gradient& g) {
    IPgStyle(1, 0, 0, 0, WRGB(g.a.red, g.a.green, g.a.blue));
    IPgStyle(2, 0, 0, 0, WRGB(g.b.red, g.b.green, g.b.blue));
}

void gradient_key() {
    static const std::array<std::string, 2> labels{"Min", "Max"};
    draw_colour_key(labels, 66, 3);
}

// The plot's end: the area back to the whole graphics area, the key on
// again for the next plot.
void finish() {
    IPgArea(0, 0, 1, 1);
    PNLBLK.colour_key = true;
}

// Levels made round: each to a tenth of its interval's power of ten, which
// takes off the small step the level list adds to every level.
void round_levels(std::vector<float>& levels, float interval) {
    if (!(interval > 0) || interval > 1.0e29f) return;
    const double q = std::pow(10.0, std::floor(std::log10(static_cast<double>(interval))) - 1);
    for (float& v : levels)
        v = static_cast<float>(std::round(v / q) * q);
}

// A plateau at the minimum that means none: a field never below 0 (no
// CAPE, no rain) that is exactly 0 at many points (a hundredth of them, at
// least four). The statistics give a 0 as 1E-30.
bool none_plateau(std::span<const float> grid, float minimum) {
    if (minimum != 0 && minimum != 1.0E-30f) return false;
    std::size_t valid = 0, zeros = 0;
    for (const float v : grid) {
        if (!(v < 9.0e30f)) continue;
        ++valid;
        zeros += v == 0;
    }
    return zeros >= 4 && zeros * 100 >= valid;
}

// The automatic levels reach down to the low end of their range (the
// field's minimum, or the bulk's): the level an interval below the first
// starts the lowest band, when that reaches that end (contour limits set
// higher keep their levels). The limits the fill is drawn with: everything
// under the lowest level lies in the lowest band as well, but for a plateau
// that means none, which stays unfilled up to a tenth of an interval.
std::vector<float> lowest_band(std::vector<float>& levels, float low, std::span<const float> grid) {
    const float step = WINBLK.working_interval;
    if (!levels.empty() && step > 0 && step < 1.0e29f && levels[0] - step <= low) {
        levels.insert(levels.begin(), levels[0] - step);
        round_levels(levels, step);
    }
    std::vector<float> limits = levels;
    if (!limits.empty())
        limits[0] =
            none_plateau(grid, WINBLK.AMIN) ? 0.1f * step : std::numeric_limits<float>::lowest();
    return limits;
}

// The bands of the fill just drawn that the key shows: all but those at
// either end that it gave no pixel. The plot's data sets become those
// bands' and `values` their levels; the result is the number of bands left
// out below them.
std::size_t shown_bands(std::vector<float>& values) {
    const PgState& s = pg_state();
    const std::size_t bands = values.size();
    // A fill of other bands, or one that drew nothing, leaves the key whole.
    if (s.band_pixels.size() != bands ||
        std::all_of(s.band_pixels.begin(), s.band_pixels.end(), [](int64_t n) { return n == 0; }))
        return 0;
    std::size_t first = 0, last = bands;
    while (last - first > 1 && s.band_pixels[first] == 0)
        ++first;
    while (last - first > 1 && s.band_pixels[last - 1] == 0)
        --last;
    if (first == 0 && last == bands) return 0;
    const std::vector<PgSet> sets = s.set;
    for (std::size_t k = first; k < last && k < sets.size(); ++k) {
        const PgSet& set = sets[k];
        IPgStyle(static_cast<int32_t>(k - first + 1), set.style, set.density, set.angle, set.colour,
                 set.colour2);
    }
    IPgNewPlot(8, static_cast<int32_t>(last - first), s.values, s.option);
    values = std::vector<float>(values.begin() + static_cast<std::ptrdiff_t>(first),
                                values.begin() + static_cast<std::ptrdiff_t>(last));
    return first;
}

// The lines the contour tracer draws at each level of a fill (none for the
// lowest band's open end), in plot fractions: the bands end at them, so a
// contour of the same level drawn over the fill runs along its band's edge.
std::vector<std::vector<PgLine>> traced_edges(std::span<const float> grid, int32_t nx, int32_t ny,
                                              std::span<const float> levels) {
    std::vector<std::vector<PgLine>> edges(levels.size());
    if (nx < 2 || ny < 2 ||
        grid.size() < static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny))
        return edges;
    const ContourGrid prepared(grid.first(static_cast<std::size_t>(nx) * ny), nx, ny);
    const auto missing = static_cast<int32_t>(prepared.missing_at.size());
    ContourStyle style;
    style.sm = std::clamp(WINBLK.smoothing == 0 ? 2 : WINBLK.smoothing, 1, 50);
    const float interval = WINBLK.working_interval;
    const double step = interval > 0 && interval < 1.0e29f ? interval : 1.0;
    // The lowest band's open end has no line.
    std::vector<double> traced_levels;
    std::vector<std::size_t> of_level;
    for (std::size_t k = 0; k < levels.size(); ++k)
        if (levels[k] != std::numeric_limits<float>::lowest()) {
            traced_levels.push_back(levels[k]);
            of_level.push_back(k);
        }
    // Whole lines: no line is cut at the length the drawn ones are.
    const std::vector<LevelLines> traced = prepared.lines(traced_levels, step, missing, SIZE_MAX);
    for (std::size_t t = 0; t < traced.size(); ++t) {
        const std::size_t k = of_level[t];
        for (const ContourLine& line : traced[t].lines) {
            PgLine edge;
            for (const PlotPoint& p : smoothed_contour_line(line, nx, ny, style)) {
                edge.x.push_back(static_cast<float>(p.x));
                edge.y.push_back(static_cast<float>(p.y));
            }
            edge.closed = !line.from_border && !line.x.empty() && line.x.front() == line.x.back() &&
                          line.y.front() == line.y.back();
            if (edge.x.size() > 1) edges[k].push_back(std::move(edge));
        }
    }
    return edges;
}

} // namespace

KeyLabels key_labels(std::span<const float> values) {
    KeyLabels out;
    // The closest two levels set the digits the key needs.
    double gap = 0, largest = 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
        largest = std::max(largest, std::fabs(static_cast<double>(values[k])));
        if (k == 0) continue;
        const double d = std::fabs(static_cast<double>(values[k]) - values[k - 1]);
        if (d > 0 && (gap == 0 || d < gap)) gap = d;
    }
    if (gap == 0) gap = largest > 0 ? largest : 1;
    // Small levels (and very large ones) are written in units of the gap's
    // power of ten, which the heading states.
    int32_t power = 0;
    if (gap < 0.01 || largest >= 1.0e6)
        power = static_cast<int32_t>(std::floor(std::log10(gap) + 1e-6));
    out.power = power;
    if (power != 0)
        out.heading = "x1E" + std::string(power > 0 ? "+" : "-") + std::to_string(std::abs(power));
    const double unit = std::pow(10.0, power);
    int32_t decimals = 0;
    for (const float v : values) {
        const double s = v / unit;
        const double tolerance = 1e-4 * std::max(1.0, std::fabs(s));
        int32_t d = 0;
        while (d < 3 &&
               std::fabs(s - std::round(s * std::pow(10.0, d)) / std::pow(10.0, d)) > tolerance)
            ++d;
        decimals = std::max(decimals, d);
    }
    out.labels.reserve(values.size());
    for (const float v : values) {
        std::string text = fmt_f(static_cast<float>(v / unit), 9, decimals);
        text.erase(0, text.find_first_not_of(' '));
        if (decimals == 0 && !text.empty() && text.back() == '.') text.pop_back();
        if (text == "-0") text = "0";
        out.labels.push_back(text);
    }
    return out;
}

void frame_area() {
    const auto& f = PNLBLK.frame;
    if (!drawing_a_map()) return IPgArea(f[0], f[1], f[2], f[3]);
    // A map's frame lies between the colour bar and the title rows, which
    // are no part of it.
    const PixelBox area = label_area();
    const float H = static_cast<float>(std::max(PNLBLK.height, 1));
    IPgArea(f[0], std::max(f[1], area.y0 / H), f[2], std::min(f[3], area.y1 / H));
}

void draw_colour_key(std::span<const std::string> labels, int32_t height, int32_t chars,
                     std::string_view heading) {
    if (!PNLBLK.colour_key) return;
    const float W = static_cast<float>(std::max(PNLBLK.width, 1));
    const float H = static_cast<float>(std::max(PNLBLK.height, 1));
    // Text of 15-pixel lines at least (digits 9 pixels high), 8 pixels a
    // character, whatever the panel's size.
    WGrTextFont(101, 0, std::max(PNLBLK.text_width, 8 / W), std::max(PNLBLK.text_height, 15 / H));
    // The frame's height between the colour bar and the title rows.
    const auto& f = PNLBLK.frame;
    const PixelBox area = label_area();
    IPgArea(f[0], std::max(f[1], area.y0 / H), f[2], std::min(f[3], area.y1 / H));
    // Over a map the key's column ends the map with a line; a section's
    // frame is wider than its box, which keeps clear of the column.
    pg_key_edge(PNLBLK.view != 'X');
    IPgColourKey(labels, height, 0, chars, 1, heading);
    pg_key_edge(false);
    WGrTextFont(101, 0, PNLBLK.text_width, PNLBLK.text_height);
    const ColourKeyColumn k = colour_key_column();
    if (!k.drawn) return;
    // The column in pixels from the bottom: a degree label it cuts goes
    // whole, and the labels of later plots keep off it.
    const PixelBox column{static_cast<float>(k.left), H - 1 - static_cast<float>(k.bottom),
                          static_cast<float>(k.right + 1), H - static_cast<float>(k.top)};
    // The part of it left outside the column is cleared to the fill under
    // it, not left as a white notch in the bands.
    for (const PixelBox& b : kept_map_label_boxes()) {
        if (!b.intersects(column)) continue;
        const auto x1 = static_cast<int32_t>(std::floor(b.x0));
        const auto y1 = static_cast<int32_t>(H - std::ceil(b.y1));
        const auto x2 = static_cast<int32_t>(std::ceil(b.x1));
        const auto y2 = static_cast<int32_t>(H - 1 - std::floor(b.y0));
        if (!clear_to_fill(x1, y1, x2, y2, 0xFFFFFF)) WindowClear(0xFFFFFF, x1, y1, x2, y2);
    }
    LABEL_BOARD.add_box(column);
}

void keep_map_labels_clear() {
    if (MODBLK.display_kind != 1) return;
    const int32_t H = PNLBLK.height;
    std::vector<PgBox> boxes;
    for (const PixelBox& b : kept_map_label_boxes())
        boxes.push_back({static_cast<int32_t>(std::floor(b.x0)),
                         H - 1 - static_cast<int32_t>(std::ceil(b.y1)),
                         static_cast<int32_t>(std::ceil(b.x1)),
                         H - 1 - static_cast<int32_t>(std::floor(b.y0))});
    pg_keep_clear(std::move(boxes));
}

void place_kit_grid(int32_t nx, int32_t ny) {
    std::vector<float> x{0, 1}, y{0, 1};
    CTRANS(x, y, 2, nx, ny);
    pg_grid_placement(x[0], y[0], x[1] - x[0], y[1] - y[0]);
}

} // namespace nimbo

void BOGUS(std::span<const float>, int32_t nx, int32_t ny) {
    using namespace nimbo;
    IPgNewPlot(8, 0, nx);
    place_kit_grid(nx, ny);
    frame_area();
    IGrLineType(0);
    IPgArea(0, 0, 1, 1);
}

void CTOURLINE(std::span<float> grid, int32_t nx, int32_t ny, const nimbo::KitLevels& lv, float&) {
    using namespace nimbo;
    trace("CTOURLINE start");
    IPgNewPlot(8, lv.count, nx, kPgLines);
    place_kit_grid(nx, ny);
    frame_area();
    IGrLineType(0);
    const int32_t colour = InfoGrScreen(35);
    for (int32_t i = 1; i <= lv.count; ++i)
        IPgStyle(i, std::max(0, CLRSTA.pattern), 5, i, colour, colour);
    IPgStyle(1, 8);
    plot_font();
    IPgContour2(grid, nx, ny,
                std::span<const float>(lv.levels).first(
                    static_cast<std::size_t>(std::clamp(lv.count, 0, KitLevels::kMax))));
    panel_font(103);
    IPgArea(0, 0, 1, 1);
}

void CTOURLINEGRAD(std::span<float> grid, int32_t nx, int32_t ny, const nimbo::KitLevels& lv,
                   float&) {
    using namespace nimbo;
    trace("CTOURLINEGRAD start");
    const Gradient g = gradient_range(grid, nx, ny, PNLBLK.grad_line_min, PNLBLK.grad_line_max);
    IPgNewPlot(8, lv.count, nx, kPgGradient);
    place_kit_grid(nx, ny);
    frame_area();
    IGrLineType(0);
    gradient_styles(g);
    for (int32_t i = 1; i <= lv.count; ++i)
        IPgStyle(i, 0, 0, 0);
    IPgUnitsZ(g.low, g.high);
    IPgContour2(grid, nx, ny);
    plot_font();
    gradient_key();
    panel_font(103);
    finish();
    IPgOptions();
}

void CTOURFILL(std::span<float> grid, int32_t nx, int32_t ny, const nimbo::KitLevels& lv, float&) {
    using namespace nimbo;
    trace("CTOURFILL start");
    const int32_t kept_count = FILTAB.count;
    float low = kOpenLow, high = kOpenHigh;
    std::vector<float> fill(kFillLevels, GMISS);
    place_kit_grid(nx, ny);
    frame_area();
    std::vector<float> values(lv.levels.begin(),
                              lv.levels.begin() + std::clamp(lv.count, 0, KitLevels::kMax));
    round_levels(values, WINBLK.working_interval);
    // The limits of the bands as drawn: the automatic levels cover the
    // field's whole range; a fill file's own levels (kind 3) leave what lies
    // below them unfilled.
    std::vector<float> limits = lowest_band(values, lv.low, grid);
    int32_t bands = static_cast<int32_t>(values.size());
    int32_t kind = 1; // of a colour fill's file

    if (PNLBLK.contour_mode == 3) {
        if (has_config()) {
            ContourConfigStatus st;
            GETPATDATCFG(low, high, st);
            // Without its file the range stays the field's.
            ignore_status(st);
        }
        // Every one of the 20 pairs of density and angle in turn.
        const int32_t colour = CLRSTA.palette[static_cast<std::size_t>(std::clamp(OVLCNT, 0, 15))];
        int32_t density = 1, angle = 1;
        for (int32_t i = 1; i <= bands; ++i) {
            IPgStyle(i, PNLBLK.pattern_style, density, angle, colour);
            if (++angle > 4) {
                angle = 1;
                if (++density > 5) density = 1;
            }
        }
        IPgNewPlot(8, bands, nx, kPgFill);
        IPgOptions(GMISS);
    } else {
        int32_t counter = 0, scratch = 0;
        ContourConfigStatus st;
        if (has_config()) {
            GETFILLDATCFG(kind, counter, FILTAB.count, fill, scratch, st);
            if (st == kConfigNotFound) PNLBLK.contour_config = "NULL";
        }
        if (!has_config()) {
            kind = 1;
            FILTAB.count = 2;
        }
        if (scratch != kConfigColoursCut) {
            if (fill[0] == kOpenLow) fill[0] = WINBLK.AMIN;
            if (fill[1] == kOpenHigh) fill[1] = WINBLK.AMAX;
        }
        if (kind < 1 || kind > 3) {
            runlog::line(ListLine("CTOURFILL: FILL KIND") << kind << "DRAWN AS KIND 1");
            kind = 1;
        }
        if (kind == 3) {
            bands = std::clamp(FILTAB.count, 0, kFillLevels);
            values.assign(fill.begin(), fill.begin() + bands);
            limits = values;
            for (int32_t i = 1; i <= bands; ++i) {
                const auto k = static_cast<std::size_t>(i - 1);
                IPgStyle(i, kPgSolid, 0, 0, WRGB(FILTAB.red[k], FILTAB.green[k], FILTAB.blue[k]));
            }
            IPgNewPlot(8, bands, nx, kPgFill);
        } else {
            // Without a file the bands take the contour-fill defaults, cold
            // to warm; the gradient's two ends where there are none.
            BandColours c;
            if (has_config() || !default_band_colours(bands, kept_count, c)) {
                if (!has_config()) {
                    const Rgb& a = PNLBLK.grad_fill_min;
                    const Rgb& b = PNLBLK.grad_fill_max;
                    FILTAB.red[0] = a.red, FILTAB.green[0] = a.green, FILTAB.blue[0] = a.blue;
                    FILTAB.red[1] = b.red, FILTAB.green[1] = b.green, FILTAB.blue[1] = b.blue;
                }
                CTOURFILLCOLORINTP(bands, FILTAB.count, c);
            }
            CTFLTMINMAX(grid, nx, ny, kOpenLow, kOpenHigh, GMISS);
            for (int32_t i = 1; i <= bands; ++i) {
                const auto k = static_cast<std::size_t>(std::min(i, BandColours::kMax) - 1);
                IPgStyle(i, kPgSolid, 0, 0, WRGB(c.red[k], c.green[k], c.blue[k]));
            }
            IPgNewPlot(8, bands, nx, kPgFill);
        }
        IPgOptions(GMISS);
    }

    // The level list's end bands hold what lies beyond it: open to the
    // field's extremes (a fill file's levels are its own).
    const float step = WINBLK.working_interval;
    const bool listed = PNLBLK.contour_mode == 3 || kind != 3;
    bool open_low = listed && !values.empty() && WINBLK.AMIN < values.front();
    bool open_high = listed && !values.empty() && step > 0 && step < 1.0e29f &&
                     WINBLK.AMAX > values.back() + step;
    IPgSetValue(50);
    pg_band_edges(traced_edges(grid, nx, ny, limits));
    keep_map_labels_clear();
    // The bands' pixels counted where the title rows and the colour bar do
    // not cover them.
    const PixelBox seen = label_area();
    pg_count_in({0, PNLBLK.height - static_cast<int32_t>(std::ceil(seen.y1)), PNLBLK.width - 1,
                 PNLBLK.height - 1 - static_cast<int32_t>(std::floor(seen.y0))});
    IPgConFill2(grid, nx, ny, limits);
    // An end band of the level list that the fill gave no pixel the map
    // shows leaves the key, which shows what the map does.
    const std::size_t kept = listed ? shown_bands(values) : 0;
    open_low = open_low && kept == 0;
    open_high = open_high && kept + values.size() == static_cast<std::size_t>(bands);
    KeyLabels labels = key_labels(values);
    if (open_low && labels.labels.size() > 1) labels.labels[0] = "<" + labels.labels[1];
    if (open_high && !labels.labels.empty()) labels.labels.push_back(">" + labels.labels.back());
    pg_key_open(open_low && labels.labels.size() > 1, open_high);
    REDRAWBG();
    CLRBAR();
    draw_colour_key(labels.labels, 85, 9, labels.heading);
    // The title states the key's power of ten as well.
    if (labels.power != 0) WINBLK.label_power = labels.power;
    finish();
    CLRSTA.over_fill = true;
    FILTAB.count = kept_count;
}

void CTOURFILLGRAD(std::span<float> grid, int32_t nx, int32_t ny, const nimbo::KitLevels& lv,
                   float&) {
    using namespace nimbo;
    trace("CTOURFILLGRAD start");
    const Gradient g = gradient_range(grid, nx, ny, PNLBLK.grad_fill_min, PNLBLK.grad_fill_max);
    IPgNewPlot(8, lv.count, nx, kPgGradient);
    IPgOptions(GMISS);
    const auto& f = PNLBLK.frame;
    runlog::line(ListLine("CTOURFILLGRAD: X1,Y1,X2,Y2 = ") << f[0] << f[1] << f[2] << f[3]);
    place_kit_grid(nx, ny);
    frame_area();
    gradient_styles(g);
    // The gradient spans the grid's own range; a narrower configured range
    // saturates the colours.
    CTFLTMINMAX(grid, nx, ny, WINBLK.AMIN, WINBLK.AMAX, GMISS);
    IPgUnitsZ(WINBLK.AMIN, WINBLK.AMAX);
    IPgSetValue(50);
    keep_map_labels_clear();
    IPgConGrad2(grid, nx, ny);
    REDRAWBG();
    CLRBAR();
    plot_font();
    gradient_key();
    panel_font(103);
    finish();
    CLRSTA.over_fill = true;
    IPgOptions();
}
