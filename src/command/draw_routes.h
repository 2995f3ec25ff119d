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
#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"

namespace nimbo {

struct DrawRoutes {
    using Words = std::span<const C10>;
    using Delims = std::span<const char>;
    using SectionSetup = std::function<void(std::span<C10>, std::span<char>, int32_t, Words, Delims,
                                            GrdStk&, int32_t&, int32_t&, SctSiz&, int32_t&)>;
    using Reshape = std::function<void(std::span<float>, int32_t, int32_t, int32_t)>;
    using PointView = std::function<void(float*, int32_t&, int32_t&, C90&, int32_t&)>;

    std::function<void(float*, int32_t&, int32_t&, std::span<const int32_t>, const C8&, const C8&,
                       char)>
        doqcon;
    std::function<void(float*, float*, float*, std::span<const int32_t>, int32_t, int32_t, float,
                       char, int32_t&)>
        vector;
    std::function<void(int32_t, Words, Delims, int32_t, float, float, float, float)> wrtlbl;
    std::function<void(const C3&, int32_t&, Words, Delims, int32_t)> scrntxt;
    std::function<void()> ctmplbl, clblflg, plots, lstsvg, lstfil, stationwx;
    std::function<void(int32_t)> stationid;
    std::function<void(int32_t&)> plotfront;
    std::function<void(const C3&, int32_t)> lblcmd;
    std::function<void(const C10&, int32_t)> setpopt;
    SectionSetup crssctnsetup, timsctnsetup;
    std::function<void(const float*, int32_t, int32_t, std::span<const float>,
                       std::span<const float>, int32_t, int32_t, int32_t, int32_t, int32_t,
                       std::span<float>)>
        xscout;
    Reshape xlftcl, xbtmrw;
    std::function<void(float*, int32_t&, int32_t&, C555&, int32_t, int32_t&)> skewt;
    std::function<void(int32_t&, int32_t&, C555&, int32_t&)> tephigram;
    std::function<void(float*, int32_t&, int32_t&, C555&, int32_t&)> hodograph;
    PointView bufkit, plottrajectory;
    std::function<void(GrdStk&, std::span<C10>, std::span<char>, int32_t&, int32_t&, int16_t&,
                       int16_t&, int32_t)>
        animation;
    // The plan-view and section routines the flag, page and view words
    // call: the colour of a plot number (CLRNUM), the contour set-up
    // (SETQCV), the display-mode line (LSTDSRS), a station's position
    // (STLTLN) and a section's end-point word.
    std::function<void(int32_t)> clrnum;
    std::function<void(int32_t&)> setqcv;
    std::function<void()> lstdsrs;
    std::function<void(const C8&, float&, float&, int32_t&)> stltln;
    std::function<C4(const C10&, float, float, float, float)> section_coordinate;

    // The program's own routines (defined by the shell).
    static DrawRoutes standard();
};

// The table in use.
DrawRoutes& draw_routes();

} // namespace nimbo
