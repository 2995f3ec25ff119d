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

#include "core/format/fixed_text.h"
#include "core/nav/records.h" // Kgds

namespace nimbo {

struct GridfileRoutes {
    // GRDDRXGEMPAK: the directory of a GEMPAK grid file.
    std::function<void(const C60&, int32_t&, int32_t&, std::span<int16_t>, int32_t&, int32_t&,
                       int32_t&)>
        grddrxgempak;
    // GETIT1: a stored field of the open file on the display grid.
    std::function<void(const C8&, std::span<float>, int32_t, int32_t, C4&, int16_t, int32_t&)>
        getit1;
    // SETQCN and SUBSET: the map window of the display grid.
    std::function<void(float, float, float, int32_t&)> setqcn;
    std::function<void()> subset;
    // CLRSCRN: clears the drawing area.
    std::function<void()> clrscrn;
    // The navigation aids: the pole of a numbered grid (GETPOLE) and of a
    // description, and GDSWIZ05VLM.
    std::function<void(int32_t, float&, float&)> getpole;
    std::function<void(const Kgds&, float&, float&)> description_pole;
    std::function<void(const Kgds&, int32_t, int32_t, float, std::span<float>, std::span<float>,
                       std::span<float>, std::span<float>, int32_t&)>
        gdswiz05vlm;

    // The program's own routines (defined by the shell).
    static GridfileRoutes standard();
};

// The table in use.
GridfileRoutes& gridfile_routes();

} // namespace nimbo
