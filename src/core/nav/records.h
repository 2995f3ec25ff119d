// The records of the grid on display that the navigation, the grid
// operators and the coordinate texts read. They are written above the core:
// by the data-file opener and builders (KGDBLK, NAVBLK, GRDHDR, MSCBLK), the
// display set-ups (SUBWIN, MODBLK, LAMBPR) and the label set-up (LBLCOM).
// One thread, no locks.
//
// Grid descriptions (KGDS) are 100 words; word k of the description is
// element k-1 of the array.
#pragma once

#include <array>
#include <cstdint>

#include "core/format/fixed_text.h"

namespace nimbo {

// The section length of a section not yet drawn.
inline constexpr float kNoSectionLength = -9999.0f;

using Kgds = std::array<int32_t, 100>;

// Orientation, pole position, grid length and true latitude of one grid.
struct GridNav {
    float GLONVT = 0; // orientation longitude (degrees, west positive)
    float GPOLEI = 0; // pole column (grid units)
    float GPOLEJ = 0; // pole row (grid units)
    float GMESHL = 0; // grid length (km)
    float TRULAT = 0; // true latitude
};

// The navigation of the current grid.
struct NavBlk {
    int16_t version = 0;     // 1-4, kept until the next open recognises one
    bool own_format = false; // VLMFILE: a processed grid data file
    bool gempak = false;
    bool kind3 = false, kind4 = false;
    bool gempak_dir = false; // the directory of the open GEMPAK file was built
    // Display navigation (the file's grid or the custom grid).
    float GLONVT = 0, GPOLEI = 0, GPOLEJ = 0, GMESHL = 0, TRULAT = 0;
    int16_t IMAX = 0, JMAX = 0; // columns and rows of the file's full grid
    int32_t display_nx = 0, display_ny = 0;
    GridNav file; // navigation of the file's own grid
    C4 projection_copy;
    float fixed_interval = 0; // metres, or 0 when the interval varies
    // Row spacing over column spacing where the interval varies: 1 but on a
    // Mercator grid whose cells are not square.
    float row_ratio = 1;
    int32_t IXS = 0, IXE = 0, JYS = 0, JYE = 0; // stored window in full-grid indices
    C4 model;
    C4 IPJTYP; // "LTLN", "MERC", "NLCC" or "NPST"
    int16_t build_word = 0;
    float ALAT11 = 0, ALON11 = 0; // first grid point
    bool west_negative = false;   // longitude polarity of the settings (line 95 is 2)
    // The display navigation thinned to the picture's stride (SUBSET).
    int16_t thin_nx = 0, thin_ny = 0;
    float thin_mesh = 0;                  // km
    float thin_polei = 0, thin_polej = 0; // origin offsets in thinned units
};

// The header words of the open file.
struct GrdHdr {
    int32_t IGDSIZ = 0;
    C4 IMODEL;
    int32_t nx = 0, ny = 0; // size of the grid on display
    int16_t IXS = 0, IXE = 0, JYS = 0, JYE = 0;
    int32_t NRECFL = 0;
    int32_t LSTREC = 0;
};

// The grid descriptions.
struct KgdBlk {
    bool nav_debug = false;
    bool first_point = false;
    int32_t WAFSFLG = 0; // reader/sign word: 1 for a WAFS grid
    bool pole_at_origin = false;
    bool CGRFLG = false;            // a custom display grid is active
    bool transform_verbose = false; // one-shot: CTRANSO logs its next call
    int32_t custom_nx = 0, custom_ny = 0;
    // The custom grid's parameters: projection code (0 latitude/longitude,
    // 3 Lambert conformal, 5 polar stereographic), centre latitude, centre
    // longitude (degrees east), latitude distance and Lambert tangent
    // latitude (degrees), and its projection word.
    int32_t IGRIDSEL = 0;
    float FLATCNT = 0, FLONCNT = 0, FLATDST = 0, FLATTANCONE = 0;
    C4 custom_projection;
    // One-shot: the grid of the settings' custom grid file is to be made
    // current before the run's first command line.
    bool startup_grid = false;
    Kgds KGDS{};        // current grid
    Kgds saved_KGDS{};  // the open file's own description
    Kgds custom_KGDS{}; // the custom display grid
};

// Words of the miscellaneous record that the data side writes or owns.
struct MscBlk {
    bool ENSPRBLTY = false; // the open file is an ensemble-probability file
    // The next contour plot draws only the level single_value ("SLIN").
    bool single_contour = false;
    int32_t single_value = 0;
    // 1: contour labels of ranges from 1 to 5 are not multiplied by ten.
    int16_t whole_labels = 0;
    C10 last_field; // parameter of the last grid-reader request
    int16_t precip_alternate = 0;
    bool grib_word = false; // the interpolation works for a Lambert output grid
    C44 auto_file;          // automatic-mode file name
    bool CTCALC = false;    // a section is converting its end points
    // Contour-label mode, on for the time of one scalar plot: the stroke
    // text keeps the colour in force and draws its glyphs 1.25 times larger.
    bool contour_labels = false;
    // One-shot map list override: the next map list read takes
    // USER\<map_list_word>.DAT instead of USER\MAPFILE.DAT.
    bool map_list_override = false;
    C4 map_list_word;
    // The forecast hour the last flag word left (as PCLBLK's copy).
    int16_t hour_copy = 0;
};

// The part of the grid that is drawn, and the stride.
struct SubWin {
    int32_t i1 = 1, i2 = 1, j1 = 1, j2 = 1;
    int32_t ISBSKP = 1;
};

// The display mode.
struct ModBlk {
    int16_t xsect_size = 1;   // cross-section size word (1 in plan view)
    int16_t tsect_size = 1;   // time-section size word (1 in plan view)
    int32_t display_kind = 1; // 1 plan view, 2 cross section, 3 time section
    bool new_grid = false;    // set when a file on a different grid is opened in plan view
    bool plan = true, xsect = false, tsect = false;
    int32_t recording_state = 0; // 1-5: the stroke file of the recording pen
    // Section end points and the time-section point (degrees, longitudes
    // positive west; 999: none).
    float xsect_right_lat = 999, xsect_right_lon = 999;
    float xsect_left_lat = 999, xsect_left_lon = 999;
    float tsect_lat = 999, tsect_lon = 999;
    // A section line, and a time-section point, is defined: the map
    // background draws it.
    bool xsect_defined = false, tsect_defined = false;
    // The displays that keep their drawn background as a picture: plan view
    // (on from the start), cross section, time section.
    bool capture_plan = true, capture_xsect = false, capture_tsect = false;
    bool wide_section = false; // "XWID" on, "XNRO" off
    bool map_area = false;     // on while the area words move the map
    // The cross section on display: its ends in grid coordinates of the
    // displayed window (x1, y1, x2, y2), its length (km; -9999 when none),
    // the two map-redraw requests, the set-up of a new section (any section
    // word but the re-entering ones), the all-levels switch ("ALVL") and the
    // level-file word ("XLVL").
    std::array<float, 4> xsect_grid{};
    float xsect_length = kNoSectionLength;
    std::array<bool, 2> map_redraw{};
    bool new_section = false;
    bool all_levels = false;
    C4 level_word;
    // The time section: the all-hours switch, the hour-file word, and the
    // grid positions (x1, y1, x2, y2) of a west-east line through its point.
    bool all_hours = false;
    C4 hour_word;
    std::array<float, 4> tsect_line{};
};

// The plot-label state: the label requests of the current command group,
// the record buffer of the label file NIMBLBL.DAT, the user title and
// flight-level table of USER\NIMBLBL.USR, the compass letters and their
// hemisphere indexes (read by the coordinate texts), and four switches.
struct LblCom {
    int16_t LBLNRQ = 0;               // label requests of the group, 0 to 12
    std::array<int16_t, 12> LBLROW{}; // the line number of request i
    int16_t LBLLEN = 0;               // length word of the record buffer
    int16_t USRTLN = 0;               // trimmed length of USRTTL
    int16_t NLVPRS = 0;               // pressure/flight-level pairs, 0 to 15
    // Indexes into CMPLET, two sets of four: latitude >= 0, latitude < 0,
    // longitude >= 0, longitude < 0; set 1 for longitudes positive west,
    // set 2 for positive east.
    std::array<int16_t, 8> HEMIDX{1, 2, 4, 3, 1, 2, 3, 4};
    bool LNDFSW = false;                   // default label lines suppressed (LNDF; LDEF clears)
    bool LTXSW = false;                    // an LTX line waits in NIMBLBL.TMP
    bool GRPAMP = false;                   // the current command group ends with "&"
    bool PAGRPL = false;                   // a saved page has just been replayed
    std::array<C3, 12> LBLCOD{};           // three-letter code of request i
    C2 LBLMRK;                             // begins every record of NIMBLBL.DAT
    FixedText<132> LBLREC;                 // text of the record buffer
    C80 USRTTL;                            // user title line
    std::array<C4, 15> PRSLVL{}, FLTLVL{}; // pressure and flight-level texts
    // "N", "S", "E", "W" once the label files are started; NULs before, so
    // that no hemisphere letter is recognised.
    std::array<char, 4> CMPLET{'\0', '\0', '\0', '\0'};
    // The level and layer top of the picture's field as its first field
    // label record has them ("-999": none, or no record), for the titles.
    C4 field_level1{"-999"}, field_level2{"-999"};
};

extern NavBlk NAVBLK;
extern GrdHdr GRDHDR;
extern KgdBlk KGDBLK;
extern MscBlk MSCBLK;
extern SubWin SUBWIN;
extern ModBlk MODBLK;
extern LblCom LBLCOM;
extern bool LAMBPR; // both grids of an interpolation are Lambert conformal

} // namespace nimbo
