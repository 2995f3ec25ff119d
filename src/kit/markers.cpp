/*
 * Draws a numbered marker around a point, from an outline held in units of half the marker's size.
 * IGrMarker records the call, gets the half size from the current window's text height, scales the
 * outline to pixels, and paints it directly or through xor_figure. The outlines live in arrays of
 * static lifetime, because a MarkerShape holds only spans onto them.
 */
#include "kit/markers.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "kit/recorder.h"
#include "kit/surface.h"
#include "kit/surface_internal.h"

namespace nimbo {
namespace {

struct Circle {
    std::array<float, 24> x{}, y{};
    Circle() {
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double a = 2 * std::numbers::pi * static_cast<double>(i) / x.size();
            x[i] = static_cast<float>(std::cos(a));
            y[i] = static_cast<float>(std::sin(a));
        }
    }
};

const Circle kCircle;
constexpr std::array<float, 4> kSquareX{-1, 1, 1, -1}, kSquareY{-1, -1, 1, 1};
constexpr std::array<float, 4> kDiamondX{0, 1, 0, -1}, kDiamondY{-1, 0, 1, 0};
constexpr std::array<float, 4> kPlusX{-1, 1, 0, 0}, kPlusY{0, 0, -1, 1};
// Points are taken in pairs as strokes: (-1,0)-(1,0), (0,-1)-(0,1), then the diagonals
// (-1,-1)-(1,1) and (-1,1)-(1,-1).
constexpr std::array<float, 8> kStarX{-1, 1, 0, 0, -1, 1, -1, 1}, kStarY{0, 0, -1, 1, -1, 1, 1, -1};

} // namespace

MarkerShape marker_shape(int32_t number) {
    switch (number) {
    case 27:
    case 28:
        return {kCircle.x, kCircle.y, true, number == 28};
    case 31:
    case 32:
        return {kSquareX, kSquareY, true, number == 32};
    case 39:
    case 40:
        return {kDiamondX, kDiamondY, true, number == 40};
    case 6:
        return {kStarX, kStarY, false, false};
    default:
        return {kPlusX, kPlusY, false, false};
    }
}

int32_t marker_half_size(double text_height_pixels) {
    // Text 20 pixels high gives 0.3 * 20 = 6; the floor of 2 keeps marks in tiny text from
    // shrinking to a dot.
    return std::max(2, round_pixel(0.3 * text_height_pixels));
}

int32_t marker_half_pixels() {
    const KitWindow& w = current_kit_window();
    // Scales the font height from user units to pixels: height 5 with area_h 400 and y from 0 to
    // 100 gives 20. The fabs admits a reversed axis, and 1e-30 avoids dividing by zero.
    return marker_half_size(w.font_height * w.area_h / std::max(1e-30, std::fabs(w.uy2 - w.uy1)));
}

} // namespace nimbo

void IGrMarker(float x, float y, int32_t number) {
    nimbo::record_call("IGrMarker", {x, y, double(number)});
    nimbo::KitWindow& w = nimbo::current_kit_window();
    const int32_t h = nimbo::marker_half_pixels();
    const QPoint c = w.device(x, y);
    const nimbo::MarkerShape s = nimbo::marker_shape(number);
    QPolygon poly(static_cast<int>(s.x.size()));
    // The outline has y up while device y grows downward, hence the minus for y.
    for (std::size_t i = 0; i < s.x.size(); ++i)
        poly[static_cast<int>(i)] =
            QPoint(c.x() + nimbo::round_pixel(s.x[i] * h), c.y() - nimbo::round_pixel(s.y[i] * h));
    const auto draw = [&](QPainter& p) {
        p.save();
        // In Qt a pen of width 0 is one pixel wide whatever the painter's scale.
        p.setPen(QPen(p.pen().color(), 0));
        p.setBrush(s.filled ? QBrush(p.pen().color()) : QBrush(Qt::NoBrush));
        if (s.closed)
            p.drawPolygon(poly);
        else
            for (int i = 0; i + 1 < poly.size(); i += 2)
                p.drawLine(poly[i], poly[i + 1]);
        p.restore();
    };
    if (w.xor_mode)
        nimbo::xor_figure(w, poly.boundingRect(), draw);
    else
        draw(w.paint());
}
