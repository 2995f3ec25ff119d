#include "sections/section_value_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "core/grid/missing.h"
#include "sections/section_value_boxes.h"
#include "sections/section_value_text.h"

namespace nimbo {

float SectionGridView::at(int32_t i, int32_t j) const {
    return grid[static_cast<std::size_t>(j) * static_cast<std::size_t>(nx) +
                static_cast<std::size_t>(i)];
}

bool SectionGridView::shown(float v) const {
    return !is_missing(v) && v >= low && v <= high;
}

SectionFrame section_frame(const SectionGridView& g, const SectionPlace& place,
                           SectionValues& out) {
    SectionFrame f;
    f.first = std::clamp(place.first_column, 0, g.nx - 1);
    f.last = std::clamp(place.last_column, f.first, g.nx - 1);
    f.gap = std::max(2.0f, 0.25f * place.char_height);
    out.clearance = f.gap;
    // Sideways half a character at least, so that a level's line stops
    // clear of a minus sign as of a digit.
    out.side_clearance = std::max(f.gap, 0.5f * place.char_width);
    f.left = place.column_x[static_cast<std::size_t>(f.first)];
    f.right = place.column_x[static_cast<std::size_t>(f.last)];
    f.bottom = place.row_y[std::min<std::size_t>(1, g.ny - 1)];
    f.top = place.row_y[static_cast<std::size_t>(g.ny - 1)];
    f.column_step =
        f.last > f.first ? (f.right - f.left) / static_cast<float>(f.last - f.first) : 1.0e4f;
    return f;
}

void place_inside_values(const SectionGridView& g, const SectionPlace& place, const SectionFrame& f,
                         float offset, const std::vector<float>& inside, const ClearOfLines& clear,
                         SectionValues& out) {
    int32_t power = 0;
    // A column's room: its width less the space kept between two values and
    // the margins of a line between them.
    const float across = 0.75f * place.char_width;
    const int32_t decimals =
        value_decimals(inside, f.column_step - across - 4 * f.gap, place, power);
    out.power = power;
    const float h = place.char_height;
    // A value word's offset moves every value by that many character
    // heights off the middle of its line, the same way on every row; the
    // box a value clears (its clearance beside it) keeps a pixel inside the
    // frame's sides, so that no value cuts them.
    const float shift = std::clamp(offset, -0.5f, 0.5f) * h;
    const float side = out.side_clearance + 1;
    // Lines upright through a box are looked for above and below the
    // level's own line, which the value stands on (its box is cleared).
    const auto clear_of_lines = [&](const TextBox& b, float row) {
        if (!clear) return true;
        TextBox upper = b, lower = b;
        upper.bottom = std::max(b.bottom, row + f.gap);
        lower.top = std::min(b.top, row - f.gap);
        return (upper.top - upper.bottom < 1 || clear(upper)) &&
               (lower.top - lower.bottom < 1 || clear(lower));
    };
    std::size_t previous_row = 0; // the first box of the row below
    for (int32_t j = 1; j < g.ny; ++j) {
        const float row = place.row_y[static_cast<std::size_t>(j)];
        const float bottom = row - 0.5f * h + shift;
        const std::size_t row_start = out.boxes.size();
        std::vector<TextBox> row_boxes;
        for (int32_t i = f.first; i < g.nx; ++i) {
            const float v = g.at(i, j);
            if (!g.shown(v)) continue;
            const float scaled = power == 0 ? v : v / std::pow(10.0f, static_cast<float>(power));
            TextBox b =
                box_at(place.column_x[static_cast<std::size_t>(i)], bottom,
                       section_value_text(scaled, decimals, SectionQuantity::kValue), place);
            // Held inside the frame's sides.
            if (b.left < f.left + side) shift_x(b, f.left + side - b.left);
            if (b.right > f.right - side && b.left - (b.right - f.right + side) >= f.left + side)
                shift_x(b, f.right - side - b.right);
            row_boxes.push_back(std::move(b));
        }
        // From the left, each value leaving room for those right of it.
        std::vector<float> rest(row_boxes.size() + 1, 0.0f);
        for (std::size_t k = row_boxes.size(); k-- > 0;)
            rest[k] = rest[k + 1] + (row_boxes[k].right - row_boxes[k].left) + across;
        for (std::size_t k = 0; k < row_boxes.size(); ++k) {
            TextBox b = row_boxes[k];
            // Sideways only: the value keeps to its level.
            const std::optional<TextBox> placed = clear_place(
                b, f.column_step, bottom, bottom, f.left + side, f.right - side - rest[k + 1],
                {out.boxes.begin() + static_cast<std::ptrdiff_t>(previous_row), out.boxes.end()},
                f.gap, across, [&](const TextBox& t) { return clear_of_lines(t, row); });
            if (!placed) continue;
            out.boxes.push_back(*placed);
        }
        previous_row = row_start;
    }
    // The frame round the values: their sides, and over and under them,
    // beyond the box each clears, the lines of the top and bottom levels
    // (which the values stand on, and break) or further out.
    if (out.boxes.empty()) return;
    float top = f.top, bottom = f.bottom;
    for (const TextBox& b : out.boxes) {
        top = std::max(top, b.top + out.clearance + 1);
        bottom = std::min(bottom, b.bottom - out.clearance - 1);
    }
    out.frame = {f.left, bottom, f.right, top};
}

void place_level_labels(const SectionGridView& g, const SectionPlace& place, const SectionFrame& f,
                        const std::vector<float>& left, SectionQuantity q, SectionValues& out) {
    const int32_t left_decimals = label_decimals(left);
    std::optional<TextBox> below;
    for (int32_t j = 1; j < g.ny; ++j) {
        int32_t i = f.first - 1;
        while (i >= 0 && !g.shown(g.at(i, j)))
            --i;
        if (i < 0) continue;
        TextBox b = box_at(0, place.row_y[static_cast<std::size_t>(j)] - 0.5f * place.char_height,
                           section_value_text(g.at(i, j), left_decimals, q), place);
        shift_x(b, f.left - place.char_width - b.right);
        if (below && overlap(*below, b, f.gap)) continue;
        below = b;
        out.boxes.push_back(std::move(b));
    }
}

void place_position_labels(const SectionGridView& g, const SectionPlace& place,
                           const SectionFrame& f, float offset, const std::vector<float>& under,
                           SectionQuantity q, SectionValues& out) {
    const int32_t line = offset >= 0.3f ? 0 : offset >= 0.1f ? 1 : 2;
    // Under the frame, with room for a line round printed values over it
    // (a pixel each side of it).
    const float top = f.bottom - 0.5f * place.char_height - 2 * f.gap - 3 -
                      static_cast<float>(line) * (place.char_height + f.gap);
    const auto width_of = [&](const std::vector<float>& v, int32_t d) {
        float widest = text_width("8888", place);
        for (const float x : v)
            widest = std::max(widest, text_width(section_value_text(x, d, q), place));
        return widest;
    };
    const float needed = width_of(under, label_decimals(under)) + place.char_width;
    const auto stride =
        static_cast<int32_t>(std::max(1.0f, std::ceil(needed / std::max(f.column_step, 1.0f))));
    std::vector<int32_t> columns;
    std::vector<float> labelled;
    for (int32_t i = 0; i < g.nx; ++i) {
        if (!g.shown(g.at(i, 0))) continue;
        const bool end = i == f.last && i > f.first;
        if (i >= f.first && (i - f.first) % stride != 0 && !end) continue;
        if (end && !columns.empty() && columns.back() > f.first && i - columns.back() < stride) {
            columns.pop_back();
            labelled.pop_back();
        }
        if (end && !columns.empty() && i - columns.back() < stride) continue;
        columns.push_back(i);
        labelled.push_back(g.at(i, 0));
    }
    // Each whole inside the picture: a label at its edge moves in, and
    // takes the place of the one before it where they would touch.
    const int32_t under_decimals = label_decimals(labelled);
    const std::size_t first_under = out.boxes.size();
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const int32_t i = columns[k];
        TextBox b = box_at(place.column_x[static_cast<std::size_t>(i)], top - place.char_height,
                           section_value_text(g.at(i, 0), under_decimals, q), place);
        if (place.picture_width > 0) {
            const float edge = 1 + out.side_clearance;
            if (b.right > place.picture_width - edge)
                shift_x(b, place.picture_width - edge - b.right);
            if (b.left < edge) shift_x(b, edge - b.left);
        }
        const bool end = k + 1 == columns.size();
        if (!end && out.boxes.size() > first_under && overlap(out.boxes.back(), b, f.gap)) continue;
        while (end && out.boxes.size() > first_under + 1 && overlap(out.boxes.back(), b, f.gap))
            out.boxes.pop_back();
        out.boxes.push_back(std::move(b));
    }
}

} // namespace nimbo
