#include "planview/contour_walk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "core/grid/missing.h"

namespace nimbo {

namespace {

enum class Dir { South, West, North, East };

// An edge: from point (r, c) east (horizontal) or south (vertical); rows
// counted from the north.
struct Edge {
    int32_t r = 0, c = 0;
    bool horizontal = true;
};

constexpr uint8_t kEast = 1, kSouth = 2;

// The row r (from the north) of the grid.
const float* row_of(const ContourGrid& cg, int32_t r) {
    return cg.grid.data() + static_cast<std::size_t>(cg.ny - r) * static_cast<std::size_t>(cg.nx);
}

class Walk {
  public:
    // `flags` holds a flag byte for every point, all clear; the walk leaves
    // them clear.
    Walk(const ContourGrid& cg, double level, double step, std::size_t longest,
         std::vector<uint8_t>& flags)
        : cg_(cg), g_(cg.grid), nx_(cg.nx), ny_(cg.ny), v_(level), tiny_(0.001 * std::fabs(step)),
          longest_(longest), flag_(flags) {}

    // Flags the crossed edges, tile by tile where the level is within the
    // tile's values.
    int32_t set_flags() {
        int32_t n = 0;
        for (int32_t r = 1; r <= ny_; ++r) {
            const float* a = row_of(cg_, r);
            const float* s = r < ny_ ? row_of(cg_, r + 1) : nullptr;
            uint8_t* f = &flag(r, 1);
            const std::size_t t0 =
                static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(cg_.tiles);
            for (int32_t t = 0; t < cg_.tiles; ++t) {
                const std::size_t k = t0 + static_cast<std::size_t>(t);
                if (!(cg_.low[k] <= v_ && v_ <= cg_.high[k])) continue;
                const int32_t c1 = std::min(nx_, (t + 1) * ContourGrid::kTile);
                for (int32_t c = t * ContourGrid::kTile; c < c1; ++c) {
                    const float x = a[c];
                    if (is_missing(x)) continue;
                    const bool east = c + 1 < nx_ && crosses(x, a[c + 1]);
                    const bool south = s && crosses(x, s[c]);
                    f[c] = static_cast<uint8_t>((east ? kEast : 0) | (south ? kSouth : 0));
                    n += east + south;
                }
            }
        }
        unvisited_ = n;
        return n;
    }

    // Flags the crossed edges of a list (see crossed_edges), which the
    // search for closed lines then follows in place of every point.
    int32_t take_flags(std::span<const uint32_t> crossed) {
        crossed_ = crossed;
        listed_ = true;
        for (const uint32_t code : crossed)
            flag_[code >> 1] |= (code & 1) ? kEast : kSouth;
        unvisited_ = static_cast<int32_t>(crossed.size());
        return unvisited_;
    }

    // Clears what tracing left flagged.
    void clear_flags() {
        if (listed_) {
            for (const uint32_t code : crossed_)
                flag_[code >> 1] = 0;
            return;
        }
        std::fill(flag_.begin(), flag_.end(), uint8_t{0});
    }

    void trace_all(int32_t missing, LevelLines& level) {
        trace_lines(missing, level.lines);
        level.flat_up_to = flat_up_to_;
        level.steep_from = steep_from_;
    }

  private:
    void trace_lines(int32_t missing, std::vector<ContourLine>& out) {
        bool border = true;
        int32_t side = 0;
        bool missing_on = missing > 0;
        int32_t budget = missing;
        std::size_t miss_at = 0; // the missing point the search is at
        int32_t closed_row = 2;
        std::size_t closed_at = 0; // the crossed edge the search is at
        while (unvisited_ >= 3) {
            if (border) {
                Edge e;
                Dir d;
                if (next_border(side, e, d)) {
                    out.push_back(trace(e, d, false));
                    out.back().from_border = true;
                    continue;
                }
                border = false;
            }
            if (missing_on) {
                Edge e;
                Dir d;
                if (next_missing(miss_at, e, d)) {
                    budget -= 2;
                    if (budget <= 0) missing_on = false;
                    out.push_back(trace(e, d, false));
                    continue;
                }
                missing_on = false;
            }
            ++unvisited_; // a closed line takes its start edge twice
            Edge e;
            Dir d = Dir::East;
            if (!(listed_ ? next_closed_listed(closed_at, e, d) : next_closed(closed_row, e, d)))
                break;
            out.push_back(trace(e, d, true));
        }
    }

    float value(int32_t r, int32_t c) const {
        return g_[static_cast<std::size_t>(ny_ - r) * static_cast<std::size_t>(nx_) +
                  static_cast<std::size_t>(c - 1)];
    }
    uint8_t& flag(int32_t r, int32_t c) {
        return flag_[static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(nx_) +
                     static_cast<std::size_t>(c - 1)];
    }
    // A value equal to the level counts as above it, so every cell is cut
    // on an even number of edges and a plateau on the level gives only its
    // outline.
    bool crosses(float a, float b) const {
        if (is_missing(b)) return false;
        return (a >= v_) != (b >= v_);
    }
    bool has(const Edge& e) {
        if (e.r < 1 || e.r > ny_ || e.c < 1 || e.c > nx_) return false;
        return (flag(e.r, e.c) & (e.horizontal ? kEast : kSouth)) != 0;
    }
    void clear(const Edge& e) { flag(e.r, e.c) &= e.horizontal ? ~kEast : ~kSouth; }
    bool on_border(const Edge& e) const {
        return e.horizontal ? (e.r == 1 || e.r == ny_) : (e.c == 1 || e.c == nx_);
    }

    // The crossing point of an edge, from its first point to its second.
    void take(const Edge& e, ContourLine& line) {
        const float a = value(e.r, e.c);
        const float b = e.horizontal ? value(e.r, e.c + 1) : value(e.r + 1, e.c);
        const double d = static_cast<double>(b) - a;
        const bool steep = std::fabs(d) > tiny_;
        const double f = steep ? (v_ - a) / d : 1.0;
        if (steep)
            steep_from_ = std::min(steep_from_, std::fabs(d));
        else
            flat_up_to_ = std::max(flat_up_to_, std::fabs(d));
        const double top = ny_ + 1 - e.r;
        if (e.horizontal) {
            line.x.push_back(static_cast<float>(e.c + f));
            line.y.push_back(static_cast<float>(top));
        } else {
            line.x.push_back(static_cast<float>(e.c));
            line.y.push_back(static_cast<float>(top - f));
        }
        --unvisited_;
    }

    ContourLine trace(Edge e, Dir d, bool closed) {
        ContourLine line;
        const Edge start = e;
        if (!closed) clear(e);
        take(e, line);
        while (line.x.size() < longest_) {
            // The cell beyond the edge, by its north-west point.
            int32_t cr = e.r, cc = e.c;
            if (d == Dir::North) cr = e.r - 1;
            if (d == Dir::West) cc = e.c - 1;
            if (cr < 1 || cr >= ny_ || cc < 1 || cc >= nx_) break;
            const Edge north{cr, cc, true}, south{cr + 1, cc, true};
            const Edge west{cr, cc, false}, east{cr, cc + 1, false};
            struct Option {
                Edge e;
                Dir d;
            };
            Option order[3];
            switch (d) {
            case Dir::South:
                order[0] = {east, Dir::East}, order[1] = {south, Dir::South},
                order[2] = {west, Dir::West};
                break;
            case Dir::West:
                order[0] = {north, Dir::North}, order[1] = {west, Dir::West},
                order[2] = {south, Dir::South};
                break;
            case Dir::North:
                order[0] = {west, Dir::West}, order[1] = {north, Dir::North},
                order[2] = {east, Dir::East};
                break;
            case Dir::East:
                order[0] = {south, Dir::South}, order[1] = {east, Dir::East},
                order[2] = {north, Dir::North};
                break;
            }
            const Option* next = nullptr;
            for (const Option& o : order)
                if (has(o.e)) {
                    next = &o;
                    break;
                }
            if (!next) break;
            e = next->e;
            d = next->d;
            clear(e);
            take(e, line);
            if (on_border(e)) break;
        }
        if (closed && has(start)) clear(start);
        return line;
    }

    // The border sides in order: the top row moving south, the right column
    // moving west, the bottom row moving north, the left column moving east.
    bool next_border(int32_t& side, Edge& e, Dir& d) {
        for (; side < 4; ++side) {
            const int32_t n = side % 2 == 0 ? nx_ - 1 : ny_ - 1;
            for (int32_t i = 1; i <= n; ++i) {
                switch (side) {
                case 0:
                    e = {1, i, true}, d = Dir::South;
                    break;
                case 1:
                    e = {i, nx_, false}, d = Dir::West;
                    break;
                case 2:
                    e = {ny_, i, true}, d = Dir::North;
                    break;
                default:
                    e = {i, 1, false}, d = Dir::East;
                    break;
                }
                if (has(e)) return true;
            }
        }
        return false;
    }

    // A line ending at a missing point: of the two far sides of a cell
    // around the point, exactly one crossed, left out of the cell.
    bool next_missing(std::size_t& at, Edge& e, Dir& d) {
        for (; at < cg_.missing_at.size(); ++at) {
            const int32_t r = static_cast<int32_t>(cg_.missing_at[at] / nx_) + 1;
            const int32_t c = static_cast<int32_t>(cg_.missing_at[at] % nx_) + 1;
            if (!level_near(r, c)) continue;
            struct Cell {
                bool exists;
                Edge a;
                Dir da;
                Edge b;
                Dir db;
            };
            const Cell cells[4] = {
                {r > 1 && c > 1,
                 {r - 1, c - 1, false},
                 Dir::West,
                 {r - 1, c - 1, true},
                 Dir::North},
                {r < ny_ && c > 1, {r, c - 1, false}, Dir::West, {r + 1, c - 1, true}, Dir::South},
                {r > 1 && c < nx_, {r - 1, c + 1, false}, Dir::East, {r - 1, c, true}, Dir::North},
                {r < ny_ && c < nx_, {r, c + 1, false}, Dir::East, {r + 1, c, true}, Dir::South},
            };
            for (const Cell& cell : cells) {
                if (!cell.exists) continue;
                const bool a = has(cell.a), b = has(cell.b);
                if (a == b) continue;
                e = a ? cell.a : cell.b;
                d = a ? cell.da : cell.db;
                return true;
            }
        }
        return false;
    }

    // The level lies within a tile of the cells around point (r, c).
    bool level_near(int32_t r, int32_t c) const {
        const int32_t t0 = std::max(0, c - 2) / ContourGrid::kTile;
        const int32_t t1 = std::min(nx_ - 1, c) / ContourGrid::kTile;
        for (int32_t rr = std::max(1, r - 1); rr <= r; ++rr)
            for (int32_t t = t0; t <= t1; ++t) {
                const std::size_t k =
                    static_cast<std::size_t>(rr - 1) * static_cast<std::size_t>(cg_.tiles) +
                    static_cast<std::size_t>(t);
                if (cg_.low[k] <= v_ && v_ <= cg_.high[k]) return true;
            }
        return false;
    }

    // A closed line: inner points row by row from the row of the last one;
    // an edge south starts a line moving east, else an edge east one moving
    // south.
    bool next_closed(int32_t& row, Edge& e, Dir& d) {
        for (; row <= ny_ - 1; ++row)
            for (int32_t c = 2; c <= nx_ - 1; ++c) {
                if (has({row, c, false})) {
                    e = {row, c, false}, d = Dir::East;
                    return true;
                }
                if (has({row, c, true})) {
                    e = {row, c, true}, d = Dir::South;
                    return true;
                }
            }
        return false;
    }

    // The same search along the crossed edges, which lie in its order:
    // by row, by column, the edge south of a point before the one east.
    bool next_closed_listed(std::size_t& at, Edge& e, Dir& d) {
        for (; at < crossed_.size(); ++at) {
            const uint32_t point = crossed_[at] >> 1;
            const int32_t r = static_cast<int32_t>(point / static_cast<uint32_t>(nx_)) + 1;
            const int32_t c = static_cast<int32_t>(point % static_cast<uint32_t>(nx_)) + 1;
            if (r < 2 || r > ny_ - 1 || c < 2 || c > nx_ - 1) continue;
            const bool east = (crossed_[at] & 1) != 0;
            if (has({r, c, east})) {
                e = {r, c, east}, d = east ? Dir::South : Dir::East;
                return true;
            }
        }
        return false;
    }

    const ContourGrid& cg_;
    std::span<const float> g_;
    int32_t nx_, ny_;
    double v_, tiny_;
    std::size_t longest_;
    std::vector<uint8_t>& flag_;
    std::span<const uint32_t> crossed_;
    bool listed_ = false;
    int32_t unvisited_ = 0;
    double flat_up_to_ = 0, steep_from_ = std::numeric_limits<double>::infinity();
};

// Where values lie among ascending levels: the number of levels at or
// below each (a value equal to a level counts as above it, as the walk
// reckons), found in a step or two where the levels are evenly apart.
class LevelBands {
  public:
    explicit LevelBands(std::span<const double> sorted) : l_(sorted) {
        const std::size_t n = l_.size();
        if (n >= 2 && l_[n - 1] > l_[0]) per_ = static_cast<double>(n - 1) / (l_[n - 1] - l_[0]);
    }
    uint32_t operator()(double v) const {
        const auto n = static_cast<int64_t>(l_.size());
        // The guess: one more than the steps from the first level.
        const double q = (v - l_[0]) * per_ + 1;
        if (q > 0 && q < static_cast<double>(n + 1)) {
            const auto g = static_cast<int64_t>(q);
            if ((g == 0 || l_[static_cast<std::size_t>(g - 1)] <= v) &&
                (g == n || v < l_[static_cast<std::size_t>(g)]))
                return static_cast<uint32_t>(g);
        }
        return static_cast<uint32_t>(std::upper_bound(l_.begin(), l_.end(), v) - l_.begin());
    }

  private:
    std::span<const double> l_;
    double per_ = 0; // levels a unit of value
};

constexpr uint16_t kMissingBand = 0xFFFF;

// The edges each of the ascending levels crosses, in one pass over the
// grid: per level a list of codes 2 p (the edge south of point p, counted
// row by row from the north) and 2 p + 1 (the one east of it), ascending.
// A point's band is a byte where fewer than 255 levels leave room for the
// missing band: half the memory the pass touches.
template <class Band>
std::vector<std::vector<uint32_t>> crossed_edges(const ContourGrid& cg,
                                                 std::span<const double> sorted) {
    constexpr Band kMissing = static_cast<Band>(-1);
    const int32_t nx = cg.nx, ny = cg.ny;
    const LevelBands band_of(sorted);
    std::vector<Band> bands(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
    for (int32_t r = 1; r <= ny; ++r) {
        const float* a = row_of(cg, r);
        Band* b = bands.data() + static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(nx);
        for (int32_t c = 0; c < nx; ++c)
            b[c] = is_missing(a[c]) ? kMissing : static_cast<Band>(band_of(a[c]));
    }
    std::vector<std::vector<uint32_t>> out(sorted.size());
    const auto add = [&](Band p, Band q, uint32_t code) {
        if (p == q || q == kMissing) return;
        for (uint32_t k = std::min(p, q); k < std::max(p, q); ++k)
            out[k].push_back(code);
    };
    for (int32_t r = 1; r <= ny; ++r) {
        const std::size_t row = static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(nx);
        const Band* b = bands.data() + row;
        for (int32_t c = 0; c < nx; ++c) {
            if (b[c] == kMissing) continue;
            const auto code = static_cast<uint32_t>(2 * (row + static_cast<std::size_t>(c)));
            if (r < ny) add(b[c], b[c + nx], code);
            if (c + 1 < nx) add(b[c], b[c + 1], code + 1);
        }
    }
    return out;
}

} // namespace

ContourGrid::ContourGrid(std::span<const float> g, int32_t nx_, int32_t ny_)
    : grid(g), nx(nx_), ny(ny_) {
    usable = nx >= 2 && ny >= 2 &&
             grid.size() >= static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    if (!usable) return;
    for (int32_t r = 1; r <= ny; ++r) {
        const float* a = row_of(*this, r);
        for (int32_t c = 0; c < nx; ++c)
            if (is_missing(a[c])) missing_at.push_back(static_cast<int64_t>(r - 1) * nx + c);
    }
}

void ContourGrid::prepare_tiles() const {
    if (!usable || tiles > 0) return;
    tiles = (nx + kTile - 1) / kTile;
    const std::size_t n = static_cast<std::size_t>(ny) * static_cast<std::size_t>(tiles);
    low.assign(n, 1.0e30f);
    high.assign(n, -1.0e30f);
    for (int32_t r = 1; r <= ny; ++r) {
        // A tile holds the cells' points of its own row and the one south,
        // with the column east of it.
        for (int32_t t = 0; t < tiles; ++t) {
            float lo = 1.0e30f, hi = -1.0e30f;
            const int32_t c1 = std::min(nx - 1, (t + 1) * kTile);
            for (int32_t rr = r; rr <= std::min(ny, r + 1); ++rr) {
                const float* b = row_of(*this, rr);
                for (int32_t c = t * kTile; c <= c1; ++c)
                    if (!is_missing(b[c])) lo = std::min(lo, b[c]), hi = std::max(hi, b[c]);
            }
            const std::size_t k =
                static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(tiles) +
                static_cast<std::size_t>(t);
            low[k] = lo;
            high[k] = hi;
        }
    }
}

LevelLines ContourGrid::lines(double level, double step, int32_t missing,
                              std::size_t longest) const {
    LevelLines out;
    if (!usable) return out;
    prepare_tiles();
    std::vector<uint8_t> flags(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny), 0);
    Walk walk(*this, level, step, longest, flags);
    out.crossings = walk.set_flags();
    if (out.crossings < 3) return out;
    walk.trace_all(missing, out);
    return out;
}

std::vector<LevelLines> ContourGrid::lines(std::span<const double> levels, double step,
                                           int32_t missing, std::size_t longest) const {
    std::vector<LevelLines> out(levels.size());
    if (!usable || levels.empty()) return out;
    const auto points = static_cast<uint64_t>(nx) * static_cast<uint64_t>(ny);
    const bool numbers =
        std::none_of(levels.begin(), levels.end(), [](double v) { return std::isnan(v); });
    if (!numbers || levels.size() >= kMissingBand || 2 * points > UINT32_MAX) {
        for (std::size_t k = 0; k < levels.size(); ++k)
            out[k] = lines(levels[k], step, missing, longest);
        return out;
    }
    std::vector<std::size_t> order(levels.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return levels[a] < levels[b]; });
    std::vector<double> sorted(levels.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        sorted[k] = levels[order[k]];
    // The tiles tell only where a line may end at a missing point.
    if (missing > 0 && !missing_at.empty()) prepare_tiles();
    const std::vector<std::vector<uint32_t>> crossed =
        sorted.size() < 0xFF ? crossed_edges<uint8_t>(*this, sorted)
                             : crossed_edges<uint16_t>(*this, sorted);
    std::vector<uint8_t> flags(static_cast<std::size_t>(points), 0);
    for (std::size_t k = 0; k < order.size(); ++k) {
        LevelLines& o = out[order[k]];
        Walk walk(*this, sorted[k], step, longest, flags);
        o.crossings = walk.take_flags(crossed[k]);
        if (o.crossings >= 3) walk.trace_all(missing, o);
        walk.clear_flags();
    }
    return out;
}

bool LevelLines::same_for_step(double step) const {
    const double tiny = 0.001 * std::fabs(step);
    return flat_up_to <= tiny && tiny < steep_from;
}

LevelLines contour_level_lines(std::span<const float> grid, int32_t nx, int32_t ny, double level,
                               double step, int32_t missing) {
    return ContourGrid(grid, nx, ny).lines(level, step, missing);
}

} // namespace nimbo
