/*
 * Builds panel lines by overwriting parts of a blank line of fixed length, and formats the numbers
 * that go into them. value and labelled both end in put, which does the clipping, and text trims
 * the result. The fitting functions shrink a character or row size until the panel's text fits the
 * drawing area.
 */
#include "soundingviews/panel_line.h"

#include <algorithm>
#include <cmath>

#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "sounding/records.h"

namespace nimbo {

PanelLine& PanelLine::put(std::size_t column, std::string_view text) {
    if (column < 1 || column > kWidth) return *this;
    const std::size_t at = column - 1;
    const std::size_t n = std::min(text.size(), kWidth - at);
    text_.replace(at, n, text.substr(0, n));
    return *this;
}

PanelLine& PanelLine::value(std::size_t column, float v) {
    return put(column, f10(v) + ' ');
}

PanelLine& PanelLine::labelled(std::string_view label, std::size_t width, float v) {
    put(1, label);
    // The value goes down after the label and so overwrites a label longer than `width`.
    return value(width + 1, v);
}

std::string PanelLine::text() const {
    const std::size_t end = text_.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text_.substr(0, end + 1);
}

bool panel_missing(float v) {
    return is_snd_missing(v);
}

std::string f10(float v) {
    if (panel_missing(v)) return std::string(9, ' ') + 'M';
    // A value that rounds to zero reads 0.00, not -0.00.
    return fmt_f(std::fabs(v) < 0.005f ? 0.0f : v, 10, 2);
}

std::string f10_left(float v) {
    std::string s = f10(v);
    std::erase(s, ' ');
    return s;
}

std::string_view parcel_title() {
    switch (PCLBLK.parcel) {
    case 1:
        return "-- SB PARCEL --";
    case 2:
        return "-- ML PARCEL --";
    case 3:
        return "-- USER PARCEL --";
    default:
        return "-- MU PARCEL --";
    }
}

float fitting_char_width(float width, std::size_t chars, float from) {
    // A character's width short of the end.
    const float room = 1.0f - from - width;
    // The negated test also catches a NaN. With width 0.02, from 0.1 and 60 characters the room is
    // 0.88, giving about 0.0147.
    if (chars == 0 || !(room > 0)) return width;
    return std::min(width, room / static_cast<float>(chars));
}

float fitting_row_height(float row, std::size_t lines, float first) {
    if (lines == 0 || !(first > 0)) return row;
    return std::min(row, first / static_cast<float>(lines));
}

} // namespace nimbo
