// The convective analysis of one profile as the convective grids and the
// sounding views run it: parcel start, LCL, CCL, LFC, EL, then the areas,
// with the heights the areas take interpolated in ln p. For tests and
// benchmarks.
#pragma once

#include <cstdint>

#include "sounding/analysis/sndprof.h"
#include "sounding/analysis/sounding_parms.h"

namespace nimbo::tools {

struct ColumnLevels {
    float plpl = 0, tlpl = 0, tdlpl = 0, fourth = 0, hlpl = 0;
    int32_t sign = 0;
    float plcl = 0, rise = 0, tlcl = 0, tdlcl = 0, mlcl = 0;
    float pccl = 0, tccl = 0, hccl = 0;
    float plfc = 0, tlfc = 0, tdlfc = 0, hlfc = 0;
    float peql = 0, teql = 0, tdeql = 0, heql = 0;
    float cape = -1, cin = 1, mpl = 9.9E31f;
};

// The chain on `prof` with PCLBLK's parcel setting (`level` for setting 3).
ColumnLevels run_column(const SndProf& prof, int32_t level = 1);

// The parcel slots (9-41) of the profile analysis from the chain's results,
// as the convective analysis hands them.
void fill_parcel_slots(const ColumnLevels& c, SndSlots& s);

} // namespace nimbo::tools
