// The sample data file that `make run` shows: a version-2 file over North
// America on a Lambert conformal grid, with an analytic mid-latitude
// atmosphere (a growing baroclinic wave on a westerly jet, winds in
// geostrophic balance with the heights).
#pragma once

#include "pgdwriter/writer.h"

namespace nimbo::pgdwriter {

// Model name of the sample; its grid-type letter and grid number.
inline constexpr const char* kSampleModel = "SMPA";
inline constexpr int32_t kSampleGridNumber = 211;

FileSpec sample_spec();

} // namespace nimbo::pgdwriter
