#include "planview/vector_driver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "command/mask_grid.h"
#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "core/nav/gdswiz.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/state/request.h"
#include "graphics/colours.h"
#include "graphics/label_layout.h"
#include "graphics/pages.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "maps/keeping.h"
#include "maps/records.h"
#include "planview/grid_window.h"
#include "planview/plot_positions.h"
#include "planview/plot_start.h"
#include "planview/speed_fill.h"
#include "planview/streamlines.h"
#include "planview/wind_glyphs.h"
#include "sections/section_frame.h"
#include "sounding/library/wind.h"

namespace nimbo {
namespace {

constexpr int32_t kGlyphPoints = 100;

// A limit of the flag command as a limit on the squared speed.
float squared_limit(float limit) {
    return std::fabs(limit) < 1.0e15f ? limit * limit : limit;
}

// The lattice of the glyphs of an nx by ny field from the size of its
// cells on the picture.
GlyphLattice lattice_of(int32_t nx, int32_t ny, bool barbs) {
    std::array<float, 3> x{0, 1, 0}, y{0, 0, 1};
    CTRANS(x, y, 3, nx, ny);
    const auto W = static_cast<float>(PNLBLK.width), H = static_cast<float>(PNLBLK.height);
    return glyph_lattice(std::fabs(x[1] - x[0]) * W, std::fabs(y[2] - y[0]) * H, nx, ny, barbs);
}

// How far a glyph's ink reaches beyond its points (pixels): half its
// strokes' width (a barb's pen is two pixels or more) and a pixel more.
float glyph_ink() {
    return 0.5f * static_cast<float>(std::max(2, PNLBLK.line_width)) + 1;
}

// Draws the first n points of the lists (grid units) as one polyline, each
// segment in the band colour of the speed when the fill is on, and tells
// the picture's label layout of it; a glyph that would cross the label of
// a field drawn before, reach off the grid's area (over map without data)
// or beyond the rows of `inside` (into the title rows, whose lines are
// written over it, or off a map), is left out, as a glyph cut there would
// misread. `shift` moves it by that many pixels first.
void draw_glyph(std::span<float> x, std::span<float> y, int32_t n, int32_t nx, int32_t ny,
                const SpeedFill& fill, float w, bool first_pass, const PixelBox& inside,
                PixelPoint shift = {0, 0}) {
    if (n < 1) return;
    // Inside the grid's area, where its field is drawn (a fill covers it);
    // round a grid that closes the circle its columns go on across the seam,
    // and a single column or row has no area across it to keep to.
    const bool across = nx > 1 && window_circle(nx) == 0, along = ny > 1;
    constexpr float kSlack = 0.01f;
    for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k)
        if ((along && (y[k] < -kSlack || y[k] > static_cast<float>(ny - 1) + kSlack)) ||
            (across && (x[k] < -kSlack || x[k] > static_cast<float>(nx - 1) + kSlack)))
            return;
    CTRANS(x, y, n, nx, ny);
    const auto W = static_cast<float>(PNLBLK.width), H = static_cast<float>(PNLBLK.height);
    std::vector<PixelPoint> pixels(static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < pixels.size(); ++k)
        pixels[k] = {x[k] * W, y[k] * H};
    for (std::size_t k = 0; k < pixels.size(); ++k) {
        pixels[k].x += shift.x;
        pixels[k].y += shift.y;
        x[k] += shift.x / W;
        y[k] += shift.y / H;
    }
    const PixelBox extent = extent_of(pixels);
    // Two pixels clear of a label, so that no stroke touches its text; the
    // strokes' width (a barb's pen is two pixels or more) and a pixel inside
    // the map's sides and rows, where a glyph would be cut.
    const PixelBox inked = extent.grown(glyph_ink());
    if (inked.y1 > inside.y1 || inked.y0 < inside.y0 || inked.x0 < inside.x0 ||
        inked.x1 > inside.x1 || LABEL_BOARD.any_box_meets(extent.grown(2)))
        return;
    PLOT(x[0], y[0], 3);
    for (std::size_t k = 1; k < static_cast<std::size_t>(n); ++k) {
        fill.band_colour(w);
        PLOT(x[k], y[k], 2);
    }
    if (n >= 2 && first_pass) LABEL_BOARD.add_line(pixels);
}

// A glyph of a section, kept until all of them are known: its points (grid
// units), its speed and whether its pass tells the layout of it; the box
// its ink reaches where it stands.
struct SectionGlyph {
    std::vector<float> x, y;
    float w = 0;
    bool first_pass = false;
    PixelBox reach;
};

// A section's glyphs, each whole inside its frame (`inside`): one that
// would cross it (a barb of its first or last column, or of its top or
// bottom level, pointing out) is moved in until it stands whole inside,
// unless it would then meet another glyph (or is larger than the frame),
// when it is left out.
void draw_section_glyphs(std::vector<SectionGlyph>& glyphs, int32_t nx, int32_t ny,
                         const SpeedFill& fill, const PixelBox& inside) {
    const auto W = static_cast<float>(PNLBLK.width), H = static_cast<float>(PNLBLK.height);
    for (SectionGlyph& g : glyphs) {
        std::vector<float> x = g.x, y = g.y;
        CTRANS(x, y, static_cast<int32_t>(x.size()), nx, ny);
        std::vector<PixelPoint> pixels;
        for (std::size_t k = 0; k < x.size(); ++k)
            pixels.push_back({x[k] * W, y[k] * H});
        g.reach = extent_of(pixels).grown(glyph_ink());
    }
    const auto into = [](float lo, float hi, float from, float to) {
        return lo < from ? from - lo : hi > to ? to - hi : 0.0f;
    };
    for (std::size_t a = 0; a < glyphs.size(); ++a) {
        SectionGlyph& g = glyphs[a];
        const PixelBox& r = g.reach;
        if (r.x1 - r.x0 > inside.x1 - inside.x0 || r.y1 - r.y0 > inside.y1 - inside.y0) continue;
        const PixelPoint shift{into(r.x0, r.x1, inside.x0, inside.x1),
                               into(r.y0, r.y1, inside.y0, inside.y1)};
        if (shift.x != 0 || shift.y != 0) {
            const PixelBox moved{r.x0 + shift.x, r.y0 + shift.y, r.x1 + shift.x, r.y1 + shift.y};
            bool meets = false;
            for (std::size_t b = 0; b < glyphs.size() && !meets; ++b)
                meets = b != a && glyphs[b].reach.intersects(moved);
            if (meets) continue;
        }
        draw_glyph(g.x, g.y, static_cast<int32_t>(g.x.size()), nx, ny, fill, g.w, g.first_pass,
                   inside, shift);
    }
}

// The statistics of the speed of an nx by ny pair, column by column, into
// WINBLK: the least and greatest speed, the length of the mean vector and
// the root-mean-square speed. `speed` gets the speed of every point
// (missing where a component is); the result is the greatest squared speed
// (1.0E-30 where none is greater).
float speed_statistics(const float* U, const float* V, int32_t nx, int32_t ny,
                       std::vector<float>& speed) {
    const auto at = [nx](int32_t i, int32_t j) {
        return static_cast<std::size_t>(j) * static_cast<std::size_t>(nx) +
               static_cast<std::size_t>(i);
    };
    speed.assign(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny), GMISS);
    double su = 0, sv = 0, suu = 0, svv = 0;
    double count = 0;
    float largest = 1.0e-30f, smallest = 1.0e30f;
    for (int32_t i = 0; i < nx; ++i)
        for (int32_t j = 0; j < ny; ++j) {
            const float u = U[at(i, j)], v = V[at(i, j)];
            // Missing at either component (a NaN among them): no speed.
            if (is_missing(u) || is_missing(v)) continue;
            const float s2 = u * u + v * v;
            speed[at(i, j)] = std::sqrt(s2);
            largest = std::max(largest, s2);
            smallest = std::min(smallest, s2);
            su += u, sv += v, suu += static_cast<double>(u) * u, svv += static_cast<double>(v) * v;
            count += 1;
        }
    WINBLK.AMAX = std::sqrt(largest);
    WINBLK.AMIN = std::sqrt(smallest);
    WINBLK.AMEAN = WINBLK.ASTD = 0;
    if (count > 0.1) {
        WINBLK.AMEAN = static_cast<float>(std::sqrt(su * su + sv * sv) / count);
        WINBLK.ASTD = static_cast<float>(std::sqrt((suu + svv) / count));
    }
    return largest;
}

// The speed an arrow one design cell long stands for: the greatest speed,
// unless it lies more than kArrowSpread times above the median of the
// speeds that are not calm, which then sets it. A field whose speeds
// spread over decades (a product of derivatives, one point at a grid's
// edge far above the rest) would otherwise draw dots everywhere but at
// its strongest points; the arrows of a wind keep the greatest speed as
// their scale (it lies 5 to 7.5 times above the median of a global run's).
// Arrows above the scale are drawn one cell long.
constexpr float kArrowSpread = 8;
float arrow_scale(const std::vector<float>& speed, float largest) {
    std::vector<float> moving;
    moving.reserve(speed.size());
    for (const float s : speed)
        if (!is_missing(s) && s > 0) moving.push_back(s);
    if (moving.empty()) return largest;
    const auto middle = moving.begin() + static_cast<std::ptrdiff_t>(moving.size() / 2);
    std::nth_element(moving.begin(), middle, moving.end());
    return std::min(largest, kArrowSpread * *middle);
}

} // namespace
} // namespace nimbo

void VECTOR(float* U, float* V, float* scratch, std::span<const int32_t> mask, int32_t NX,
            int32_t NY, float, char view, nimbo::ContourConfigStatus& status) {
    using namespace nimbo;
    trace("VECTOR START");
    const std::size_t points =
        NX > 0 && NY > 0 ? static_cast<std::size_t>(NX) * static_cast<std::size_t>(NY) : 0;
    runlog::line(ListLine("VECTOR: LP/LNMASK = ") << MSKBLK.positive << MSKBLK.negative);
    apply_mask(mask, points, U, V);

    const Window w = view == 'M' ? plan_window() : Window{1, 1, NX, NY};
    begin_plot(view);
    if (points == 0 || !U || !V || w.width < 1 || w.height < 1) {
        trace("VECTOR END");
        return;
    }
    std::vector<float> u, v;
    float hi = 0, lo = 0;
    copy_window(U, NX, NY, w, u, hi, lo);
    copy_window(V, NX, NY, w, v, hi, lo);
    ARROW(u.data(), v.data(), scratch, w.width, w.height, WINBLK.interval, status);
    store_window(U, NX, NY, w, u);
    store_window(V, NX, NY, w, v);
    trace("VECTOR END");
}

void ARROW(float* u, float* v, float* scratch, int32_t nx, int32_t ny, float& interval,
           nimbo::ContourConfigStatus& status) {
    std::array<float, 2 * nimbo::kGlyphPoints> lists{};
    auto all = std::span<float>(lists);
    ARROWX(u, v, scratch, all.first(nimbo::kGlyphPoints), all.last(nimbo::kGlyphPoints),
           nimbo::kGlyphPoints, nx, ny, interval, status);
}

void ARROWX(float* U, float* V, float*, std::span<float> xs, std::span<float> ys, int32_t npts,
            int32_t nx, int32_t ny, float& interval, nimbo::ContourConfigStatus& status) {
    using namespace nimbo;
    trace("ARROWX START");
    runlog::line(ListLine("arrowx: NX/NY = ") << (ny != 0 ? nx / ny : 0));
    IGrPenAttributes(PNLBLK.line_width);
    runlog::line(ListLine("ARROWX: IWND = ") << WINBLK.vector_kind);
    WINBLK.barbs_drawn = false;
    if (nx < 1 || ny < 1 || !U || !V) return;
    // The title's statistics are of the speed, whatever draws the pair:
    // streamlines leave no statistics of an earlier plot (another panel's)
    // in their title.
    const auto at = [nx](int32_t i, int32_t j) {
        return static_cast<std::size_t>(j) * static_cast<std::size_t>(nx) +
               static_cast<std::size_t>(i);
    };
    std::vector<float> speed;
    const float largest = speed_statistics(U, V, nx, ny, speed);
    // A line that begins with a colour word: the vectors (or streamlines)
    // of the word's group take its colour, once a fill of their own is
    // drawn.
    const auto take_word_colour = [] {
        if (!CLRWRD || CLRSTA.pending <= 0) return;
        SETCOLR(static_cast<int16_t>(CLRSTA.pending));
        CNTBLK.colour_restore = false;
    };
    if (WINBLK.vector_kind == 2) {
        take_word_colour();
        picture_streamlines(U, V, nx, ny);
        trace("ARROWX END");
        return;
    }
    const float lo = squared_limit(PNLBLK.contour_low), hi = squared_limit(PNLBLK.contour_high);
    const float M = std::sqrt(largest);
    interval = M;
    // No point above the starting value: a calm or empty field.
    if (M < 1.0e-25f || largest <= 1.0e-30f) {
        trace("ARROWX END");
        return;
    }

    SpeedFill& fill = arrow_speed_fill();
    fill.set_up(speed, nx, ny, WINBLK.AMIN, M, status);
    take_word_colour();

    const bool barbs = WINBLK.vector_kind != 0 && M > 3.0f && M < 342.49f;
    WINBLK.barbs_drawn = barbs;
    // Barbs in a heavier line than the map's outlines, which they cross.
    if (barbs) IGrPenAttributes(std::max(2, PNLBLK.line_width));
    // Barbs stand for the speed itself; arrows for a share of the scale.
    const float scale = barbs ? M : arrow_scale(speed, M);
    const bool time_section = MODBLK.tsect_size > 1;
    const bool south_section = time_section && MODBLK.tsect_lat < 0;
    const auto& ws = WINBLK.speed_fill;
    const auto& wd = WINBLK.direction_fill;
    const int32_t n = std::clamp(npts, 0, static_cast<int32_t>(std::min(xs.size(), ys.size())));
    const auto x = xs.first(static_cast<std::size_t>(n)), y = ys.first(static_cast<std::size_t>(n));
    // Glyphs at every grid point would be a mat on a fine grid: they are
    // thinned by their own size, whatever the grid.
    const GlyphLattice lattice = lattice_of(nx, ny, barbs);
    // A map's glyphs stand on it (the whole globe's inside the poles'
    // rows), a section's inside its frame; elsewhere below the title rows.
    const bool section = !drawing_a_map() && (MODBLK.xsect_size > 1 || MODBLK.tsect_size > 1);
    std::vector<SectionGlyph> glyphs;
    PixelBox inside = map_area();
    if (section)
        inside = section_frame_box(nx, ny);
    else if (!drawing_a_map())
        inside.y0 = -1.0e30f;
    for (int32_t p = 1; p <= 5; ++p) {
        const float T = scale * (1.0f - static_cast<float>(p) / 5.0f);
        const float before = scale * (1.0f - static_cast<float>(p - 1) / 5.0f); // the last pass's
        for (int32_t i = 0; i < nx; ++i)
            for (int32_t j = 0; j < ny; ++j) {
                float& u = U[at(i, j)];
                const float v = V[at(i, j)];
                if (is_missing(u) || is_missing(v)) continue;
                const bool mirrored = time_section ? south_section : hemisphere_bit(v);
                float d = 0, w = 0;
                DDFF(u, v, d, w);
                const float s2 = u * u + v * v;
                if (s2 < T * T) continue;
                if (s2 < lo || s2 > hi || w < static_cast<float>(ws[0]) ||
                    w > static_cast<float>(ws[1]) || d < static_cast<float>(wd[0]) ||
                    d > static_cast<float>(wd[1])) {
                    u = GMISS;
                    continue;
                }
                if (!lattice.holds(i, j)) continue;
                const GridPoint P0{static_cast<float>(i), static_cast<float>(j)};
                // An arrow above the scale is drawn at it, along its wind.
                const float cut = s2 > scale * scale ? scale / std::sqrt(s2) : 1.0f;
                const int32_t k =
                    barbs ? barb_points(u, v, mirrored, P0, x, y, lattice.unit)
                          : arrow_points(cut * u, cut * v, scale, mirrored, P0, x, y, lattice.unit);
                const bool first = p == 1 || s2 < before * before;
                // A section's glyph once, where it first comes (a later
                // pass draws the same strokes again).
                if (section) {
                    if (first && k > 0)
                        glyphs.push_back(
                            {{x.begin(), x.begin() + k}, {y.begin(), y.begin() + k}, w, true, {}});
                } else {
                    draw_glyph(x, y, k, nx, ny, fill, w, first, inside);
                }
            }
    }
    draw_section_glyphs(glyphs, nx, ny, fill, inside);
    IGrPenAttributes(PNLBLK.line_width);
    LABEL_BOARD.new_field();
    fill.complete();
    trace("ARROWX END");
}
