// The drawing and display routines the executor hands its work to: the
// plan-view drivers, the title lines and screen text, the station and
// front overlays, the page, print and label words, the section set-ups,
// the point displays and the animations. Every call goes through this
// table, so a test can put a recording double in place of one routine; the
// program never changes it. Its contents are the program's own routines,
// wired by the shell (shell/wiring.cpp), which sees every layer.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "command/records.h" // SctSiz
#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"
#include "graphics/statuses.h"
#include "sounding/statuses.h"

namespace nimbo {

struct DrawRoutes {
    using Words = std::span<const C10>;
    using Delims = std::span<const char>;
    // A section's set-up from its first line (CRSSCTNSETUP, TIMSCTNSETUP):
    // the line's words and delimiters and their room, the words the title
    // lines read, the stack; nx and ny come back as the window's size.
    using SectionSetup =
        std::function<void(std::span<C10> words, std::span<char> delims, int32_t capacity,
                           Words label_words, Delims label_delims, GrdStk& stack, int32_t& nx,
                           int32_t& ny, SctSiz& sizes, SectionStatus& status)>;
    // "XLBL", "XLBB": a section's component rearranged (XLFTCL, XBTMRW).
    using Reshape =
        std::function<void(std::span<float> component, int32_t ncol, int32_t npts, int32_t nrow)>;
    // A point display of its own ("BUFK", "TRAJ"): `message` the line the
    // display writes to.
    using PointView = std::function<void(float* grid, int32_t& nx, int32_t& ny, C90& message,
                                         PointViewStatus& status)>;

    // The scalar driver (DOQCON): `mask` one truth value a point (empty:
    // none), `value_word` the display word, `extremes_word` the high/low
    // word, `view` 'M' plan view or 'X' section.
    std::function<void(float* grid, int32_t& nx, int32_t& ny, std::span<const int32_t> mask,
                       const C8& value_word, const C8& extremes_word, char view)>
        doqcon;
    // The vector driver (VECTOR) of the pair u, v. Its configuration
    // files' reader's status stays with it: a file not there leaves the
    // vectors in the colours and ranges set before.
    std::function<void(float* u, float* v, float* scratch, std::span<const int32_t> mask,
                       int32_t nx, int32_t ny, float unused, char view)>
        vector;
    // The title lines (WRTLBL): `labels` 0 for a group holding "NLBL"; the
    // section's end points (0 in plan view).
    std::function<void(int32_t labels, Words words, Delims delims, int32_t ncount, float lat1,
                       float lon1, float lat2, float lon2)>
        wrtlbl;
    // Text on the screen (SCRNTXT) for "TXT", "LTX" ...
    std::function<void(const C3& word, int32_t& row, Words words, Delims delims, int32_t nwords)>
        scrntxt;
    std::function<void()> ctmplbl, clblflg, plots, lstsvg, lstfil, stationwx;
    // The station identifiers (STATIONID): mode 1 the default lists, 2 the
    // list of "STIDU".
    std::function<void(int32_t mode)> stationid;
    // The fronts (PLOTFRONT), drawn with the kernel.
    std::function<void(DrawStatus& status)> plotfront;
    // A label position (LBLCMD): the word's first three characters and its
    // text row.
    std::function<void(const C3& code, int32_t number)> lblcmd;
    // The print option of the word (SETPOPT); mode 1 lets it ask.
    std::function<void(const C10& word, int32_t mode)> setpopt;
    SectionSetup crssctnsetup, timsctnsetup;
    // The section on display (`cross`, else the time section) set up anew
    // on the file in use, at its place and with its level and hour
    // sources, its background drawn afresh, as a new section there would
    // be; kSectionNotDefined, with the reason, where that file cannot show
    // it.
    std::function<void(bool cross, GrdStk& stack, int32_t& nx, int32_t& ny, SctSiz& sizes,
                       SectionStatus& status)>
        section_anew;
    // A grid sampled along the section into row `lev` of a component
    // (XSCOUT).
    std::function<void(const float* grid, int32_t nx, int32_t ny, std::span<const float> xpos,
                       std::span<const float> ypos, int32_t ncol, int32_t npts, int32_t k1,
                       int32_t k2, int32_t lev, std::span<float> component)>
        xscout;
    Reshape xlftcl, xbtmrw;
    // The sounding views: "SKEW" (mode 1) and "STUV" (mode 2), "TEPH",
    // "HODO"; `line` the line that asked.
    std::function<void(float* grid, int32_t& nx, int32_t& ny, C555& line, int32_t mode,
                       PointViewStatus& status)>
        skewt;
    std::function<void(int32_t& nx, int32_t& ny, C555& line, PointViewStatus& status)> tephigram;
    std::function<void(float* grid, int32_t& nx, int32_t& ny, C555& line, PointViewStatus& status)>
        hodograph;
    std::function<void(float* grid, int32_t& nx, int32_t& ny, C90& message, BufkitStatus& status)>
        bufkit;
    PointView plottrajectory;
    // The animations (ANIMATION): `macro` 1 while the lines come from a
    // macro, `kind` 1 "ANIM", 2 "ANMA", 3 "ANFA", `lines` a frame may take.
    std::function<void(GrdStk& stack, std::span<C10> words, std::span<char> delims, int32_t& nx,
                       int32_t& ny, int16_t& macro, int16_t& kind, int32_t lines)>
        animation;
    // The plan-view and section routines the flag, page and view words
    // call: the colour of a plot number (CLRNUM), the contour set-up
    // (SETQCV, which hands back no failure), the display-mode line
    // (LSTDSRS), a station's position (STLTLN) and a section's end-point
    // word.
    std::function<void(int32_t colour)> clrnum;
    std::function<void()> setqcv;
    std::function<void()> lstdsrs;
    std::function<void(const C8& station, float& lat, float& lon, StationLookupStatus& status)>
        stltln;
    std::function<C4(const C10& word, float lat1, float lon1, float lat2, float lon2)>
        section_coordinate;

    // The program's own routines (defined by the shell).
    static DrawRoutes standard();
};

// The table in use.
DrawRoutes& draw_routes();

} // namespace nimbo
