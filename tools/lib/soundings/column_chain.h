// The analysis the sounding panels run on one profile, for the tools, the
// tests and the benchmarks: the convective analysis of the parcel (the
// sounding library's lift through the whole profile: LFC, EL and the areas)
// and the profile parameters with that parcel.
#pragma once

#include <cstdint>
#include <vector>

#include "sounding/analysis/sndprof.h"
#include "sounding/analysis/sounding_parms.h"
#include "soundingviews/view_analysis.h"

namespace nimbo::tools {

// The convective analysis of `prof` (levels with a temperature, which
// SNDBLK then holds) with PCLBLK's parcel setting (`level` the given level
// of setting 3): the panels' parcel values and status.
ViewAnalysis run_column(const SndProf& prof, int32_t level = 1);

// The parcel slots (9-41) of the profile analysis from the column's
// results, as the panels hand them.
void fill_parcel_slots(const ViewAnalysis& a, SndSlots& s);

// run_column, then the profile parameters of `prof` with that parcel into
// a.params (slots 42-101) and the -8D layer bounds into `bounds`: every value
// a panel shows.
ViewAnalysis run_panels(const SndProf& prof, std::vector<float>& bounds, int32_t level = 1);

} // namespace nimbo::tools
