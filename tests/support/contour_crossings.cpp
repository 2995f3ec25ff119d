/*
 * Scores a drawn contour plot against the sample's analytic heights. Neighbouring points of a row
 * are compared, the place of a level or midway value between them is found by linear
 * interpolation, and the picture is searched for the contour colour around that pixel. The pixel
 * mapping reads SUBWIN, GRDHDR and PNLBLK, so they must still describe the plot in the picture.
 */
#include "support/contour_crossings.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/nav/kgds_words.h"
#include "core/nav/records.h"
#include "kit/surface.h"
#include "pgdwriter/sample.h"
#include "planview/plot_positions.h"
#include "shell/records.h"

namespace nimbo::testing {

namespace {

// The picture pixel of a position of the file's grid counted from 0, on the
// plotted grid (the file's, or every ISBSKP-th point of its sub-window).
std::pair<int32_t, int32_t> pixel(double gx, double gy) {
    // A zero ISBSKP would divide by zero, hence the floor of 1. With i1 = 11 and a step of 2, gx =
    // 14 becomes (14 - 10) / 2 = 2.
    const double s = std::max(SUBWIN.ISBSKP, 1);
    std::vector<float> x{static_cast<float>((gx - (SUBWIN.i1 - 1)) / s)},
        y{static_cast<float>((gy - (SUBWIN.j1 - 1)) / s)};
    CTRANS(x, y, 1, GRDHDR.nx, GRDHDR.ny);
    int32_t ix = 0, iy = 0;
    IGrUnitsToPixels(x[0], y[0], ix, iy);
    return {ix, PNLBLK.height - 1 - iy};
}

// The colour (as `WRGB` gives it) within two pixels of (x, y).
bool lit(const QImage& picture, int32_t x, int32_t y, int32_t rgb) {
    // A position over two pixels outside the picture leaves an empty range and counts as unlit.
    for (int32_t v = std::max(0, y - 2); v <= std::min(picture.height() - 1, y + 2); ++v)
        for (int32_t u = std::max(0, x - 2); u <= std::min(picture.width() - 1, x + 2); ++u)
            if (WRGB(qRed(picture.pixel(u, v)), qGreen(picture.pixel(u, v)),
                     qBlue(picture.pixel(u, v))) == rgb)
                return true;
    return false;
}

} // namespace

LevelCrossings sample_height_crossings(const QImage& picture, int32_t rgb, float interval) {
    const pgdwriter::FileSpec spec = pgdwriter::sample_spec();
    const int32_t nx = spec.kgds[kgds::kNx], ny = spec.kgds[kgds::kNy];
    const auto points = pgdwriter::window_points(spec);
    pgdwriter::Formula height;
    for (const auto& f : spec.fields)
        if (f.param == "HGHT" && f.level == " 500" && f.hour == 12) height = f.formula;
    LevelCrossings c;
    if (!height || !(interval > 0)) return c;
    for (int j = 5; j < ny - 5; j += 4)
        for (int i = 5; i < nx - 6; ++i) {
            const double a = height(points[static_cast<std::size_t>(j * nx + i)]);
            const double b = height(points[static_cast<std::size_t>(j * nx + i + 1)]);
            for (const double target : {0.0, 0.5}) {
                // Takes the first target at or above the lower height: 5630 and 5650 at interval
                // 60 give k = 94, so 5640, halfway between the points; the midway value 5670 is
                // passed over.
                const double k = std::ceil(std::min(a, b) / interval - target);
                const double v = (k + target) * interval;
                if (v > std::max(a, b) || a == b) continue;
                const auto [x, y] = pixel(i + (v - a) / (b - a), j);
                const bool on_line = lit(picture, x, y, rgb);
                if (target == 0) {
                    ++c.on_total;
                    c.on += on_line;
                } else {
                    ++c.off_total;
                    c.off += on_line;
                }
            }
        }
    return c;
}

} // namespace nimbo::testing
