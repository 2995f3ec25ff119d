// The panel of the drawing area: its pixel size and scales, the text rows'
// geometry, the plot window and the plot options of the current picture.
#pragma once

#include <array>
#include <cstdint>

#include "core/format/fixed_text.h"
#include "core/format/markers.h"
#include "core/state/settings.h" // Rgb

namespace nimbo {

// A window for the plot transforms: lower-left and upper-right corners in
// grid coordinates; a lower-left x of 1.0E29 or more means no window.
struct GridWindow {
    static constexpr float kNone = GMISS;
    float XLLFT = kNone, YLLFT = kNone, XURHT = kNone, YURHT = kNone;
    bool set() const { return XLLFT < 1.0e29f; }
};

struct PnlBlk {
    int32_t text_rows = 0;   // rows of the text band
    int32_t row_counter = 0; // row of the next line of a running listing
    int32_t font_size1 = 0, font_size2 = 0;
    int32_t variant = 0;     // variant word set before a derivation
    int32_t row_height = 13; // pixels
    float row_world = 0;     // world height of one row
    int32_t char_width = 6;  // pixels
    int32_t columns = 0;     // character columns
    int32_t panel = 1;       // current panel
    int32_t panels = 1;      // one or four panels
    // The map set-up (SETQCN, SUBSET): the plot window, the picture's
    // corners in grid coordinates (none in a section display; thinned units
    // after SUBSET), the window index copy, the contour range, the
    // full-resolution switch ("FULG", "NRMG") and, with a custom grid, the
    // picture's upper-right thinned column and row.
    GridWindow plot;
    int32_t IXWST = 0, IXEST = 0, IYSTH = 0, IYNTH = 0;
    float contour_low = -9.0e31f, contour_high = 9.0e31f;
    // One plot's contour-label style: "CNTF" asks for kit text, "CNTI" for
    // stroked digits.
    bool label_real = false, label_integer = false;
    bool full_resolution = false;
    // The overlay hold: a mask part of the line holds "/" or "&", so the
    // next group does not start a new picture.
    bool overlay_hold = false;
    int32_t custom_column = 0, custom_row = 0;
    // Graphics-area geometry of the current panel (the graphics-area set-up
    // and the shell's size handler). row_height, row_world, char_width and
    // text_rows above are its RH, RHW, CW and NROW.
    int32_t width = 0, height = 0; // W, H: pixel position of the world point (1, 1)
    float sx = 0, sy = 0;          // one pixel in world units
    float aspect = 0, aspect2 = 0; // W/H (the second copy for the contouring)
    float row_world2 = 0;          // RHW, the views' copy
    float cell_width = 0;          // CCW: (CW + 2) pixels in world units
    float rows_fit = 0;            // F: whole text rows that fit
    float rows_height = 0;         // FH: F rows in world units
    bool whole_window = false;     // ALWN: pictures of the whole main window
    // Working gradient colours: line-based and fill-based, low and high ends.
    Rgb grad_line_min, grad_line_max, grad_fill_min, grad_fill_max;
    // Windows of the plot transforms, in grid coordinates (see GridWindow).
    // The keep area: the full-resolution plot window with a copy of WINBLK's
    // words from the window-set flag to the preset thinning word.
    struct {
        GridWindow window;
        int32_t window_set = 0;
        int16_t IYNTH = 0, IYSTH = 0, IXWST = 0, IXEST = 0;
        int16_t preset = 0;
    } keep;
    // The map pickers' inverse window (row and column origins) and forward
    // window (north row, south row, west column, east column).
    struct {
        GridWindow window;
        int32_t IYSTH = 0, IXWST = 0;
    } picker_inverse;
    struct {
        GridWindow window;
        int16_t IYNTH = 0, IYSTH = 0, IXWST = 0, IXEST = 0;
    } picker_forward;
    // Map window of the background drawing: west column and south row are
    // subtracted from grid positions before the forward transform.
    int32_t map_IYSTH = 0, map_IYNTH = 0, map_IXWST = 0, map_IXEST = 0;
    char picture_kind = ' '; // "M" once a map background was captured
    int32_t redraw = 0;      // 1 while REDRAWBG replays the background strokes
    // The scalar plot: contour mode (0 own tracer, 1 kit lines, 2 gradient
    // lines, 3 pattern fill, 4 colour fill, 5 gradient fill) with its
    // configuration name ("NULL": none), the colour-key switch ("NOSCALE"
    // turns it off for one plot), the pen width of the flag words, the view
    // letter of the last scalar display ("M" plan view, "X" section), the
    // kit's plot frame (left, bottom, right, top), the pattern-fill style
    // (settings line 17, a pattern file replaces it for one plot), the
    // animation redraw word and the custom grid's display size.
    int32_t contour_mode = 0;
    C10 contour_config{"NULL"};
    bool colour_key = true;
    int32_t line_width = 1;
    char view = 'M';
    std::array<float, 4> frame{0, 0, 1, 1};
    int32_t pattern_style = 0;
    int32_t anim_redraw = 0;
    int32_t custom_width = 0, custom_height = 0;
    // Text width and height of the panel (world units).
    float text_width = 0.008f, text_height = 0.02f;
};

extern PnlBlk PNLBLK;

} // namespace nimbo
