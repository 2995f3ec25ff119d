/*
 * Finds where one contour value crosses the edges between neighbouring grid points and joins the
 * crossings, cell by cell, into lists of points. flag_crossings has to run first on the same grid
 * and value, because trace_contour_lines works from its flags and count through a Tracer. A traced
 * crossing is cleared in the caller's flags, which keeps lines from repeating and brings closed
 * ones to an end. Points are appended, so one ContourLines can gather several calls.
 */
#include "diagnostics/convective/contour_lines.h"

#include <algorithm>
#include <cmath>

#include "core/grid/missing.h"

namespace nimbo {

namespace {

constexpr uint8_t kEast = 1, kSouth = 2;

enum Side { kN, kE, kS, kW };

// The edges tried on leaving a cell, per entry edge.
constexpr Side kExitOrder[4][3] = {
    {kE, kS, kW}, // entered through the north edge
    {kN, kW, kS}, // east
    {kW, kN, kE}, // south
    {kS, kE, kN}, // west
};

// Both ends count: between 10 and 20, c = 10 and c = 20 both cross, so a point exactly at c marks
// its edges to all valid neighbours. The negated tests also turn away NaN.
bool encloses(float f1, float f2, float c) {
    if (!(f1 < GMISS) || !(f2 < GMISS)) return false;
    return std::min(f1, f2) <= c && c <= std::max(f1, f2);
}

class Tracer {
  public:
    Tracer(const float* a, int32_t nx, int32_t ny, float c, float tol, std::vector<uint8_t>& flags,
           int32_t count, ContourLines& out)
        : a_(a), nx_(nx), ny_(ny), c_(c), tol_(tol), flags_(flags), left_(count), out_(out) {}

    // The border passes come before the inner scan so that an open line is followed from its end,
    // not from its middle. A line leaving through the border clears that crossing too, so a later
    // pass does not trace it backwards.
    void run() {
        if (nx_ < 2 || ny_ < 2) return;
        const int32_t top = ny_ - 1;
        for (int32_t i = 0; i + 1 < nx_; ++i)
            if (set(i, top, kEast)) line(i, top, kEast, i, top, kN);
        for (int32_t j = top; j >= 1; --j)
            if (set(nx_ - 1, j, kSouth)) line(nx_ - 1, j, kSouth, nx_ - 2, j, kE);
        for (int32_t i = 0; i + 1 < nx_; ++i)
            if (set(i, 0, kEast)) line(i, 0, kEast, i, 1, kS);
        for (int32_t j = top; j >= 1; --j)
            if (set(0, j, kSouth)) line(0, j, kSouth, 0, j, kW);
        for (int32_t j = top; j >= 0; --j)
            for (int32_t i = 0; i < nx_; ++i) {
                if (j >= 1 && i + 1 < nx_ && set(i, j, kEast)) line(i, j, kEast, i, j, kN);
                if (j >= 1 && i + 1 < nx_ && set(i, j, kSouth)) line(i, j, kSouth, i, j, kW);
            }
    }

  private:
    std::size_t at(int32_t i, int32_t j) const {
        return static_cast<std::size_t>(j) * static_cast<std::size_t>(nx_) +
               static_cast<std::size_t>(i);
    }
    bool set(int32_t i, int32_t j, uint8_t bit) const { return (flags_[at(i, j)] & bit) != 0; }

    // The crossing of one edge of cell (ci, cj): the cell spans columns ci,
    // ci+1 and rows cj-1, cj (0-based).
    static void edge_of(int32_t ci, int32_t cj, Side s, int32_t& i, int32_t& j, uint8_t& bit) {
        // Two cells sharing an edge resolve it to the same flag: the east edge of cell (2, 3) and
        // the west edge of cell (3, 3) are both (3, 3, kSouth), so clearing it from one side
        // serves both.
        switch (s) {
        case kN:
            i = ci, j = cj, bit = kEast;
            return;
        case kS:
            i = ci, j = cj - 1, bit = kEast;
            return;
        case kW:
            i = ci, j = cj, bit = kSouth;
            return;
        case kE:
            i = ci + 1, j = cj, bit = kSouth;
            return;
        }
    }

    // Records the crossing's point and clears it.
    void take(int32_t i, int32_t j, uint8_t bit) {
        flags_[at(i, j)] &= static_cast<uint8_t>(~bit);
        --left_;
        const float f1 = a_[at(i, j)];
        const float f2 = bit == kEast ? a_[at(i + 1, j)] : a_[at(i, j - 1)];
        // With f1 = 10, f2 = 20 and c = 14 the fraction is 0.4: an east edge from i = 2 gives x =
        // 3.4, a south edge from j = 4 gives y = 4.6.
        const float frac = std::fabs(f2 - f1) > tol_ ? (c_ - f1) / (f2 - f1) : 1.0f;
        if (bit == kEast) {
            out_.x.push_back(static_cast<float>(i + 1) + frac);
            out_.y.push_back(static_cast<float>(j + 1));
        } else {
            out_.x.push_back(static_cast<float>(i + 1));
            out_.y.push_back(static_cast<float>(j + 1) - frac);
        }
    }

    // One line from the crossing (i, j, bit) into cell (ci, cj) through
    // its edge `entry`.
    void line(int32_t i, int32_t j, uint8_t bit, int32_t ci, int32_t cj, Side entry) {
        // Tested only at the start; a line under way runs on to its last crossing.
        if (left_ <= 2) return;
        take(i, j, bit);
        for (;;) {
            bool moved = false;
            for (Side s : kExitOrder[entry]) {
                int32_t ei = 0, ej = 0;
                uint8_t eb = 0;
                edge_of(ci, cj, s, ei, ej, eb);
                if (!set(ei, ej, eb)) continue;
                take(ei, ej, eb);
                switch (s) {
                case kN:
                    ++cj, entry = kS;
                    break;
                case kS:
                    --cj, entry = kN;
                    break;
                case kE:
                    ++ci, entry = kW;
                    break;
                case kW:
                    --ci, entry = kE;
                    break;
                }
                // False once the step has left the grid, which ends an open line. A closed one
                // ends in a cell with no flag left to leave by, and does not repeat its first
                // point.
                moved = ci >= 0 && ci + 1 < nx_ && cj >= 1 && cj < ny_;
                break;
            }
            if (!moved) break;
        }
        out_.start.push_back(static_cast<int32_t>(out_.x.size()));
    }

    const float* a_;
    int32_t nx_, ny_;
    float c_, tol_;
    std::vector<uint8_t>& flags_;
    int32_t left_;
    ContourLines& out_;
};

} // namespace

int32_t flag_crossings(const float* a, int32_t nx, int32_t ny, float c,
                       std::vector<uint8_t>& flags) {
    flags.assign(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny), 0);
    int32_t count = 0;
    for (int32_t j = 0; j < ny; ++j)
        for (int32_t i = 0; i < nx; ++i) {
            const std::size_t p = static_cast<std::size_t>(j) * static_cast<std::size_t>(nx) +
                                  static_cast<std::size_t>(i);
            uint8_t f = 0;
            // These bounds tests leave the last column without east bits and row 0 without south
            // bits; take relies on that when it reads the value at i + 1 or j - 1.
            if (i + 1 < nx && encloses(a[p], a[p + 1], c)) f |= kEast;
            if (j >= 1 && encloses(a[p], a[p - static_cast<std::size_t>(nx)], c)) f |= kSouth;
            flags[p] = f;
            count += (f & kEast ? 1 : 0) + (f & kSouth ? 1 : 0);
        }
    return count;
}

void trace_contour_lines(const float* a, int32_t nx, int32_t ny, float c, float tolerance,
                         std::vector<uint8_t>& flags, int32_t count, ContourLines& out) {
    Tracer(a, nx, ny, c, tolerance, flags, count, out).run();
}

} // namespace nimbo
