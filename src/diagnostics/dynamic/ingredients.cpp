#include "diagnostics/dynamic/ingredients.h"

#include <algorithm>

#include "core/format/fixed_text.h"
#include "fields/grdget.h"
#include "fields/routes.h"
#include "maps/mapfactors.h"

namespace nimbo {

namespace {
// GRDGET's slot, its two scratch slots and what a derivation needs behind.
constexpr std::size_t kFetchSlots = 6;
} // namespace

FieldFetcher::FieldFetcher(int32_t nx, int32_t ny)
    : nx_(std::max(nx, 0)), ny_(std::max(ny, 0)),
      scratch_(kFetchSlots * static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_)) {}

int32_t FieldFetcher::operator()(std::string_view name, float* out) {
    C10 n(name);
    int32_t gx = nx_, gy = ny_, status = 0;
    GRDGET(n, scratch_.data(), gx, gy, status);
    if (status == 0)
        std::copy_n(scratch_.begin(), static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_),
                    out);
    return status;
}

int32_t fetch_thetae(int16_t mode, float* out, int32_t nx, int32_t ny) {
    // The result slot, THETAE's three scratch slots and a field fetch's.
    const std::size_t np = static_cast<std::size_t>(std::max(nx, 0)) * std::max(ny, 0);
    std::vector<float> block((4 + kFetchSlots) * np);
    int16_t err = 0;
    field_routes().thetae(block.data(), nx, ny, 1, mode, err);
    if (err == 0) std::copy_n(block.begin(), np, out);
    return err;
}

int32_t fetch_map_field(std::string_view name, std::span<float> out) {
    int32_t status = 0;
    MPFLTN(out, C8(name), status);
    return status;
}

} // namespace nimbo
