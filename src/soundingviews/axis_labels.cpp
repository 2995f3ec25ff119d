#include "soundingviews/axis_labels.h"

#include <cmath>
#include <utility>

#include "graphics/records.h"
#include "kit/surface.h"
#include "soundingviews/diagram_pen.h"
#include "soundingviews/sounding_colours.h"

namespace nimbo {
namespace {

// The innermost HeldAxisLabels alive, none between drawings: needs no reset.
HeldAxisLabels* held_labels = nullptr;

void place_label(const AxisLabel& label) {
    for (const PixelPoint& p : label.places)
        if (clear_axis_label(p, label.text, label.colour)) return;
}

} // namespace

HeldAxisLabels::HeldAxisLabels() : previous_(held_labels) {
    held_labels = this;
}

HeldAxisLabels::~HeldAxisLabels() {
    held_labels = previous_;
}

void HeldAxisLabels::place() {
    const int32_t colour = InfoGrScreen(35);
    IGrCharOptions(0);
    for (const AxisLabel& label : labels_)
        place_label(label);
    labels_.clear();
    IGrColourN(colour);
}

void place_held_axis_labels() {
    if (held_labels) held_labels->place();
}

void axis_label(std::string_view text, std::vector<PixelPoint> places) {
    AxisLabel label{std::string(text), std::move(places), InfoGrScreen(35)};
    if (held_labels)
        held_labels->hold(std::move(label));
    else
        place_label(label);
}

bool clear_axis_label(PixelPoint place, std::string_view text, int32_t colour) {
    // The box cleared a pixel round the text's strokes, two pixels round
    // that clear of the frame and the lines (a trace is drawn three pixels
    // wide); the text's whole box apart from the other labels, as every
    // label of the diagram keeps.
    const PixelBox box = diagram_ink_box(place.x, place.y, text).grown(1);
    const PixelBox cell = diagram_text_box(place.x, place.y, text);
    if (!std::isfinite(box.x0) || !std::isfinite(box.y0)) return false;
    const PixelBox margin = box.grown(2);
    const SkwBlk& s = SKWBLK;
    const bool inside =
        margin.x0 > static_cast<float>(s.left) && margin.x1 < static_cast<float>(s.right) &&
        margin.y0 > static_cast<float>(s.bottom) && margin.y1 < static_cast<float>(s.top);
    if (!inside || LABEL_BOARD.any_line_in(margin) || !apart_from_labels(cell)) return false;
    clear_diagram_box(box, sounding_rgb(SoundingColour::background));
    LABEL_BOARD.add_box(cell);
    IGrColourN(colour);
    IGrCharOptions(0);
    diagram_text(place.x, place.y, text);
    return true;
}

} // namespace nimbo
