#include "sections/section_value_boxes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace nimbo {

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

bool overlap(const TextBox& a, const TextBox& b, float gap, float across) {
    return a.left < b.right + across && b.left < a.right + across && a.bottom < b.top + gap &&
           b.bottom < a.top + gap;
}

bool overlap(const TextBox& a, const TextBox& b, float gap) {
    return overlap(a, b, gap, gap);
}

int32_t label_decimals(const std::vector<float>& v) {
    for (const float x : v)
        if (std::fabs(x - std::round(x)) > 0.05f) return 1;
    return 0;
}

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

std::optional<TextBox> clear_place(const TextBox& b, float column_step, float lowest, float highest,
                                   float leftmost, float rightmost, std::span<const TextBox> near,
                                   float gap, float across, const ClearOfLines& clear) {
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

} // namespace nimbo
