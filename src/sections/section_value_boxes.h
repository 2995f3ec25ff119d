// The text boxes of a section's values and labels: the stroke font's
// measures, a text's box, the boxes' overlap, the decimals that fit a
// column and the nearest free place for a box.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sections/section_value_types.h"

namespace nimbo {

// Glyph points of the stroke font lie on columns 1 to 5 and rows 1 to 7
// (capitals and digits): a character is 4 units wide and 6 tall, the next
// one 6 units on.
inline constexpr float kAdvanceUnits = 6, kInkUnits = 4, kHeightUnits = 6;

// The decimal point takes half a character.
float advance_units(char c);

// The width of a text in plot pixels.
float text_width(std::string_view text, const SectionPlace& p);

// The box of a text centred on `centre_x` with its bottom at `bottom`.
TextBox box_at(float centre_x, float bottom, std::string text, const SectionPlace& p);

// The box moved sideways by `dx`.
void shift_x(TextBox& b, float dx);

// Whether two boxes come closer than `across` sideways and `gap` up or down.
bool overlap(const TextBox& a, const TextBox& b, float gap, float across);
bool overlap(const TextBox& a, const TextBox& b, float gap);

// Whole numbers (to a twentieth) need no decimals; others one.
int32_t label_decimals(const std::vector<float>& v);

// The decimals (or, with `power` set, the left-out power of ten) that
// show the values to about three figures in the room of a column.
int32_t value_decimals(const std::vector<float>& v, float room, const SectionPlace& p,
                       int32_t& power);

// The nearest place to `b` (sideways by less than half a column and half
// its width, up or down within [lowest, highest] for its bottom) that `clear` finds free of
// lines, between leftmost and rightmost and apart from the boxes `near` (by
// `across` sideways, so that a minus sign does not join two values); where
// no place is free of lines, the nearest apart from the values; none where
// every place would overprint another value. Sideways moves cost less than moves off the
// value's height.
std::optional<TextBox> clear_place(const TextBox& b, float column_step, float lowest, float highest,
                                   float leftmost, float rightmost, std::span<const TextBox> near,
                                   float gap, float across, const ClearOfLines& clear);

} // namespace nimbo
