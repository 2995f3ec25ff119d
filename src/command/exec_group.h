// The executor's view of one group while it runs: the per-call state the
// word families share (the executor, the view and step words, the draw
// stage), and how a handled word lets the walk go on.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "command/group.h"
#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"

namespace nimbo {

// What follows a handled word (or a whole-line word).
enum class Flow {
    Next,        // the walk goes on with the word to the left
    Unhandled,   // not this family's word: on down the chain
    Failure,     // the failure path: nothing drawn, status 11
    EndGroup,    // the group ends without drawing: end-of-group resets, return steps
    ReturnSteps, // the call returns through the return steps
    Return,      // the call returns at once
    Restart,     // a section display starts the group again from its view words
};

inline constexpr const char* kNeutralDash = "MXN     ";

// Per-call state of one group.
struct Group {
    GroupCall& call;
    std::span<C10> words;
    std::span<char> delims;
    int32_t nwords = 0;
    int32_t skip = 0;
    bool processed = false;
    bool macro = false;
    int32_t title = 1;
    C8 dash_option{kNeutralDash};
    C4 hilo;
    bool station_wx = false, front = false;
    int32_t hour_pass = 1, level_pass = 1;
    C4 level_at_entry, level_at_loop;
    int16_t hour_at_entry = 0;
    std::vector<float> scratch; // the call's scratch grid

    GrdStk& stack() { return *call.stack; }
    // The call's word-slot count (a name Qt's headers reserve as a macro).
    int32_t word_slots() const { return call.slots; }
    char last_delim() const { return delims[nwords - 1]; }
    bool first_pass() const { return hour_pass == 1 && level_pass == 1; }
};

// True in a cross or time section display.
bool section_display();

// The view, step and display words.
// Word 1 before the group set-up: "FULG", "NRMG", "POPT", "LSVG", "SVMP".
Flow whole_line_word(Group& g);
// Word 1 after the overlay handling: the section and plan views.
Flow view_word(Group& g);
// Word 1 acting alone: point displays, file, step and "HOUR" words.
Flow word_one_alone(Group& g);
// The display options of the chain.
Flow display_option(Group& g, int32_t i);
// The file, level, hour and station words of the chain.
Flow step_or_station_word(Group& g, int32_t i);
// "XLTN", "XLNT": the map field name to fetch instead; blank when neither.
C10 section_axis_field(const C10& w);

// True when the group ends with "LAST" (or "LST1".."LST9" outside a
// macro): it takes up the grids the group before left.
bool takes_up_last_grids(const Group& g);

// The draw stage: what is stacked becomes the picture.
Flow draw_stage(Group& g);
// Draws what is stacked so far as a picture of its own (an overlay closed
// inside the group), with its title lines.
void draw_stacked(Group& g);
// Starts a picture on the map background for an overlay word: the picture
// counter moves on, the background is loaded on its first picture.
void start_picture();
// The no-drawing path: "NO DATA FOR CNTR/VCTR" when a word was handled.
Flow no_data(Group& g);

} // namespace nimbo
