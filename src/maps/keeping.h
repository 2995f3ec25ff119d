// The kept map background: the picture of the drawing area taken when the
// map was drawn (PLAN.BMP, CROS.BMP or TIME.BMP by display kind, kept in
// memory by the kit), which every later picture of the display starts from, and the stroke files
// recorded while it was drawn, replayed over colour fills.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "graphics/label_layout.h"

// Starts a picture on the kept background: the panel-extent mark for a
// page being saved, the kept picture, the colour bar.
void DUMPMP();
// Loads the kept picture of the current display kind.
void DMPXYMAP();
// Mode 1 keeps the drawing area as the display's picture (with the section
// line of a plan view); mode 2 redraws the outlines, the grid and the
// section line from their stroke files; any mode selects colour number 0
// and the drawing window (the current panel's) first.
void XFERMAP(int32_t mode);

namespace nimbo {
// The degree labels' boxes of the kept background of the current display
// kind: the map's (MAP_LABEL_BOXES) under a plan view, those inside the
// map area while a plan view is drawn (the title rows of a line of several
// groups clear the others), none under a section, whose background the
// map's labels are no part of.
std::vector<PixelBox> kept_map_label_boxes();

// While one lives, a capture is not followed by the capture pause: the
// pictures a section keeps on the way to its own (the plan view's
// background, then the section's) are not there to be looked at.
class CapturesWithoutPause {
  public:
    CapturesWithoutPause();
    ~CapturesWithoutPause();
    CapturesWithoutPause(const CapturesWithoutPause&) = delete;
    CapturesWithoutPause& operator=(const CapturesWithoutPause&) = delete;

  private:
    bool was_;
};
} // namespace nimbo

// Replays one stroke file in an RGB colour: mode 0 the latitude/longitude
// grid, 1 the outlines, 2 the section line and point, 3 the cross-section
// picture, 4 the time-section picture. A replay stops at an end record,
// except the grid's, which runs to the end of its file.
void DMPMAP(int32_t mode, int32_t colour);
// Redraws the background strokes of the current display kind over a
// finished picture.
void REDRAWBG();
