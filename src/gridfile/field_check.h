// One field looked for through the grid reader, as the opener checks a
// file's latitudes.
#pragma once

#include <cstdint>
#include <span>

#include "core/format/fixed_text.h"
#include "gridfile/statuses.h"

// Looks for one field through the grid reader: kNoFailure found, kFieldNotFound not in
// the directory, kFieldUnreadable not readable.
void CHEKIT(const nimbo::C8& param, std::span<float> work, int32_t nx, int32_t ny,
            const nimbo::C4& level, int16_t hour, nimbo::FieldStatus& status);
