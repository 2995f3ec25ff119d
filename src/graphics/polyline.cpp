/*
 * Turns lines given in latitudes and longitudes or in device pixels into runs of whole pixels for
 * ILINE, and keeps the line attributes in force. GLINE projects its points through lat_lon_pixel
 * and lat_lon_plot and passes them to DLINE, which smooths, rounds and splits them in
 * smoothed_pixels. A point without a position travels as NaN and breaks the line only at that last
 * step. DSLINE stores type and width in DRWBLK and the derived dash state in VIEWPT, where IDASH
 * reads it, so it must run before the lines it is meant for.
 */
#include "graphics/polyline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/nav/earth.h"
#include "core/state/panels.h"
#include "graphics/line_smoothing.h"
#include "graphics/raster.h"
#include "graphics/records.h"
#include "graphics/statuses.h"
#include "gridfile/records.h"
#include "kit/surface.h"
#include "maps/mapgeometry.h"
#include "maps/transforms.h"

namespace {

constexpr int32_t kTableLines = 20;
constexpr int32_t kSmoothLimit = 10000;

// The size factor of a line type's tens digit.
float size_factor(int32_t type) {
    // Digit 0 keeps the size, 1 halves it, and 2 to 9 give 1 to 8 times: type 35 is pattern 5 at
    // factor 2.
    const int32_t t = (type / 10) % 10;
    return t == 0 ? 1.0f : t == 1 ? 0.5f : static_cast<float>(t - 1);
}

void derive_dashes(int32_t type, int32_t& width_flag) {
    using namespace nimbo;
    ViewPt& v = VIEWPT;
    const float f = size_factor(type);
    const auto& pattern = DRWBLK.DSHTAB[type % 10];
    for (int32_t j = 0; j < 8; ++j) {
        v.DSHACT[j] = static_cast<float>(pattern[j]) * f * static_cast<float>(DRWBLK.DEVDSH);
        // Ends as the one-based place of the last nonzero element, so a zero between others counts
        // and trailing zeros do not: 4 2 0 0 0 0 0 0 gives 2.
        if (v.DSHACT[j] != 0) v.DSHCNT = j + 1;
    }
    if (v.DSHACT[0] > 0) {
        v.DSHREM = v.DSHACT[0];
        v.DSHDOT = false;
        v.DSHPEN = true;
    } else {
        // A pattern that starts with a dot: dots are discs of the width.
        v.DSHREM = -0.5f * v.DSHACT[0];
        v.DSHDOT = true;
        v.DSHPEN = false;
        // A dot reaches IDRAW as one repeated point, which grows into a disc only while the width
        // flag is 1.
        width_flag = 1;
    }
    v.DSHIDX = 1;
}

} // namespace

bool nimbo::lat_lon_plot(float lat, float lon, float& x, float& y, bool fold) {
    const auto& keep = PNLBLK.keep;
    const int32_t nc = (keep.IXEST - keep.IXWST + 1) * keep.preset;
    const int32_t nr = (keep.IYNTH - keep.IYSTH + 1) * keep.preset;
    // One turn at most is taken off or added: 190 becomes -170.
    if (fold && lon > 180) lon -= 360;
    if (fold && lon < -180) lon += 360;
    float xi = 0, xj = 0;
    W3FB04(lat, lon, NAVBLK.GMESHL, NAVBLK.GLONVT, NAVBLK.ALAT11, NAVBLK.ALON11, NAVBLK.TRULAT,
           NAVBLK.IPJTYP, xi, xj);
    x = maps::map_column(xi + NAVBLK.GPOLEI) - static_cast<float>(PNLBLK.map_IXWST);
    y = xj + NAVBLK.GPOLEJ - static_cast<float>(PNLBLK.map_IYSTH);
    // Replaces the window-relative grid position by plot units in place, as a grid of one point.
    CTRANSO({&x, 1}, {&y, 1}, nc, nr, 1);
    return std::isfinite(x) && std::isfinite(y);
}

void nimbo::lat_lon_pixel(float lat, float lon, float& px, float& py) {
    float x = 0, y = 0;
    if (!lat_lon_plot(lat, lon, x, y)) {
        // NaN lets the caller keep one entry per point; smoothed_pixels ends the piece there.
        px = py = NAN;
        return;
    }
    int32_t ix = 0, iy = 0;
    IGrUnitsToPixels(x, y, ix, iy);
    px = static_cast<float>(ix);
    py = static_cast<float>(iy);
}

void GLINE(std::span<const float> lat, std::span<const float> lon, int32_t k, int32_t n,
           nimbo::DrawStatus& status) {
    using namespace nimbo;
    status = nimbo::kNoFailure;
    if (n < 2 || k < 1 || k > kTableLines) return;
    // Points of line k that the table holds.
    const std::size_t size = std::min(lat.size(), lon.size());
    const std::size_t held = size >= std::size_t(k) ? (size - k) / kTableLines + 1 : 0;
    n = static_cast<int32_t>(std::min<std::size_t>(n, held));
    if (n < 2) return;

    std::vector<float> px(n), py(n);
    for (int32_t i = 0; i < n; ++i) {
        const std::size_t at = (k - 1) + std::size_t(kTableLines) * i;
        lat_lon_pixel(lat[at], lon[at], px[i], py[i]);
    }
    DLINE(px, py, status);
}

void DSLINE(int32_t type, int32_t type_flag, int32_t width, int32_t width_flag, int32_t& type_out,
            int32_t& type_flag_out, int32_t& width_out, int32_t& width_flag_out,
            nimbo::DrawStatus& status) {
    using namespace nimbo;
    status = nimbo::kNoFailure;
    DrwBlk& d = DRWBLK;
    // Works on copies, stored together at the end, because derive_dashes may still change the
    // width flag.
    int32_t t = d.LINTYP, tf = d.LINHWF, w = d.LINWID, wf = d.WIDHWF;
    bool derive = false;
    if (type > 0) {
        derive = type != t;
        t = type;
    }
    if (type_flag == 1) {
        // Under the kit's dashes a new type derives no pattern, so the return to software dashes
        // must derive it even when the type stays.
        if (tf == 2) derive = true;
        tf = 1;
    } else if (type_flag == 2) {
        // The kit's dashes are granted only where HWTYPF is 1; otherwise the software draws them.
        tf = d.HWTYPF == 1 ? 2 : 1;
    }
    if (width > 0) w = width;
    if (width_flag == 1)
        wf = 1;
    else if (width_flag == 2)
        wf = d.HWWIDF == 1 ? 2 : 1;
    if (tf == 1) {
        if (t > 99) t = 1;
        if (derive) derive_dashes(t, wf);
    }
    d.LINTYP = type_out = t;
    d.LINHWF = type_flag_out = tf;
    d.LINWID = width_out = w;
    d.WIDHWF = width_flag_out = wf;
}

void nimbo::smoothed_pixels(std::span<const float> x, std::span<const float> y,
                            const PixelRun& draw) {
    const std::size_t n = std::min(x.size(), y.size());
    // Declared outside the branch because ux and uy may view them until the end.
    std::vector<float> sx, sy;
    std::span<const float> ux = x.first(n), uy = y.first(n);
    if (DRWBLK.SMODNS > 0 && n > 2 && (DRWBLK.SMOKND == 1 || DRWBLK.SMOKND == 2)) {
        nimbo::CurveStatus st;
        if (DRWBLK.SMOKND == 1)
            DSPLIN(0, ux, uy, DRWBLK.SMODNS, sx, sy, st);
        else
            CV_PRMT(ux, uy, DRWBLK.SMODNS, kSmoothLimit, DRWBLK.SMOSTP, 0, 0, sx, sy, st);
        // If smoothing fails, the spans still view the caller's points and the line is drawn
        // unsmoothed.
        if (st == nimbo::kNoFailure) {
            ux = sx;
            uy = sy;
        }
    }
    // Whole pixels, halves away from zero; a non-finite point ends a piece.
    const std::size_t m = std::min(ux.size(), uy.size());
    std::vector<int32_t> ix, iy;
    ix.reserve(m);
    iy.reserve(m);
    // The extra pass at i == m hands over the last piece: a, b, NaN, c gives the pieces a-b and c.
    for (std::size_t i = 0; i <= m; ++i) {
        if (i < m && std::isfinite(ux[i]) && std::isfinite(uy[i])) {
            ix.push_back(round_pixel(ux[i]));
            iy.push_back(round_pixel(uy[i]));
            continue;
        }
        if (!ix.empty()) draw(ix, iy);
        ix.clear();
        iy.clear();
    }
}

void DLINE(std::span<const float> x, std::span<const float> y, nimbo::DrawStatus& status) {
    using namespace nimbo;
    status = nimbo::kNoFailure;
    DRWBLK.LINWID = 3;
    smoothed_pixels(x, y, [&](std::span<const int32_t> ix, std::span<const int32_t> iy) {
        ILINE(ix, iy, status);
    });
    status = nimbo::kNoFailure;
}
