/*
 * Brings runs of whole pixels down to the kit's moves and lines. ILINE passes each run from
 * cut_runs to IDASH, which splits it into dashes and dots; IDRAW thins each of these, draws it and
 * adds the strokes of a software width. Everything ends in HLINE, which also writes the page
 * records. The extra strokes lie beside the line already cut, so each goes through ICLIP by
 * itself. IDASH reads the dash state in VIEWPT without changing it, so every run starts the
 * pattern afresh.
 */
#include "graphics/raster.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/page_file.h"
#include "graphics/records.h"
#include "kit/surface.h"

namespace {

using nimbo::DRWBLK;
using nimbo::VIEWPT;

int32_t nearest(double v) {
    return nimbo::round_pixel(v);
}

// Pixels to world units, then the kit: a move to the first point and lines
// through all of them.
void draw_pixels(std::span<const int32_t> ix, std::span<const int32_t> iy) {
    const std::size_t m = ix.size();
    // Runs of up to 16 points, such as the many single strokes of a wide line, need no allocation.
    float wx[16], wy[16];
    std::vector<float> bx, by;
    float* px = wx;
    float* py = wy;
    if (m > 16) {
        bx.resize(m);
        by.resize(m);
        px = bx.data();
        py = by.data();
    }
    for (std::size_t i = 0; i < m; ++i) {
        if (i > 0 && ix[i] == ix[i - 1] && iy[i] == iy[i - 1]) {
            px[i] = px[i - 1];
            py[i] = py[i - 1];
            continue;
        }
        IGrUnitsFromPixels(static_cast<float>(ix[i]), static_cast<float>(iy[i]), px[i], py[i]);
    }
    // The move sets the start; the call after it begins with a line to that same point, so a run
    // of one point still gives the kit a line.
    HLINE({px, 1}, {py, 1}, 0);
    HLINE({px, m}, {py, m}, 1);
}

// One extra stroke of the software width: clipped, then drawn.
void stroke(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    bool visible = false;
    int32_t x[2], y[2];
    ICLIP(x1, y1, x2, y2, x[0], y[0], x[1], y[1], visible);
    if (visible) draw_pixels(x, y);
}

// Half-width of row k of a disc of diameter w: sqrt((w/2)^2 - k^2), nearest.
int32_t disc_half(int32_t w, int32_t k) {
    const double r = 0.5 * w;
    return nearest(std::sqrt(std::max(0.0, r * r - double(k) * k)));
}

// The points of a run that reach the kit: repeats and the inner points of
// horizontal and vertical stretches left out.
void reduce(std::span<const int32_t> ix, std::span<const int32_t> iy, std::vector<int32_t>& kx,
            std::vector<int32_t>& ky) {
    // Needs at least one point, which IDRAW checks before the call.
    const std::size_t n = ix.size();
    kx.assign(1, ix[0]);
    ky.assign(1, iy[0]);
    for (std::size_t i = 1; i < n; ++i) {
        const int32_t x = ix[i], y = iy[i];
        const int32_t lx = kx.back(), ly = ky.back();
        if (x == lx && y == ly) {
            // A run that stays on one pixel is kept as two equal points, the form in which
            // software_width recognises a dot.
            if (i == n - 1 && kx.size() == 1) {
                kx.push_back(x);
                ky.push_back(y);
            }
            continue;
        }
        if (i + 1 < n) {
            const int32_t nx = ix[i + 1], ny = iy[i + 1];
            // A point is dropped only if the next one goes on in the same direction; a turning
            // back is kept. (0,0) (1,0) (2,0) (2,3) becomes (0,0) (2,0) (2,3).
            if (x == lx && x == nx && ((y > ly && y < ny) || (y < ly && y > ny))) continue;
            if (y == ly && y == ny && ((x > lx && x < nx) || (x < lx && x > nx))) continue;
        }
        kx.push_back(x);
        ky.push_back(y);
    }
}

void software_width(const std::vector<int32_t>& kx, const std::vector<int32_t>& ky) {
    const int32_t w = DRWBLK.LINWID;
    const int32_t h = w / 2;
    // The line itself plus h strokes on one side and l on the other make w: width 3 has 1 and 1,
    // width 4 has 2 and 1.
    const int32_t l = w % 2 == 0 ? h - 1 : h;
    const std::size_t m = kx.size();
    // A dot has no direction to shift strokes along, so it is filled as a disc, pixel by pixel.
    if (m == 2 && kx[0] == kx[1] && ky[0] == ky[1]) {
        for (int32_t k = -l; k <= h; ++k) {
            const int32_t d = disc_half(w, k);
            for (int32_t j = -d; j <= d; ++j)
                stroke(kx[0] + j, ky[0] - k, kx[0] + j, ky[0] - k);
        }
        return;
    }
    // Fills a slightly smaller disc at each end of each segment, which also closes the notch
    // between the shifted strokes of two segments that meet at an angle.
    const auto ends = [&](int32_t x, int32_t y) {
        for (int32_t k = 1 - l; k <= h - 1; ++k) {
            const int32_t d = disc_half(w, k);
            for (int32_t j = 2 - d; j <= d - 1; ++j)
                stroke(x + j, y - k, x + j, y - k);
        }
    };
    for (std::size_t i = 0; i + 1 < m; ++i) {
        const int32_t px = kx[i], py = ky[i], qx = kx[i + 1], qy = ky[i + 1];
        // Strokes of a mostly horizontal segment are shifted up and down, those of a steep or
        // diagonal one sideways. The differences are taken in 64 bits so that they cannot
        // overflow.
        if (std::abs(int64_t(qx) - px) > std::abs(int64_t(qy) - py)) {
            for (int32_t s = 1; s <= h; ++s)
                stroke(px, py - s, qx, qy - s);
            for (int32_t s = 1; s <= l; ++s)
                stroke(px, py + s, qx, qy + s);
        } else {
            for (int32_t s = 1; s <= h; ++s)
                stroke(px + s, py, qx + s, qy);
            for (int32_t s = 1; s <= l; ++s)
                stroke(px - s, py, qx - s, qy);
        }
        ends(px, py);
        ends(qx, qy);
    }
}

} // namespace

void ILINE(std::span<const int32_t> ix, std::span<const int32_t> iy, nimbo::DrawStatus& status) {
    status = nimbo::kNoFailure;
    // Each run is dashed on its own, so the pattern does not carry on from one run to the next.
    nimbo::cut_runs(ix, iy, [&](std::span<const int32_t> rx, std::span<const int32_t> ry) {
        IDASH(rx, ry, status);
    });
    status = nimbo::kNoFailure;
}

// Moves one outside end at a time onto an edge it lies beyond, until both ends are inside or both
// lie beyond the same edge. The ends come back even when nothing is visible, perhaps partly moved,
// so the caller must look at `visible` first.
void ICLIP(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& cx1, int32_t& cy1, int32_t& cx2,
           int32_t& cy2, bool& visible) {
    const nimbo::ViewPt& v = VIEWPT;
    visible = false;
    // Each move puts an end on an edge; a handful is all a segment needs.
    for (int pass = 0; pass < 8; ++pass) {
        const int32_t c1 = nimbo::pixel_region(x1, y1);
        const int32_t c2 = nimbo::pixel_region(x2, y2);
        if (c1 & c2) break;
        if ((c1 | c2) == 0) {
            visible = true;
            break;
        }
        const bool first = c1 != 0;
        const int32_t c = first ? c1 : c2;
        // The product of the two differences is exact in 64 bits; the
        // division is done in reals.
        const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
        int32_t x, y;
        if (c & (nimbo::kLeft | nimbo::kRight)) {
            const int32_t e = (c & nimbo::kLeft) ? v.left : v.right;
            x = e;
            // dx is not zero here: the other end is not beyond this same edge, or the loop would
            // have stopped. With the left edge at 0, (-10,0) to (10,20) is cut at y = 0 + 10 * 20
            // / 20 = 10.
            y = nearest(y1 + double((int64_t(e) - x1) * dy) / double(dx));
        } else {
            const int32_t e = (c & nimbo::kBelow) ? v.bottom : v.top;
            y = e;
            x = nearest(x1 + double((int64_t(e) - y1) * dx) / double(dy));
        }
        if (first) {
            x1 = x;
            y1 = y;
        } else {
            x2 = x;
            y2 = y;
        }
    }
    cx1 = x1;
    cy1 = y1;
    cx2 = x2;
    cy2 = y2;
}

void IDASH(std::span<const int32_t> ix, std::span<const int32_t> iy, nimbo::DrawStatus& status) {
    status = nimbo::kNoFailure;
    const std::size_t n = std::min(ix.size(), iy.size());
    if (n == 0) return;
    const nimbo::DrwBlk& d = DRWBLK;
    const nimbo::ViewPt& v = VIEWPT;
    // A pattern without length (the tables not yet initialised) could never
    // advance: such a line is drawn solid.
    float pattern_length = 0;
    for (int32_t e = 0; e < v.DSHCNT && e < 8; ++e)
        pattern_length += std::fabs(v.DSHACT[e]);
    pattern_length *= d.DSHMUL;
    // With flag 2 the dashes are left to the kit, so the points go on unbroken, as for the solid
    // type 1.
    if (d.LINTYP == 1 || d.LINHWF == 2 || !(pattern_length > 0) || !std::isfinite(pattern_length)) {
        IDRAW(ix.first(n), iy.first(n));
        return;
    }
    const int32_t count = std::min(v.DSHCNT, 8);
    // The distance left in the current element; it is carried from segment to segment, so the
    // pattern runs on round the corners.
    double rem = double(v.DSHREM) * d.DSHMUL;
    int32_t e = v.DSHIDX >= 1 && v.DSHIDX <= count ? v.DSHIDX : 1;
    bool pen = v.DSHPEN;
    bool dot = v.DSHDOT;

    std::vector<int32_t> bx, by;
    bx.reserve(n + 2);
    by.reserve(n + 2);
    // The buffer holds the points of the dash being drawn, which may span several segments.
    if (pen || dot) {
        bx.push_back(ix[0]);
        by.push_back(iy[0]);
    }
    double x0 = ix[0], y0 = iy[0];
    for (std::size_t i = 1; i < n; ++i) {
        const double x1 = ix[i], y1 = iy[i];
        double dist = std::hypot(x1 - x0, y1 - y0);
        while (dist > 0) {
            // The element outlasts this segment: its end joins the dash as a corner and the rest
            // of the element goes on.
            if (rem > dist) {
                if (pen) {
                    bx.push_back(ix[i]);
                    by.push_back(iy[i]);
                }
                rem -= dist;
                dist = 0;
                break;
            }
            const double f = rem / dist;
            // The position is kept in reals and only the drawn point is rounded, so rounding
            // errors do not add up along the line.
            const double sx = x0 + f * (x1 - x0), sy = y0 + f * (y1 - y0);
            const int32_t kx = nearest(sx), ky = nearest(sy);
            const double t = std::hypot(sx - x0, sy - y0);
            // An element that ends exactly with the segment sets the distance to zero outright; a
            // subtraction could leave a tiny rest and another turn of the loop.
            const bool whole = rem == dist;
            // A dot sits in the middle of its element. With multiplier 1 the pattern 10 -6 gives
            // 10 drawn, 3 blank, the dot, 3 blank, then 10 drawn again; e moves on only after the
            // second half.
            if (dot) {
                const int32_t px[2] = {kx, kx}, py[2] = {ky, ky};
                IDRAW(px, py);
                bx.clear();
                by.clear();
                pen = false;
                dot = false;
                rem = -0.5 * d.DSHMUL * v.DSHACT[e - 1];
            } else {
                if (pen) {
                    bx.push_back(kx);
                    by.push_back(ky);
                    IDRAW(bx, by);
                    bx.clear();
                    by.clear();
                } else {
                    // The gap ends here, so this point becomes the start of the next dash.
                    bx.assign(1, kx);
                    by.assign(1, ky);
                }
                pen = !pen;
                // The pattern restarts with the pen down even if its count of elements is odd.
                if (++e > count) {
                    e = 1;
                    pen = true;
                }
                rem = d.DSHMUL * v.DSHACT[e - 1];
                if (rem < 0) {
                    pen = false;
                    rem = -0.5 * rem;
                    dot = true;
                }
            }
            dist = whole ? 0 : dist - t;
            x0 = sx;
            y0 = sy;
        }
        x0 = x1;
        y0 = y1;
    }
    // Draws the dash cut off by the end of the line; a single point is a start that has gained no
    // length.
    if (bx.size() > 1) IDRAW(bx, by);
}

void IDRAW(std::span<const int32_t> ix, std::span<const int32_t> iy) {
    const std::size_t n = std::min(ix.size(), iy.size());
    if (n == 0) return;
    // Work space, filled by each call: needs no reset.
    static std::vector<int32_t> kx, ky;
    reduce(ix.first(n), iy.first(n), kx, ky);
    draw_pixels(kx, ky);
    // The strokes go through draw_pixels and not through this function, so the shared work space
    // stays intact while software_width reads it.
    if (DRWBLK.LINWID != 1 && DRWBLK.WIDHWF == 1 && kx.size() >= 2) software_width(kx, ky);
}

void HLINE(std::span<const float> x, std::span<const float> y, int32_t pen) {
    using namespace nimbo;
    const std::size_t n = std::min(x.size(), y.size());
    if (n == 0) return;
    const bool record = PAGUNT == 1;
    // A move uses the first point alone; any other pen draws to every point from the kit's current
    // position.
    if (pen == 0) {
        IGrMoveTo(x[0], y[0]);
        // Records follow the kit calls one for one, with code 3 for a move and 2 for a line, as in
        // PLOT.
        if (record) write_line_record(x[0], y[0], DRWBLK.record_colour, 3);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        IGrLineTo(x[i], y[i]);
        if (record) write_line_record(x[i], y[i], DRWBLK.record_colour, 2);
    }
}
