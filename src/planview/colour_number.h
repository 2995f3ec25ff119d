// The colour number of the next contour pass.
#pragma once

#include <cstdint>

// Makes colour the pending colour number, which the next colour selection
// takes.
void CLRNUM(int32_t colour);
