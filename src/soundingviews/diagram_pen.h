// Drawing in the diagrams' pixels: rows counted upward from the bottom of
// the graphics area, each position truncated to whole pixels and turned
// into world units before it reaches the kit. A position that cannot be
// placed (not finite: a missing value, a pressure of 0) is left out, and
// the line goes on from the next one that can.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "graphics/label_layout.h"

namespace nimbo {

// Truncates a pixel position toward zero (held within +-1e9); false when
// it is not finite.
bool whole_pixel(float pixel, int32_t& out);
// The world position of a pixel position; false when it cannot be placed.
bool diagram_world(float ix, float iy, float& x, float& y);

// A line drawn point by point in pixel positions.
class DiagramPath {
  public:
    void move(float ix, float iy);
    // A line from the last placed point; a move when there is none.
    void line(float ix, float iy);

  private:
    bool placed_ = false;
    float x_ = 0, y_ = 0; // the last placed point
};

// The parts of the line through pixel positions (rows upward) that lie in
// a frame (the diagram's box): run(points) for each, two points or more,
// cut where the line crosses the frame's edge, so that a trace whose values
// leave the diagram stops at its edge. Positions that are not finite are
// left out, the line going on from the one before to the next.
void framed_runs(std::span<const PixelPoint> points, const PixelBox& frame,
                 const std::function<void(std::span<const PixelPoint>)>& run);
// Draws the parts of that line in the frame, each a DiagramPath.
void draw_framed(std::span<const PixelPoint> points, const PixelBox& frame);
// The box of the thermodynamic diagrams (SKWBLK) in pixels, rows upward.
PixelBox diagram_frame();

// A line segment in pixel positions (rows upward).
struct PixelSegment {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// While one lives, the lines drawn through DiagramPath are also kept as
// segments (the profile's traces, which the level marks keep clear of).
class KeptSegments {
  public:
    KeptSegments();
    ~KeptSegments();
    KeptSegments(const KeptSegments&) = delete;
    KeptSegments& operator=(const KeptSegments&) = delete;
    const std::vector<PixelSegment>& segments() const { return segments_; }
    void add(const PixelSegment& s) { segments_.push_back(s); }

  private:
    std::vector<PixelSegment> segments_;
    KeptSegments* previous_ = nullptr;
};

// Keeps a line drawn in world units some other way (while KeptSegments
// lives).
void keep_world_line(float x1, float y1, float x2, float y2);

// A straight line between two pixel positions.
void diagram_line(float ix1, float iy1, float ix2, float iy2);
// Text with its top left corner at a pixel position.
void diagram_text(float ix, float iy, std::string_view text);

// The labels of a diagram are kept on the picture's label board
// (graphics/label_layout.h; a diagram's frame empties it), so that none
// prints over another.
// The box (pixels, rows upward) of a text with its top left corner at a
// pixel position, in the font in force.
PixelBox diagram_text_box(float ix, float iy, std::string_view text);
// The same box cut to the rows its strokes ink.
PixelBox diagram_ink_box(float ix, float iy, std::string_view text);
// Whether a box keeps apart from every label of the board: two blanks'
// width sideways and a pixel up and down, so that two labels on a row
// never run together ("600-50"), not even with a line of the background
// between them ("-30/-20").
bool apart_from_labels(const PixelBox& box);
// Writes the text as diagram_text does where its box keeps apart from the
// board's labels, and puts the box on the board; false, nothing written,
// where it would not.
bool diagram_label(float ix, float iy, std::string_view text);
// Clears a box (pixels, rows upward) to a colour: a label written there
// stands on it, clear of the lines drawn before.
void clear_diagram_box(const PixelBox& box, int32_t rgb);
// Whether a box meets a label or a line of the board.
bool meets_board(const PixelBox& box);

} // namespace nimbo
