// The state behind one kit window (kit internals: the surface and the image
// files share it).
#pragma once

#include <QColor>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "kit/fonts.h"
#include "kit/hatch.h"

namespace nimbo {

struct KitWindow {
    QImage image;
    int32_t width = 0, height = 0; // of the image
    // The size of a picture that could not be held in memory (0 x 0 while
    // the window has its picture); the window then draws nothing.
    int32_t lost_width = 0, lost_height = 0;
    int32_t parent = -1;
    QPoint offset;
    double ux1 = 0, uy1 = 0, ux2 = 1, uy2 = 1; // world units
    double ax1 = 0, ay1 = 0, ax2 = 1, ay2 = 1; // graphics area, fractions
    int32_t area_x = 0, area_y = 0;            // area's lower left, pixels from bottom left
    int32_t area_w = 1, area_h = 1;            // area size in pixels
    QPoint pos;                                // current position, image pixels
    QColor colour = Qt::black;
    int32_t line_type = 0;
    int32_t fill_style = kFillSolid;
    int32_t fill_density = kDefaultHatchDensity, fill_angle = kDefaultHatchAngle;
    float pen_width = 0;
    double font_width = 0, font_height = 0.03; // world units
    TextFont* font = nullptr;
    bool font_stale = true;            // font to be sized again before text
    std::unique_ptr<QPainter> painter; // open while drawing
    // Lines and points of a solid one-pixel pen not yet handed to the
    // painter: drawn together, they give the pixels one call each would.
    std::vector<QLine> pending_lines;
    std::vector<QPoint> pending_points;
    bool batchable = false; // the pen in force is solid and one pixel wide
    bool xor_mode = false;  // figures turn their pixels by the colour (kit/figures.h)

    // The painter, with what is pending drawn.
    QPainter& paint();
    // The painter, pending lines and points left as they are.
    QPainter& raw_painter();
    // The image's pixels for writing: a picture that shares them (a kept
    // one) keeps its own. Null when no memory is left for that copy: the
    // window has lost its picture (lose_picture).
    QRgb* pixels();
    // Drops the picture that could not be held in memory: the window keeps
    // no image and a size of 0 x 0, so that nothing is drawn into it.
    void lose_picture(int32_t wanted_width, int32_t wanted_height);
    // The image, drawing ended, for every pixel to be written anew: a
    // picture that shares it keeps it and nothing is copied.
    QImage& image_to_overwrite();
    void flush_pending();
    // Ends drawing so that the image can be read or replaced.
    void finish();
    // Fills the whole image with `colour`, drawing ended first; a picture
    // that shares the image keeps its own. An image filled with the same
    // colour and not written since is left as it is.
    void fill_whole(const QColor& colour);
    qint64 filled_key = 0; // the image's cache key after its last whole fill
    QRgb filled_rgb = 0;
    void apply_pen();
    // The current font, sized again after a size or unit change.
    TextFont& text_font();
    // Draws text in the window's colour, only inside `clip`, what is
    // pending drawn first: its line's top left corner at `at` (image
    // pixels), or with `centred` its middle.
    void draw_text(QPointF at, bool centred, std::string_view text, const QRect& clip);
    void set_area(double x1, double y1, double x2, double y2);
    void to_pixels(double x, double y, int32_t& px, int32_t& py) const;
    // World position to image pixel (top-left origin).
    QPoint device(double x, double y) const;
    // The same, remembering the last position converted (a pixel is often
    // moved to and drawn to at once).
    QPoint device_cached(float x, float y);
    float last_x = 0, last_y = 0;
    QPoint last_device;
    uint32_t geometry_stamp = 1, last_stamp = 0; // a change of units, area or size
    // The graphics area as an image rectangle.
    QRect area_rect() const {
        return QRect(area_x, image.height() - area_y - area_h, area_w, area_h);
    }
};

// The rectangle of pixels with two corners (both inside it).
inline QRect pixel_box(QPoint a, QPoint b) {
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// Draws a figure by exclusive or: `draw` paints it on a mask in the pen of
// the window (its pixels counted once), and every mask pixel inside the
// image is turned by the window's colour. `bounds` (image pixels) holds
// the figure.
void xor_figure(KitWindow& w, QRect bounds, const std::function<void(QPainter&)>& draw);

KitWindow& current_kit_window();
KitWindow* find_kit_window(int32_t handle);

} // namespace nimbo
