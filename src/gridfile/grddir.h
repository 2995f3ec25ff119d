// The directory build of a newly opened file: GRDDIR prepares the working
// directory (gridfile/workdir.h) and hands the build to the builder of the
// file's kind.
#pragma once

#include <cstdint>
#include <span>

#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "gridfile/statuses.h"

// Prepares the working files on the first call of a run and hands the build
// to the builder of the file's kind. `work` is the caller's pointer-block
// array; status: below kBuilderFailed success, kBuilderFailed or more
// failure.
void GRDDIR(const nimbo::C60& name, int32_t& nx, int32_t& ny, std::span<int16_t> work,
            int16_t version, nimbo::FileStatus& status);
