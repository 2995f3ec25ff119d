// The grid routines that fetch their own ingredients at a level.
#include <algorithm>
#include <array>
#include <cmath>

#include "core/console/statuses.h"
#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "core/text/textconv.h"
#include "fields/constlevels_work.h"
#include "kit/trace.h"
#include "sounding/library/forms.h"
#include "sounding/library/grid_fields.h"
#include "sounding/library/ingredients.h"
#include "sounding/library/potential.h"
#include "sounding/library/units.h"
#include "sounding/library/virtual.h"

using nimbo::C4;
using nimbo::GMISS;
using nimbo::is_missing;
using nimbo::kNoFailure;
using nimbo::kThetaPlain;
using nimbo::kThetaVirtual;
using nimbo::ListLine;
using namespace nimbo::thermo;

namespace {

// Grid k (from 1) of a block.
float* grid_of(float* block, int32_t k, std::size_t n) {
    // k = 3 with n = 100 starts at element 200. Numbers below 1 are taken as 1, so the pointer
    // does not fall before the block.
    return block + static_cast<std::size_t>(std::max(k, 1) - 1) * n;
}

// The value of an isentropic level code ("I310" is 310); false when one of
// its three characters after the I is not a digit.
bool isentropic_value(const C4& level, float& value) {
    C4 chars;
    std::array<int16_t, 4> v{};
    ICHSUB(level, chars, v);
    // Starts at 1 because element 0 stands for the letter I. A value outside 0 to 9 refuses the
    // whole code, leaving value untouched.
    for (int k = 1; k < 4; ++k)
        if (v[static_cast<std::size_t>(k)] < 0 || v[static_cast<std::size_t>(k)] > 9) return false;
    value = static_cast<float>(100 * v[1] + 10 * v[2] + v[3]);
    return true;
}

} // namespace

// Tries the cheapest source first: the constant of an isentropic level, then a direct fetch of
// THTA or THTV, then the calculation from temperature and pressure. The caller's block is also the
// workspace, with temperature, pressure and dew point in grids 1 to 3 and the result in grid
// nslot. It therefore needs room for nslot grids and for the ingredients, the dew point being read
// for the virtual option alone.
void THETA(float* grid, int32_t nslot, int32_t nx, int32_t ny, const C4& level, int16_t hour,
           int32_t option, nimbo::FieldStatus& status) {
    nimbo::trace((ListLine("****** theta start ") << nslot << option).str());
    status = kNoFailure;
    const std::size_t n = grid_points(nx, ny);
    float* temp = grid;
    float* pres = grid_of(grid, 2, n);
    float* dwpt = grid_of(grid, 3, n);
    float* out = grid_of(grid, nslot, n);
    auto finish = [&] { nimbo::trace((ListLine("theta end ") << status.number()).str()); };

    // On a surface of constant potential temperature the answer is the number in the code, so the
    // grid is filled without a fetch.
    if (level[0] == 'I') {
        float value = 0;
        if (isentropic_value(level, value))
            std::fill_n(out, n, value);
        else
            status = nimbo::kLevelNotUnderstood;
        return finish();
    }
    if (option == kThetaPlain || option == kThetaVirtual) {
        status = fetch_by_level_kind(option == kThetaPlain ? "THTA" : "THTV", grid, 1, nx, ny,
                                     level, hour);
        // Where built_level holds, the outcome of this fetch is final and its failure status goes
        // back to the caller; on other levels a failure falls through to the calculation below.
        if (status == kNoFailure || built_level(level)) {
            // The fetch writes to grid 1, so a copy is needed unless that is also the output grid.
            if (status == kNoFailure && out != grid) std::copy_n(grid, n, out);
            return finish();
        }
    }
    // Replaces the status of the failed direct fetch. Each later fetch depends on the one before,
    // so the status returned is that of the first failure.
    status = fetch_stored("TEMP", temp, nx, ny, level, hour, kNearSurface);
    if (status == kNoFailure) status = fetch_stored("PRES", pres, nx, ny, level, hour);
    if (status == kNoFailure && option == kThetaVirtual)
        status = fetch_field("DWPT", dwpt, nx, ny, level, hour);
    if (status != kNoFailure) return finish();

    for (std::size_t k = 0; k < n; ++k) {
        // out may be the same grid as temp, pres or dwpt, depending on nslot. The point's inputs
        // are therefore all read before out[k] is written.
        float t = temp[k];
        const float p = pres[k];
        if (is_missing(t) || is_missing(p) || (option == kThetaVirtual && is_missing(dwpt[k]))) {
            out[k] = GMISS;
            continue;
        }
        // The virtual temperature of the Celsius temperature, in kelvin.
        if (option == kThetaVirtual) t = TVRK(t - 273.15f, dwpt[k], p);
        out[k] = THETAK(t, p);
    }
    finish();
}

// Pressure of the condensation level (opt 1) or the pressure drop from the start up to it (opt 2).
// The result goes to grid n and the ingredients to grids n + 2 to n + 4, so the block must reach
// grid n + 4 and what those three held is lost.
void CONDPR(float* grid, int32_t n, int32_t nx, int32_t ny, const C4& level, int16_t hour,
            int32_t opt, nimbo::FieldStatus& status) {
    nimbo::trace("CONDPR start");
    const std::size_t np = grid_points(nx, ny);
    float* out = grid_of(grid, n, np);
    float* pres = grid_of(grid, n + 2, np);
    float* temp = grid_of(grid, n + 3, np);
    float* relh = grid_of(grid, n + 4, np);
    status = fetch_field("PRES", pres, nx, ny, level, hour);
    if (status == kNoFailure) status = fetch_field("TEMP", temp, nx, ny, level, hour);
    if (status == kNoFailure) status = fetch_field("RELH", relh, nx, ny, level, hour);
    if (status == kNoFailure && (opt == 1 || opt == 2)) {
        map_points(
            np, out,
            [opt](float p, float t, float rh) {
                const double tk = TMCK(t);
                // kelvin_dew_point clamps rh to 1 .. 100. At 100 or more td equals tk apart from
                // rounding, and the level then lies at p itself.
                const double td = kelvin_dew_point(tk, rh);
                // For tk = 300 and td = 290 the bracket is about 0.226, so tl lies about 2.3 K
                // below the dew point, near 287.7 K.
                const double tl =
                    td - (41.178204 / tk - 0.37329638 + 0.0015945203 * td) * (tk - td);
                // The dry adiabat from tk to tl: with p = 1000 and the temperatures above, pl is
                // about 864 hPa, and opt 2 gives about 136.
                const auto pl = static_cast<float>(p * std::pow(tl / tk, 3.498257));
                return opt == 1 ? pl : p - pl;
            },
            pres, temp, relh);
    }
    nimbo::trace("CONDPR end");
}

// Density of moist air from temperature, specific humidity and pressure. It uses the block as
// CONDPR does, with the result in grid n and the ingredients in grids n + 2 to n + 4.
void CALCDENSITY(float* grid, int32_t n, int32_t nx, int32_t ny, const C4& level, int16_t hour,
                 nimbo::FieldStatus& status) {
    nimbo::trace("CALCDENSITY start");
    const std::size_t np = grid_points(nx, ny);
    float* out = grid_of(grid, n, np);
    float* tmpk = grid_of(grid, n + 2, np);
    float* spfh = grid_of(grid, n + 3, np);
    float* pres = grid_of(grid, n + 4, np);
    // The level's own pressure on pressure levels; " SFC", "B015" ... are not.
    const float level_pressure = nimbo::constlevels::level_number(level);
    status = kNoFailure;
    // The order of the chain decides which status is reported when several fields are absent:
    // temperature, then humidity, then pressure. On a pressure level the last fetch is replaced by
    // filling the grid with the level's number, so a pressure failure cannot arise there.
    if (fetch_field("TMPK", tmpk, nx, ny, level, hour) != kNoFailure)
        status = nimbo::kDensityNoTemperature;
    else if (fetch_field("SPFH", spfh, nx, ny, level, hour) != kNoFailure)
        status = nimbo::kDensityNoHumidity;
    else if (level_pressure > 0.0f)
        std::fill_n(pres, np, level_pressure);
    else if (fetch_field("PRES", pres, nx, ny, level, hour) != kNoFailure)
        status = nimbo::kDensityNoPressure;
    // The gas constant of moist air is 287.05 (1 + 0.61 q).
    if (status == kNoFailure)
        map_points(
            np, out,
            [](float t, float q, float p) {
                // The 100 turns hPa into Pa. For t = 300, q = 0.01 and p = 1000 the density is
                // about 1.154 kg per cubic metre.
                return 100.0f * p / (287.05f * t * (1.0f + 0.61f * q));
            },
            tmpk, spfh, pres);
    nimbo::trace("CALCDENSITY end");
}

// Needs a block of four grids: the ingredients go to grids 2 to 4 and the result to grid 1.
void nimbo::virtual_temperature_field(float* grid, int32_t nx, int32_t ny, const C4& level,
                                      int16_t hour, nimbo::FieldStatus& status) {
    const std::size_t n = grid_points(nx, ny);
    float* temp = grid_of(grid, 2, n);
    float* pres = grid_of(grid, 3, n);
    float* dwpt = grid_of(grid, 4, n);
    status = fetch_field("TEMP", temp, nx, ny, level, hour);
    if (status == kNoFailure) status = fetch_field("PRES", pres, nx, ny, level, hour);
    if (status == kNoFailure) status = fetch_field("DWPT", dwpt, nx, ny, level, hour);
    // CALCVTEMP begins by setting status to kNoFailure, so calling it after a failed fetch would
    // hide the failure.
    if (status == kNoFailure) CALCVTEMP(grid, temp, pres, dwpt, nx, ny, status);
}
