#include "planview/gridded_values.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/console/statuses.h"
#include "core/format/fortran_format.h"
#include "core/grid/gridstats.h"
#include "core/grid/missing.h"
#include "core/grid/statuses.h"
#include "core/state/panels.h"
#include "graphics/label_layout.h"
#include "kit/trace.h"
#include "maps/records.h"
#include "planview/nothing_drawn.h"
#include "planview/plot_positions.h"
#include "planview/value_glyphs.h"

namespace {

struct Marks {
    char low = 0, high = 0;
    bool any = false;
};

Marks marks_of(std::string_view w) {
    const auto starts = [&](std::string_view p) { return w.substr(0, p.size()) == p; };
    if (starts("MXMN")) return {'N', 'X', true};
    if (starts("HILO")) return {'L', 'H', true};
    if (starts("MAX")) return {0, 'X', true};
    if (starts("MIN")) return {'N', 0, true};
    if (starts("HII")) return {0, 'H', true};
    if (starts("LOW")) return {'L', 0, true};
    return {};
}

// The mark of a local extreme at column i, row j (rows from the south), or
// 0: an inner point (an extreme on the edge of the drawn grid is only where
// the grid was cut), its eight neighbours present, none on the point's own
// value along its row or column (a plateau), all not below it (a minimum)
// or all not above it (a maximum).
char extreme_mark(std::span<const float> g, int32_t nx, int32_t ny, int32_t i, int32_t j,
                  const Marks& m) {
    if (i <= 1 || i >= nx || j <= 1 || j >= ny) return 0;
    const auto at = [&](int32_t c, int32_t r) {
        return g[static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(nx) +
                 static_cast<std::size_t>(c - 1)];
    };
    const float v = at(i, j);
    bool not_below = true, not_above = true;
    for (int32_t r = std::max(1, j - 1); r <= std::min(ny, j + 1); ++r)
        for (int32_t c = std::max(1, i - 1); c <= std::min(nx, i + 1); ++c) {
            if (r == j && c == i) continue;
            const float u = at(c, r);
            if (nimbo::is_missing(u)) return 0;
            if (u == v && (r == j || c == i)) return 0;
            not_below = not_below && u >= v;
            not_above = not_above && u <= v;
        }
    if (not_below) return m.low;
    if (not_above) return m.high;
    return 0;
}

} // namespace

void PRTVAL(std::span<const float> grid, int32_t nx, int32_t ny, float, float size, float x_offset,
            float y_offset, std::string_view value_word, std::string_view extremes_word) {
    using namespace nimbo;
    trace(ListLine("prtval start") << ny << y_offset);
    WinBlk& w = WINBLK;
    const auto finish = [&] {
        w.label_scaling = 0;
        trace("prtval end");
    };
    if (nx < 1 || ny < 1 ||
        grid.size() < static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny)) {
        finish();
        return;
    }
    const Marks marks = marks_of(extremes_word);
    const bool dat = value_word.substr(0, 3) == "DAT";
    const bool box = value_word.substr(0, 3) == "BOX";

    // Label scaling: a power of ten and a modulus.
    const int32_t word = w.label_scaling;
    double power = 1, modulus = 0;
    if (word != 0) {
        const int32_t e = word / 100;
        power = std::abs(e) > 20 ? 1.0 : std::pow(10.0, e);
        const int32_t t = (std::abs(word) / 10) % 10;
        if (t >= 1) modulus = std::pow(10.0, t);
    }

    // Sizes: the digit size within a fifth of a cell.
    const float s = size < 0 ? 0.01f : size;
    const float factor = std::fabs(size) / 0.01f;
    std::vector<float> cx{1, 2, 1}, cy{1, 1, 2};
    CTRANS(cx, cy, 3, nx, ny);
    const float Wx = std::fabs(cx[1] - cx[0]), Wy = std::fabs(cy[2] - cy[0]);
    const float ds = std::max(0.004f, std::min(s, 0.2f * Wx));
    const float box_size = factor * ds + ds;
    const float h = 0.5f * ds;
    // The marks stand alone: readable at any grid spacing, at least
    // kMarkPixels high (a mark is 4.4 sizes of the height high).
    constexpr float kMarkPixels = 16;
    const float ms =
        std::max(ds, kMarkPixels / (4.4f * std::max(1.0f, static_cast<float>(PNLBLK.height))));

    int32_t missing = 0;
    nimbo::GridStatsStatus st;
    GDSTAT(grid.data(), nx, ny, 9.8E25f, missing, w.AMIN, w.AMAX, w.AMEAN, w.ASTD, st);
    if (st == kTooFewValues) {
        say_nothing_drawn(st, w.AMIN);
        finish();
        return;
    }
    // Four significant figures without a decimal point.
    const double M = std::max(std::fabs(w.AMIN), std::fabs(w.AMAX));
    double P = 1;
    if (M > 0 && std::isfinite(M)) {
        const int32_t e = static_cast<int32_t>(std::log10(M));
        const int32_t q = M < 1 ? e - 4 : e - 3;
        if (q != 0) P = std::pow(10.0, q);
    }

    // Written values leave out the power of P (the title says so).
    if (dat && word == 0) w.label_power = static_cast<int32_t>(std::lround(std::log10(P)));
    // Without values, boxes or marks asked for, no point has anything to show.
    if (!dat && !box && !marks.any) {
        finish();
        return;
    }
    const float lo = PNLBLK.contour_low, hi = PNLBLK.contour_high;
    // A map's values keep on the map, off the title rows and the colour
    // bar and (on the whole globe) inside the poles' rows: a value reaching
    // beyond it (from `bottom` to `top`, plot units) is left out, not cut.
    const PixelBox area = map_area();
    const float H = static_cast<float>(std::max(PNLBLK.height, 1));
    const float Wpx = static_cast<float>(std::max(PNLBLK.width, 1));
    const bool map = drawing_a_map();
    const auto off_map = [&](float bottom, float top) {
        return map && (bottom * H < area.y0 || top * H > area.y1);
    };
    std::vector<float> px(static_cast<std::size_t>(nx)), py(static_cast<std::size_t>(nx));
    for (int32_t j = ny; j >= 1; --j) {
        for (int32_t i = 1; i <= nx; ++i) {
            px[static_cast<std::size_t>(i - 1)] = static_cast<float>(i - 1);
            py[static_cast<std::size_t>(i - 1)] = static_cast<float>(j - 1);
        }
        CTRANS(px, py, nx, nx, ny);
        for (int32_t i = 1; i <= nx; ++i) {
            const float v = grid[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nx) +
                                 static_cast<std::size_t>(i - 1)];
            if (is_missing(v) || v < lo || v > hi) continue;
            float x = px[static_cast<std::size_t>(i - 1)], y = py[static_cast<std::size_t>(i - 1)];
            if (box) {
                if (off_map(y - 0.5f * box_size, y + 0.5f * box_size)) continue;
                PLTBOX(x, y, box_size);
                continue;
            }
            char mark = marks.any ? extreme_mark(grid, nx, ny, i, j, marks) : 0;
            if (!mark) {
                if (!dat) continue;
                mark = 'D';
            }
            double u = v / P;
            if (word != 0) {
                u = v * power;
                if (modulus > 0) u = std::copysign(std::fmod(std::fabs(u), modulus), u);
            }
            const double a = std::fabs(u);
            float wd = u < 0 ? h : 0;
            if (a > 9) wd += ds;
            for (double limit : {99.0, 999.0, 9999.0, 99999.0})
                if (a > limit) wd += h;
            x += x_offset * Wx;
            y += y_offset * Wy;
            if (mark == 'D') {
                const DigitsExtent e = digits_extent(static_cast<float>(u), ds, 0);
                if (off_map(y - h, y - h + e.height / H)) continue;
                // Nor across the map's side or a label (a degree label,
                // another field's), two pixels clear: left out whole.
                const float left = (x - wd) * Wpx, bottom = (y - h) * H;
                const PixelBox b{left, bottom, left + e.width, bottom + e.height};
                if (map && (b.x0 < area.x0 || b.x1 > area.x1 ||
                            LABEL_BOARD.any_box_meets(b.grown(2))))
                    continue;
                PLTDIG(x - wd, y - h, static_cast<float>(u), ds, 0);
            } else if (off_map(y - 2.2f * std::max(ms, ds), y + 2.2f * std::max(ms, ds))) {
                continue;
            } else if (ms > ds)
                PLTMXN(x - 2 * ms, y - 2.2f * ms, ms, mark, 1); // centred on its point
            else
                PLTMXN(x - wd, y + 1.5f * ds, ds, mark, 1);
        }
    }
    finish();
}
