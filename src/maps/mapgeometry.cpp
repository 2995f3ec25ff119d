#include "maps/mapgeometry.h"

#include <algorithm>
#include <cmath>

#include "core/format/fortran_format.h"
#include "core/nav/earth.h"
#include "core/nav/gdswiz.h"
#include "core/state/panels.h"
#include "graphics/label_layout.h"
#include "gridfile/records.h"
#include "kit/presentation.h"
#include "kit/runlog.h"
#include "maps/records.h"

namespace nimbo::maps {

GridPos to_grid(float lat, float lon, bool origin) {
    const NavBlk& n = NAVBLK;
    GridPos p;
    float l = lon; // the Lambert branch may write its own form back
    W3FB04(lat, l, n.GMESHL, n.GLONVT, n.ALAT11, n.ALON11, n.TRULAT, n.IPJTYP, p.x, p.y);
    if (origin) {
        p.x += n.GPOLEI;
        p.y += n.GPOLEJ;
    }
    return p;
}

void to_grid(std::span<const float> lat, std::span<float> lon, std::span<float> x,
             std::span<float> y) {
    const NavBlk& n = NAVBLK;
    W3FB04N(lat, lon, n.GMESHL, n.GLONVT, n.ALAT11, n.ALON11, n.TRULAT, n.IPJTYP, x, y);
}

bool grid_range_of(const nav::EarthBox& box, nav::GridRange& out) {
    const NavBlk& n = NAVBLK;
    return nimbo::grid_range_of(box, n.GMESHL, n.GLONVT, n.ALAT11, n.ALON11, n.TRULAT, n.IPJTYP,
                                out);
}

void to_earth(GridPos p, float& lat, float& lon) {
    const NavBlk& n = NAVBLK;
    W3FB05(p.x, p.y, n.GMESHL, n.GLONVT, n.ALAT11, n.ALON11, n.TRULAT, n.IPJTYP, lat, lon);
}

Centre grid_centre() {
    if (KGDBLK.CGRFLG) return {W3NAV.centre_lat, -W3NAV.centre_lon, 0};
    const NavBlk& n = NAVBLK;
    Centre c;
    to_earth({0.5f * static_cast<float>(n.IXS + n.IXE) - n.GPOLEI,
              0.5f * static_cast<float>(n.JYS + n.JYE) - n.GPOLEJ},
             c.FLAT, c.FLON);
    if (c.FLON < -180) c.FLON += 360;
    return c;
}

// The north-south distance that shows the whole grid at latitude `flat`:
// the latitudes crossed along the reference meridian from the first row's
// lower edge to the last row's upper edge, widened for grids wider than
// the picture's shape.
float whole_grid_distance(float flat) {
    const NavBlk& n = NAVBLK;
    const float xc = to_grid(flat, n.GLONVT, false).x;
    float sum = 0, previous = 0;
    for (int32_t k = 0; k < n.JYE - n.JYS + 2; ++k) {
        const float row = static_cast<float>(n.JYS) - 0.5f + static_cast<float>(k);
        float lat = 0, lon = 0;
        to_earth({xc, row - n.GPOLEJ}, lat, lon);
        if (k > 0) sum += std::fabs(lat - previous);
        previous = lat;
    }
    if (n.JYE > n.JYS) {
        const float aspect = static_cast<float>(n.IXE - n.IXS) / static_cast<float>(n.JYE - n.JYS);
        if (aspect > 1.5666667f) sum *= aspect / 1.5666667f;
    }
    return sum;
}

float north_share() {
    constexpr float kShare = 0.675f;
    const PnlBlk& p = PNLBLK;
    if (p.panels != 4 || p.height <= 0) return kShare;
    // The part of the panel the title rows take: the rows above the area
    // labels may use.
    const float H = static_cast<float>(p.height);
    const float titles = std::clamp(1.0f - label_area().y1 / H, 0.0f, 0.5f);
    return std::max(kShare, 1.0f / (1.0f - titles) - 0.5f);
}

PlotWindow window_about(float flat, float blowup, GridPos c) {
    const float ref = NAVBLK.GLONVT;
    PlotWindow w;
    w.yc = to_grid(flat, ref, false).y;
    w.yn = to_grid(flat + MAPCTR.north * blowup, ref, false).y;
    w.ys = to_grid(flat - 0.5f * blowup, ref, false).y;
    const float half = 0.5f * 1.33f * (w.yn - w.ys);
    w.xl = c.x - half;
    w.xu = c.x + half;
    w.yl = c.y + (w.ys - w.yc);
    w.yu = c.y + (w.yn - w.yc);
    const auto edge = [](float& v, int32_t e) {
        if (!std::isfinite(v)) v = static_cast<float>(e);
    };
    edge(w.xl, NAVBLK.IXS);
    edge(w.xu, NAVBLK.IXE);
    edge(w.yl, NAVBLK.JYS);
    edge(w.yu, NAVBLK.JYE);
    return w;
}

float colour_key_room() {
    const PnlBlk& p = PNLBLK;
    const int32_t width = std::max(p.width, 1);
    // Labels of seven characters in the key's font: 8 pixels a character
    // at least.
    const float character = std::max(p.text_width * static_cast<float>(width), 8.0f);
    return static_cast<float>(colour_key_width(width, static_cast<int32_t>(std::ceil(7 * character)))) /
           static_cast<float>(width);
}

float holding_grid_window(float flat, float blowup, GridPos c, float room) {
    const NavBlk& n = NAVBLK;
    room = std::clamp(room, 0.0f, 0.4f);
    const auto holds = [&](const PlotWindow& w) {
        const float spare = room * std::fabs(w.xu - w.xl);
        return std::min(w.xl, w.xu) <= static_cast<float>(n.IXS) - 0.5f &&
               std::max(w.xl, w.xu) - spare >= static_cast<float>(n.IXE) + 0.5f &&
               std::min(w.yl, w.yu) <= static_cast<float>(n.JYS) - 0.5f &&
               std::max(w.yl, w.yu) >= static_cast<float>(n.JYE) + 0.5f;
    };
    if (holds(window_about(flat, blowup, c))) return blowup;
    float d = blowup;
    for (int k = 0; k < 35 && !holds(window_about(flat, d, c)); ++k)
        d *= 1.02f;
    // In hundredths of a degree: the kept centre's file holds it exactly,
    // so the next run draws the same picture.
    d = std::ceil(d * 100.0f) / 100.0f;
    return holds(window_about(flat, d, c)) ? d : blowup;
}

int32_t trunc_index(float v) {
    if (std::isnan(v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -1.0e9f, 1.0e9f));
}

Indices indices_of(const PlotWindow& w) {
    // The west and south edges down to whole columns and rows: a picture
    // across the seam starts before the first column, and truncation toward
    // zero would leave its western edge without data.
    return {trunc_index(std::floor(w.xl)), trunc_index(w.xu + 0.99999f),
            trunc_index(std::floor(w.yl)), trunc_index(w.yu + 0.99999f)};
}

Indices clamped(Indices i) {
    const NavBlk& n = NAVBLK;
    return {std::max(i.west, n.IXS), std::min(i.east, n.IXE), std::max(i.south, n.JYS),
            std::min(i.north, n.JYE)};
}

int32_t seam_circle() {
    return NAVBLK.gempak ? 0 : seam_columns();
}

bool across_seam(const Indices& i) {
    const int32_t circle = seam_circle();
    const NavBlk& n = NAVBLK;
    return circle > 0 && static_cast<int64_t>(i.east) - i.west <= circle &&
           (i.west < n.IXS || i.east > n.IXE);
}

Indices clamped_plan(Indices i) {
    const Indices c = clamped(i);
    if (across_seam(i)) return {i.west, i.east, c.south, c.north};
    // A picture wider than the circle (the whole globe): the stored
    // columns and the first again east of the last, which closes it.
    const int32_t circle = seam_circle();
    const NavBlk& n = NAVBLK;
    if (circle > 0 && i.west <= n.IXS && i.east > n.IXE)
        return {n.IXS, n.IXS + circle, c.south, c.north};
    return c;
}

float near_column(float x, float centre) {
    return near_column(x, centre, seam_circle());
}

float near_column(float x, float centre, int32_t circle) {
    if (circle <= 0 || !std::isfinite(x) || !std::isfinite(centre)) return x;
    const auto c = static_cast<float>(circle);
    return x - c * std::round((x - centre) / c);
}

float map_column(float x) {
    const PnlBlk& p = PNLBLK;
    return near_column(x, 0.5f * static_cast<float>(p.map_IXWST + p.map_IXEST));
}

int16_t word16(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

void store_window(Indices i) {
    WINBLK.IXWST = word16(i.west);
    WINBLK.IXEST = word16(i.east);
    WINBLK.IYSTH = word16(i.south);
    WINBLK.IYNTH = word16(i.north);
}

void log_reals(std::string_view label, std::initializer_list<float> values) {
    ListLine l(label);
    for (float v : values)
        l << v;
    runlog::line(l.str());
}

void log_ints(std::string_view label, std::initializer_list<int64_t> values) {
    ListLine l(label);
    for (int64_t v : values)
        l << static_cast<long long>(v);
    runlog::line(l.str());
}

void window_samples(float west, float east, float south, float north,
                    const std::function<void(float, float)>& sample) {
    const NavBlk& n = NAVBLK;
    const float dy = (north - south) / 12.0f;
    for (int32_t k = 0; k <= 12; ++k) {
        const int32_t columns = k % 3 == 0 ? 37 : 12;
        const float dx = (east - west) / static_cast<float>(columns - 1);
        const float row = south + static_cast<float>(k) * dy;
        for (int32_t j = 0; j < columns; ++j) {
            const float column = west + static_cast<float>(j) * dx;
            float lat = 0, lon = 0;
            to_earth({column - n.GPOLEI, row - n.GPOLEJ}, lat, lon);
            sample(lat, lon);
        }
    }
}

} // namespace nimbo::maps
