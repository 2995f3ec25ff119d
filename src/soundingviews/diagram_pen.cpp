#include "soundingviews/diagram_pen.h"

#include <cmath>

#include "kit/surface.h"

namespace nimbo {

bool whole_pixel(float pixel, int32_t& out) {
    if (!std::isfinite(pixel)) return false;
    const float held = std::fmax(-1.0e9f, std::fmin(1.0e9f, pixel));
    out = static_cast<int32_t>(held);
    return true;
}

bool diagram_world(float ix, float iy, float& x, float& y) {
    int32_t px = 0, py = 0;
    if (!whole_pixel(ix, px) || !whole_pixel(iy, py)) return false;
    IGrUnitsFromPixels(static_cast<float>(px), static_cast<float>(py), x, y);
    return true;
}

void DiagramPath::move(float ix, float iy) {
    float x, y;
    placed_ = diagram_world(ix, iy, x, y);
    if (placed_) IGrMoveTo(x, y);
}

void DiagramPath::line(float ix, float iy) {
    float x, y;
    if (!diagram_world(ix, iy, x, y)) return;
    if (placed_)
        IGrLineTo(x, y);
    else
        IGrMoveTo(x, y);
    placed_ = true;
}

void diagram_line(float ix1, float iy1, float ix2, float iy2) {
    DiagramPath p;
    p.move(ix1, iy1);
    p.line(ix2, iy2);
}

void diagram_text(float ix, float iy, std::string_view text) {
    float x, y;
    if (diagram_world(ix, iy, x, y)) IGrCharOut(x, y, text);
}

} // namespace nimbo
