// The state records of the open data file: who wrote which word, and who
// reads it, is documented with each field. One thread, no locks.
//
// The records of the grid on display that the navigation reads (KGDBLK,
// NAVBLK, GRDHDR, MSCBLK, SUBWIN, LAMBPR) live in core/nav/records.h.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/format/fixed_text.h"
#include "core/nav/records.h" // KGDBLK, NAVBLK, GRDHDR, MSCBLK, SUBWIN, LAMBPR
#include "gridfile/levelorder.h"

namespace nimbo {

// The data-file state.
struct FilBlk {
    int16_t run_year = 0, run_month = 0, run_day = 0, run_hour = 0; // four-digit year
    int32_t packed_words = 0; // 16-bit words of one packed grid of the stored window
    int16_t IFLNTH = 0;       // bytes per record of the data file
    int32_t grid_pointer = 0; // directory pointer of the grid last looked up; 2 after an open
    int16_t open_count = 0;   // slots in use, at most 99
    int16_t current_file = 0; // slot (1..99) of the file on display
    C45 slot_name;            // name of the current file as in its slot record
    int16_t file_open_word = 0;
    C200 full_path;            // data directory and name as the grid reader opens it
    int32_t reader_reclen = 0; // copy of IFLNTH for the grid reader
    bool data_open = false;    // the grid reader holds the data file open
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
    int32_t label_file = 0; // copy of FILBLK's current-file index
    // Field evaluation has written a field label record to NIMBL1.TMP since
    // the last label reset.
    bool FLDRSW = false;
    // The executor met LAST or LST1 to LST9 in a group before any field
    // label record.
    bool STGRSW = false;
    // The field label record last written or read: hour 1, hour 2, level 1,
    // level 2 (packed characters), file number.
    std::array<int32_t, 5> FLDREC{};
    // Set when a command line begins: the next contour pass takes the
    // colour that was current on entry to the scalar plot.
    bool colour_restore = false;
    int16_t param_word1 = 0, param_word2 = 0; // parameter words of the plotted field
    // Counters of the plotted field, kept by the command executor for the
    // title lines: hour pass, level pass, index of the word being executed
    // and the group's word count.
    int16_t hour_pass = 0, level_pass = 0, word_index = 0, word_count = 0;
    // The label-fixed switch, and the label-reset word ("LAST" and the
    // "LST" words set it to -1 unless the labels are fixed).
    bool label_fixed = false;
    int32_t label_reset = 0;
    // The first four characters of a cross section's left and right
    // stations (blank for a section between typed positions).
    C4 left_station, right_station;
    // The station of a time section at a station (blank for a point given
    // by coordinates), set by the time-section set-up.
    C4 TSTNID;
};

// Front match of observation files (version-2 builder).
struct FrontMatch {
    bool matched = false;
    int32_t number = 0;                   // place of the bulletin in the sorted listing
    std::string name;                     // the bulletin's file name in the front folder
    int32_t month = 0, day = 0, hour = 0; // the valid time it matched with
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
// Where a grid lies: its projection, size, first point, mesh and stored
// window. Files of one projection share a map only where these agree.
struct MapGrid {
    C4 IPJTYP;
    int16_t IMAX = 0, JMAX = 0;
    float ALAT11 = 0, ALON11 = 0, GMESHL = 0, GLONVT = 0, TRULAT = 0;
    int32_t IXS = 0, IXE = 0, JYS = 0, JYE = 0;
};

struct OpnSta {
    int32_t running_total = 0;
    bool grid_differs = false;
    C60 name;
    C200 full_path;
    C78 message;
    // The whole reason a file was refused for its positions (kFileNoLatLon),
    // the word or map field at fault named, where the message holds 78
    // characters: the caller tells it.
    std::string refusal;
    // The navigation of the open file's own grid as its directory was
    // built, put back when a custom grid is left.
    NavBlk own_navigation;
    // The grid the map on display was set up for (gridfile/open_steps.h).
    MapGrid map_grid;
    // Going back to the file drawn before a failed line: its grid is taken
    // again without saying, or pausing on, a difference the user has seen.
    bool returning = false;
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

extern FilBlk FILBLK;
extern DirSel DIRSEL;
extern FrontMatch FRNMATCH;
extern DirBuild DIRBUILD;
extern CntBlk CNTBLK;
extern OpnSta OPNSTA;
extern InvTab INVTAB;
extern bool HYBFLG;    // the open file holds hybrid levels
extern int32_t OBSFLG; // the open file carries observations

// The section level list: the levels a cross or time section works
// through, filled by the section set-ups and the user level lists.
struct LvlBlk {
    static constexpr int kMaxLevels = 1000;
    int16_t NPLVL = 0;                 // number of levels in the list
    std::array<C4, kMaxLevels> PLVL{}; // level codes, entry k-1 is level k
    // Potential temperature of an isentropic level, or a height code's
    // number over ten ("H050": 5); set by those two sources only.
    std::array<float, kMaxLevels> PLVAL{};
    // Where a cross section takes its levels: 1 the preset list of
    // USER\INITGRID.SPC, 2 the open file's pressure levels, 3 isentropic,
    // 4 heights, 10 the level file USER\<word>.LVL.
    int16_t LVLSRC = 1;
    bool tall_heights = false;      // the height list of 14 levels from 0.5 km, not 12 from 2 km
    FixedText<13> xsect_level_file; // the cross section's own copy of the level file name
};

// The named hour list: the hours a time section or an hour list steps
// through; the hour stepping also keeps the open file's hour count here.
// Hour records of files hold 19 hours (`file_hours`); a time section holds
// up to 50, one per section point.
struct FhrBlk {
    static constexpr int kMaxHours = 50;
    static constexpr int kFileHours = 19;
    int16_t NTIM = 0;                     // number of hours
    std::array<int16_t, kMaxHours> TIM{}; // hours, entry k-1 is hour k
    int16_t TINC = 0;                     // increment
    // Where a time section takes its hours: 1 the preset list of
    // USER\INITGRID.SPC, 2 the open file's hours, 10 the hour file
    // USER\<word>.HRS.
    int16_t HRSSRC = 1;
    std::span<int16_t, kFileHours> file_hours() { return std::span(TIM).first<kFileHours>(); }
    C4 display_level;      // level code of the current display (the listing)
    C4 saved_level;        // the request's level kept while a section is shown
    int16_t hour_mark = 1; // hour bookkeeping word, 1 again when a section display is left
    // The request's hour range (HR1, HR2) of the plan view a time section
    // was set up from, the plan view's again when the section is left.
    std::array<int16_t, 2> plan_range{};
};

extern LvlBlk LVLBLK;
extern FhrBlk FHRBLK;

// Parcel options of the profile analysis.
struct PclBlk {
    bool height_feet = false; // heights shown in feet (settings line 8 is "FEET")
    int16_t display_hour = 0; // forecast hour of the display (the listing prints it)
    int16_t saved_hour = 0;   // the request's hour kept while a section is shown
    // Parcel setting: 0 most unstable, 1 surface, 2 mixed-layer mean, 3 a given level.
    int32_t parcel = 0;
    bool virtual_temp = false; // lifted indices with virtual temperatures
    // The words "VTMP" and "MUSI".."USSI" hold for one command line: every
    // line starts with the surface parcel and without virtual temperatures.
    void reset_line_words() {
        parcel = 1;
        virtual_temp = false;
    }
    // Written by the grid column collector: 1 when some data of the columns
    // had to be supplied or is missing (the estimated switch), 1 when the
    // surface height was found, and the columns' level list.
    int32_t column_estimated = 0;
    int32_t surface_height = 0;
    LevelColumn column_levels{};
};

extern PclBlk PCLBLK;

} // namespace nimbo
