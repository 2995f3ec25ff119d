// The level marks of the thermodynamic diagrams: the parcel's lifted,
// condensation, free-convection and equilibrium levels and its cloud top,
// named by the parcel setting, then the tropopause, the wet-bulb zero and
// the freezing level, each at the row of its own pressure (the middle of
// its text there), ending left of the wind column at the box's right edge
// (at least 30 pixels inside it), or further left where a trace of the
// profile or a mark placed before it passes there: marks that would
// overprint stand side by side, or a little above or below, always off the
// traces and inside the frame; a mark with no such place is left out.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "soundingviews/diagram_pen.h"
#include "soundingviews/view_analysis.h"
#include "soundingviews/view_frame.h"

namespace nimbo {

// The pixel row (upward) of a pressure on the diagram; false where it has
// none.
using MarkRow = std::function<bool(float pressure, float& row)>;

// The pressure at a height (m) of the profile, ln p linear between the
// levels around it; -9999 outside the profile.
float pressure_at_height(const PointSounding& sounding, float z);

// A text's box in pixels (rows upward).
struct MarkBox {
    float left = 0, bottom = 0, right = 0, top = 0;
};
// Whether a segment crosses (or touches) a box.
bool crosses(const PixelSegment& s, const MarkBox& b);

// Where a text goes: its left column and its top; `shown` false where it
// has no place.
struct MarkPlace {
    float x = 0, top = 0;
    bool shown = true;
};
// The place of each text (widths[i] wide, its top at tops[i], all `height`
// tall), in the order given: ending at `end` where its box, widened by a
// margin, is clear of every segment of `traces`, of the texts placed before
// it and of the labels on the picture's board, and lies between the rows
// `floor` and `ceiling` (the frame), else the column nearest that left of
// it, no further left than `leftmost`, that is clear; where none is, the
// same up to a text's height up or down; else the text is left out, never
// printed over a trace, the frame or another text.
std::vector<MarkPlace> clear_columns(const std::vector<float>& widths,
                                     const std::vector<float>& tops, float height, float end,
                                     float leftmost, std::span<const PixelSegment> traces,
                                     float floor = -1.0e30f, float ceiling = 1.0e30f);

// Draws the marks in the convective labels colour with text option 2,
// clear of the profile's traces where the box has room, each on a box
// cleared of the background's lines. The cloud top comes
// from the analysis as a height and is marked at its pressure; marks at a
// missing pressure are left out.
void draw_level_marks(const ViewAnalysis& a, const PointSounding& sounding, const MarkRow& row_of,
                      std::span<const PixelSegment> traces = {});

// The end of a thermodynamic diagram in `box`: what was drawn outside the
// box cleared and the box outlined again, the axis labels held for it
// (soundingviews/axis_labels.h), the level marks (as draw_level_marks), then over the whole drawing area the wind column,
// drawn by `wind` (with the thin pen of a four-panel page).
void finish_diagram(const ViewBox& box, const ViewAnalysis& a, const PointSounding& sounding,
                    const MarkRow& row_of, std::span<const PixelSegment> traces,
                    const std::function<void()>& wind);

} // namespace nimbo
