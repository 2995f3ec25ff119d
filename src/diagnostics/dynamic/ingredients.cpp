/*
 * Wraps field fetches so that a diagnostic gets a plane of NX by NY values and a status it can
 * return as its own. Fetches that need working room run in a block of several planes, and the
 * first plane is copied out as the result. On failure FieldFetcher and fetch_thetae do not write
 * the output, while the four fetches that take a level and an hour fill it with 9.9E31. Those four
 * also set the request's single level first and do not put it back.
 */
#include "diagnostics/dynamic/ingredients.h"

#include <algorithm>

#include "core/format/fixed_text.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/column.h"
#include "fields/getlvl.h"
#include "fields/grdget.h"
#include "fields/routes.h"

namespace nimbo {

namespace {
// GRDGET's slot, its two scratch slots and what a derivation needs behind.
constexpr std::size_t kFetchSlots = 6;

// A negative size is clamped to 0 before the cast, since -1 as std::size_t would become a huge
// count.
std::size_t plane_points(int32_t nx, int32_t ny) {
    return static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
}

// The first plane of a work block into `out`, or 9.9E31 on failure.
DiagnosticStatus deliver(DiagnosticStatus status, const float* block, float* out, std::size_t np) {
    // The output is written on both paths, so values from an earlier fetch never survive a failed
    // one.
    if (status == kNoFailure)
        std::copy_n(block, np, out);
    else
        std::fill_n(out, np, GMISS);
    return status;
}
} // namespace

FieldFetcher::FieldFetcher(int32_t nx, int32_t ny)
    : nx_(std::max(nx, 0)), ny_(std::max(ny, 0)),
      scratch_(kFetchSlots * static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_)) {}

DiagnosticStatus FieldFetcher::operator()(std::string_view name, float* out) {
    C10 n(name);
    // The call gets copies, so nx_ and ny_ go on matching the size of scratch_ whatever happens to
    // its arguments.
    int32_t gx = nx_, gy = ny_;
    FieldStatus status;
    GRDGET(n, scratch_.data(), gx, gy, status);
    if (status == kNoFailure)
        std::copy_n(scratch_.begin(), static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_),
                    out);
    return handed_on<DiagnosticStatus>(status);
}

DiagnosticStatus fetch_thetae(int16_t mode, float* out, int32_t nx, int32_t ny) {
    // The result slot, THETAE's three scratch slots and a field fetch's.
    const std::size_t np = static_cast<std::size_t>(std::max(nx, 0)) * std::max(ny, 0);
    // Ten planes in all: a 100 by 50 grid takes 50,000 floats.
    std::vector<float> block((4 + kFetchSlots) * np);
    FieldStatus status; // THETAE's, as the fetch's
    field_routes().thetae(block.data(), nx, ny, 1, mode, status);
    if (status == kNoFailure) std::copy_n(block.begin(), np, out);
    return handed_on<DiagnosticStatus>(status);
}

DiagnosticStatus fetch_height_and_theta(int16_t mode, int32_t nx, int32_t ny, HeightAndTheta& in) {
    const std::size_t np = plane_points(nx, ny);
    // All four planes are sized and set missing first, so an early return leaves the unfetched
    // ones at 9.9E31, not empty or stale.
    for (auto* g : {&in.dmap, &in.f, &in.theta, &in.z})
        g->assign(np, GMISS);
    if (const DiagnosticStatus st = fetch_map_field("DMAP", in.dmap); st != kNoFailure) return st;
    if (const DiagnosticStatus st = fetch_map_field("FFFF", in.f); st != kNoFailure) return st;
    if (const DiagnosticStatus st = fetch_thetae(mode, in.theta.data(), nx, ny); st != kNoFailure)
        return st;
    // The temporary fetcher's six scratch planes are freed on return.
    return FieldFetcher(nx, ny)("HGHT", in.z.data());
}

DiagnosticStatus fetch_level_field(std::string_view name, const C4& level, int16_t hour, float* out,
                                   int32_t nx, int32_t ny) {
    request_single_level(level);
    C8 n(name);
    C4 lv = level;
    FieldStatus status;
    GETLVL(n, out, nx, ny, lv, hour, status);
    // The whole plane is overwritten, including anything the failed fetch had already put there.
    if (status != kNoFailure) std::fill_n(out, plane_points(nx, ny), GMISS);
    return handed_on<DiagnosticStatus>(status);
}

DiagnosticStatus fetch_stored_field(std::string_view name, const C4& level, int16_t hour,
                                    float* out, int32_t nx, int32_t ny) {
    request_single_level(level);
    C4 lv = level;
    FieldStatus status;
    field_routes().getit(C8(name), out, nx, ny, lv, hour, status);
    if (status != kNoFailure) std::fill_n(out, plane_points(nx, ny), GMISS);
    return handed_on<DiagnosticStatus>(status);
}

DiagnosticStatus fetch_theta(const C4& level, int16_t hour, float* out, int32_t nx, int32_t ny) {
    // THETA's three grids and the dew-point fetch behind them.
    const std::size_t np = plane_points(nx, ny);
    std::vector<float> block(8 * np);
    request_single_level(level);
    FieldStatus status;
    field_routes().theta(block.data(), 1, nx, ny, level, hour, kThetaPlain, status);
    return deliver(handed_on<DiagnosticStatus>(status), block.data(), out, np);
}

DiagnosticStatus fetch_moisture(std::string_view name, const C4& level, int16_t hour, float* out,
                                int32_t nx, int32_t ny) {
    const std::size_t np = plane_points(nx, ny);
    std::vector<float> block(6 * np);
    request_single_level(level);
    FieldStatus status;
    field_routes().mixr(block.data(), nx, ny, level, hour, C10(name), status);
    return deliver(handed_on<DiagnosticStatus>(status), block.data(), out, np);
}

DiagnosticStatus fetch_map_field(std::string_view name, std::span<float> out) {
    FieldStatus status;
    // No fill follows a failure here, so a caller that needs missing values must set them
    // beforehand, as fetch_height_and_theta does.
    field_routes().mpfltn(out, C8(name), status);
    return handed_on<DiagnosticStatus>(status);
}

} // namespace nimbo
