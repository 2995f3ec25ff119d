// What the level diagnostics of a column (layer-mean wind, lapse rate,
// moist unstable layers, lids, MCS probability, wet-bulb zero) read: the
// pressure levels of the open file at the request's hour, bottom first,
// with their fields at every level, and the fields of the ground.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "diagnostics/convective/zinterp.h"
#include "diagnostics/dynamic/column.h"
#include "diagnostics/dynamic/ingredients.h"
#include "diagnostics/statuses.h"

namespace nimbo {

// One quantity read at every level: a named field through field evaluation
// or, with a mode, THETAE's moist potential temperature of that mode.
struct LevelQuantity {
    std::string_view name;
    int16_t thetae_mode = 0;
};

// The quantities of the levels, each level a plane of NX by NY values;
// 9.9E31 throughout a level where its fetch failed.
class LevelStore {
  public:
    ColumnLevels levels; // codes and pressures (hPa), bottom first
    std::size_t np = 0;  // points of a plane

    int32_t size() const { return levels.size(); }
    const float* plane(std::size_t quantity, int32_t level) const {
        return data_.data() +
               (quantity * static_cast<std::size_t>(size()) + static_cast<std::size_t>(level)) * np;
    }
    float at(std::size_t quantity, int32_t level, std::size_t point) const {
        return plane(quantity, level)[point];
    }
    // Whether the quantity was delivered at one level at least.
    bool delivered(std::size_t quantity) const { return delivered_[quantity] != 0; }
    // The status of the last fetch of the quantity that failed (kNoFailure
    // when none failed).
    DiagnosticStatus failure(std::size_t quantity) const { return failure_[quantity]; }

  private:
    friend DiagnosticStatus read_level_store(std::string_view, std::span<const LevelQuantity>,
                                             int32_t, int32_t, LevelStore&, int32_t, int32_t);
    std::vector<float> data_;
    std::vector<char> delivered_;
    std::vector<DiagnosticStatus> failure_;
};

// Rewrites and reads the level list (a "<routine>: LEVEL = " line per
// ordered level), keeps the levels of at least `lowest` hPa and the
// `extra` levels next above them, and fetches every quantity at each
// level kept, one level at a time with the request's
// layer and time operators off. The caller keeps the request's words (a
// RequestWordsGuard). kNoFailure, or kLevelListUnreadable with the
// reader's line in text row 0 and the log.
DiagnosticStatus read_level_store(std::string_view routine,
                                  std::span<const LevelQuantity> quantities, int32_t nx, int32_t ny,
                                  LevelStore& store, int32_t lowest = 0, int32_t extra = 0);

// A field at the level `level` (the request set to that single level) into
// `out` (NX by NY values, untouched on failure); the fetch's status.
DiagnosticStatus fetch_at(FieldFetcher& fetch, const C4& level, std::string_view name, float* out);

// A field at " SFC" into `out` (NX by NY values), 9.9E31 throughout when
// it cannot be fetched; the fetch's status.
DiagnosticStatus fetch_surface(FieldFetcher& fetch, std::string_view name, std::vector<float>& out);

// The ground height at " SFC" (m); a point without one counts as 0 m, and a
// field that cannot be fetched as 0 m everywhere with the log line
// "<routine>: NO SURFACE HEIGHT - 0 M USED".
std::vector<float> ground_heights(std::string_view routine, FieldFetcher& fetch, std::size_t np);

// The height step of the equally spaced targets: the height of level
// max(n/2, 2) (1-based) less that of the level below it, at the grid
// centre (NX/2, NY/2) or, where it is missing or not positive there, at
// the first point in row order where it is valid. False when there is none
// (" ****UNABLE TO FIND A HEIGHT STEP" in text row 0 and the log).
bool height_step(const LevelStore& store, std::size_t hght, int32_t nx, int32_t ny, float& dz);

// A layer word of two integers joined by "-", bottom first ("0-6",
// "850-500"). False for anything else, with " ****INVALID LAYER: " and the
// word in text row 0 and the log.
bool read_layer_word(std::string_view word, int32_t& bottom, int32_t& top);

// The value as the profile code takes it: kProfileMissing for a missing one.
inline float profile_value(float v) {
    return is_absent(v) ? kProfileMissing : v;
}

} // namespace nimbo
