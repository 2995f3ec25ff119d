// The colour, pattern and gradient fills of the presentation graphics:
// the grid's value at every pixel of the frame, row by row, and the bands
// between the lines of their levels.
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRgb>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "kit/kept_fill.h"
#include "kit/pg_frame.h"
#include "kit/presentation.h"
#include "kit/recorder.h"
#include "kit/surface_internal.h"

namespace nimbo {
namespace {

constexpr float kNone = std::numeric_limits<float>::quiet_NaN();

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

// The grid along one pixel row: each grid column's value at the row's
// height, bilinear and (smooth) bicubic, the bicubic not a number where a
// value it takes is missing, and whether each cell of the row's cell row
// has its four corners.
class GridRow {
  public:
    GridRow(std::span<const float> grid, int32_t nx, bool smooth)
        : grid_(grid), n_(static_cast<std::size_t>(nx)), smooth_(smooth), linear(n_), across(n_),
          whole(n_, 0), column_ok(n_, 0), valid_(smooth ? n_ : 0, 0) {
        const PgState& s = pg_state();
        use_missing_ = s.use_missing;
        missing_ = s.missing;
    }
    bool missing(float v) const { return std::isnan(v) || (use_missing_ && v == missing_); }
    // Takes the row at `ay` (a row on the grid).
    void at(const Axis& ay) {
        const float* south = grid_.data() + static_cast<std::size_t>(ay.cell) * n_;
        const float* north = south + n_;
        if (ay.cell != cell_row_) {
            cell_row_ = ay.cell;
            for (std::size_t i = 0; i < n_; ++i)
                column_ok[i] = !missing(south[i]) && !missing(north[i]);
            for (std::size_t i = 0; i + 1 < n_; ++i)
                whole[i] = column_ok[i] && column_ok[i + 1];
            // Which of the four rows around the cell row hold a value.
            for (std::size_t k = 0; smooth_ && k < 4; ++k) {
                const float* line = grid_.data() + static_cast<std::size_t>(ay.line[k]) * n_;
                for (std::size_t i = 0; i < n_; ++i)
                    valid_[i] = static_cast<uint8_t>((valid_[i] & ~(1u << k)) |
                                                     (missing(line[i]) ? 0u : 1u << k));
            }
        }
        for (std::size_t i = 0; i < n_; ++i)
            linear[i] = south[i] + (north[i] - south[i]) * ay.t;
        if (!smooth_) return;
        // The rows of nonzero weight, summed in turn.
        uint8_t needed = 0;
        std::fill(across.begin(), across.end(), 0.0f);
        for (std::size_t k = 0; k < 4; ++k) {
            if (ay.weight[k] == 0) continue;
            needed = static_cast<uint8_t>(needed | 1u << k);
            const float* line = grid_.data() + static_cast<std::size_t>(ay.line[k]) * n_;
            const float w = ay.weight[k];
            for (std::size_t i = 0; i < n_; ++i)
                across[i] += w * line[i];
        }
        for (std::size_t i = 0; i < n_; ++i)
            if ((valid_[i] & needed) != needed) across[i] = kNone;
    }
    // The value at a pixel over a whole cell: bicubic where it can be,
    // else bilinear.
    float value(const Axis& ax) const {
        const auto cell = static_cast<std::size_t>(ax.cell);
        float v = 0;
        if (smooth_) {
            const auto& w = ax.weight;
            const auto& l = ax.line;
            if (w[0] != 0 && w[1] != 0 && w[2] != 0 && w[3] != 0) {
                v = w[0] * across[static_cast<std::size_t>(l[0])] +
                    w[1] * across[static_cast<std::size_t>(l[1])] +
                    w[2] * across[static_cast<std::size_t>(l[2])] +
                    w[3] * across[static_cast<std::size_t>(l[3])];
            } else {
                for (std::size_t k = 0; k < 4; ++k)
                    if (w[k] != 0) v += w[k] * across[static_cast<std::size_t>(l[k])];
            }
        }
        if (!smooth_ || std::isnan(v)) v = linear[cell] + (linear[cell + 1] - linear[cell]) * ax.t;
        return v;
    }

  private:
    std::span<const float> grid_;
    std::size_t n_;
    bool smooth_;
    bool use_missing_ = false;
    float missing_ = 0;
    int32_t cell_row_ = -1;

  public:
    std::vector<float> linear, across;
    std::vector<uint8_t> whole;     // per cell
    std::vector<uint8_t> column_ok; // per grid column: both its values valid

  private:
    std::vector<uint8_t> valid_; // per grid column: a bit for each row around
};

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
    GridRow g(grid, nx, smooth);
    std::vector<float> values(static_cast<std::size_t>(f.c2 - f.c1 + 1));
    for (int32_t r = f.r1; r <= f.r2; ++r) {
        const Axis& ay = rows[static_cast<std::size_t>(r - f.r1)];
        if (ay.cell < 0) continue;
        g.at(ay);
        for (int32_t c = f.c1; c <= f.c2; ++c) {
            const Axis& ax = cols[static_cast<std::size_t>(c - f.c1)];
            const bool over = ax.cell >= 0 && g.whole[static_cast<std::size_t>(ax.cell)];
            values[static_cast<std::size_t>(c - f.c1)] = over ? g.value(ax) : kNone;
        }
        row(r, std::span<const float>(values));
    }
}

// Calls draw(frame, pixels, stride, layer) for a fill of the nx by ny grid
// into the current window, unless there is nothing to fill; `layer` is the
// picture's kept fill, null when there is no memory for it.
template <class Draw>
void in_frame(std::span<const float> grid, int32_t nx, int32_t ny, Draw draw) {
    const std::vector<PgBox> clear = std::exchange(pg_state_to_change().kept_clear, {});
    if (nx < 2 || ny < 2 ||
        grid.size() < static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny))
        return;
    KitWindow& w = current_kit_window();
    w.finish();
    const Frame f(w, nx, ny);
    if (f.empty) return;
    QRgb* bits = w.pixels();
    if (!bits) return; // the picture was lost
    // The boxes kept clear, as they are before the fill, put back after it.
    std::vector<std::pair<QRect, QImage>> kept;
    for (const PgBox& b : clear) {
        const QRect r = QRect(QPoint(b.left, b.top), QPoint(b.right, b.bottom))
                            .normalized()
                            .intersected(w.image.rect());
        if (!r.isEmpty()) kept.emplace_back(r, w.image.copy(r));
    }
    draw(f, bits, w.image.bytesPerLine() / qsizetype(sizeof(QRgb)), FillLayer::for_drawing());
    if (kept.empty()) return;
    QPainter& p = w.paint();
    for (const auto& [r, pixels] : kept)
        p.drawImage(r.topLeft(), pixels);
}

// The colours a fill writes: a pixel given colour k takes rgb[k], and its
// entry in the kept fill is kept[k] (0 for a hatched band: nothing kept).
struct FillColours {
    std::vector<QRgb> rgb;
    std::vector<uint16_t> kept;
    void add(int32_t colour, bool keep, FillLayer* layer) {
        rgb.push_back(qrgb_of(colour));
        kept.push_back(keep && layer ? layer->entry(rgb.back()) : 0);
    }
};

// Writes colour k = colour_of(value, column, row) for every pixel of the
// frame over a valid cell, the values bicubic; a k below 0 leaves the pixel
// as it is.
template <class ColourOf>
void fill_pixels(std::span<const float> grid, int32_t nx, int32_t ny, ColourOf colour_of,
                 auto colours_for) {
    in_frame(grid, nx, ny, [&](const Frame& f, QRgb* bits, qsizetype stride, FillLayer* layer) {
        const FillColours colours = colours_for(layer);
        frame_rows(f, grid, nx, ny, true, [&](int32_t r, std::span<const float> values) {
            QRgb* line = bits + r * stride;
            uint16_t* kept = layer ? layer->open_row(r).data() : nullptr;
            for (int32_t c = f.c1; c <= f.c2; ++c) {
                const float v = values[static_cast<std::size_t>(c - f.c1)];
                if (std::isnan(v)) continue;
                const int32_t k = colour_of(v, c, r);
                if (k < 0) continue;
                line[c] = colours.rgb[static_cast<std::size_t>(k)];
                if (kept) kept[c] = colours.kept[static_cast<std::size_t>(k)];
            }
            if (layer) layer->keep_row(r);
        });
    });
}

// The band colours of the sets: set k's colour is colour k.
FillColours band_colours(std::span<const PgSet> sets, FillLayer* layer) {
    FillColours out;
    for (const PgSet& s : sets)
        out.add(s.colour, s.style == kPgSolid, layer);
    return out;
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
class LevelCrossings {
  public:
    LevelCrossings(const Frame& f, std::span<const PgLine> lines) {
        const KitWindow& w = f.w;
        // The lines' points in image pixels, each line closed by its
        // first point again where it is closed.
        std::vector<QPointF> p;
        std::vector<std::size_t> ends;
        for (const PgLine& l : lines) {
            const std::size_t n = std::min(l.x.size(), l.y.size());
            for (std::size_t k = 0; k < n; ++k)
                p.emplace_back(w.area_x + l.x[k] * w.area_w,
                               w.height - 1 - (w.area_y + l.y[k] * w.area_h));
            if (l.closed && n > 2) p.push_back(p[p.size() - n]);
            ends.push_back(p.size());
        }
        const auto rows = static_cast<std::size_t>(f.r2 - f.r1 + 1);
        start_.assign(rows + 1, 0);
        // Counted, then placed: each row's crossings lie together.
        const auto each = [&](auto met) {
            std::size_t from = 0;
            for (const std::size_t to : ends) {
                for (std::size_t k = from + 1; k < to; ++k) {
                    const QPointF a = p[k - 1], b = p[k];
                    const double lo = std::min(a.y(), b.y()), hi = std::max(a.y(), b.y());
                    for (int32_t r = std::max(f.r1, static_cast<int32_t>(std::ceil(lo)));
                         r <= f.r2 && r < hi; ++r)
                        met(static_cast<std::size_t>(r - f.r1), a, b, r);
                }
                from = to;
            }
        };
        each([&](std::size_t row, QPointF, QPointF, int32_t) { ++start_[row + 1]; });
        for (std::size_t r = 0; r < rows; ++r)
            start_[r + 1] += start_[r];
        x_.resize(start_[rows]);
        std::vector<std::size_t> at(start_.begin(), start_.end() - 1);
        each([&](std::size_t row, QPointF a, QPointF b, int32_t r) {
            x_[at[row]++] =
                static_cast<float>(a.x() + (r - a.y()) * (b.x() - a.x()) / (b.y() - a.y()));
        });
        for (std::size_t r = 0; r < rows; ++r)
            std::sort(x_.begin() + static_cast<std::ptrdiff_t>(start_[r]),
                      x_.begin() + static_cast<std::ptrdiff_t>(start_[r + 1]));
    }
    // The crossings of row r1 + row.
    std::span<const float> row(std::size_t row) const {
        return std::span<const float>(x_).subspan(start_[row], start_[row + 1] - start_[row]);
    }

  private:
    std::vector<std::size_t> start_;
    std::vector<float> x_;
};

// The bands of one pixel row between the lines of the levels. For each
// level, a stretch of the row between cells with a missing corner is cut
// by the level's crossings into parts that lie, in turn, at or above the
// level and below it; which turn starts is what the stretch's pixels say,
// each pixel one vote for its side of the level. Every pixel votes: on a
// grid shown a few cells across, the one or two grid columns in a row
// could lie on the other side of a level's smoothed line and turn the
// whole row. A vote is not weighed by how far the value lies from the
// level: a row just beside a small strong maximum, which no line crosses,
// would be turned by it over a wide plateau lying just below the level
// (zero where the lowest level is a little above zero) and filled across
// the whole map. A pixel's band is the number of levels
// it lies at or above, 0 (unfilled) below them all; the row comes out as
// runs of pixels of one band.
class RowBands {
  public:
    struct Run {
        int32_t from, to, band; // pixels from the frame's left, `to` excluded
    };
    explicit RowBands(std::span<const float> levels) : levels_(levels) {
        // The levels in ascending order and each level's place among them,
        // for counting a stretch's pixels at or above every level at once;
        // none where a level is no number.
        if (std::any_of(levels.begin(), levels.end(), [](float v) { return std::isnan(v); }))
            return;
        sorted_.assign(levels.begin(), levels.end());
        std::sort(sorted_.begin(), sorted_.end());
        for (const float v : levels)
            place_.push_back(static_cast<std::size_t>(
                std::lower_bound(sorted_.begin(), sorted_.end(), v) - sorted_.begin()));
    }
    // `over(c)` is true for a pixel over a whole cell (from the frame's
    // left), `value(c)` its value.
    template <class Over, class Value>
    std::span<const Run> of(std::size_t width, Over over, Value value, int32_t c1,
                            std::span<const LevelCrossings> crossings, std::size_t row) {
        const std::span<const float> levels = levels_;
        const auto n = static_cast<int32_t>(width);
        stretches_.clear();
        for (int32_t c = 0; c < n; ++c) {
            if (!over(c)) continue;
            if (stretches_.empty() || stretches_.back().second != c)
                stretches_.emplace_back(c, c + 1);
            else
                ++stretches_.back().second;
        }
        runs_.clear();
        for (const auto& [from, to] : stretches_) {
            // The pixels' values along the stretch.
            values_.resize(static_cast<std::size_t>(to - from));
            for (int32_t c = from; c < to; ++c)
                values_[static_cast<std::size_t>(c - from)] = value(c);
            counted_ = false;
            // Levels lain at or above, counted up from each part's start.
            steps_.clear();
            for (std::size_t k = 0; k < levels.size() && k < crossings.size(); ++k)
                level_parts(crossings[k].row(row), c1, from, to, k);
            std::sort(steps_.begin(), steps_.end());
            int32_t at = from, band = 0;
            for (std::size_t e = 0; e <= steps_.size(); ++e) {
                const int32_t next = e < steps_.size() ? steps_[e].first : to;
                if (next > at) {
                    runs_.push_back({at, next, band});
                    at = next;
                }
                if (e < steps_.size()) band += steps_[e].second;
            }
        }
        return runs_;
    }

  private:
    void level_parts(std::span<const float> xs, int32_t c1, int32_t from, int32_t to,
                     std::size_t k) {
        const float level = levels_[k];
        // The parts' first pixels: a crossing at x starts a part at the
        // first pixel right of it.
        part_.assign(1, from);
        for (auto it = std::upper_bound(xs.begin(), xs.end(), static_cast<float>(c1 + from));
             it != xs.end() && *it < c1 + to; ++it)
            part_.push_back(static_cast<int32_t>(std::floor(*it - c1)) + 1);
        part_.push_back(to);
        // The votes for the first part lying at or above the level: a pixel
        // of an even part at or above it, or of an odd part below it, votes
        // for; a value equal to the level lies at it.
        int64_t weight = 0;
        // No line of the level crosses the stretch: the pixels at or above
        // it, from the stretch's count of pixels by band.
        const bool whole_stretch = part_.size() == 2 && !sorted_.empty();
        if (whole_stretch) {
            count_bands();
            weight = 2 * at_or_above_[place_[k] + 1] - (to - from);
        }
        for (std::size_t j = 0; !whole_stretch && j + 1 < part_.size(); ++j) {
            // The pixels at or above counted in lanes of 32 bits.
            int32_t above = 0;
            for (int32_t c = part_[j]; c < part_[j + 1]; ++c)
                above += values_[static_cast<std::size_t>(c - from)] >= level ? 1 : 0;
            const int64_t w = 2 * static_cast<int64_t>(above) - (part_[j + 1] - part_[j]);
            weight += j % 2 == 0 ? w : -w;
        }
        for (std::size_t j = weight >= 0 ? 0 : 1; j + 1 < part_.size(); j += 2) {
            steps_.emplace_back(part_[j], 1);
            steps_.emplace_back(part_[j + 1], -1);
        }
    }

    // at_or_above_[b]: the stretch's pixels lying at or above b of the
    // sorted levels, b = 0 to their count; worked out once a stretch. A
    // pixel's count follows its neighbour's, the values changing little
    // from pixel to pixel.
    void count_bands() {
        if (counted_) return;
        counted_ = true;
        const std::size_t m = sorted_.size();
        at_or_above_.assign(m + 2, 0);
        std::size_t b = 0;
        for (const float v : values_) {
            if (std::isnan(v)) {
                b = 0; // at or above no level
            } else {
                while (b < m && sorted_[b] <= v)
                    ++b;
                while (b > 0 && sorted_[b - 1] > v)
                    --b;
            }
            ++at_or_above_[b];
        }
        for (std::size_t j = m; j-- > 0;)
            at_or_above_[j] += at_or_above_[j + 1];
    }

    std::span<const float> levels_;
    std::vector<float> sorted_;
    std::vector<std::size_t> place_;
    std::vector<int64_t> at_or_above_;
    bool counted_ = false;
    std::vector<std::pair<int32_t, int32_t>> stretches_, steps_;
    std::vector<float> values_;
    std::vector<int32_t> part_;
    std::vector<Run> runs_;
};

// The bands of a fill between the lines of its levels.
void fill_between_lines(std::span<const float> grid, int32_t nx, int32_t ny,
                        std::span<const float> levels,
                        const std::vector<std::vector<PgLine>>& edges,
                        std::vector<int64_t>& counted, const PgBox& area) {
    const PgState& s = pg_state();
    in_frame(grid, nx, ny, [&](const Frame& f, QRgb* bits, qsizetype stride, FillLayer* layer) {
        const FillColours colours = band_colours(s.set, layer);
        std::vector<LevelCrossings> crossings;
        crossings.reserve(edges.size());
        for (const auto& lines : edges)
            crossings.emplace_back(f, lines);
        const auto cols = axis(nx, f.c1, f.c2, [&](int32_t c) { return f.gi(c); });
        const auto rows = axis(ny, f.r1, f.r2, [&](int32_t r) { return f.gj(r); });
        // Each pixel column's cell and fraction across it, side by side.
        std::vector<int32_t> cell_of(cols.size());
        std::vector<float> t_of(cols.size());
        for (std::size_t c = 0; c < cols.size(); ++c) {
            cell_of[c] = cols[c].cell;
            t_of[c] = cols[c].t;
        }
        const auto width = static_cast<std::size_t>(f.c2 - f.c1 + 1);
        GridRow g(grid, nx, false);
        RowBands bands(levels);
        // Each pixel's band in the last four rows (kUntouched off the grid's
        // cells, and on the rows beyond the frame): a row is painted once the
        // two after it are known, and a pixel of a sliver one or two rows
        // high between rows that agree on another band takes theirs. The
        // lines of a level can close round such a sliver (a row of values a
        // hair below the level between rows above it): it would show as a
        // stray row of another band's colour.
        constexpr int32_t kUntouched = -1;
        std::array<std::vector<int32_t>, 4> ring;
        for (auto& b : ring)
            b.assign(width, kUntouched);
        const auto bands_of = [&](int32_t r) -> std::vector<int32_t>& {
            return ring[static_cast<std::size_t>((r - f.r1 + 4) % 4)];
        };
        const auto paint = [&](int32_t r) {
            const std::vector<int32_t>& b = bands_of(r);
            QRgb* line = bits + r * stride + f.c1;
            uint16_t* kept = layer ? layer->open_row(r).data() + f.c1 : nullptr;
            for (std::size_t from = 0; from < width;) {
                std::size_t to = from + 1;
                while (to < width && b[to] == b[from])
                    ++to;
                const int32_t band = b[from];
                const auto c0 = static_cast<int32_t>(from), c1 = static_cast<int32_t>(to);
                from = to;
                if (band <= 0) continue;
                const auto k = static_cast<std::size_t>(band - 1);
                if (r >= area.top && r <= area.bottom)
                    counted[k] += std::max(0, std::min(c1 + f.c1, area.right + 1) -
                                                  std::max(c0 + f.c1, area.left));
                const PgSet& set = s.set[k];
                if (set.style == kPgSolid) {
                    std::fill(line + c0, line + c1, colours.rgb[k]);
                    if (kept) std::fill(kept + c0, kept + c1, colours.kept[k]);
                    continue;
                }
                for (int32_t c = c0; c < c1; ++c) {
                    if (hatch_inked(set.density, set.angle, f.c1 + c, r)) line[c] = colours.rgb[k];
                    if (kept) kept[c] = 0;
                }
            }
            if (layer) layer->keep_row(r);
        };
        // The rows from `first` to `last` (one or two) between the rows
        // round them, each pixel where those agree on another band.
        const auto mend = [&](int32_t first, int32_t last) {
            if (first - 1 < f.r1 || last + 1 > f.r2) return;
            const std::vector<int32_t>&up = bands_of(first - 1), &down = bands_of(last + 1);
            for (std::size_t c = 0; c < width; ++c) {
                const int32_t b = up[c];
                if (b == kUntouched || down[c] != b) continue;
                bool other = true;
                for (int32_t r = first; r <= last && other; ++r)
                    other = bands_of(r)[c] != kUntouched && bands_of(r)[c] != b;
                if (!other) continue;
                for (int32_t r = first; r <= last; ++r)
                    bands_of(r)[c] = b;
            }
        };
        for (int32_t r = f.r1; r <= f.r2 + 2; ++r) {
            std::vector<int32_t>& here = bands_of(r);
            std::fill(here.begin(), here.end(), kUntouched);
            const Axis* ay = r <= f.r2 ? &rows[static_cast<std::size_t>(r - f.r1)] : nullptr;
            if (ay && ay->cell >= 0) {
                g.at(*ay);
                const auto over = [&](int32_t c) {
                    const int32_t cell = cell_of[static_cast<std::size_t>(c)];
                    return cell >= 0 && g.whole[static_cast<std::size_t>(cell)] != 0;
                };
                // The bilinear value, as GridRow::value gives it without
                // smoothing.
                const float* linear = g.linear.data();
                const auto value = [&](int32_t c) {
                    const auto cell =
                        static_cast<std::size_t>(cell_of[static_cast<std::size_t>(c)]);
                    return linear[cell] +
                           (linear[cell + 1] - linear[cell]) * t_of[static_cast<std::size_t>(c)];
                };
                for (const RowBands::Run& run : bands.of(width, over, value, f.c1, crossings,
                                                         static_cast<std::size_t>(r - f.r1)))
                    std::fill(here.begin() + run.from, here.begin() + run.to, run.band);
            }
            mend(r - 1, r - 1);
            mend(r - 2, r - 1);
            if (r - 2 >= f.r1 && rows[static_cast<std::size_t>(r - 2 - f.r1)].cell >= 0)
                paint(r - 2);
        }
    });
}

} // namespace

void pg_band_edges(std::vector<std::vector<PgLine>> edges) {
    pg_state_to_change().edges = std::move(edges);
}

void pg_keep_clear(std::vector<PgBox> boxes) {
    pg_state_to_change().kept_clear = std::move(boxes);
}

void pg_count_in(PgBox box) {
    pg_state_to_change().counted_in = box;
}

} // namespace nimbo

using nimbo::PgState;
using nimbo::record_call;

void IPgConFill2(std::span<const float> grid, int32_t nx, int32_t ny,
                 std::span<const float> levels) {
    record_call("IPgConFill2", {double(nx), double(ny), double(levels.size())});
    using namespace nimbo;
    const PgState& s = pg_state();
    const std::size_t n = std::min(levels.size(), s.set.size());
    const std::span<const float> used = levels.first(std::min(n, static_cast<std::size_t>(s.sets)));
    const std::vector<std::vector<PgLine>> edges = std::move(pg_state_to_change().edges);
    pg_state_to_change().edges.clear();
    std::vector<int64_t> counted(used.size(), 0);
    PgBox area = std::exchange(pg_state_to_change().counted_in, PgBox{0, 0, -1, -1});
    if (area.right < area.left) area = {0, 0, INT32_MAX - 1, INT32_MAX - 1};
    if (edges.size() == used.size() && !used.empty()) {
        fill_between_lines(grid, nx, ny, used, edges, counted, area);
    } else {
        // Values below the first level belong to no band and stay unfilled,
        // as the key shows them (no CAPE is no colour).
        fill_pixels(
            grid, nx, ny,
            [&](float v, int32_t c, int32_t r) -> int32_t {
                const std::size_t band = band_of(used, v);
                if (band == 0) return -1;
                if (c >= area.left && c <= area.right && r >= area.top && r <= area.bottom)
                    ++counted[band - 1];
                const PgSet& set = s.set[band - 1];
                if (set.style != kPgSolid && !hatch_inked(set.density, set.angle, c, r)) return -1;
                return static_cast<int32_t>(band - 1);
            },
            [&](FillLayer* layer) { return band_colours(s.set, layer); });
    }
    pg_state_to_change().band_pixels = std::move(counted);
}

void IPgConGrad2(std::span<const float> grid, int32_t nx, int32_t ny) {
    record_call("IPgConGrad2", {double(nx), double(ny)});
    using namespace nimbo;
    const PgState& s = pg_state();
    const double span = s.z_high - s.z_low;
    const double scale = span != 0 ? 255 / span : 0;
    // The gradient in 256 steps, looked up per pixel.
    fill_pixels(
        grid, nx, ny,
        [&](float v, int32_t, int32_t) -> int32_t {
            const double t = (v - s.z_low) * scale;
            return static_cast<int32_t>(std::clamp(t, 0.0, 255.0) + 0.5);
        },
        [](FillLayer* layer) {
            FillColours table;
            for (int32_t k = 0; k < 256; ++k)
                table.add(pg_gradient_colour(k / 255.0), true, layer);
            return table;
        });
}
