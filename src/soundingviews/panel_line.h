// One line of the sounding views' text panels, composed in a 90-column
// work line at fixed columns (counted from 1): labels, F10.2 value fields
// ("**********" where a value does not fit, "M" where there is none) and
// direction/speed pairs.
#pragma once

#include <string>
#include <string_view>

namespace nimbo {

class PanelLine {
  public:
    static constexpr std::size_t kWidth = 90;
    PanelLine() : text_(kWidth, ' ') {}
    // Writes `text` from `column` on, cut at the line's end.
    PanelLine& put(std::size_t column, std::string_view text);
    // The value's F10.2 field and one blank from `column` on.
    PanelLine& value(std::size_t column, float v);
    // A label of `width` columns (blank-padded), then the value field.
    PanelLine& labelled(std::string_view label, std::size_t width, float v);
    // The line without its trailing blanks.
    std::string text() const;

  private:
    std::string text_;
};

// The character width (world units) of a panel whose widest line holds
// `chars` characters from `from`: `width`, or narrower where that line
// would run past the drawing area's right end (world 1) and be cut there,
// as on a panel of a four-panel page.
float fitting_char_width(float width, std::size_t chars, float from);
// The row height (world units) of a panel of `lines` rows whose first row's
// top is at world y `first`: `row`, or lower where the last row would end
// below the drawing area's bottom (world 0) and be cut there, as on a panel
// of a four-panel page; the letters are written that high.
float fitting_row_height(float row, std::size_t lines, float first);

// A value the panels show as missing: the sounding library's marker, a
// grid's missing value or a NaN (is_snd_missing).
bool panel_missing(float v);
// F10.2 of a value; "M" at the field's end for a missing one, never its
// marker as a number.
std::string f10(float v);
// F10.2 of a value with its blanks taken out (the left-justified form).
std::string f10_left(float v);

// The title of the panels' parcel block, naming the parcel the analysis
// lifted by PCLBLK's setting: "-- MU PARCEL --", "-- SB PARCEL --", "-- ML
// PARCEL --", "-- USER PARCEL --".
std::string_view parcel_title();

} // namespace nimbo
