// The types of a section's printed values: a text's box, what the values
// are, where the section grid lies, and the boxes laid out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nimbo {

// A text's box in plot pixels (columns from the left, rows upward).
struct TextBox {
    float left = 0, bottom = 0, right = 0, top = 0;
    std::string text;
};

// What the section grid's values are: ordinary values, or the latitudes or
// longitudes (west-positive) of the section's points.
enum class SectionQuantity { kValue, kLatitude, kLongitude };

// Where the section grid lies: the plot pixel of every column and row
// (rows from the bottom: row 0 is the position row under the frame, rows
// 1 to ny-1 the levels), and the frame's first and last point column.
struct SectionPlace {
    std::vector<float> column_x, row_y;
    int32_t first_column = 0, last_column = 0;
    float char_width = 7, char_height = 9; // one character of the text
    float picture_width = 0;               // the labels under the frame keep inside it
};

// The frame round a section's printed values (plot pixels); none (left
// beyond right) where no value stands inside it.
struct ValueFrame {
    float left = 1, bottom = 0, right = 0, top = 0;
    bool drawn() const { return left <= right; }
};

struct SectionValues {
    std::vector<TextBox> boxes;
    ValueFrame frame;
    int32_t power = 0;        // the power of ten the printed values leave out
    float clearance = 1;      // kept clear above and below each box, pixels
    float side_clearance = 1; // and beside it
};

// Whether a box is clear of the lines drawn before it.
using ClearOfLines = std::function<bool(const TextBox&)>;

} // namespace nimbo
