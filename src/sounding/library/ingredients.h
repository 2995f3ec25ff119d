// How the grid routines of the thermodynamic library fetch their
// ingredients: a field by name through field evaluation, a stored field at
// a level with its near-surface fallbacks, or either by the kind of level.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/format/fixed_text.h"
#include "core/grid/missing.h"
#include "fields/statuses.h"

namespace nimbo::thermo {

// Points of an nx by ny grid (0 when either is not positive).
std::size_t grid_points(int32_t nx, int32_t ny);

// The named field at exactly this level and hour (no layer or time
// operator of the request applies) through field evaluation, quietly: the
// caller reports a failure. `block` is the first of the grids the fetch may
// use (eight are always enough); the field lands in the first. SPCBLK's
// level, hour, layer and time words are as they were on return. kNoFailure
// or field evaluation's status.
FieldStatus fetch_field(std::string_view name, float* block, int32_t nx, int32_t ny,
                        const C4& level, int16_t hour);

// Fallback levels near the ground: 2 m, then 10 m.
inline constexpr const char* kNearSurface[] = {"  2M", " 10M"};

// The stored field in stored units (temperatures in kelvin) at the level,
// else at each fallback level in turn. kNoFailure, else the last fetch's.
FieldStatus fetch_stored(std::string_view name, float* grid, int32_t nx, int32_t ny,
                         const C4& level, int16_t hour,
                         std::span<const char* const> fallbacks = {});

// Grid k (from 1) of the block by the kind of level: built from the
// pressure levels on constant-height ("H") and constant-sigma ("S") levels,
// else the stored field with its fallbacks.
FieldStatus fetch_by_level_kind(std::string_view name, float* block, int16_t k, int32_t nx,
                                int32_t ny, const C4& level, int16_t hour,
                                std::span<const char* const> fallbacks = {});

// out[k] = f(in[k]...) at each of n points where no input is missing,
// 9.9E31 elsewhere. `out` may be one of the inputs.
template <typename F, typename... In>
void map_points(std::size_t n, float* out, F f, const In*... in) {
    for (std::size_t k = 0; k < n; ++k)
        out[k] = (is_missing(in[k]) || ...) ? GMISS : f(in[k]...);
}

// Constant-height and constant-sigma level codes.
inline bool built_level(const C4& level) {
    return level[0] == 'H' || level[0] == 'S';
}

} // namespace nimbo::thermo
