/*
 * Runs the sounding analysis in steps that build on one ViewAnalysis: the parcel first, then the
 * profile parameters that use it.
 */
#include "soundings/column_chain.h"

#include "soundingviews/sounding_record.h"

namespace nimbo::tools {

namespace {

SNDPROF view_of(const SndProf& s) {
    // Matched by position, so a swapped pair of columns could go unnoticed.
    return {s.pres, s.hght, s.temp, s.dwpt, s.drct, s.sped, s.n};
}

} // namespace

ViewAnalysis run_column(const SndProf& prof, int32_t level) {
    ViewAnalysis a;
    const SNDPROF p = view_of(prof);
    fill_sounding_record(p);
    convect_profile(p, level, a);
    return a;
}

void fill_parcel_slots(const ViewAnalysis& a, SndSlots& s) {
    parcel_slots(a.convect, s);
}

ViewAnalysis run_panels(const SndProf& prof, std::vector<float>& bounds, int32_t level) {
    ViewAnalysis a = run_column(prof, level);
    // Needs the parcel results run_column left in a.
    profile_parameters(view_of(prof), a, &bounds);
    return a;
}

} // namespace nimbo::tools
