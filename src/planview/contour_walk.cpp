#include "planview/contour_walk.h"

#include <algorithm>
#include <cmath>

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
    Walk(const ContourGrid& cg, double level, double step, std::size_t longest)
        : cg_(cg), g_(cg.grid), nx_(cg.nx), ny_(cg.ny), v_(level), tiny_(0.001 * std::fabs(step)),
          longest_(longest),
          flag_(static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_), 0) {}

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

    void trace_all(int32_t missing, std::vector<ContourLine>& out) {
        bool border = true;
        int32_t side = 0;
        bool missing_on = missing > 0;
        int32_t budget = missing;
        std::size_t miss_at = 0; // the missing point the search is at
        int32_t closed_row = 2;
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
            Dir d;
            if (!next_closed(closed_row, e, d)) break;
            out.push_back(trace(e, d, true));
        }
    }

  private:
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
        const double f = std::fabs(d) > tiny_ ? (v_ - a) / d : 1.0;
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

    const ContourGrid& cg_;
    std::span<const float> g_;
    int32_t nx_, ny_;
    double v_, tiny_;
    std::size_t longest_;
    std::vector<uint8_t> flag_;
    int32_t unvisited_ = 0;
};

} // namespace

ContourGrid::ContourGrid(std::span<const float> g, int32_t nx_, int32_t ny_)
    : grid(g), nx(nx_), ny(ny_) {
    usable = nx >= 2 && ny >= 2 &&
             grid.size() >= static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    if (!usable) return;
    tiles = (nx + kTile - 1) / kTile;
    const std::size_t n = static_cast<std::size_t>(ny) * static_cast<std::size_t>(tiles);
    low.assign(n, 1.0e30f);
    high.assign(n, -1.0e30f);
    for (int32_t r = 1; r <= ny; ++r) {
        const float* a = row_of(*this, r);
        for (int32_t c = 0; c < nx; ++c)
            if (is_missing(a[c])) missing_at.push_back(static_cast<int64_t>(r - 1) * nx + c);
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
    Walk walk(*this, level, step, longest);
    out.crossings = walk.set_flags();
    if (out.crossings < 3) return out;
    walk.trace_all(missing, out.lines);
    return out;
}

LevelLines contour_level_lines(std::span<const float> grid, int32_t nx, int32_t ny, double level,
                               double step, int32_t missing) {
    return ContourGrid(grid, nx, ny).lines(level, step, missing);
}

} // namespace nimbo
