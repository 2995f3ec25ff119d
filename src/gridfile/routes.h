// The routines of the layers above that the data-file layer hands work to:
// the GEMPAK directory reader, the stored-field reader that tries a newly
// opened file, the map window set-up after an open, the screen clear of a
// listing and the navigation aids of the map layer. Every call goes through
// this table, so a test can put a double in place of one routine; the
// program never changes it. Its contents are the program's own routines,
// wired by the shell (shell/wiring.cpp), which sees every layer.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "core/nav/records.h" // Kgds
#include "gridfile/statuses.h"

namespace nimbo {

struct GridfileRoutes {
    // GRDDRXGEMPAK: the directory of a GEMPAK grid file.
    std::function<void(const C60& name, int32_t& nx, int32_t& ny, std::span<int16_t> work,
                       int32_t& istart, int32_t& next_free, nimbo::FileStatus& status)>
        grddrxgempak;
    // GETIT1: a stored field of the open file on the display grid.
    std::function<void(const C8& param, std::span<float> grid, int32_t ld, int32_t nrows, C4& level,
                       int16_t hour, nimbo::FieldStatus& status)>
        getit1;
    // SETQCN and SUBSET: the map window of the display grid (the set-up
    // hands back no failure).
    std::function<void(float flat, float flon, float blowup)> setqcn;
    std::function<void()> subset;
    // CLRSCRN: clears the drawing area.
    std::function<void()> clrscrn;
    // The navigation aids: the pole of a numbered grid (GETPOLE) and of a
    // description, and GDSWIZ05VLM.
    std::function<void(int32_t grid, float& polei, float& polej)> getpole;
    std::function<void(const Kgds& kgds, float& polei, float& polej)> description_pole;
    std::function<void(const Kgds& kgds, int32_t iopt, int32_t npts, float fill,
                       std::span<float> xpts, std::span<float> ypts, std::span<float> rlon,
                       std::span<float> rlat, int32_t& nret)>
        gdswiz05vlm;

    // The program's own routines (defined by the shell).
    static GridfileRoutes standard();
};

// The table in use.
GridfileRoutes& gridfile_routes();

} // namespace nimbo
