#include "sections/section_values.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

#include "command/executor.h"
#include "command/section_columns.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/state/settings.h"
#include "graphics/colours.h"
#include "graphics/fill.h"
#include "graphics/label_layout.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "graphics/stroke_font.h"
#include "graphics/strokes.h"
#include "kit/surface.h"
#include "maps/records.h"
#include "planview/plot_positions.h"
#include "sections/section_value_boxes.h"
#include "sections/section_value_layout.h"

namespace nimbo {

SectionValues lay_out_section_values(std::span<const float> grid, int32_t nx, int32_t ny,
                                     const SectionPlace& place, float offset, float low, float high,
                                     SectionQuantity q, const ClearOfLines& clear) {
    SectionValues out;
    if (nx < 1 || ny < 1 || grid.size() < static_cast<std::size_t>(nx) * ny ||
        place.column_x.size() < static_cast<std::size_t>(nx) ||
        place.row_y.size() < static_cast<std::size_t>(ny))
        return out;
    const SectionGridView g{grid, nx, ny, low, high};
    const SectionFrame f = section_frame(g, place, out);

    // The three kinds of values: under the frame (row 0), left of it, in it.
    std::vector<float> under, left, inside;
    for (int32_t j = 0; j < ny; ++j)
        for (int32_t i = 0; i < nx; ++i) {
            const float v = g.at(i, j);
            if (!g.shown(v)) continue;
            (j == 0 ? under : i < f.first ? left : inside).push_back(v);
        }

    place_inside_values(g, place, f, offset, inside, clear, out);
    place_level_labels(g, place, f, left, q, out);
    place_position_labels(g, place, f, offset, under, q, out);
    return out;
}

namespace {

// Draws a text in the stroke font with its box's lower left corner at
// (x, y) plot pixels; also into the section's stroke file while one is
// recorded.
void stroke_text(float x, float y, const std::string& text, float unit) {
    const bool record = MODBLK.recording_state > 3;
    float x0 = x;
    for (const char c : text) {
        const StrokeGlyph& g = stroke_glyph(1, static_cast<unsigned char>(c));
        if (c == '.') {
            // The font's point is a single position: a small square here.
            const float d = std::max(1.0f, std::round(0.6f * unit));
            const float px = std::round(x0), py = std::round(y);
            for (const auto& [dx, dy, pen] : {std::tuple{0.0f, 0.0f, 3},
                                              {d, 0.0f, 2},
                                              {d, d, 2},
                                              {0.0f, d, 2},
                                              {0.0f, 0.0f, 2}})
                PLOTPX(px + dx, py + dy, pen);
            x0 += advance_units(c) * unit;
            continue;
        }
        for (int32_t n = 0; n < g.count; ++n) {
            const int32_t code = g.codes[static_cast<std::size_t>(n)];
            const int32_t a = std::abs(code);
            const float px = std::round(x0 + static_cast<float>(a / 10 - 1) * unit);
            const float py = std::round(y + static_cast<float>(7 - a % 10) * unit);
            const int32_t pen = code < 0 || n == 0 ? 3 : 2;
            PLOTPX(px, py, pen);
            if (record) PLOTMP(px * PNLBLK.sx, py * PNLBLK.sy, pen);
        }
        x0 += advance_units(c) * unit;
    }
}

} // namespace

void draw_section_values(std::span<const float> grid, int32_t nx, int32_t ny, float offset) {
    if (nx < 1 || ny < 1) return;
    SectionPlace place;
    std::vector<float> x(static_cast<std::size_t>(nx)), y(static_cast<std::size_t>(nx));
    for (int32_t i = 0; i < nx; ++i)
        x[static_cast<std::size_t>(i)] = static_cast<float>(i);
    CTRANS(x, y, nx, nx, ny);
    const auto W = static_cast<float>(PNLBLK.width), H = static_cast<float>(PNLBLK.height);
    for (const float v : x)
        place.column_x.push_back(v * W);
    place.picture_width = W;
    std::vector<float> cx(static_cast<std::size_t>(ny)), cy(static_cast<std::size_t>(ny));
    for (int32_t j = 0; j < ny; ++j)
        cy[static_cast<std::size_t>(j)] = static_cast<float>(j);
    CTRANS(cx, cy, ny, nx, ny);
    for (const float v : cy)
        place.row_y.push_back(v * H);

    // The section's points fill the middle columns of its rows.
    const SectionColumns columns = section_point_columns(EXCBLK.section_sizes, nx);
    place.first_column = columns.first;
    place.last_column = columns.last;

    // A readable size that leaves room between the lines and for about four
    // characters a column.
    float row_step = 1.0e4f;
    for (int32_t j = 2; j < ny; ++j)
        row_step = std::min(row_step, std::fabs(place.row_y[static_cast<std::size_t>(j)] -
                                                place.row_y[static_cast<std::size_t>(j - 1)]));
    const float column_step = nx > 1 ? std::fabs(place.column_x[1] - place.column_x[0]) : 1.0e4f;
    const float unit = std::clamp(
        std::min(0.4f * row_step / kHeightUnits, column_step / (4.5f * kAdvanceUnits)), 1.2f, 2.5f);
    place.char_width = kAdvanceUnits * unit;
    place.char_height = kHeightUnits * unit;

    const C4 name = WRKNAM.name(1);
    const SectionQuantity q = name == "ALAT"   ? SectionQuantity::kLatitude
                              : name == "ALON" ? SectionQuantity::kLongitude
                                               : SectionQuantity::kValue;
    // The ink of the picture so far (the section's lines), summed over the
    // plot area once so that any box is looked at in four reads.
    const auto device = [](float px, float py, int32_t& ix, int32_t& iy) {
        float wx = 0, wy = 0;
        IGrUnitsFromPixels(px, py, wx, wy);
        IGrUnitsToPixels(wx, wy, ix, iy, true);
    };
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    device(0, PNLBLK.height, x0, y0);
    device(PNLBLK.width, 0, x1, y1);
    const int32_t iw = std::max(0, x1 - x0 + 1), ih = std::max(0, y1 - y0 + 1);
    // The window's pixels and their sums, in storage kept from one drawing
    // to the next: a section draws its values many times over a picture of
    // a million pixels, and new storage of that size is new pages each time.
    // Work space, filled before it is read: needs no reset.
    thread_local std::vector<int32_t> ink, pixels;
    ink.assign(static_cast<std::size_t>(iw + 1) * static_cast<std::size_t>(ih + 1), 0);
    const int32_t window = current_window(), background = SETBLK.background.value();
    const auto sum = [&](int32_t x, int32_t y) -> int32_t& {
        return ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(iw + 1) +
                   static_cast<std::size_t>(x)];
    };
    window_pixels(window, x0, y0, iw, ih, pixels);
    // Row by row: the inked pixels of the row so far, plus the sum above.
    for (int32_t y = 1; y <= ih; ++y) {
        const int32_t* from =
            pixels.data() + static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(iw);
        int32_t* row = &sum(0, y);
        const int32_t* above = &sum(0, y - 1);
        int32_t inked = 0;
        for (int32_t x = 1; x <= iw; ++x) {
            inked += from[x - 1] != background ? 1 : 0;
            row[x] = inked + above[x];
        }
    }
    // A box and two pixels on each side of it, which keeps a line off the
    // glyphs.
    const auto clear = [&](const TextBox& b) {
        int32_t l = 0, t = 0, r = 0, u = 0;
        device(b.left, b.top, l, t);
        device(b.right, b.bottom, r, u);
        l = std::clamp(l - 2 - x0, 0, iw);
        r = std::clamp(r + 3 - x0, 0, iw);
        t = std::clamp(t - y0, 0, ih);
        u = std::clamp(u + 1 - y0, 0, ih);
        return sum(r, u) - sum(l, u) - sum(r, t) + sum(l, t) == 0;
    };
    // A value-scaling word (a power of ten, a modulus) applies to the values
    // within the plot's limits.
    std::vector<float> shown(grid.begin(), grid.end());
    const int32_t word = WINBLK.label_scaling;
    const int32_t e = word / 100, t = (std::abs(word) / 10) % 10;
    const double power = word == 0 || std::abs(e) > 20 ? 1.0 : std::pow(10.0, e);
    const double modulus = word != 0 && t >= 1 ? std::pow(10.0, t) : 0;
    for (float& x : shown) {
        if (is_missing(x)) continue;
        if (x < PNLBLK.contour_low || x > PNLBLK.contour_high) {
            x = GMISS;
            continue;
        }
        double u = x * power;
        if (modulus > 0) u = std::copysign(std::fmod(std::fabs(u), modulus), u);
        x = static_cast<float>(u);
    }
    const SectionValues v =
        lay_out_section_values(shown, nx, ny, place, offset, -9.0e31f, 9.0e31f, q, clear);
    ClrSta& c = CLRSTA;
    const int32_t number = c.pending > 0 ? c.pending : c.colour;
    const int32_t pattern = c.pattern, pending = c.pending;
    c.pattern = -1;
    SETCOLR(static_cast<int16_t>(number));
    PLOTPX(0, 0, 19);
    // Each text on its box cleared of what lies under it and of its
    // clearance round it (the level's line it stands on, and a line it
    // found no place clear of, stop that far from its characters), and
    // kept on the picture's board, so that later labels keep clear of it.
    const float margin = v.clearance, side = v.side_clearance;
    for (std::size_t k = 0; k < v.boxes.size(); ++k) {
        const TextBox& b = v.boxes[k];
        PixelBox box{b.left - side, b.bottom - margin, b.right + side, b.top + margin};
        // No stub of a line left between two values of a row, where it
        // would read as a minus sign.
        if (k + 1 < v.boxes.size()) {
            const TextBox& next = v.boxes[k + 1];
            if (next.bottom == b.bottom && next.left > b.right &&
                next.left - b.right < 2 * side + 2 * place.char_width)
                box.x1 = next.left - side;
        }
        clear_label_box(box);
        LABEL_BOARD.add_box(box);
        stroke_text(b.left, b.bottom, b.text, unit);
    }
    // The frame round the values, whole, in the colour the section's own
    // lines are first drawn in: the values of its top and bottom levels
    // break those levels' lines, which frame a contoured section.
    if (v.frame.drawn()) {
        const ValueFrame& f = v.frame;
        const std::array<PixelPoint, 5> corners{{{f.left, f.bottom},
                                                 {f.right, f.bottom},
                                                 {f.right, f.top},
                                                 {f.left, f.top},
                                                 {f.left, f.bottom}}};
        IGrColourN(overlay_rgb(0));
        const bool record = MODBLK.recording_state > 3;
        for (std::size_t k = 0; k < corners.size(); ++k) {
            const float x = std::round(corners[k].x), y = std::round(corners[k].y);
            const int32_t pen = k == 0 ? 3 : 2;
            PLOTPX(x, y, pen);
            if (record) PLOTMP(x * PNLBLK.sx, y * PNLBLK.sy, pen);
        }
        LABEL_BOARD.add_line(corners);
    }
    LABEL_BOARD.new_field();
    PLOTPX(0, 1, 19);
    c.pattern = pattern;
    c.pending = 0;
    SETCOLR(static_cast<int16_t>(number));
    c.pending = pending;
    WINBLK.label_power = v.power;
    WINBLK.label_scaling = 0;
}

} // namespace nimbo
