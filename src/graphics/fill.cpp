/*
 * Clips a polygon to the device window and paints it, and blanks the box behind a label. IFILL
 * walks the edges, using pixel_region and ICLIP to collect the visible outline in pixels, and
 * bridges the stretches outside the window with window corners. HFILL then converts the outline to
 * the surface's units and fills it in the colour in force, so the caller chooses the colour first.
 */
#include "graphics/fill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/state/panels.h"
#include "graphics/raster.h"
#include "graphics/records.h"
#include "kit/kept_fill.h"
#include "kit/surface.h"

namespace {

using namespace nimbo;

enum Corner { kNone, kLT, kLB, kRT, kRB };

// Position of a region in the corner table: upper-left, above, upper-right,
// left, right, lower-left, below, lower-right.
int32_t region_index(int32_t code) {
    // The default also catches code 0, a point inside the window, so this may be called only for
    // points outside; IFILL does so once both ends of an edge are known to be outside.
    switch (code) {
    case kLeft | kAbove:
        return 0;
    case kAbove:
        return 1;
    case kRight | kAbove:
        return 2;
    case kLeft:
        return 3;
    case kRight:
        return 4;
    case kLeft | kBelow:
        return 5;
    case kBelow:
        return 6;
    default:
        return 7; // kRight | kBelow
    }
}

// The window corner appended for an invisible edge from Q to P (rows: P's
// region, columns: Q's).
constexpr Corner kCorners[8][8] = {
    {kLT, kLT, kLT, kLT, kRT, kLT, kLB, kLB},     {kLT, kNone, kRT, kLT, kRT, kLT, kNone, kRT},
    {kRT, kRT, kRT, kLT, kRT, kRB, kRB, kRT},     {kLT, kLT, kLT, kNone, kNone, kLB, kLB, kLB},
    {kRT, kRT, kRT, kNone, kNone, kRB, kRB, kRB}, {kLB, kLT, kLT, kLB, kRB, kLB, kLB, kLB},
    {kLB, kNone, kRB, kLB, kRB, kLB, kNone, kRB}, {kRT, kRT, kRB, kLB, kRB, kRB, kRB, kRB},
};

} // namespace

void IFILL(std::span<const int32_t> ix, std::span<const int32_t> iy, nimbo::DrawStatus& status) {
    status = nimbo::kNoFailure;
    const std::size_t n = std::min(ix.size(), iy.size());
    if (n < 3) return;
    // With both the first and last vertex inside, the closing edge lies inside too and needs no
    // clipping. Otherwise the first vertex is visited a second time, as v = n, so that the closing
    // edge is clipped like the others.
    const bool closed_inside =
        pixel_region(ix[0], iy[0]) == 0 && pixel_region(ix[n - 1], iy[n - 1]) == 0;
    const std::size_t visits = closed_inside ? n : n + 1;
    std::vector<int32_t> cx, cy;
    // A visit adds at most two points, and there are at most n + 1 visits.
    cx.reserve(2 * n + 2);
    cy.reserve(2 * n + 2);
    const auto add = [&](int32_t x, int32_t y) {
        cx.push_back(x);
        cy.push_back(y);
    };
    bool visible = false;
    int32_t qx = 0, qy = 0, qcode = 0;
    for (std::size_t v = 0; v < visits; ++v) {
        const std::size_t i = v % n;
        const int32_t px = ix[i], py = iy[i];
        const int32_t pcode = pixel_region(px, py);
        int32_t x1, y1, x2, y2;
        bool seen = false;
        if (pcode == 0) {
            // Coming in from outside, the point where the edge enters must precede the vertex to
            // keep the outline in order.
            if (v > 0 && qcode != 0) {
                ICLIP(qx, qy, px, py, x1, y1, x2, y2, seen);
                add(x1, y1);
            }
            add(px, py);
            visible = true;
        } else if (v > 0 && qcode == 0) {
            ICLIP(qx, qy, px, py, x1, y1, x2, y2, seen);
            add(x2, y2);
        } else if (v > 0) {
            ICLIP(qx, qy, px, py, x1, y1, x2, y2, seen);
            if (seen) {
                add(x1, y1);
                add(x2, y2);
                visible = true;
            } else {
                const ViewPt& w = VIEWPT;
                // The outline has to go round the window, not cut across it. From Q on the left
                // (column 3) to P above (row 1) the table gives kLT, the corner between the two
                // sides.
                switch (kCorners[region_index(pcode)][region_index(qcode)]) {
                case kLT:
                    add(w.left, w.top);
                    break;
                case kLB:
                    add(w.left, w.bottom);
                    break;
                case kRT:
                    add(w.right, w.top);
                    break;
                case kRB:
                    add(w.right, w.bottom);
                    break;
                case kNone:
                    break;
                }
            }
        }
        qx = px;
        qy = py;
        qcode = pcode;
    }
    // Corners alone do not set visible, so an outline made only of them is not painted.
    if (!cx.empty() && visible) HFILL(cx, cy);
}

void HFILL(std::span<const int32_t> ix, std::span<const int32_t> iy) {
    const std::size_t n = std::min(ix.size(), iy.size());
    std::vector<float> wx(n), wy(n);
    for (std::size_t i = 0; i < n; ++i)
        IGrUnitsFromPixels(static_cast<float>(ix[i]), static_cast<float>(iy[i]), wx[i], wy[i]);
    // The fill pattern stays set after the call.
    IGrFillPattern(4);
    IGrPolygon(wx, wy);
}

void nimbo::clear_label_box(const PixelBox& box) {
    const auto W = static_cast<float>(PNLBLK.width), H = static_cast<float>(PNLBLK.height);
    if (PAGUNT == 1 || !(W > 0) || !(H > 0)) return;
    // Over a fill, the band under each pixel.
    const auto H1 = static_cast<int32_t>(H) - 1;
    // The box has y upwards, while the rows passed here count from the top, so y1 gives the first
    // row: with H 600, y from 100 to 120 becomes rows 479 to 499.
    if (clear_to_fill(static_cast<int32_t>(std::lround(box.x0)), H1 - std::lround(box.y1),
                      static_cast<int32_t>(std::lround(box.x1)), H1 - std::lround(box.y0),
                      CLRSTA.background_rgb))
        return;
    const float x0 = box.x0 / W, x1 = box.x1 / W, y0 = box.y0 / H, y1 = box.y1 / H;
    const std::array<float, 4> x{x0, x1, x1, x0}, y{y0, y0, y1, y1};
    // This value goes back to IGrColourN after the box is painted, so that the caller's colour is
    // in force again.
    const int32_t colour = InfoGrScreen(35);
    IGrColourN(CLRSTA.background_rgb);
    IGrFillPattern(4);
    IGrPolygon(x, y);
    IGrColourN(colour);
}
