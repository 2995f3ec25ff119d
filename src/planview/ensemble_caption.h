// The caption of a picture of an ensemble-probability file: the event whose
// probability is drawn, from the descriptions in ENSPROB.DSP.
#pragma once

#include <cstdint>
#include <string>

#include "core/format/fixed_text.h"

namespace nimbo {

// The caption for the forecast hour and parameter: from the first record of
// the hour on, the first record of the parameter gives the event kind and
// limits. Empty when ENSPROB.DSP is missing, no record matches or the kind
// is not 1, 2 or 3. The file is only read.
std::string ensemble_caption(int32_t hour, const C10& parameter);

// Shows the caption of the current hour and field (MSCBLK's current field
// name) two rows above the bottom of the text band.
void show_ensemble_caption();

} // namespace nimbo
