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
#include "kit/recorder.h"
#include "kit/surface.h"
#include "kit/surface_internal.h"

namespace nimbo {
namespace {

PgState& state() {
    static PgState s;
    return s;
}

QColor colour_of(int32_t rgb) {
    return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
}

QRgb qrgb_of(int32_t rgb) {
    return qRgb(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
}

} // namespace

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

namespace {

// The geometry of one drawing: grid positions, area fractions and image
// pixels of the current window.
struct Frame {
    KitWindow& w;
    double x0, y0, dx, dy;  // grid position to area fraction
    int32_t c1, c2, r1, r2; // clip: image columns and rows, inclusive
    bool empty = false;

    Frame(KitWindow& win, int32_t nx, int32_t ny) : w(win) {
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
            dx = (fx2 - fx1) / std::max(1, nx - 1);
            dy = (fy2 - fy1) / std::max(1, ny - 1);
        }
        c1 = std::max(0, static_cast<int32_t>(std::ceil(w.area_x + fx1 * w.area_w)));
        c2 = std::min(w.width - 1, static_cast<int32_t>(std::floor(w.area_x + fx2 * w.area_w)));
        const int32_t b1 = static_cast<int32_t>(std::ceil(w.area_y + fy1 * w.area_h));
        const int32_t b2 = static_cast<int32_t>(std::floor(w.area_y + fy2 * w.area_h));
        r1 = std::max(0, w.height - 1 - b2);
        r2 = std::min(w.height - 1, w.height - 1 - b1);
        empty = c1 > c2 || r1 > r2 || dx == 0 || dy == 0;
    }
    // Grid column of an image column, grid row of an image row.
    double gi(int32_t col) const { return ((col - w.area_x) / double(w.area_w) - x0) / dx; }
    double gj(int32_t row) const {
        return ((w.height - 1 - row - w.area_y) / double(w.area_h) - y0) / dy;
    }
    // Image position of a grid position.
    QPointF pixel(double i, double j) const {
        return QPointF(w.area_x + (x0 + i * dx) * w.area_w,
                       w.height - 1 - (w.area_y + (y0 + j * dy) * w.area_h));
    }
    QRect clip() const { return QRect(QPoint(c1, r1), QPoint(c2, r2)); }
};

bool is_missing(float v) {
    const PgState& s = state();
    return std::isnan(v) || (s.use_missing && v == s.missing);
}

// Where a pixel lies along one axis of the grid: its cell (-1 off the grid),
// the fraction across the cell, and the cubic weights of the four grid
// lines around it (cell - 1 to cell + 2; a line beyond the grid's edge is
// the straight continuation of the two inside, its weight folded into
// theirs).
struct Axis {
    int32_t cell = -1;
    float t = 0;
    std::array<int32_t, 4> line{};
    std::array<float, 4> weight{};
};
std::vector<Axis> axis(int32_t n, int32_t from, int32_t to, auto position) {
    std::vector<Axis> out(static_cast<std::size_t>(std::max(0, to - from + 1)));
    for (int32_t p = from; p <= to; ++p) {
        const double g = position(p);
        Axis& a = out[static_cast<std::size_t>(p - from)];
        if (!(g >= -1e-4 && g <= n - 1 + 1e-4) || n < 2) continue;
        a.cell = std::min(static_cast<int32_t>(g), n - 2);
        a.t = static_cast<float>(std::clamp(g - a.cell, 0.0, 1.0));
        // Catmull-Rom: the curve through the values, its slope at each grid
        // line that of the neighbours' chord.
        const double t = a.t, t2 = t * t, t3 = t2 * t;
        double w[4] = {0.5 * (-t3 + 2 * t2 - t), 0.5 * (3 * t3 - 5 * t2 + 2),
                       0.5 * (-3 * t3 + 4 * t2 + t), 0.5 * (t3 - t2)};
        if (a.cell == 0) { // v(-1) = 2 v(0) - v(1)
            w[1] += 2 * w[0];
            w[2] -= w[0];
            w[0] = 0;
        }
        if (a.cell == n - 2) { // v(n) = 2 v(n - 1) - v(n - 2)
            w[2] += 2 * w[3];
            w[1] -= w[3];
            w[3] = 0;
        }
        for (int32_t k = 0; k < 4; ++k) {
            a.line[static_cast<std::size_t>(k)] = std::clamp(a.cell - 1 + k, 0, n - 1);
            a.weight[static_cast<std::size_t>(k)] = static_cast<float>(w[k]);
        }
    }
    return out;
}

// The grid's values along each pixel row of the frame: row(r, values) is
// called with the values of columns c1 to c2, not a number over a cell with
// a missing corner or off the grid. Smooth values are bicubic
// (Catmull-Rom), whose level lines run smoothly across the cells, taking
// the bilinear value near a missing point; the others bilinear.
template <class Row>
void frame_rows(const Frame& f, std::span<const float> grid, int32_t nx, int32_t ny, bool smooth,
                Row row) {
    const auto cols = axis(nx, f.c1, f.c2, [&](int32_t c) { return f.gi(c); });
    const auto rows = axis(ny, f.r1, f.r2, [&](int32_t r) { return f.gj(r); });
    const auto value = [&](int32_t i, int32_t j) {
        return grid[static_cast<std::size_t>(j) * nx + static_cast<std::size_t>(i)];
    };
    constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
    // The column curves of the pixel row: each grid column's value at the
    // row, not a number where a value it takes is missing.
    std::vector<float> across(static_cast<std::size_t>(nx));
    std::vector<float> values(static_cast<std::size_t>(f.c2 - f.c1 + 1));
    for (int32_t r = f.r1; r <= f.r2; ++r) {
        const Axis& ay = rows[static_cast<std::size_t>(r - f.r1)];
        if (ay.cell < 0) continue;
        for (int32_t i = 0; smooth && i < nx; ++i) {
            float sum = 0;
            for (std::size_t k = 0; k < 4; ++k) {
                if (ay.weight[k] == 0) continue;
                const float v = value(i, ay.line[k]);
                sum = is_missing(v) ? kNone : sum + ay.weight[k] * v;
            }
            across[static_cast<std::size_t>(i)] = sum;
        }
        const float* south = grid.data() + static_cast<std::size_t>(ay.cell) * nx;
        const float* north = south + nx;
        for (int32_t c = f.c1; c <= f.c2; ++c) {
            float& out = values[static_cast<std::size_t>(c - f.c1)];
            out = kNone;
            const Axis& ax = cols[static_cast<std::size_t>(c - f.c1)];
            if (ax.cell < 0) continue;
            const float a = south[ax.cell], b = south[ax.cell + 1];
            const float d = north[ax.cell], e = north[ax.cell + 1];
            if (is_missing(a) || is_missing(b) || is_missing(d) || is_missing(e)) continue;
            float v = 0;
            for (std::size_t k = 0; smooth && k < 4; ++k)
                if (ax.weight[k] != 0)
                    v += ax.weight[k] * across[static_cast<std::size_t>(ax.line[k])];
            if (!smooth || std::isnan(v)) {
                const float lower = a + (b - a) * ax.t, upper = d + (e - d) * ax.t;
                v = lower + (upper - lower) * ay.t;
            }
            out = v;
        }
        row(r, std::span<const float>(values));
    }
}

// Calls draw(frame, pixels, stride) for a fill of the nx by ny grid into
// the current window, unless there is nothing to fill.
template <class Draw>
void in_frame(std::span<const float> grid, int32_t nx, int32_t ny, Draw draw) {
    if (nx < 2 || ny < 2 ||
        grid.size() < static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny))
        return;
    KitWindow& w = current_kit_window();
    w.finish();
    const Frame f(w, nx, ny);
    if (f.empty) return;
    QRgb* bits = w.pixels();
    if (!bits) return; // the picture was lost
    draw(f, bits, w.image.bytesPerLine() / qsizetype(sizeof(QRgb)));
}

// Writes colour(value) for every pixel of the frame over a valid cell, the
// values bicubic; colour returns -1 to leave a pixel as it is.
template <class ColourOf>
void fill_pixels(std::span<const float> grid, int32_t nx, int32_t ny, ColourOf colour) {
    in_frame(grid, nx, ny, [&](const Frame& f, QRgb* bits, qsizetype stride) {
        frame_rows(f, grid, nx, ny, true, [&](int32_t r, std::span<const float> values) {
            QRgb* line = bits + r * stride;
            for (int32_t c = f.c1; c <= f.c2; ++c) {
                const float v = values[static_cast<std::size_t>(c - f.c1)];
                if (std::isnan(v)) continue;
                const int32_t rgb = colour(v, c, r);
                if (rgb >= 0) line[c] = qrgb_of(rgb);
            }
        });
    });
}

// The band of a value among ascending levels: 0 below the first.
std::size_t band_of(std::span<const float> levels, float v) {
    return static_cast<std::size_t>(std::upper_bound(levels.begin(), levels.end(), v) -
                                    levels.begin());
}

// Where the lines of one level cross each pixel row of the frame: the
// columns (image pixels) of each row r1 to r2, sorted. A row meets a
// segment at its lower end and not at its upper one, so that a line
// through a row's point is met once where it crosses the row.
std::vector<std::vector<float>> row_crossings(const Frame& f, std::span<const PgLine> lines) {
    std::vector<std::vector<float>> rows(static_cast<std::size_t>(f.r2 - f.r1 + 1));
    const KitWindow& w = f.w;
    for (const PgLine& l : lines) {
        const std::size_t n = std::min(l.x.size(), l.y.size());
        std::vector<QPointF> p;
        p.reserve(n + 1);
        for (std::size_t k = 0; k < n; ++k)
            p.emplace_back(w.area_x + l.x[k] * w.area_w,
                           w.height - 1 - (w.area_y + l.y[k] * w.area_h));
        if (l.closed && p.size() > 2) p.push_back(p.front());
        for (std::size_t k = 1; k < p.size(); ++k) {
            const QPointF a = p[k - 1], b = p[k];
            const double lo = std::min(a.y(), b.y()), hi = std::max(a.y(), b.y());
            for (int32_t r = std::max(f.r1, static_cast<int32_t>(std::ceil(lo)));
                 r <= f.r2 && r < hi; ++r)
                rows[static_cast<std::size_t>(r - f.r1)].push_back(
                    static_cast<float>(a.x() + (r - a.y()) * (b.x() - a.x()) / (b.y() - a.y())));
        }
    }
    for (auto& r : rows)
        std::sort(r.begin(), r.end());
    return rows;
}

// The bands of one pixel row between the lines of the levels. For each
// level, a stretch of the row between cells with a missing corner is cut
// by the level's crossings into parts that lie, in turn, at or above the
// level and below it; which turn starts is what the values say, weighed by
// how far they lie from the level. A pixel's band is the number of levels
// it lies at or above, 0 (unfilled) below them all.
void bands_between_lines(std::span<const float> values, int32_t c1,
                         std::span<const float> levels,
                         const std::vector<std::vector<std::vector<float>>>& crossings,
                         int32_t row, std::vector<int32_t>& band) {
    const auto n = static_cast<int32_t>(values.size());
    // The stretches, and the values summed from the row's start.
    std::vector<std::pair<int32_t, int32_t>> stretches;
    std::vector<double> sum(values.size() + 1, 0.0);
    for (int32_t c = 0; c < n; ++c) {
        const float v = values[static_cast<std::size_t>(c)];
        const bool valid = !std::isnan(v);
        sum[static_cast<std::size_t>(c) + 1] = sum[static_cast<std::size_t>(c)] + (valid ? v : 0);
        if (!valid) continue;
        if (stretches.empty() || stretches.back().second != c)
            stretches.emplace_back(c, c + 1);
        else
            ++stretches.back().second;
    }
    // Levels lain at or above, counted up from each part's start.
    std::vector<int32_t> starts(values.size() + 1, 0);
    std::vector<int32_t> part;
    for (std::size_t k = 0; k < levels.size() && k < crossings.size(); ++k) {
        const std::vector<float>& xs = crossings[k][static_cast<std::size_t>(row)];
        const double level = levels[k];
        for (const auto& [from, to] : stretches) {
            // The parts' first pixels: a crossing at x starts a part at the
            // first pixel right of it.
            part.assign(1, from);
            for (auto it = std::upper_bound(xs.begin(), xs.end(), static_cast<float>(c1 + from));
                 it != xs.end() && *it < c1 + to; ++it)
                part.push_back(static_cast<int32_t>(std::floor(*it - c1)) + 1);
            part.push_back(to);
            double weight = 0;
            for (std::size_t j = 0; j + 1 < part.size(); ++j) {
                const auto a = static_cast<std::size_t>(part[j]), b = static_cast<std::size_t>(part[j + 1]);
                weight += (j % 2 == 0 ? 1 : -1) * (sum[b] - sum[a] - level * static_cast<double>(b - a));
            }
            for (std::size_t j = weight >= 0 ? 0 : 1; j + 1 < part.size(); j += 2) {
                ++starts[static_cast<std::size_t>(part[j])];
                --starts[static_cast<std::size_t>(part[j + 1])];
            }
        }
    }
    band.assign(values.size(), -1);
    int32_t count = 0;
    for (int32_t c = 0; c < n; ++c) {
        count += starts[static_cast<std::size_t>(c)];
        if (!std::isnan(values[static_cast<std::size_t>(c)])) band[static_cast<std::size_t>(c)] = count;
    }
}

// Contour lines of one level as polylines of grid positions.
std::vector<std::vector<QPointF>> level_lines(std::span<const float> g, int32_t nx, int32_t ny,
                                              float level) {
    const auto at = [&](int32_t i, int32_t j) {
        return g[static_cast<std::size_t>(j) * nx + static_cast<std::size_t>(i)];
    };
    // Edges: 2 (j nx + i) the one east of (i, j), + 1 the one north of it.
    const auto h_edge = [&](int32_t i, int32_t j) { return 2 * (int64_t(j) * nx + i); };
    const auto v_edge = [&](int32_t i, int32_t j) { return 2 * (int64_t(j) * nx + i) + 1; };
    std::vector<std::array<int64_t, 2>> segs;
    for (int32_t j = 0; j + 1 < ny; ++j)
        for (int32_t i = 0; i + 1 < nx; ++i) {
            const float a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            if (is_missing(a) || is_missing(b) || is_missing(c) || is_missing(d)) continue;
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
        const double t = b != a ? std::clamp((level - a) / double(b - a), 0.0, 1.0) : 0.5;
        return e % 2 == 0 ? QPointF(i + t, j) : QPointF(i, j + t);
    };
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
        const QPointF at = poly[poly.size() / 2];
        const QRectF box(at.x() - advance / 2.0 - 2, at.y() - font.height() / 2.0, advance + 4,
                         font.height());
        // The line up to the box and on from it.
        QPolygonF part;
        for (const QPointF& q : poly) {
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
    s.placed = dx != 0 && dy != 0;
}

int32_t pg_band_pixel(const PgSet& s, int32_t col, int32_t row) {
    if (s.style == kPgSolid) return s.colour;
    return hatch_inked(s.density, s.angle, col, row) ? s.colour : -1;
}

void pg_key_edge(bool on) {
    state().key_edge = on;
}

} // namespace nimbo

using nimbo::PgState;
using nimbo::record_call;

void IPgNewPlot(int32_t type, int32_t sets, int32_t values, int32_t option) {
    record_call("IPgNewPlot", {double(type), double(sets), double(values), double(option)});
    PgState& s = nimbo::state();
    s.type = type;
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
    if (set < 1 || set > 100000) return;
    if (static_cast<std::size_t>(set) > s.set.size()) s.set.resize(static_cast<std::size_t>(set));
    nimbo::PgSet& d = s.set[static_cast<std::size_t>(set - 1)];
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
    if (nx < 2 || ny < 2 ||
        grid.size() < static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny))
        return;
    const PgState& s = state();
    KitWindow& w = current_kit_window();
    const Frame f(w, nx, ny);
    if (f.empty) return;
    if (!levels.empty()) {
        const std::size_t n = std::min(levels.size(), static_cast<std::size_t>(s.sets));
        for (std::size_t k = 0; k < n; ++k) {
            const PgSet& st = k < s.set.size() ? s.set[k] : PgSet{};
            draw_lines(f, level_lines(grid, nx, ny, levels[k]), st.colour, st.style,
                       level_text(levels[k]));
        }
        return;
    }
    const int32_t n = s.sets;
    for (int32_t k = 1; k <= n; ++k) {
        const double t = (k - 0.5) / n;
        const float level = static_cast<float>(s.z_low + (s.z_high - s.z_low) * t);
        draw_lines(f, level_lines(grid, nx, ny, level), pg_gradient_colour(t), 0);
    }
}

void IPgConFill2(std::span<const float> grid, int32_t nx, int32_t ny,
                 std::span<const float> levels) {
    record_call("IPgConFill2", {double(nx), double(ny), double(levels.size())});
    using namespace nimbo;
    const PgState& s = state();
    const std::size_t n = std::min(levels.size(), s.set.size());
    const std::span<const float> used = levels.first(std::min(n, static_cast<std::size_t>(s.sets)));
    const std::vector<std::vector<PgLine>> edges = std::move(state().edges);
    state().edges.clear();
    // Values below the first level belong to no band and stay unfilled,
    // as the key shows them (no CAPE is no colour).
    if (edges.size() != used.size() || used.empty()) {
        fill_pixels(grid, nx, ny, [&](float v, int32_t c, int32_t r) {
            const std::size_t band = band_of(used, v);
            if (band == 0) return -1;
            return pg_band_pixel(s.set[band - 1], c, r);
        });
        return;
    }
    in_frame(grid, nx, ny, [&](const Frame& f, QRgb* bits, qsizetype stride) {
        std::vector<std::vector<std::vector<float>>> crossings;
        for (const auto& lines : edges)
            crossings.push_back(row_crossings(f, lines));
        std::vector<int32_t> band;
        frame_rows(f, grid, nx, ny, false, [&](int32_t r, std::span<const float> values) {
            bands_between_lines(values, f.c1, used, crossings, r - f.r1, band);
            QRgb* line = bits + r * stride;
            for (int32_t c = f.c1; c <= f.c2; ++c) {
                const int32_t b = band[static_cast<std::size_t>(c - f.c1)];
                if (b <= 0) continue;
                const int32_t rgb = pg_band_pixel(s.set[static_cast<std::size_t>(b - 1)], c, r);
                if (rgb >= 0) line[c] = qrgb_of(rgb);
            }
        });
    });
}

void nimbo::pg_band_edges(std::vector<std::vector<PgLine>> edges) {
    state().edges = std::move(edges);
}

void IPgConGrad2(std::span<const float> grid, int32_t nx, int32_t ny) {
    record_call("IPgConGrad2", {double(nx), double(ny)});
    using namespace nimbo;
    const PgState& s = state();
    const double span = s.z_high - s.z_low;
    // The gradient in 256 steps, looked up per pixel.
    std::array<int32_t, 256> table{};
    for (std::size_t k = 0; k < table.size(); ++k)
        table[k] = pg_gradient_colour(k / 255.0);
    fill_pixels(grid, nx, ny, [&](float v, int32_t, int32_t) {
        const double t = span != 0 ? (v - s.z_low) / span : 0.0;
        return table[static_cast<std::size_t>(std::lround(std::clamp(t, 0.0, 1.0) * 255))];
    });
}
