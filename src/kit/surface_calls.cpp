// Polylines, screen information and text options of the kit's surface.
#include <QPainter>
#include <QPolygon>
#include <algorithm>

#include "kit/recorder.h"
#include "kit/surface.h"
#include "kit/surface_internal.h"

// Draws polylines given in world units and answers small queries from the current window's state.
// With a batchable pen, segments queue on the window until a flush; otherwise the line is painted
// at once, and both routes leave the current position at the last vertex.
void IGrPolyLine(std::span<const float> x, std::span<const float> y, int32_t n) {
    // A negative n becomes 0 before the cast, which would otherwise wrap to a huge count; spans of
    // 5 and 4 with n = 9 give 4.
    const std::size_t m = std::min({x.size(), y.size(), static_cast<std::size_t>(std::max(0, n))});
    nimbo::record_points("IGrPolyLine", x.data(), y.data(), m);
    if (m == 0) return;
    nimbo::KitWindow& w = nimbo::current_kit_window();
    if (w.batchable) {
        // Segment by segment through the batch, as IGrLineTo draws them.
        w.raw_painter();
        QPoint at = w.device(x[0], y[0]);
        // One vertex makes no segment, so the loop below never runs and its pixel is queued here.
        if (m == 1) w.pending_points.push_back(at);
        for (std::size_t i = 1; i < m; ++i) {
            const QPoint to = w.device(x[i], y[i]);
            // Vertices falling on the same pixel add no line; the point queued next still marks
            // it.
            if (to != at) w.pending_lines.emplace_back(at, to);
            w.pending_points.push_back(to);
            at = to;
        }
        if (w.pending_points.size() >= 4096) w.flush_pending();
        w.pos = at;
        return;
    }
    // One path, so that a dash pattern runs on along the line.
    QPolygon poly(static_cast<int>(m));
    for (std::size_t i = 0; i < m; ++i)
        poly[static_cast<int>(i)] = w.device(x[i], y[i]);
    // paint() draws what is pending first, keeping earlier batched lines beneath this one.
    QPainter& p = w.paint();
    p.drawPolyline(poly);
    w.pos = poly.last();
}

int32_t InfoGrScreen(int32_t item) {
    if (item != 35) return 0;
    const QColor c = nimbo::current_kit_window().colour;
    return WRGB(c.red(), c.green(), c.blue());
}

int32_t InfoGraphics(int32_t item) {
    return item == 1 ? nimbo::current_kit_window().line_type : 0;
}

void IGrCharOptions(int32_t first, int32_t second, int32_t third) {
    nimbo::record_call("IGrCharOptions", {double(first)});
    (void)second;
    (void)third;
}
