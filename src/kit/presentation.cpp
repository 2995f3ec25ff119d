/*
 * Holds the one state of the presentation graphics and draws contour lines from it. The IPg calls
 * mostly store settings, which stay until changed or reset; the drawing happens in IPgContour2.
 * That call builds a Frame from the stored area or placement, traces each level through the grid
 * cells as polylines in grid positions, and draws them in window pixels with the styles or the
 * gradient in force. Plot, area, styles and value range therefore have to be set before it.
 */
#include "kit/presentation.h"

#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "kit/hatch.h"
#include "kit/pg_frame.h"
#include "kit/record_resets.h"
#include "kit/recorder.h"
#include "kit/surface.h"
#include "kit/surface_internal.h"

namespace nimbo {
namespace {

PgState& state() {
    static PgState s;
    return s;
}
NIMBO_RECORD_RESET(presentation_state, state() = PgState{});

// Red sits in the lowest byte, so 0x0000ff is pure red and 0xff0000 pure blue.
QColor colour_of(int32_t rgb) {
    return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
}

} // namespace

// Blends the first two sets' colours byte by byte, with t held to 0 to 1. With one set the result
// is its colour throughout, with none it is black. A byte going from 0 to 255 at t = 0.5 gives
// 127.5, rounded to 128.
int32_t pg_gradient_colour(double t) {
    const PgState& s = state();
    const int32_t a = s.set.size() > 0 ? s.set[0].colour : 0;
    const int32_t b = s.set.size() > 1 ? s.set[1].colour : a;
    t = std::clamp(t, 0.0, 1.0);
    int32_t out = 0;
    for (int32_t shift : {0, 8, 16}) {
        const int32_t ca = (a >> shift) & 0xff, cb = (b >> shift) & 0xff;
        out |= static_cast<int32_t>(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

// Works out the grid's position and the clip for one drawing. The frame's corners may come in
// either order and are cut to the area. A placement replaces only the grid's origin and steps; the
// clip still comes from the frame.
Frame::Frame(KitWindow& win, int32_t nx, int32_t ny) : w(win) {
    const PgState& s = state();
    const float* f = s.frame;
    const double fx1 = std::clamp<double>(std::min(f[0], f[2]), 0, 1);
    const double fx2 = std::clamp<double>(std::max(f[0], f[2]), 0, 1);
    const double fy1 = std::clamp<double>(std::min(f[1], f[3]), 0, 1);
    const double fy2 = std::clamp<double>(std::max(f[1], f[3]), 0, 1);
    if (s.placed) {
        x0 = s.x0;
        y0 = s.y0;
        dx = s.dx;
        dy = s.dy;
    } else {
        x0 = fx1;
        y0 = fy1;
        // The first and last grid points stand on the frame's edges: 5 columns over a frame from 0
        // to 1 step by 0.25. The max keeps a single column from dividing by zero.
        dx = (fx2 - fx1) / std::max(1, nx - 1);
        dy = (fy2 - fy1) / std::max(1, ny - 1);
    }
    // Rounding inwards keeps the clip within the frame: a left edge at 22.5 starts at column 23, a
    // right edge at 80.5 ends at column 80.
    c1 = std::max(0, static_cast<int32_t>(std::ceil(w.area_x + fx1 * w.area_w)));
    c2 = std::min(w.width - 1, static_cast<int32_t>(std::floor(w.area_x + fx2 * w.area_w)));
    const int32_t b1 = static_cast<int32_t>(std::ceil(w.area_y + fy1 * w.area_h));
    const int32_t b2 = static_cast<int32_t>(std::floor(w.area_y + fy2 * w.area_h));
    // Fractions rise from the bottom and image rows fall from the top, so the upper bound b2 gives
    // the first row: in a height of 100, b2 = 89 becomes row 10.
    r1 = std::max(0, w.height - 1 - b2);
    r2 = std::min(w.height - 1, w.height - 1 - b1);
    empty = c1 > c2 || r1 > r2 || dx == 0 || dy == 0;
}

PgState& pg_state_to_change() {
    return state();
}

namespace {

// Contour lines of one level as polylines of grid positions.
std::vector<std::vector<QPointF>> level_lines(std::span<const float> g, int32_t nx, int32_t ny,
                                              float level) {
    const auto at = [&](int32_t i, int32_t j) {
        return g[static_cast<std::size_t>(j) * nx + static_cast<std::size_t>(i)];
    };
    // Edges: 2 (j nx + i) the one east of (i, j), + 1 the one north of it.
    const auto h_edge = [&](int32_t i, int32_t j) { return 2 * (int64_t(j) * nx + i); };
    // With nx = 5, the point (2, 1) owns edges 14 and 15. Neighbouring cells get the same number
    // for the edge they share, and that is how their segments are joined later.
    const auto v_edge = [&](int32_t i, int32_t j) { return 2 * (int64_t(j) * nx + i) + 1; };
    std::vector<std::array<int64_t, 2>> segs;
    for (int32_t j = 0; j + 1 < ny; ++j)
        for (int32_t i = 0; i + 1 < nx; ++i) {
            const float a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            // One missing corner drops the whole cell, so a line stops at the border of a gap.
            if (pg_missing(a) || pg_missing(b) || pg_missing(c) || pg_missing(d)) continue;
            // A corner equal to the level counts as above it. Going round the four corners the
            // side changes an even number of times, so a cell has 0, 2 or 4 cuts.
            const bool A = a >= level, B = b >= level, C = c >= level, D = d >= level;
            const int64_t bottom = h_edge(i, j), top = h_edge(i, j + 1);
            const int64_t left = v_edge(i, j), right = v_edge(i + 1, j);
            std::array<int64_t, 4> cut{};
            int32_t n = 0;
            if (A != B) cut[n++] = bottom;
            if (B != C) cut[n++] = right;
            if (C != D) cut[n++] = top;
            if (D != A) cut[n++] = left;
            if (n == 2) {
                segs.push_back({cut[0], cut[1]});
            } else if (n == 4) {
                // At a saddle the mean of the corners decides which opposite pair is joined. With
                // a = c = 3, b = d = 0 and level 1 the mean is 1.5, on the side of a, so the
                // segments cut off b and d and leave a and c connected.
                const bool centre = (a + b + c + d) / 4 >= level;
                if (centre == A) {
                    segs.push_back({bottom, right});
                    segs.push_back({top, left});
                } else {
                    segs.push_back({bottom, left});
                    segs.push_back({top, right});
                }
            }
        }
    const auto point = [&](int64_t e) {
        const int64_t k = e / 2;
        const int32_t i = static_cast<int32_t>(k % nx), j = static_cast<int32_t>(k / nx);
        const float a = at(i, j);
        const float b = (e % 2 == 0) ? at(i + 1, j) : at(i, j + 1);
        // Linear position of the level between the two ends: level 5 between 2 and 10 gives t =
        // 0.375.
        const double t = b != a ? std::clamp((level - a) / double(b - a), 0.0, 1.0) : 0.5;
        return e % 2 == 0 ? QPointF(i + t, j) : QPointF(i, j + t);
    };
    // An edge borders at most two cells, and each cell uses it in at most one segment, so two
    // slots are enough; -1 marks an edge with a single segment, where a line ends.
    std::unordered_map<int64_t, std::array<int32_t, 2>> by_edge;
    by_edge.reserve(segs.size() * 2);
    for (int32_t s = 0; s < static_cast<int32_t>(segs.size()); ++s)
        for (int64_t e : segs[static_cast<std::size_t>(s)]) {
            auto [it, fresh] = by_edge.try_emplace(e, std::array<int32_t, 2>{s, -1});
            if (!fresh) it->second[1] = s;
        }
    std::vector<char> used(segs.size(), 0);
    std::vector<std::vector<QPointF>> out;
    for (std::size_t s0 = 0; s0 < segs.size(); ++s0) {
        if (used[s0]) continue;
        used[s0] = 1;
        // Each pass extends the chain at its back and then reverses it, so the second pass grows
        // the other end and restores the direction. A closed contour comes round to its first edge
        // in the first pass, which leaves the same point at both ends and closes the drawn line.
        std::vector<int64_t> chain{segs[s0][0], segs[s0][1]};
        // Forward from the chain's end, then backward from its start.
        for (int pass = 0; pass < 2; ++pass) {
            for (;;) {
                const int64_t e = chain.back();
                const auto& pair = by_edge[e];
                int32_t next = -1;
                for (int32_t s : pair)
                    if (s >= 0 && !used[static_cast<std::size_t>(s)]) next = s;
                if (next < 0) break;
                used[static_cast<std::size_t>(next)] = 1;
                const auto& sg = segs[static_cast<std::size_t>(next)];
                chain.push_back(sg[0] == e ? sg[1] : sg[0]);
            }
            std::reverse(chain.begin(), chain.end());
        }
        std::vector<QPointF> line;
        line.reserve(chain.size());
        for (int64_t e : chain)
            line.push_back(point(e));
        out.push_back(std::move(line));
    }
    return out;
}

// The label of a level: its value with no more digits than it needs.
std::string level_text(float level) {
    return QString::number(static_cast<double>(level), 'g', 6).toStdString();
}

// Draws the lines; a line long enough (150 pixels) carries `label` at its
// middle, the line left open under it.
void draw_lines(const Frame& f, const std::vector<std::vector<QPointF>>& lines, int32_t rgb,
                int32_t type, const std::string& label = {}) {
    KitWindow& w = f.w;
    // The window's own colour and line type are borrowed for the drawing and put back at the end,
    // together with the pen and the clip, so later drawing in the window is not affected.
    const QColor keep_colour = w.colour;
    const int32_t keep_type = w.line_type;
    w.colour = colour_of(rgb);
    w.line_type = type;
    QPainter& p = w.paint();
    w.apply_pen();
    p.setClipRect(f.clip());
    TextFont& font = w.text_font();
    const int32_t advance = font.advance(label);
    for (const auto& line : lines) {
        QPolygonF poly;
        poly.reserve(static_cast<qsizetype>(line.size()));
        double length = 0;
        for (const QPointF& g : line) {
            const QPointF px = f.pixel(g.x(), g.y());
            if (!poly.isEmpty())
                length += std::hypot(px.x() - poly.back().x(), px.y() - poly.back().y());
            poly << px;
        }
        if (label.empty() || length < 150) {
            p.drawPolyline(poly);
            continue;
        }
        // The middle is taken by point count, not by distance along the line.
        const QPointF at = poly[poly.size() / 2];
        const QRectF box(at.x() - advance / 2.0 - 2, at.y() - font.height() / 2.0, advance + 4,
                         font.height());
        // The line up to the box and on from it.
        QPolygonF part;
        for (const QPointF& q : poly) {
            // Points under the label are dropped and end the current part; a part of a single
            // point has nothing to draw.
            if (box.contains(q)) {
                if (part.size() > 1) p.drawPolyline(part);
                part.clear();
                continue;
            }
            part << q;
        }
        if (part.size() > 1) p.drawPolyline(part);
        w.draw_text(at, true, label, f.clip());
    }
    p.setClipping(false);
    w.colour = keep_colour;
    w.line_type = keep_type;
    w.apply_pen();
}

} // namespace

const PgState& pg_state() {
    return state();
}

void pg_grid_placement(float x0, float y0, float dx, float dy) {
    PgState& s = state();
    s.x0 = x0;
    s.y0 = y0;
    s.dx = dx;
    s.dy = dy;
    // A zero step in either direction turns the placement off, and the grid is spread over the
    // frame again.
    s.placed = dx != 0 && dy != 0;
}

// Gives the colour of a data set at one image pixel, or -1 where its hatch leaves the pixel
// without ink.
int32_t pg_band_pixel(const PgSet& s, int32_t col, int32_t row) {
    if (s.style == kPgSolid) return s.colour;
    return hatch_inked(s.density, s.angle, col, row) ? s.colour : -1;
}

void pg_key_edge(bool on) {
    state().key_edge = on;
}

void pg_key_open(bool low, bool high) {
    state().key_open_low = low;
    state().key_open_high = high;
}

} // namespace nimbo

using nimbo::PgState;
using nimbo::record_call;

void IPgNewPlot(int32_t type, int32_t sets, int32_t values, int32_t option) {
    record_call("IPgNewPlot", {double(type), double(sets), double(values), double(option)});
    PgState& s = nimbo::state();
    s.type = type;
    // The requested number of sets is kept apart from the size of the style list. That list has at
    // least two entries, since the gradient reads the first two, and it does not shrink for a
    // smaller plot.
    s.sets = std::max(0, sets);
    s.values = values;
    s.option = option;
    // Styles set before the plot begins stay.
    if (s.set.size() < static_cast<std::size_t>(std::max(2, s.sets)))
        s.set.resize(static_cast<std::size_t>(std::max(2, s.sets)));
}

void IPgArea(float x1, float y1, float x2, float y2) {
    record_call("IPgArea", {x1, y1, x2, y2});
    PgState& s = nimbo::state();
    s.frame[0] = x1;
    s.frame[1] = y1;
    s.frame[2] = x2;
    s.frame[3] = y2;
}

void IPgStyle(int32_t set, int32_t style, int32_t density, int32_t angle, int32_t colour,
              int32_t colour2) {
    record_call("IPgStyle", {double(set), double(style), double(density), double(angle),
                             double(colour), double(colour2)});
    PgState& s = nimbo::state();
    // Sets count from 1. The upper bound keeps a stray number from growing the list without limit.
    if (set < 1 || set > 100000) return;
    if (static_cast<std::size_t>(set) > s.set.size()) s.set.resize(static_cast<std::size_t>(set));
    nimbo::PgSet& d = s.set[static_cast<std::size_t>(set - 1)];
    // A negative argument leaves that part of the style as it was.
    if (style >= 0) d.style = style;
    if (density >= 0) d.density = density;
    if (angle >= 0) d.angle = angle;
    if (colour >= 0) d.colour = colour;
    if (colour2 >= 0) d.colour2 = colour2;
}

void IPgOptions(float missing) {
    record_call("IPgOptions", {missing});
    PgState& s = nimbo::state();
    s.use_missing = true;
    s.missing = missing;
}

void IPgOptions() {
    record_call("IPgOptions", {});
    // Only the flag is cleared; NaN values still count as missing.
    nimbo::state().use_missing = false;
}

void IPgUnitsZ(float low, float high) {
    record_call("IPgUnitsZ", {low, high});
    PgState& s = nimbo::state();
    s.z_low = low;
    s.z_high = high;
}

void IPgSetValue(int32_t value) {
    record_call("IPgSetValue", {double(value)});
    nimbo::state().value = value;
}

void IPgContour2(std::span<const float> grid, int32_t nx, int32_t ny,
                 std::span<const float> levels) {
    record_call("IPgContour2", {double(nx), double(ny), double(levels.size())});
    using namespace nimbo;
    // A cell needs two points each way. The product is formed in size_t, as two large 32-bit
    // counts could overflow.
    if (nx < 2 || ny < 2 ||
        grid.size() < static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny))
        return;
    const PgState& s = state();
    KitWindow& w = current_kit_window();
    const Frame f(w, nx, ny);
    if (f.empty) return;
    if (!levels.empty()) {
        // Levels beyond the plot's number of sets are not drawn.
        const std::size_t n = std::min(levels.size(), static_cast<std::size_t>(s.sets));
        for (std::size_t k = 0; k < n; ++k) {
            const PgSet& st = k < s.set.size() ? s.set[k] : PgSet{};
            draw_lines(f, level_lines(grid, nx, ny, levels[k]), st.colour, st.style,
                       level_text(levels[k]));
        }
        return;
    }
    // Without levels the value range is split into as many equal bands as there are sets, with an
    // unlabelled line at the middle of each. Four sets over 0 to 8 give levels 1, 3, 5 and 7,
    // coloured at t = 0.125, 0.375, 0.625 and 0.875.
    const int32_t n = s.sets;
    for (int32_t k = 1; k <= n; ++k) {
        const double t = (k - 0.5) / n;
        const float level = static_cast<float>(s.z_low + (s.z_high - s.z_low) * t);
        draw_lines(f, level_lines(grid, nx, ny, level), pg_gradient_colour(t), 0);
    }
}
