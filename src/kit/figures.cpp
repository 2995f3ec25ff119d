/*
 * Draws outline figures on the current window, either straight through its painter or by exclusive
 * or through a mask. Each entry point records its call first, then works on the current window; a
 * join only sets the start point and leaves the stroke to IGrLineTo.
 */
#include "kit/figures.h"

#include <QPainter>
#include <algorithm>

#include "kit/recorder.h"
#include "kit/surface.h"
#include "kit/surface_internal.h"

namespace nimbo {

// Draws the figure in white on a black mask, then turns each marked pixel of the image once.
// Strokes crossing in the mask stay white, so a crossing is not turned back.
void xor_figure(KitWindow& w, QRect bounds, const std::function<void(QPainter&)>& draw) {
    QPen pen = w.raw_painter().pen();
    w.flush_pending();
    // Wide strokes reach past the geometric bounds: a pen of width 3 widens the box by 5 on each
    // side. The intersection then keeps the row arithmetic below inside the image.
    const int32_t margin = pen.width() + 2;
    bounds = bounds.adjusted(-margin, -margin, margin, margin).intersected(w.image.rect());
    if (bounds.isEmpty()) return;
    QImage mask(bounds.size(), QImage::Format_RGB32);
    mask.fill(Qt::black);
    {
        // The scope ends the painter before the mask is read.
        QPainter p(&mask);
        pen.setColor(Qt::white);
        p.setPen(pen);
        // The figure keeps its window coordinates: with bounds starting at x 40, its pixel 45
        // lands in mask column 5.
        p.translate(-bounds.topLeft());
        draw(p);
    }
    // The top byte is left out, so the image's own stays as it was. Turning 0xFFFFFF by 0xFF0000
    // gives 0x00FFFF, and a second turn gives 0xFFFFFF back.
    const QRgb turn = w.colour.rgb() & 0x00FFFFFFu;
    QRgb* bits = w.pixels();
    if (!bits) return;
    // Counted in pixels, not bytes, to step a QRgb pointer.
    const qsizetype stride = w.image.bytesPerLine() / qsizetype(sizeof(QRgb));
    for (int32_t y = 0; y < bounds.height(); ++y) {
        const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        QRgb* row = bits + (y + bounds.top()) * stride + bounds.left();
        for (int32_t x = 0; x < bounds.width(); ++x)
            if ((m[x] & 0x00FFFFFFu) != 0) row[x] ^= turn;
    }
}

} // namespace nimbo

using nimbo::current_kit_window;
using nimbo::KitWindow;

void IGrPlotMode(int32_t mode) {
    nimbo::record_call("IGrPlotMode", {double(mode)});
    KitWindow& w = current_kit_window();
    w.xor_mode = mode == nimbo::kPlotXor;
    w.apply_pen();
}

void IGrRectangle(float x1, float y1, float x2, float y2) {
    nimbo::record_call("IGrRectangle", {x1, y1, x2, y2});
    KitWindow& w = current_kit_window();
    const QRect r = nimbo::pixel_box(w.device(x1, y1), w.device(x2, y2));
    const bool hollow = w.fill_style == 0;
    const auto draw = [&](QPainter& p) {
        // The outline runs through the corner pixels; a filled rectangle
        // covers them and everything between.
        if (!hollow) {
            // The pen's colour serves both paths: white on the mask, the window's own when drawn
            // directly.
            p.fillRect(r, p.pen().color());
            return;
        }
        const QPoint c[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
        for (int k = 0; k < 4; ++k) {
            p.drawLine(c[k], c[(k + 1) % 4]);
            p.drawPoint(c[k]);
        }
    };
    if (w.xor_mode) {
        nimbo::xor_figure(w, r, draw);
        return;
    }
    QPainter& p = w.paint();
    draw(p);
}

void IGrJoin(float x1, float y1, float x2, float y2) {
    nimbo::record_call("IGrJoin", {x1, y1, x2, y2});
    KitWindow& w = current_kit_window();
    // IGrLineTo takes just an end point, so the start must be in place before it is called.
    w.pos = w.device(x1, y1);
    IGrLineTo(x2, y2);
}
