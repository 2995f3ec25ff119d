// The section level list: the levels a cross or time section works
// through, filled by the section set-ups and the user level lists.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/format/fixed_text.h"

namespace nimbo {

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
};

// The section array: two components one after the other, the first for a
// scalar section or the u component of a wind pair, the second for the v
// component. A component is NCOL values a row, row 0 (below the lowest
// level) first; each has room for the widest section the point and level
// counts allow (50 points on 19 levels: 51 columns, 20 rows).
struct SctArr {
    static constexpr int kComponent = 51 * 20;
    std::array<float, 2 * kComponent> values{};
    std::span<float> component(int k) {
        return std::span<float>(values).subspan(k * kComponent, kComponent);
    }
};

// The section points: grid x and y of points 1..NPTS (entry k-1 is point k)
// in the displayed part of the grid.
struct SctPts {
    static constexpr int kMaxPoints = 50;
    std::array<float, kMaxPoints> x{}, y{};
};

// The last cross section, as XSCT.INF keeps it: the end points as entered
// (degrees, longitudes positive west, before the nudge that keeps them
// apart), the level source, the level count and level-file word, and the
// station words of the two ends. A file that cannot be read leaves the
// values in place.
struct SectionRecord {
    float lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
    int16_t level_source = 0, levels = 0;
    C4 level_word, left_station, right_station;
};

// The last time section, as TSCT.INF keeps it: the point (degrees,
// longitude positive west), the level and hour sources, the level count,
// the level- and hour-file words and the point's station.
struct TimeSectionRecord {
    float lat = 0, lon = 0;
    int16_t level_source = 0, hour_source = 0, levels = 0;
    C4 level_word, hour_word, station;
};

inline LvlBlk LVLBLK;
inline SectionRecord XSCTREC;
inline SctArr SCTARR;
inline SctPts SCTPTS;
inline FhrBlk FHRBLK;

} // namespace nimbo
