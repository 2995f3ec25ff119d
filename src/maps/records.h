// The maps' records.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/format/fixed_text.h"
#include "graphics/label_layout.h" // PixelBox

namespace nimbo {

// The current map outline file (a name under the program folder) and its
// label.
struct MapNam {
    C80 file{"MAPFIL\\WORLD.MAP"};
    C8 label{"WORLD"};
};

// A map centre: latitude, longitude (positive west) and the picture's
// north-south distance in degrees of latitude.
struct Centre {
    float FLAT = 0, FLON = 0, BLOWUP = 0;
};

// The map centre of the picture on display, written only by the map set-up
// (SETQCN), with the two centres it keeps between calls: the one being
// settled and the last accepted one (what a 990 request brings back).
struct MapCtr {
    float FLAT = 0, FLON = 0, BLOWUP = 0;
    Centre working, accepted;
    // The share of the north-south distance the kept map shows north of
    // its centre (north_share() when it was fitted).
    float north = 0.675f;
};

// The drawn window: the picture's north and south rows and west and east
// columns, clamped to the grid window (thinned units after SUBSET), the
// window-set flag before them (also the plot counter: 0 before the first
// plot of a display) and the preset thinning after them (0: chosen from the
// panel's size).
//
// Contouring: the requested interval (0: none) and the interval last used
// (9.9E31, set by "NCLB": no contour labels); the smoothing word (0 is taken
// as 2); the most contour levels (clamped to 50..200 by every plot); the
// statistics of the last contoured grid; the label-scaling word (hundreds a
// power of ten, tens digit a modulus; cleared by every plot).
struct WinBlk {
    int32_t window_set = 0;
    int16_t IYNTH = 0, IYSTH = 0, IXWST = 0, IXEST = 0;
    int16_t preset = 0;
    float interval = 0, working_interval = 0;
    int32_t smoothing = 0;
    int32_t NMAX = 0;
    float AMIN = 0, AMAX = 0, AMEAN = 0, ASTD = 0;
    int32_t label_scaling = 0;
    // The power of ten the drawn labels or values leave out (a label L
    // stands for L x 10^label_power): set by each scalar plot, shown and
    // cleared by its title.
    int32_t label_power = 0;
    // The unit of the plotted values (blank: not known), set by the draw
    // stage, and whether the plot drew its wind pair as barbs (set by the
    // vector driver): the title states them and clears them.
    C20 field_unit;
    bool barbs_drawn = false;
    // The interval the contours were drawn at where the one asked for gave
    // too many levels (0: drawn as asked): set by the contour planner, shown
    // and cleared by the title.
    float interval_drawn_instead = 0;
    // A derivative word left the pole rows missing (their points are one,
    // with nothing to differentiate across): set by the word, stated and
    // cleared by the title or the grid dump, set back at the start of every
    // command line.
    bool pole_rows_missing = false;
    // The wind drawing: vector kind (0 arrows "AROW", 1 barbs "BARB", 2
    // streamlines "STRM") and the wind-fill pairs of "WDFL" (direction) and
    // "WSFL" (speed), set back at the start of every command line.
    int32_t vector_kind = 1;
    std::array<int32_t, 2> direction_fill{0, 360}, speed_fill{0, 99999};
    // A contouring switch that every pass of the event loop sets back to 0.
    int32_t contour_switch = 0;
};

// The custom grid as last made current: centre latitude, centre longitude
// (degrees east) and latitude distance; the latitude/longitude map switch
// with the map's first longitude (thousandths of a degree); the longitude
// of the custom grid file.
struct W3Nav {
    float centre_lat = 0, centre_lon = 0, centre_size = 0;
    bool latlon_map = false;
    int32_t map_first_lon = 0;
    int32_t file_lon = 1;
};

// The map list of USER\MAPFILE.DAT (MAPFILEREAD): per entry the file name
// ("MAPFIL\" and the file word), the colour name, the line width, the
// attribute flag (the entry's own number when it names a colour, else 0),
// the line type and the resolution flag (1: ten-thousandths of a degree).
struct MapList {
    static constexpr int32_t kMax = 20;
    struct Entry {
        C80 name;
        C20 colour;
        int32_t width = 1;
        int32_t flag = 0;
        int32_t type = 0;
        int32_t resolution = 0;
    };
    std::array<Entry, kMax> entries{};
    int32_t count = 0;
};

extern MapNam MAPNAM;
extern MapList MAPLST;
// The picture the map background of the current display kind is kept in
// (PLAN.BMP at start).
extern C20 BGIMAGE;
// The boxes of the kept background's degree labels, in pixels (y up): the
// labels of the pictures drawn on it keep clear of them, and every line
// (outlines, contours, barbs) stays kMapLabelClearance pixels off them.
extern std::vector<PixelBox> MAP_LABEL_BOXES;
inline constexpr float kMapLabelClearance = 2;
extern MapCtr MAPCTR;
extern WinBlk WINBLK;
extern W3Nav W3NAV;

} // namespace nimbo
