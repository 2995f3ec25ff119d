// Fields on constant-height (H030: 3000 m) and constant-sigma (S982) levels,
// built from the pressure levels of the open file.
//
// GRID is the base of the work-grid stack; the result goes into slot NGRID,
// the slots behind it are scratch. kNoFailure, else the reader's status.
#pragma once

#include <cstdint>

#include "core/format/fixed_text.h"
#include "fields/statuses.h"

void GETCONSTHGHT(const nimbo::C8& name, float* grid, int16_t ngrid, int32_t nx, int32_t ny,
                  const nimbo::C4& level, int16_t hour, nimbo::FieldStatus& status);
void GETCONSTSIGMA(const nimbo::C8& name, float* grid, int16_t ngrid, int32_t nx, int32_t ny,
                   const nimbo::C4& level, int16_t hour, nimbo::SigmaStatus& status);
