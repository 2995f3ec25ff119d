#include "sections/section_values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

#include "command/executor.h"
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

namespace nimbo {
namespace {

// Glyph points of the stroke font lie on columns 1 to 5 and rows 1 to 7
// (capitals and digits): a character is 4 units wide and 6 tall, the next
// one 6 units on.
constexpr float kAdvanceUnits = 6, kInkUnits = 4, kHeightUnits = 6;

// The decimal point takes half a character.
float advance_units(char c) {
    return c == '.' ? kAdvanceUnits / 2 : kAdvanceUnits;
}

float text_width(std::string_view text, const SectionPlace& p) {
    if (text.empty()) return 0;
    float units = text.back() == '.' ? 1 : kInkUnits;
    for (std::size_t k = 0; k + 1 < text.size(); ++k)
        units += advance_units(text[k]);
    return units * p.char_width / kAdvanceUnits;
}

TextBox box_at(float centre_x, float bottom, std::string text, const SectionPlace& p) {
    const float w = text_width(text, p);
    return {centre_x - 0.5f * w, bottom, centre_x + 0.5f * w, bottom + p.char_height,
            std::move(text)};
}

void shift_x(TextBox& b, float dx) {
    b.left += dx;
    b.right += dx;
}

// Whether two boxes come closer than `across` sideways and `gap` up or down.
bool overlap(const TextBox& a, const TextBox& b, float gap, float across) {
    return a.left < b.right + across && b.left < a.right + across && a.bottom < b.top + gap &&
           b.bottom < a.top + gap;
}
bool overlap(const TextBox& a, const TextBox& b, float gap) {
    return overlap(a, b, gap, gap);
}

// Whole numbers (to a twentieth) need no decimals; others one.
int32_t label_decimals(const std::vector<float>& v) {
    for (const float x : v)
        if (std::fabs(x - std::round(x)) > 0.05f) return 1;
    return 0;
}

// The decimals (or, with `power` set, the left-out power of ten) that
// show the values to about three figures in the room of a column.
int32_t value_decimals(const std::vector<float>& v, float room, const SectionPlace& p,
                       int32_t& power) {
    power = 0;
    float largest = 0;
    bool negative = false;
    for (const float x : v) {
        largest = std::max(largest, std::fabs(x));
        negative = negative || x <= -0.5f;
    }
    if (!(largest > 0) || !std::isfinite(largest)) return 0;
    const auto e = static_cast<int32_t>(std::floor(std::log10(largest)));
    // The widest text: the sign, the whole digits, the point and decimals.
    const auto fits = [&](int32_t whole, int32_t d) {
        std::string widest(negative ? 1 : 0, '-');
        widest.append(static_cast<std::size_t>(whole), '8');
        if (d > 0) widest.append(1, '.').append(static_cast<std::size_t>(d), '8');
        return text_width(widest, p) <= room;
    };
    const int32_t whole = std::max(1, e + 1);
    for (int32_t d = std::clamp(2 - e, 0, 2); d >= 0; --d)
        if (fits(whole, d) && largest * std::pow(10.0f, d) >= 10) return d;
    // No room in the unit (or too small for it): three figures, or two,
    // with the power of ten left out.
    power = fits(3, 0) ? e - 2 : e - 1;
    return 0;
}

// The nearest place to `b` (sideways by less than half a column and half
// its width, up or down within [lowest, highest] for its bottom) that `clear` finds free of
// lines, between leftmost and rightmost and apart from the boxes `near` (by
// `across` sideways, so that a minus sign does not join two values); where
// no place is free of lines, the nearest apart from the values; none where
// every place would overprint another value. Sideways moves cost less than moves off the
// value's height.
std::optional<TextBox> clear_place(const TextBox& b, float column_step, float lowest,
                                   float highest, float leftmost, float rightmost,
                                   std::span<const TextBox> near, float gap, float across,
                                   const ClearOfLines& clear) {
    // Never so far that the value leaves its column: its box keeps the
    // column's point (or, where the frame's side moved it, its place).
    const auto reach = static_cast<int32_t>(
        std::max(0.0f, std::min(0.5f * column_step, 0.5f * (b.right - b.left))));
    const auto rise = static_cast<int32_t>(std::ceil(highest - b.bottom));
    const auto fall = static_cast<int32_t>(std::ceil(b.bottom - lowest));
    // Right before left at the same distance: a value beside a line stands
    // on the same side of it on every row.
    std::vector<std::pair<int32_t, int32_t>> moves;
    for (int32_t dy = -std::max(fall, 0); dy <= std::max(rise, 0); ++dy)
        for (int32_t d = 0; d <= 2 * reach; ++d)
            moves.emplace_back(d % 2 == 1 ? (d + 1) / 2 : -(d / 2), dy);
    std::stable_sort(moves.begin(), moves.end(), [](const auto& a, const auto& c) {
        return std::abs(a.first) + 2 * std::abs(a.second) <
               std::abs(c.first) + 2 * std::abs(c.second);
    });
    // Clear of the lines where the band has room, else at least apart from
    // the other values.
    for (const bool lines : {true, false})
        for (const auto& [dx, dy] : moves) {
            TextBox t = b;
            shift_x(t, static_cast<float>(dx));
            t.bottom = std::clamp(b.bottom + static_cast<float>(dy), lowest, highest);
            t.top = t.bottom + (b.top - b.bottom);
            if (t.left < leftmost || t.right > rightmost) continue;
            if (std::any_of(near.begin(), near.end(),
                            [&](const TextBox& o) { return overlap(o, t, gap, across); }))
                continue;
            if (!lines || clear(t)) return t;
        }
    return std::nullopt;
}

} // namespace

std::string section_value_text(float value, int32_t decimals, SectionQuantity q) {
    // A longitude run on past 180 degrees along a section is written as
    // the place it is.
    if (q == SectionQuantity::kLongitude)
        value = static_cast<float>(std::remainder(static_cast<double>(value), 360.0));
    const float shown = q == SectionQuantity::kValue ? value : std::fabs(value);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 6),
                  static_cast<double>(shown));
    std::string text = buffer;
    // A value that rounds to nothing has no sign.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    const bool zero = text.find_first_not_of("-0.") == std::string::npos;
    if (q == SectionQuantity::kLatitude && !zero) text += value > 0 ? 'N' : 'S';
    const bool dateline = std::fabs(std::fabs(value) - 180) < 0.05f;
    if (q == SectionQuantity::kLongitude && !zero && !dateline) text += value > 0 ? 'W' : 'E';
    return text;
}

SectionValues lay_out_section_values(std::span<const float> grid, int32_t nx, int32_t ny,
                                     const SectionPlace& place, float offset, float low,
                                     float high, SectionQuantity q, const ClearOfLines& clear) {
    SectionValues out;
    if (nx < 1 || ny < 1 || grid.size() < static_cast<std::size_t>(nx) * ny ||
        place.column_x.size() < static_cast<std::size_t>(nx) ||
        place.row_y.size() < static_cast<std::size_t>(ny))
        return out;
    const int32_t first = std::clamp(place.first_column, 0, nx - 1);
    const int32_t last = std::clamp(place.last_column, first, nx - 1);
    const auto at = [&](int32_t i, int32_t j) {
        return grid[static_cast<std::size_t>(j) * static_cast<std::size_t>(nx) +
                    static_cast<std::size_t>(i)];
    };
    const auto shown = [&](float v) { return !is_missing(v) && v >= low && v <= high; };
    const float gap = std::max(2.0f, 0.25f * place.char_height);
    out.clearance = gap;
    // Sideways half a character at least, so that a level's line stops
    // clear of a minus sign as of a digit.
    out.side_clearance = std::max(gap, 0.5f * place.char_width);
    const float frame_left = place.column_x[static_cast<std::size_t>(first)];
    const float frame_right = place.column_x[static_cast<std::size_t>(last)];
    const float frame_bottom = place.row_y[std::min<std::size_t>(1, ny - 1)];
    const float column_step =
        last > first ? (frame_right - frame_left) / static_cast<float>(last - first) : 1.0e4f;

    // The three kinds of values: under the frame (row 0), left of it, in it.
    std::vector<float> under, left, inside;
    for (int32_t j = 0; j < ny; ++j)
        for (int32_t i = 0; i < nx; ++i) {
            const float v = at(i, j);
            if (!shown(v)) continue;
            (j == 0 ? under : i < first ? left : inside).push_back(v);
        }

    // Values on their level's line, inside the frame.
    int32_t power = 0;
    // A column's room: its width less the space kept between two values and
    // the margins of a line between them.
    const float across = 0.75f * place.char_width;
    const int32_t decimals =
        value_decimals(inside, column_step - across - 4 * gap, place, power);
    out.power = power;
    const float h = place.char_height;
    // A value word's offset moves every value by that many character
    // heights off the middle of its line, the same way on every row.
    const float shift = std::clamp(offset, -0.5f, 0.5f) * h;
    // Lines upright through a box are looked for above and below the
    // level's own line, which the value stands on (its box is cleared).
    const auto clear_of_lines = [&](const TextBox& b, float row) {
        if (!clear) return true;
        TextBox upper = b, lower = b;
        upper.bottom = std::max(b.bottom, row + gap);
        lower.top = std::min(b.top, row - gap);
        return (upper.top - upper.bottom < 1 || clear(upper)) &&
               (lower.top - lower.bottom < 1 || clear(lower));
    };
    std::size_t previous_row = 0; // the first box of the row below
    for (int32_t j = 1; j < ny; ++j) {
        const float row = place.row_y[static_cast<std::size_t>(j)];
        const float bottom = row - 0.5f * h + shift;
        const std::size_t row_start = out.boxes.size();
        std::vector<TextBox> row_boxes;
        for (int32_t i = first; i < nx; ++i) {
            const float v = at(i, j);
            if (!shown(v)) continue;
            const float scaled = power == 0 ? v : v / std::pow(10.0f, static_cast<float>(power));
            TextBox b = box_at(place.column_x[static_cast<std::size_t>(i)], bottom,
                               section_value_text(scaled, decimals, SectionQuantity::kValue),
                               place);
            // Held inside the frame's sides.
            if (b.left < frame_left + gap) shift_x(b, frame_left + gap - b.left);
            if (b.right > frame_right - gap && b.left - (b.right - frame_right + gap) >= frame_left)
                shift_x(b, frame_right - gap - b.right);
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
                b, column_step, bottom, bottom, frame_left + 1, frame_right - 1 - rest[k + 1],
                {out.boxes.begin() + static_cast<std::ptrdiff_t>(previous_row), out.boxes.end()},
                gap, across, [&](const TextBox& t) { return clear_of_lines(t, row); });
            if (!placed) continue;
            out.boxes.push_back(*placed);
        }
        previous_row = row_start;
    }

    // The level labels: right of nothing but the frame, centred on their
    // line; one that would touch the label below it is left out.
    const int32_t left_decimals = label_decimals(left);
    std::optional<TextBox> below;
    for (int32_t j = 1; j < ny; ++j) {
        int32_t i = first - 1;
        while (i >= 0 && !shown(at(i, j)))
            --i;
        if (i < 0) continue;
        TextBox b = box_at(0, place.row_y[static_cast<std::size_t>(j)] - 0.5f * place.char_height,
                           section_value_text(at(i, j), left_decimals, q), place);
        shift_x(b, frame_left - place.char_width - b.right);
        if (below && overlap(*below, b, gap)) continue;
        below = b;
        out.boxes.push_back(std::move(b));
    }

    // The labels under the frame, clear of the level labels on its bottom
    // line: the highest offset on the line nearest the frame; every column,
    // or every second, third ... where they would overprint, the same for
    // every line of labels (their width reckoned at four characters at
    // least), and the frame's last column always: the section's far end
    // takes the place of the label before it where the two would be
    // nearer than the step.
    const int32_t line = offset >= 0.3f ? 0 : offset >= 0.1f ? 1 : 2;
    const float top = frame_bottom - 0.5f * place.char_height - 2 * gap -
                      static_cast<float>(line) * (place.char_height + gap);
    const auto width_of = [&](const std::vector<float>& v, int32_t d) {
        float widest = text_width("8888", place);
        for (const float x : v)
            widest = std::max(widest, text_width(section_value_text(x, d, q), place));
        return widest;
    };
    const float needed = width_of(under, label_decimals(under)) + place.char_width;
    const auto stride =
        static_cast<int32_t>(std::max(1.0f, std::ceil(needed / std::max(column_step, 1.0f))));
    std::vector<int32_t> columns;
    std::vector<float> labelled;
    for (int32_t i = 0; i < nx; ++i) {
        if (!shown(at(i, 0))) continue;
        const bool end = i == last && i > first;
        if (i >= first && (i - first) % stride != 0 && !end) continue;
        if (end && !columns.empty() && columns.back() > first && i - columns.back() < stride) {
            columns.pop_back();
            labelled.pop_back();
        }
        if (end && !columns.empty() && i - columns.back() < stride) continue;
        columns.push_back(i);
        labelled.push_back(at(i, 0));
    }
    // Each whole inside the picture: a label at its edge moves in, and
    // takes the place of the one before it where they would touch.
    const int32_t under_decimals = label_decimals(labelled);
    const std::size_t first_under = out.boxes.size();
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const int32_t i = columns[k];
        TextBox b = box_at(place.column_x[static_cast<std::size_t>(i)], top - place.char_height,
                           section_value_text(at(i, 0), under_decimals, q), place);
        if (place.picture_width > 0) {
            const float edge = 1 + out.side_clearance;
            if (b.right > place.picture_width - edge) shift_x(b, place.picture_width - edge - b.right);
            if (b.left < edge) shift_x(b, edge - b.left);
        }
        const bool end = k + 1 == columns.size();
        if (!end && out.boxes.size() > first_under && overlap(out.boxes.back(), b, gap)) continue;
        while (end && out.boxes.size() > first_under + 1 && overlap(out.boxes.back(), b, gap))
            out.boxes.pop_back();
        out.boxes.push_back(std::move(b));
    }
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
            for (const auto& [dx, dy, pen] :
                 {std::tuple{0.0f, 0.0f, 3}, {d, 0.0f, 2}, {d, d, 2}, {0.0f, d, 2}, {0.0f, 0.0f, 2}})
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
    const int32_t points = EXCBLK.section_sizes.points;
    place.first_column = points > 0 ? std::max(0, (nx - points) / 2) + 1 : 0;
    place.last_column = points > 0 ? std::min(nx - 1, place.first_column + points - 1) : nx - 1;

    // A readable size that leaves room between the lines and for about four
    // characters a column.
    float row_step = 1.0e4f;
    for (int32_t j = 2; j < ny; ++j)
        row_step = std::min(row_step, std::fabs(place.row_y[static_cast<std::size_t>(j)] -
                                                place.row_y[static_cast<std::size_t>(j - 1)]));
    const float column_step =
        nx > 1 ? std::fabs(place.column_x[1] - place.column_x[0]) : 1.0e4f;
    const float unit = std::clamp(std::min(0.4f * row_step / kHeightUnits,
                                           column_step / (4.5f * kAdvanceUnits)),
                                  1.2f, 2.5f);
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
    std::vector<int32_t> ink(static_cast<std::size_t>(iw + 1) * static_cast<std::size_t>(ih + 1));
    const int32_t window = current_window(), background = SETBLK.background.value();
    const auto sum = [&](int32_t x, int32_t y) -> int32_t& {
        return ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(iw + 1) +
                   static_cast<std::size_t>(x)];
    };
    for (int32_t y = 1; y <= ih; ++y)
        for (int32_t x = 1; x <= iw; ++x)
            sum(x, y) = (window_pixel(window, x0 + x - 1, y0 + y - 1) != background ? 1 : 0) +
                        sum(x - 1, y) + sum(x, y - 1) - sum(x - 1, y - 1);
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
            x = 9.9e31f;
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
