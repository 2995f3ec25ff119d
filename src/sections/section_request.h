// The request words a section set-up changes while it runs (the level,
// the parameter, the hour and the layer and time words) and puts back on
// every exit.
#pragma once

#include <cstdint>
#include <span>

#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "maps/mapwindow.h"
#include "sections/section_setup.h"

namespace nimbo {

struct SavedRequest {
    C4 level = SPCBLK.LVL;
    C8 param = SPCBLK.param;
    int16_t hour = SPCBLK.IFHR, layer = SPCBLK.layer_word, time = SPCBLK.time_word;

    void restore() const {
        SPCBLK.LVL = level;
        SPCBLK.param = param;
        SPCBLK.IFHR = hour;
        SPCBLK.layer_word = layer;
        SPCBLK.time_word = time;
    }
};

// What a section set-up works with: the group's words and delimiters, the
// stack, the window size and the section sizes it hands back, and the
// request it puts back on every exit.
struct SetupCall {
    std::span<C10> words;
    std::span<char> delims;
    GrdStk& stack;
    int32_t& nx;
    int32_t& ny;
    SctSiz& sizes;
    SavedRequest request{};
};

// The plan view's contour set-up run again (SETQCN sees display kind 1);
// the display kind is `kind_after` afterwards.
inline void reset_plan_contours(int32_t kind_after) {
    MODBLK.display_kind = 1;
    MapWindowStatus st;
    SETQCN(990.0f, 990.0f, 990.0f, st);
    ignore_status(st); // the set-up hands back no failure
    MODBLK.display_kind = kind_after;
}

} // namespace nimbo
