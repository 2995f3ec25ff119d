// The state records of the open data file: who wrote which word, and who
// reads it, is documented with each field. One thread, no locks.
//
// Grid descriptions (KGDS) are 100 words; word k of the description is
// element k-1 of the array.
#pragma once

#include <array>
#include <cstdint>

#include "core/fixed_text.h"

namespace nimbo {

using Kgds = std::array<int32_t, 100>;

// Orientation, pole position, grid length and true latitude of one grid.
struct GridNav {
    float GLONVT = 0; // orientation longitude (degrees, west positive)
    float GPOLEI = 0; // pole column (grid units)
    float GPOLEJ = 0; // pole row (grid units)
    float GMESHL = 0; // grid length (km)
    float TRULAT = 0; // true latitude
};

// The data-file state.
struct FilBlk {
    int16_t run_year = 0, run_month = 0, run_day = 0, run_hour = 0; // four-digit year
    int32_t packed_words = 0;  // 16-bit words of one packed grid of the stored window
    int16_t IFLNTH = 0;        // bytes per record of the data file
    int32_t grid_pointer = 0;  // directory pointer of the grid last looked up; 2 after an open
    int16_t open_count = 0;    // slots in use, at most 99
    int16_t current_file = 0;  // slot (1..99) of the file on display
    C45 slot_name;             // name of the current file as in its slot record
    int16_t file_open_word = 0;
    C200 full_path;            // data directory and name as the grid reader opens it
    int32_t reader_reclen = 0; // copy of IFLNTH for the grid reader
    bool data_open = false;    // the grid reader holds the data file open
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
    int16_t IMAX = 0, JMAX = 0;           // columns and rows of the file's full grid
    int32_t display_nx = 0, display_ny = 0;
    GridNav file;                         // navigation of the file's own grid
    C4 projection_copy;
    float fixed_interval = 0;             // metres, or 0 when the interval varies
    int32_t IXS = 0, IXE = 0, JYS = 0, JYE = 0; // stored window in full-grid indices
    C4 model;
    C4 IPJTYP;                            // "LTLN", "MERC", "NLCC" or "NPST"
    int16_t build_word = 0;
    float ALAT11 = 0, ALON11 = 0;         // first grid point
    bool west_negative = false;           // longitude polarity of the settings (line 95 is 2)
    bool lon_offset = false; // GEMPAK latitude/longitude navigation: longitudes one increment off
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

// The directory selection of the open file.
struct DirSel {
    int16_t IFH = -99;
    int32_t ILV = -99;
    int32_t IPRFL = -99;
    int32_t ISTART = 0;
    int32_t NBRPRM = 0, NBRLVL = 0, NBRFHR = 0;
    C4 cached_level = "....";
    int16_t cached_hour = -9876;
};

// The grid descriptions.
struct KgdBlk {
    bool nav_debug = false;
    bool first_point = false;
    int32_t WAFSFLG = 0;        // reader/sign word: 1 for a WAFS grid
    bool pole_at_origin = false;
    bool CGRFLG = false;        // a custom display grid is active
    bool transform_verbose = false; // one-shot: CTRANSO logs its next call
    int32_t custom_nx = 0, custom_ny = 0;
    Kgds KGDS{};                // current grid
    Kgds saved_KGDS{};          // the open file's own description
    Kgds custom_KGDS{};         // the custom display grid
};

// Words of the miscellaneous record that the data side writes or owns.
struct MscBlk {
    bool ENSPRBLTY = false;     // the open file is an ensemble-probability file
    C10 last_field;             // parameter of the last grid-reader request
    int16_t precip_alternate = 0;
    bool grib_word = false;     // the interpolation works for a Lambert output grid
    C44 auto_file;              // automatic-mode file name
    bool CTCALC = false;        // a section is converting its end points
};

// The part of the grid that is drawn, and the stride.
struct SubWin {
    int32_t i1 = 1, i2 = 1, j1 = 1, j2 = 1;
    int32_t ISBSKP = 1;
};

// Copies of the open file's grid header, and where the window's corners
// lie (written by the builders).
struct CntBlk {
    int32_t IXS = 0, IXE = 0, JYS = 0, JYE = 0, IMAX = 0, JMAX = 0;
    C4 IPJTYP;
    float GLONVT = 0, GPOLEI = 0, GPOLEJ = 0, GMESHL = 0, TRULAT = 0, ALAT11 = 0, ALON11 = 0;
    float lat_start = 0, lon_start = 0; // corner (IXS, JYS)
    float lat_end = 0, lon_end = 0;     // corner (IXE, JYE)
    // Label words of the picture title, written by field evaluation.
    int32_t label_hour1 = -999, label_hour2 = -999; // -999: not set
    C4 label_level1 = "-999", label_level2 = "-999";
    int32_t label_file = 0;        // copy of FILBLK's current-file index
    bool label_written = false;    // the label record of this display is written
    int16_t param_word1 = 0, param_word2 = 0; // parameter words of the plotted field
    // Counters of the plotted field, kept by the command executor for the
    // title lines: hour pass, level pass, index of the word being executed
    // and the group's word count.
    int16_t hour_pass = 0, level_pass = 0, word_index = 0, word_count = 0;
};

// Front match of observation files (version-2 builder).
struct FrontMatch {
    bool matched = false;
    int32_t number = 0;
};

// The directory dispatcher's state for the run (GRDDIR): whether the slots
// were cleared, the first table record of the file being built, and the
// next free table record of GRIDRCTY.DAT, which only grows.
struct DirBuild {
    bool started = false;
    int32_t ISTART = 0;
    int32_t next_free = 100;
};

// The opener's own state for the run: files opened so far (never
// decreases), whether the last file's grid differed from the display's, and
// the name, full path and message line of the last open.
struct OpnSta {
    int32_t running_total = 0;
    bool grid_differs = false;
    C60 name;
    C200 full_path;
    C78 message;
};

// The field inventory of an open version-3/4 file, kept by its directory
// builder for the grid reader: the run directory, the inventory's name and
// its hour index (entry k-1 for inventory record k, 2..K+1).
inline constexpr int32_t kInventorySteps = 2000;
struct InvTab {
    FixedText<13> run_dir;   // YYYY-MM-DD-HH
    FixedText<25> inventory; // <name after its last ".">.INV
    int32_t K = 0;           // hour-index records taken
    std::array<int32_t, kInventorySteps> hour{}, first{}, last{};
};

inline FilBlk FILBLK;
inline NavBlk NAVBLK;
inline GrdHdr GRDHDR;
inline DirSel DIRSEL;
inline KgdBlk KGDBLK;
inline MscBlk MSCBLK;
inline SubWin SUBWIN;
inline FrontMatch FRNMATCH;
inline DirBuild DIRBUILD;
inline CntBlk CNTBLK;
inline OpnSta OPNSTA;
inline InvTab INVTAB;
inline bool HYBFLG = false;  // the open file holds hybrid levels
inline bool LAMBPR = false;  // both grids of an interpolation are Lambert conformal
inline int32_t OBSFLG = 0;   // the open file carries observations

} // namespace nimbo
