// Field evaluation by name: the field of a given name at the request's level
// and forecast hour, read or derived, delivered into a slot of the work-grid
// stack, with the layer and time operators of the request.
#pragma once

#include <cstdint>

#include "core/format/fixed_text.h"
#include "fields/statuses.h"

// `grid` is the first of three consecutive slots: the result goes into the
// first, the other two (and whatever a derivation needs behind them) are
// scratch. Status in: kSilentFetch, kFetchOfTheLine or anything else; out: kNoFailure found, else
// the failing routine's status. On every way out the name, NX, NY and SPCBLK's current level are as
// the caller passed them (after CAPE or CINH fetched at the surface the current level is " SFC"). A
// failure clears SPCBLK's layer and time words. Re-entrant: derivations call it for their
// ingredients.
void GRDGET(nimbo::C10& name, float* grid, int32_t& nx, int32_t& ny, nimbo::FieldStatus& status);
