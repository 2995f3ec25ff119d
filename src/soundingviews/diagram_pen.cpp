/*
 * Turns pixel positions into world units for the kit's drawing calls, and keeps two records of
 * what was drawn. Positions pass through whole_pixel and diagram_world, so a non-finite one is
 * dropped before it reaches the kit. DiagramPath builds lines on that, and draw_framed feeds it
 * runs already cut to a box. Drawn segments go to the innermost live KeptSegments, while labels go
 * to LABEL_BOARD, which is tested before each diagram_label is written.
 */
#include "soundingviews/diagram_pen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/surface.h"
#include "sounding/records.h"

namespace nimbo {

bool whole_pixel(float pixel, int32_t& out) {
    if (!std::isfinite(pixel)) return false;
    // Held before the cast because converting a float outside int32_t's range is undefined; 1e9
    // fits.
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

namespace {

// The innermost KeptSegments alive, none between drawings: needs no reset.
KeptSegments* kept_segments = nullptr;

} // namespace

KeptSegments::KeptSegments() : previous_(kept_segments) {
    kept_segments = this;
}

KeptSegments::~KeptSegments() {
    // Instances form a stack through previous_, so they must end in reverse order of creation. An
    // inner one takes all segments while it lives; the outer one does not see them.
    kept_segments = previous_;
}

void keep_world_line(float x1, float y1, float x2, float y2) {
    if (!kept_segments) return;
    int32_t a = 0, b = 0, c = 0, d = 0;
    // Converted back to pixels so that these segments share units with those DiagramPath adds.
    IGrUnitsToPixels(x1, y1, a, b);
    IGrUnitsToPixels(x2, y2, c, d);
    kept_segments->add({static_cast<float>(a), static_cast<float>(b), static_cast<float>(c),
                        static_cast<float>(d)});
}

void DiagramPath::move(float ix, float iy) {
    float x, y;
    placed_ = diagram_world(ix, iy, x, y);
    if (placed_) IGrMoveTo(x, y);
    x_ = ix;
    y_ = iy;
}

void DiagramPath::line(float ix, float iy) {
    float x, y;
    // Returning before x_ and y_ change keeps the last placed point, so the next good position is
    // joined straight to it.
    if (!diagram_world(ix, iy, x, y)) return;
    if (placed_) {
        IGrLineTo(x, y);
        if (kept_segments) kept_segments->add({x_, y_, ix, iy});
    } else {
        IGrMoveTo(x, y);
    }
    placed_ = true;
    x_ = ix;
    y_ = iy;
}

void framed_runs(std::span<const PixelPoint> points, const PixelBox& frame,
                 const std::function<void(std::span<const PixelPoint>)>& run) {
    std::vector<PixelPoint> inside;
    const auto flush = [&] {
        if (inside.size() >= 2) run(inside);
        inside.clear();
    };
    const PixelPoint* last = nullptr;
    for (const PixelPoint& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (last) {
            double t0 = 0, t1 = 1;
            if (segment_part_inside(last->x, last->y, p.x, p.y, frame, t0, t1)) {
                const auto at = [&](double t) {
                    return PixelPoint{static_cast<float>(last->x + t * (p.x - last->x)),
                                      static_cast<float>(last->y + t * (p.y - last->y))};
                };
                // Entering from outside starts a new run. With a frame spanning x 0 to 100 and
                // points at x -50, 50 and 150 on one row inside it, the first segment has t0 = 0.5
                // and gives 0 and 50; the second has t1 = 0.5, adds 100 and flushes one run of
                // three points.
                if (t0 > 0) flush();
                if (inside.empty()) inside.push_back(t0 > 0 ? at(t0) : *last);
                inside.push_back(t1 < 1 ? at(t1) : p);
                if (t1 < 1) flush();
            } else {
                flush();
            }
        }
        // The uncut point is kept, even outside the frame, so the next crossing is computed on the
        // true line.
        last = &p;
    }
    flush();
}

void draw_framed(std::span<const PixelPoint> points, const PixelBox& frame) {
    framed_runs(points, frame, [](std::span<const PixelPoint> run) {
        DiagramPath path;
        path.move(run[0].x, run[0].y);
        for (std::size_t k = 1; k < run.size(); ++k)
            path.line(run[k].x, run[k].y);
    });
}

PixelBox diagram_frame() {
    const SkwBlk& s = SKWBLK;
    return {static_cast<float>(s.left), static_cast<float>(s.bottom), static_cast<float>(s.right),
            static_cast<float>(s.top)};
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

PixelBox diagram_text_box(float ix, float iy, std::string_view text) {
    int32_t w = 0, h = 0;
    text_extent_pixels(text, w, h);
    return {ix, iy - static_cast<float>(h), ix + static_cast<float>(w), iy};
}

PixelBox diagram_ink_box(float ix, float iy, std::string_view text) {
    PixelBox box = diagram_text_box(ix, iy, text);
    int32_t first = 0, last = 0;
    text_ink_rows(text, first, last);
    // Ink rows count down from the text's top, last included: first 3 and last 10 give iy - 11 to
    // iy - 3, eight rows.
    box.y0 = iy - static_cast<float>(last + 1);
    box.y1 = iy - static_cast<float>(first);
    return box;
}

bool apart_from_labels(const PixelBox& box) {
    int32_t blank = 0, h = 0;
    text_extent_pixels(" ", blank, h);
    // Two blanks: a background line that runs between two labels (an
    // isotherm between its neighbours' degrees) leaves a blank each side.
    const float b = 2 * static_cast<float>(std::max(blank, 2));
    return !LABEL_BOARD.any_box_meets({box.x0 - b, box.y0 - 1, box.x1 + b, box.y1 + 1});
}

void clear_diagram_box(const PixelBox& box, int32_t rgb) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Rounding outward first means the truncation in diagram_world cannot shave the box's edges.
    if (!diagram_world(std::floor(box.x0), std::floor(box.y0), x0, y0) ||
        !diagram_world(std::ceil(box.x1), std::ceil(box.y1), x1, y1))
        return;
    // Held so the closing call can restore it after rgb; the fill pattern is simply set to 0.
    const int32_t colour = InfoGrScreen(35);
    const float x[] = {x0, x1, x1, x0}, y[] = {y0, y0, y1, y1};
    IGrColourN(rgb);
    IGrFillPattern(4);
    IGrPolygon(x, y);
    IGrFillPattern(0);
    IGrColourN(colour);
}

bool meets_board(const PixelBox& box) {
    return LABEL_BOARD.any_box_meets(box) || LABEL_BOARD.any_line_in(box);
}

bool diagram_label(float ix, float iy, std::string_view text) {
    const PixelBox box = diagram_text_box(ix, iy, text);
    // Tested before add_box, or the label would meet its own box.
    if (!std::isfinite(box.x0) || !std::isfinite(box.y0) || !apart_from_labels(box)) return false;
    LABEL_BOARD.add_box(box);
    diagram_text(ix, iy, text);
    return true;
}

} // namespace nimbo
