// The executor's view of one group while it runs: the per-call state the
// word families share (the executor, the view and step words, the draw
// stage), and how a handled word lets the walk go on.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "command/group.h"
#include "command/mask_grid.h"
#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"

namespace nimbo {

// What follows a handled word (or a whole-line word).
enum class Flow {
    Next,        // the walk goes on with the word to the left
    Unhandled,   // not this family's word: on down the chain
    Failure,     // the failure path: nothing drawn, kGroupDrewNothing
    EndGroup,    // the group ends without drawing: end-of-group resets, return steps
    ReturnSteps, // the call returns through the return steps
    Return,      // the call returns at once
    Restart,     // a section display starts the group again from its view words
};

inline constexpr const char* kNeutralDash = "MXN     ";

// The mask executor's part of a group it runs through the chain: where
// the result goes in place of a drawing, and the state the mask executor
// keeps for one call in place of the executor's.
struct MaskContext {
    MaskGrid* grid = nullptr;
    C4 combination;             // the group's combination word
    int16_t previous_count = 0; // the stack count at the call's last "&" ("LAST")
    bool interval_keep = false; // "CISV" / "CINX" of this call
    bool combined = false;      // the group reached its result
};
// The mask executor's stack holds at most this many grids.
inline constexpr int16_t kMaskGrids = 10;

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
    MaskContext* mask = nullptr; // set while the mask executor runs the group
    // The identifier overlay ("STID" 1, "STIDU" 2) to draw over the
    // group's field; 0 none.
    int32_t station_ids = 0;
    // An ensemble member's grids went into the sums the last member draws:
    // the group ends undrawn, on purpose.
    bool member_folded = false;
    // A word refused the whole group, not only the level pass it came in.
    bool refused = false;
    // The sea-level pressure words read as "PMSL" ("MMSL", "NMSL"), by
    // place, as the line wrote them: a dump names the word asked.
    std::vector<std::pair<int32_t, C10>> renamed = {};
    // Of each slot of the stack (entry k-1 for slot k): the operator that
    // made its grid of grids it took ("SDIF"; blank for a field fetched or
    // a grid another word pushed), and a fetched field's words as a reason
    // names them ("TEMP 300").
    std::array<C10, WrkNam::kNames> made_by = {};
    std::array<std::string, WrkNam::kNames> fetched_as = {};
    // The word just walked was a generic operator, or a field fetched: the
    // slots it made keep their maker, or the field's words.
    bool generic_word = false, fetched_word = false;
    // A layer or time operator word ("LDIF", "TDIF") no field left of it
    // has taken yet, and the stack count it found; blank when none.
    C10 untaken_operator = {};
    int16_t untaken_count = 0;

    GrdStk& stack() { return *call.stack; }
    // The call's word-slot count (a name Qt's headers reserve as a macro).
    int32_t word_slots() const { return call.slots; }
    char last_delim() const { return delims[nwords - 1]; }
    bool first_pass() const { return hour_pass == 1 && level_pass == 1; }
    // The interval-keep switch and the count "LAST" takes up: the mask
    // executor keeps its own for one call.
    bool& interval_keep();
    int16_t& previous_count();
};

// The executor's group steps the mask executor shares.
// Takes word k (from 0) out of the group; the words after it move up.
void remove_word(Group& g, int32_t k);
// "PRES" then "MMSL"/"NMSL", and "MMSL"/"NMSL" alone anywhere in the
// group, become "PMSL".
void pressure_words(Group& g);
// The hour and level passes over the words, then the result.
Flow group_passes(Group& g);
// The return steps: a section display gets its level and hour back; the
// pen is parked along the bottom of the picture.
void return_steps();
// Writes GRIDS.OUT when "DUMP" asked for it: the grid, and after it the
// second component of a vector result (its east and north components, one
// grid each under the same heading).
void dump_if_asked(Group& g, const float* grid, int32_t nx, int32_t ny,
                   const float* second = nullptr);
// The one section array a section display sampled, after the "XLBL" and
// "XLBB" treatment, handed to `use` with its columns and rows; the array
// gets its values back afterwards.
void use_section_grid(Group& g, const std::function<void(std::span<float>, int32_t, int32_t)>& use);

// The mask executor's words and result (mask_executor.cpp).
// Words the mask executor does not recognise: they are field names there.
bool mask_unrecognised(const C10& w);
// "&" inside a group: the overlay so far goes into the mask.
Flow mask_overlay(Group& g, int32_t i);
// The group's result goes into the mask.
Flow mask_result(Group& g);

// True in a cross or time section display.
bool section_display();
// The cross section (`cross`) or time section on display set up anew on
// the file now in use, at its place (its background drawn afresh), and
// shown; false where it cannot stand on that file. `nx`, `ny` become the
// size of the section's window.
bool set_up_section_again(bool cross, GrdStk& stack, int32_t& nx, int32_t& ny);

// The view, step and display words.
// Word 1 before the group set-up: "FULG" and "NRMG" alone, "POPT", "LSVG",
// "SVMP".
Flow whole_line_word(Group& g);
// "FULG" and "NRMG" in a group of more words switch full resolution before
// anything is fetched and leave the group, as flag words do; alone they are
// whole-line words.
void full_resolution_words(Group& g);
// The display window's size taken for the group and the groups after it,
// where a word changed it (FULG, AREA ...); a stack still empty is made
// that size.
void take_window_size(Group& g);
// Word 1 after the overlay handling: the section and plan views.
Flow view_word(Group& g);
// Word 1 acting alone: point displays (and an hour word before one, which
// chooses their hour), file and step words.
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

// True when the pair in slots lower and lower + 1 is two operand words of
// the group, each fetched into a slot named after it ("UGRD VGRD"): the
// walk from the last word stacks the right word first, so the left word,
// u, lies on top. A pair that one word makes ("WIND", the diagnostics)
// lies u below v. A group that takes up the last grids ("LAST") keeps the
// order they had.
bool operands_in_line_order(const Group& g, int32_t lower);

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
