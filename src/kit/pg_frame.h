// The geometry of one drawing of the presentation graphics (kit internals:
// the lines and the fills share it).
#pragma once

#include <QPointF>
#include <QRect>
#include <QRgb>
#include <cmath>
#include <cstdint>

#include "kit/pg_state.h"
#include "kit/surface_internal.h"

namespace nimbo {

// A value missing from the grid: not a number, or the IPgOptions value.
inline bool pg_missing(float v) {
    const PgState& s = pg_state();
    return std::isnan(v) || (s.use_missing && v == s.missing);
}

inline QRgb qrgb_of(int32_t rgb) {
    return qRgb(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
}

// The geometry of one drawing: grid positions, area fractions and image
// pixels of the current window.
struct Frame {
    KitWindow& w;
    double x0, y0, dx, dy;  // grid position to area fraction
    int32_t c1, c2, r1, r2; // clip: image columns and rows, inclusive
    bool empty = false;

    Frame(KitWindow& win, int32_t nx, int32_t ny);
    // Grid column of an image column, grid row of an image row.
    double gi(int32_t col) const { return ((col - w.area_x) / double(w.area_w) - x0) / dx; }
    double gj(int32_t row) const {
        return ((w.height - 1 - row - w.area_y) / double(w.area_h) - y0) / dy;
    }
    // Image position of a grid position.
    QPointF pixel(double i, double j) const {
        return QPointF(w.area_x + (x0 + i * dx) * w.area_w,
                       w.height - 1 - (w.area_y + (y0 + j * dy) * w.area_h));
    }
    QRect clip() const { return QRect(QPoint(c1, r1), QPoint(c2, r2)); }
};

} // namespace nimbo
