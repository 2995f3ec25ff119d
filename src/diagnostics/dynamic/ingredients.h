// How the grid diagnostics fetch their ingredients: named fields through
// field evaluation at the request's level and hour, map fields of the
// display grid.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace nimbo {

// Fetches named fields (GRDGET) of NX by NY points, with the scratch
// slots field evaluation and its derivations need kept between fetches.
class FieldFetcher {
  public:
    FieldFetcher(int32_t nx, int32_t ny);
    // The field into `out` (NX by NY values, untouched on failure); the
    // fetch's status (0 delivered).
    int32_t operator()(std::string_view name, float* out);

  private:
    int32_t nx_, ny_;
    std::vector<float> scratch_;
};

// A moist potential temperature of the request's level through THETAE
// (mode 2 saturated equivalent, 4 wet-bulb potential temperature) into
// `out` (NX by NY values, untouched on failure); its status.
int32_t fetch_thetae(int16_t mode, float* out, int32_t nx, int32_t ny);

// The map field ("DMAP", "FFFF", ...) of the display grid into `out`
// (MPFLTN); its status (0 delivered).
int32_t fetch_map_field(std::string_view name, std::span<float> out);

} // namespace nimbo
