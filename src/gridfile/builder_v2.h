// The directory builder of version-2 processed grid data files: finds or
// reuses the file's slot, walks every record group, writes the slot record,
// the tables and the pointer blocks of the working directory, derives the
// grid's navigation, and for observation files looks for a matching front
// bulletin. Ensemble-probability files also get ENSPROB.DSP.
#pragma once

#include <cstdint>
#include <span>

#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "gridfile/statuses.h"

// status out: kNoFailure, kFileOpenedOtherGrid (its navigation differs from
// the previous file's), kFileFailed (the reason is in the log).
void GRDDRX2(const nimbo::C60& name, int32_t& nx, int32_t& ny, std::span<int16_t> work,
             int32_t max_dir, int32_t& istart, int32_t& next_free, nimbo::FileStatus& status);
