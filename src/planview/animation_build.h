// The building of an animation's frames: the state of one call and the
// run of one frame's lines (animation_lines.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "command/group.h"
#include "command/macro.h"
#include "command/words.h"
#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"

namespace nimbo {

// How the lines of a frame end.
enum class FrameEnd {
    Save,  // the save test follows
    Drop,  // the frame is dropped without the test
    Built, // building ends: the end of the macro, an "OPEN" or "STOP COMM" line
    Abort, // the animation ends at once, without playback
};

struct AnimationBuild {
    AnimationBuild(GrdStk& g, int32_t& x, int32_t& y, int16_t& m, int16_t& k, int32_t n)
        : grid(g), nx(x), ny(y), macro(m), kind(k), lines(n) {}

    GrdStk& grid;
    int32_t& nx;
    int32_t& ny;
    int16_t& macro;
    int16_t& kind;
    int32_t lines;

    MacroRun run;   // how the macro's lines are prepared ("." or ":")
    WordList typed; // the typed line's words, without its animation word
    WordList l;     // the line being run
    LineWork work;
    int32_t successes = 0, failures = 0;
    bool in_loop = false; // between "LOOP" and "ENDL" (or "STOP LOOP")

    // Runs the lines of one frame.
    FrameEnd run_frame();

  private:
    enum class Step { Next, Restart, End };
    Step line_step(FrameEnd& end);
    bool macro_line(FrameEnd& end);
    Step run_members(FrameEnd& end);
    Step member_step(FrameEnd& end);
    Step run_groups(FrameEnd& end);
    void make_member_current(int16_t m);
    std::vector<C10> group_words = std::vector<C10>(kGroupSlots);
    std::vector<char> group_delims = std::vector<char>(kGroupSlots, ' ');
};

} // namespace nimbo
