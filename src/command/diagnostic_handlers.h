// The handlers of the diagnostic words: each carries out one word found in
// the diagnostic table on the work-grid stack, with the helpers they share
// (diagnostic_stack.cpp). The winds and heights are in
// diagnostic_wind_words.cpp, the fields of a level in
// diagnostic_field_words.cpp, the section-relative words in
// diagnostic_section_words.cpp; diagnostic_dispatch.cpp picks the handler of
// a row.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "command/diagnostic_call.h"
#include "command/diagnostic_routines.h"
#include "command/diagnostic_table.h"
#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"
#include "fields/statuses.h"
#include "maps/statuses.h"

namespace nimbo {

// The word and what the table found for it, with the stack it works on.
struct DiagWord {
    DiagnosticCall& call;
    const C10& w;
    std::string_view name; // the word without its trailing blanks
    const DiagLookup& found;
    GrdStk& s;
    int16_t mode() const { return found.mode; }
    int16_t nx16() const { return static_cast<int16_t>(s.nx); }
    int16_t ny16() const { return static_cast<int16_t>(s.ny); }
    // True when `grids` more grids fit on the stack with `scratch` slots
    // above them.
    bool fits(int grids, int scratch = 0) const {
        return s.count + grids <= GrdStk::kMaxCount && s.has_room(s.count + grids + scratch);
    }
    std::span<float> span(int k) { return {s.slot(k), s.points()}; }
};

// The shared steps.

// kDone for kNoFailure, else kFailed, whatever the family of the routine
// (a fetch, a stack operator, a diagnostic).
template <class Family> DiagOutcome diag_outcome(StatusOf<Family> st) {
    return st == kNoFailure ? DiagOutcome::kDone : DiagOutcome::kFailed;
}

// An error box with its log line.
void diag_error_box(std::string_view box, std::string_view log);

// A potential-vorticity word refused on the wrong kind of layer: its box,
// nothing pushed, and the walk goes on. The run names the word and the
// levels it takes (`wanted`).
DiagOutcome refuse_pv_layer(std::string_view kind, std::string_view layers, std::string_view word,
                            std::string_view wanted);

// Whether the level's first letter is one of `letters`.
bool level_begins(const C4& level, std::string_view letters);

// A field fetched into slot k; its status. A silent fetch that fails says
// nothing of it (another field stands in).
FieldStatus fetch_into_slot(GrdStk& s, std::string_view name, int k, bool silent = false);

// A map field into `grid`; its status.
MapFieldStatus map_field_into(std::span<float> grid, std::string_view name);

// The map spacing "DMAP" of the displayed grid.
bool map_spacing(const GrdStk& s, std::vector<float>& dmap);

// The wind pair in slots K-1, K in place: the result in slot K-1.
DiagOutcome pair_in_place(DiagWord& x, const DiagnosticRoutines::Pair& routine);

// "HGHT" into the next slot with the layer flag `layer`, the flag put back.
FieldStatus height_with_layer(GrdStk& s, int16_t layer);

// The count raised first, the routine's result in the new top slot.
template <class Call> DiagOutcome raised_call(DiagWord& x, int scratch, Call call) {
    if (!x.fits(1, scratch)) return DiagOutcome::kFailed;
    ++x.s.count;
    DiagnosticStatus st;
    call(x.s.count, st);
    if (st != kNoFailure) return DiagOutcome::kFailed;
    x.s.count = static_cast<int16_t>(x.s.count + (x.found.member ? x.found.member->more : 0));
    return DiagOutcome::kDone;
}

// The winds and heights.

// The geostrophic wind of the height on top (WGEOSX), with the map spacing
// and the Coriolis parameter in scratch slots above it.
DiagOutcome geostrophic(DiagWord& x);

// "GEOS": the geostrophic wind of the heights (of the Montgomery stream
// function where the heights are missing).
DiagOutcome geos(DiagWord& x);

// "TWND": the thermal wind, the geostrophic wind of the layer's thickness.
DiagOutcome twnd(DiagWord& x);

// "THCK": the layer's thickness from its heights; kNotMine when they are
// missing, so that it is looked for as a field.
DiagOutcome thck(DiagWord& x);

// The direction of the pair (with the grid's turn from true north) into
// slot K-1; "DDFF" packs it with the speed.
DiagOutcome direction(DiagWord& x, bool pack);

// Advection, gradient and the kinematic words of the pair over the map
// spacing.
DiagOutcome kinematics(DiagWord& x);

// Whether the three grids on top are a field above a wind, as "ADVT" and
// "FLUX" take them ("ADVT TEMP WIND 850"): false, with the reason told,
// where a grid of the wind's pair is a field fetched by name ("ADVT WIND
// TEMP 850").
bool field_over_wind(const DiagWord& x);

// The deformation of the pair: as a vector ("DFCP") in place of the pair,
// or its size ("DFRM") in place of u. The stencil halves the difference of
// the two neighbours, so its intervals are the map spacings themselves: the
// columns' "DMAP" and the rows' own (on a latitude/longitude grid the rows
// keep their distance while the columns close up). A point the stencil
// cannot form, the border among them, is missing.
DiagOutcome deformation(DiagWord& x);

// The x (mode 1) or y derivative of the top grid, or of both components.
DiagOutcome derivative(DiagWord& x, int grids);

// The fields of a level.

// "STAB": the pressure (Pa) over the height, under the request's own
// layer and time operators; "IMAS" its inverse, kept finite where it is 0.
DiagOutcome stab(DiagWord& x);

// Virtual temperature from the temperature and dew point at the level.
DiagOutcome vtmk(DiagWord& x);

// "TTHE": the temperature of the saturated parcel with the level's
// theta-e at the level's pressure.
DiagOutcome tthe(DiagWord& x);

// The surface words: fetched at " SFC" ("PSFC" as the surface pressure,
// "PMSL" at the request's level); a field not found there is fetched as
// any other.
DiagOutcome surface(DiagWord& x);

// A map field ("ALAT", "ALON", "DMAP" ...) pushed as a grid.
DiagOutcome map_word(DiagWord& x);

// The section-relative words: the pair turned into the components along
// and across the section line.
DiagOutcome section_relative(DiagWord& x);

} // namespace nimbo
