// The shell's records: switches, panels, the status line and the words of
// the settings that other subsystems read.
#pragma once

#include <array>
#include <cstdint>

#include "core/format/fixed_text.h"
#include "kit/trace.h" // TRCFLG

namespace nimbo {

inline bool AUTFLG = false; // automatic mode
inline bool NARFLG = false; // text rows are cut at 74 characters instead of 78
inline bool OVLFLG = false; // overlay button pressed, consumed by the next command line
inline int32_t OVLCNT = 0;  // overlay number of the current plot
// The previous command line, which the Redisplay button runs again.
inline C555 PREVIOUS_LINE;
// The main window is running the listing for the "Grid File Contents" dialog.
inline bool CNTWIN = false;
// A kept map background is followed by a short pause (not in automatic
// mode); off while a map zoom or pan runs.
inline bool CAPTURE_PAUSE = true;

struct DirBlk {
    bool open_request = false; // a file was chosen from the menu
    C55 data_dir;              // data directory with its trailing separator
    C4 option;                 // "CMND" in automatic mode
    bool pmsv = false;         // "PMSV"
};

struct StsBlk {
    // "V:NMB-" and the banner's version code (13 characters at most) and
    // its trimmed length: the lead of each picture's statistics line.
    int32_t version_len = 0;
    C80 version_text;
    bool file_change = false;
    bool file_added = false;
    bool statistics = true; // each picture's label lines end with the grid statistics
};

// A colour of the settings: red, green and blue, 0 to 255 each.
struct Rgb {
    int32_t red = 0, green = 0, blue = 0;
    // The kit's RGB value: red + 256 green + 65536 blue.
    int32_t value() const { return red + 256 * green + 65536 * blue; }
    bool operator==(const Rgb&) const = default;
};

// A window for the plot transforms: lower-left and upper-right corners in
// grid coordinates; a lower-left x of 1.0E29 or more means no window.
struct GridWindow {
    static constexpr float kNone = 9.9e31f;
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

// The settings of USER\NIMBCFG.DAT, by line number.
struct SetBlk {
    FixedText<512> wafs_dir, grib_dir, mos_dir, obs_dir, data_dir; // lines 1-5
    C60 print_dir;                                                 // 6
    C55 bufkit_dir;                                                // 7
    C8 height_unit;                                                // 8: "FEET" or "METER"
    C8 map_base;                                                   // 9
    C4 picture_type;                                               // 10: ".PNG" or ".BMP"
    C4 station_ids;                                                // 11: "WMO" or "ICAO"
    C1 temp_unit;                                                  // 12
    C3 wind_unit;                                                  // 13
    C4 wind_display;                                               // 14: "BARB" or "AROW"
    C4 panel_layout;                                               // 15: "1PNL" or "4PNL"
    FixedText<9> banner;                                           // 16
    int32_t fill_style = 0;                                        // 17
    int32_t obs_grid = 0;                                          // 18
    std::array<Rgb, 4> gradient{};               // 19-22: line min, line max, fill min, fill max
    std::array<Rgb, 16> palette{};               // 23-38
    Rgb latlon, map, background, section_points; // 39-42
    int32_t latlon_pattern = 0, map_pattern = 0, section_pattern = 0; // 43-45
    std::array<Rgb, 8> station{};              // 46-53: station model positions 1-8
    std::array<Rgb, 14> sounding{};            // 54-67
    std::array<Rgb, 5> hodograph{};            // 68-72
    std::array<Rgb, 5> wind{};                 // 73-77
    std::array<int32_t, 10> sounding_show{};   // 78-87
    std::array<float, 6> streamline{};         // 88-93: thinning, arrow thinning, stop distance,
                                               // stop speed, vector pre-scaling, arrow head
    Rgb text;                                  // 94: text rows
    int32_t lon_polarity = 0;                  // 95
    int32_t ring_scaling = 0;                  // 96
    int32_t max_ring = 0;                      // 97
    C80 custom_grid_file;                      // 99 (of line 98 only the switch below is kept)
    int32_t window_size = 1;                   // 100: 1 maximised
    int32_t start_width = 0, start_height = 0; // 101, 102
    int32_t old_format = 0;                    // 103
    int32_t contour_labels = 0;                // 104: 0 whole numbers, 1 real notation
    // Not lines of the file.
    FixedText<256> start_dir; // current directory at program start
    bool standard_map = false, hires_map = false;
    bool custom_at_start = false; // line 98 read and 1
    C90 bufkit_copy;        // first 90 characters of line 7
    C60 menu_file;          // the data file chosen in the menu
    int16_t open_files = 0; // copy of the open-file count
};

// The contour-fill table of USER\NIMBCONTFILLDEF.DAT.
struct FilTab {
    static constexpr int32_t kMax = 500;
    std::array<int32_t, kMax> red{}, green{}, blue{};
    int32_t count = 0;
};

// The specification line of the status bar (what the next command fetches)
// and its trimmed length; 0 until the first line is composed.
struct SpecLn {
    C200 text;
    int32_t length = 0;
};

// What the Display dialogs hold from one use to the next during a run:
// the section dialogs' level and time letters and their file names (blank
// at the start).
struct DspMem {
    char cross_level = ' ';
    C4 cross_level_file;
    char time_level = ' ', time_hours = ' ';
    C4 time_level_file, time_hour_file;
};

inline DirBlk DIRBLK;
inline DspMem DSPMEM;
inline StsBlk STSBLK;
inline PnlBlk PNLBLK;
inline SetBlk SETBLK;
inline FilTab FILTAB;
inline SpecLn SPECLN;

} // namespace nimbo
