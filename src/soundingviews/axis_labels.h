// The axis labels of the thermodynamic diagrams (the isobars' pressures,
// the isotherms' degrees): each on a box cleared to the diagram's
// background, inside the frame, that no trace of the profile, no other
// label and no level mark enters. Their places are known
// when the background is drawn, the traces only later: while a
// HeldAxisLabels lives the labels wait, and the diagram's end places them
// once the traces and the frame are on the label board; each stands at the
// first of its places (its own, then along its axis or its line) that is
// clear, or is left out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/label_layout.h"

namespace nimbo {

// A label and its places: the top left corners of its text (pixels, rows
// upward) in the order tried.
struct AxisLabel {
    std::string text;
    std::vector<PixelPoint> places;
    int32_t colour = 0;
};

// While one lives, axis_label holds the labels for it.
class HeldAxisLabels {
  public:
    HeldAxisLabels();
    ~HeldAxisLabels();
    HeldAxisLabels(const HeldAxisLabels&) = delete;
    HeldAxisLabels& operator=(const HeldAxisLabels&) = delete;
    void hold(AxisLabel label) { labels_.push_back(std::move(label)); }
    // Places the labels held, in the order given, and lets them go.
    void place();

  private:
    std::vector<AxisLabel> labels_;
    HeldAxisLabels* previous_ = nullptr;
};

// The labels of the innermost HeldAxisLabels placed; nothing where none
// lives.
void place_held_axis_labels();

// An axis label in the current colour and font: held where a
// HeldAxisLabels lives, else placed at once.
void axis_label(std::string_view text, std::vector<PixelPoint> places);

// Where the text's strokes stand clear at the place (the top left corner
// of its text): their box, a pixel round them, two pixels and more inside
// the diagram's box (SKWBLK) and off every line of the label board, and
// the text's whole box apart from the board's labels. The strokes' box is
// cleared to the sounding background, the whole box put on the board and
// the text written in the colour given; false, nothing drawn, where it is
// not clear.
bool clear_axis_label(PixelPoint place, std::string_view text, int32_t colour);

} // namespace nimbo
