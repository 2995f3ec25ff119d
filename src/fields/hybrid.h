// Fields on pressure levels from a file of hybrid model levels.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/format/fixed_text.h"
#include "fields/statuses.h"

// The arguments of GETIT1: parameter, grid (nx x ny), level (given back
// unchanged), hour, status.
void HYBRIDB2PRES(const nimbo::C8& param, std::span<float> grid, int32_t nx, int32_t ny,
                  nimbo::C4& level, int16_t hour, nimbo::FieldStatus& status);

namespace nimbo {

// Reads field `name` at a hybrid level into the plane; kNoFailure when read.
using HybridReader =
    std::function<FieldStatus(const C8& name, const C4& level, std::span<float> plane)>;

// The interpolation of HYBRIDB2PRES to pressure p (hPa) over the hybrid
// levels in column order, bottom first, reading one level at a time. THTA
// (a potential temperature), RELH and SPFH are made from TEMP and SPFH:
// the virtual temperature and the specific humidity are interpolated and
// turned back by TV2TQ; without SPFH on the levels THTA is that of the
// interpolated TEMP and RELH, SPFH are interpolated as stored.
// Returns the number of plain values that came out missing, or -1 when no
// level could be read.
int32_t hybrid_to_pressure(const C8& param, std::span<float> grid, float p,
                           const std::vector<C4>& levels, const HybridReader& read);

} // namespace nimbo
