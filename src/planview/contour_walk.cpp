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

class Walk {
  public:
    Walk(std::span<const float> grid, int32_t nx, int32_t ny, double level, double step)
        : g_(grid), nx_(nx), ny_(ny), v_(level), tiny_(0.001 * std::fabs(step)),
          flag_(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny), 0) {}

    int32_t set_flags() {
        int32_t n = 0;
        for (int32_t r = 1; r <= ny_; ++r)
            for (int32_t c = 1; c <= nx_; ++c) {
                const float a = value(r, c);
                if (is_missing(a)) continue;
                uint8_t f = 0;
                if (c < nx_ && crosses(a, value(r, c + 1))) f |= kEast;
                if (r < ny_ && crosses(a, value(r + 1, c))) f |= kSouth;
                flag(r, c) = f;
                n += (f & kEast ? 1 : 0) + (f & kSouth ? 1 : 0);
            }
        unvisited_ = n;
        return n;
    }

    void trace_all(int32_t missing, std::vector<ContourLine>& out) {
        bool border = true;
        int32_t side = 0;
        bool missing_on = missing > 0;
        int32_t budget = missing;
        int64_t miss_at = 0; // point (row-major from the north) the missing search is at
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
    bool crosses(float a, float b) const {
        if (is_missing(b)) return false;
        const double lo = std::min(a, b), hi = std::max(a, b);
        return lo <= v_ && v_ <= hi;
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
        while (line.x.size() < kContourLinePoints) {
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
    bool next_missing(int64_t& at, Edge& e, Dir& d) {
        const int64_t n = static_cast<int64_t>(nx_) * ny_;
        for (; at < n; ++at) {
            const int32_t r = static_cast<int32_t>(at / nx_) + 1;
            const int32_t c = static_cast<int32_t>(at % nx_) + 1;
            if (!is_missing(value(r, c))) continue;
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

    std::span<const float> g_;
    int32_t nx_, ny_;
    double v_, tiny_;
    std::vector<uint8_t> flag_;
    int32_t unvisited_ = 0;
};

} // namespace

LevelLines contour_level_lines(std::span<const float> grid, int32_t nx, int32_t ny, double level,
                               double step, int32_t missing) {
    LevelLines out;
    if (nx < 2 || ny < 2 ||
        grid.size() < static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny))
        return out;
    Walk walk(grid, nx, ny, level, step);
    out.crossings = walk.set_flags();
    if (out.crossings < 3) return out;
    walk.trace_all(missing, out.lines);
    return out;
}

} // namespace nimbo
