// Fields on pressure levels from a file of hybrid model levels.
#pragma once

#include <cstdint>
#include <span>

#include "core/fixed_text.h"

// The arguments of GETIT1: parameter, grid (nx x ny), level (given back
// unchanged), hour, status.
void HYBRIDB2PRES(const nimbo::C8& param, std::span<float> grid, int32_t nx, int32_t ny,
                  nimbo::C4& level, int16_t hour, int32_t& status);
