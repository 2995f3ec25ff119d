// How the grid diagnostics fetch their ingredients: named fields through
// field evaluation at the request's level and hour, map fields of the
// display grid. A fetch that fails hands its status on to the diagnostic
// by its number: the diagnostic fails with it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/format/fixed_text.h"
#include "diagnostics/statuses.h"

namespace nimbo {

// Fetches named fields (GRDGET) of NX by NY points, with the scratch
// slots field evaluation and its derivations need kept between fetches.
class FieldFetcher {
  public:
    FieldFetcher(int32_t nx, int32_t ny);
    // The field into `out` (NX by NY values, untouched on failure); the
    // fetch's status (kNoFailure delivered).
    DiagnosticStatus operator()(std::string_view name, float* out);

  private:
    int32_t nx_, ny_;
    std::vector<float> scratch_;
};

// A moist potential temperature of the request's level through THETAE
// (mode 2 saturated equivalent, 4 wet-bulb potential temperature) into
// `out` (NX by NY values, untouched on failure); its status.
DiagnosticStatus fetch_thetae(int16_t mode, float* out, int32_t nx, int32_t ny);

// What the geostrophic diagnostics of a moist potential temperature read
// at the request's level, NX by NY planes: "DMAP", "FFFF", THETAE of
// `mode`, "HGHT", fetched in that order. The status of the first fetch
// that failed (kNoFailure when all were delivered).
struct HeightAndTheta {
    std::vector<float> dmap, f, theta, z;
};
DiagnosticStatus fetch_height_and_theta(int16_t mode, int32_t nx, int32_t ny, HeightAndTheta& in);

// The map field ("DMAP", "FFFF", ...) of the display grid into `out`
// (MPFLTN); its status (kNoFailure delivered).
DiagnosticStatus fetch_map_field(std::string_view name, std::span<float> out);

// Fields of one level of a column at an hour, NX by NY values into `out`;
// on failure `out` is 9.9E31 throughout and the status is returned.
//   - fetch_level_field: the level fetch (GETLVL; temperatures in kelvin,
//     pressures in hPa, PRES of a pressure level its own value);
//   - fetch_stored_field: the field as the file stores it (GETIT);
//   - fetch_theta: the potential temperature (THETA, plain: the variant
//     word is set to 1);
//   - fetch_moisture: a moisture field (MIXR: stored, else made from the
//     level's humidity).
// SPCBLK's level word is left at `level`.
DiagnosticStatus fetch_level_field(std::string_view name, const C4& level, int16_t hour, float* out,
                                   int32_t nx, int32_t ny);
DiagnosticStatus fetch_stored_field(std::string_view name, const C4& level, int16_t hour,
                                    float* out, int32_t nx, int32_t ny);
DiagnosticStatus fetch_theta(const C4& level, int16_t hour, float* out, int32_t nx, int32_t ny);
DiagnosticStatus fetch_moisture(std::string_view name, const C4& level, int16_t hour, float* out,
                                int32_t nx, int32_t ny);

} // namespace nimbo
