// Equivalent potential temperature and its relatives, the dew point of a
// mixing ratio, and the wet-bulb temperature grids.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/grid/missing.h"
#include "core/state/request.h"
#include "diagnostics/convective/stability.h"
#include "diagnostics/convective/thetae_point.h"
#include "diagnostics/dynamic/records.h"
#include "fields/grdget.h"
#include "sounding/library/condensation.h"
#include "sounding/library/grid_fields.h"
#include "sounding/library/humidity.h"
#include "sounding/library/wetbulb.h"

using nimbo::C10;
using nimbo::C4;
using nimbo::DiagnosticStatus;
using nimbo::GMISS;
using nimbo::kNoFailure;
using nimbo::SPCBLK;

namespace {

// A negative dimension counts as 0, so the grid loops run over no points instead of a huge
// unsigned count.
std::size_t points(int32_t nx, int32_t ny) {
    return static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
}

// Slots count from 1: slot 3 starts 2 * NP values in. A slot of 0 or less gives the first slot.
float* slot_of(float* grid, int32_t slot, std::size_t np) {
    return grid + static_cast<std::size_t>(std::max(slot - 1, 0)) * np;
}

// The named field at the request's current level through field evaluation,
// quietly (the caller reports a failure).
DiagnosticStatus fetch(std::string_view name, float* out, int32_t nx, int32_t ny) {
    C10 n(name);
    // The fetch gets its own copies of the dimensions, so nothing it does to them reaches the
    // caller.
    int32_t wx = nx, wy = ny;
    nimbo::FieldStatus fetched = nimbo::kSilentFetch;
    GRDGET(n, out, wx, wy, fetched);
    // A fetch that failed hands its status on as THETAE's own.
    return nimbo::handed_on<nimbo::DiagnosticStatus>(fetched);
}

// As fetch; at the surface a missing field is taken at 2 m, then at 10 m.
// The request's level word is put back.
DiagnosticStatus fetch_near_surface(std::string_view name, float* out, int32_t nx, int32_t ny) {
    const C4 level = SPCBLK.LVL;
    DiagnosticStatus status = fetch(name, out, nx, ny);
    // The other heights are tried only for a surface request. The status handed back is that of
    // the last try, so a success at 2 m hides the failure at the surface.
    if (level == C4(" SFC")) {
        for (const char* near : {"  2M", " 10M"}) {
            if (status == kNoFailure) break;
            SPCBLK.LVL = C4(near);
            status = fetch(name, out, nx, ny);
        }
    }
    SPCBLK.LVL = level;
    return status;
}

// Indexed by mode - 1, so the order must follow the mode numbers.
constexpr std::string_view kStoredName[] = {"THTE", "THTS", "THTM", "THTW", "THTEWB"};

} // namespace

// The dew point gives the vapour pressure and from it the mixing ratio w in g/kg. With td = 0 and
// p = 1000, es is 6.112 * 1.0044 = 6.139 hPa and w is 621.97 * 6.139 / 993.861, about 3.84.
float nimbo::thetae_point(int16_t mode, float t, float td, float p) {
    const double es =
        6.112 * std::exp(17.67 * td / (td + 243.5)) * (1.001 + (p - 100.0) / 900.0 * 0.0034);
    const double w = std::max(621.97 * es / (p - es), 0.00001);
    const double theta = t * std::pow(1000.0 / p, 0.2857143 * (1.0 - 0.00028 * w));
    if (mode == 3) return static_cast<float>(theta);
    if (mode == 4 || mode == 5) return THW(t, p, td + 273.15f);
    // The temperature at the condensation level comes back in Celsius, hence the 273.16 added in
    // the next step; t and the dew point go in as Kelvin.
    const double tl = TCON(t, td + 273.15f);
    const double r = (3.376 / (tl + 273.16) - 0.00254) * w * (1.0 + 0.00081 * w);
    return static_cast<float>(theta * std::exp(r));
}

// Needs four slots from NSLOT on: the result, the dew point, the temperature and the pressure. A
// stored field of the mode's name is taken as it is and ends the work with the other three slots
// unfilled; otherwise the inputs are fetched and each point goes through thetae_point.
void THETAE(float* grid, int32_t nx, int32_t ny, int16_t nslot, int16_t mode,
            DiagnosticStatus& status) {
    const C4 level = SPCBLK.LVL;
    const std::size_t np = points(nx, ny);
    float* out = slot_of(grid, nslot, np);
    float* dew = slot_of(grid, nslot + 1, np);
    float* temp = slot_of(grid, nslot + 2, np);
    float* pres = slot_of(grid, nslot + 3, np);
    auto finish = [&](DiagnosticStatus result) {
        status = result;
        SPCBLK.LVL = level;
    };

    if (mode >= 1 && mode <= 5 && fetch(kStoredName[mode - 1], out, nx, ny) == kNoFailure)
        return finish(kNoFailure);

    // The dew point (Celsius): saturated air has its temperature.
    status = kNoFailure;
    // Mode 2 puts the temperature in the dew-point slot, which makes thetae_point work with
    // saturated air.
    if (mode == 2) {
        status = fetch_near_surface("TEMP", dew, nx, ny);
    } else if (fetch("DWPT", dew, nx, ny) != kNoFailure) {
        SPCBLK.layer_word = nimbo::LEVL;
        SPCBLK.time_word = nimbo::TNONE;
        // The temperature and pressure slots serve as scratch here; both are fetched anew below.
        status = fetch("MIXR", temp, nx, ny);
        if (status == kNoFailure) status = fetch("PRES", pres, nx, ny);
        if (status == kNoFailure) DPTEMP(temp, pres, nx, ny, dew);
    }
    SPCBLK.LVL = level;
    if (status == kNoFailure) status = fetch_near_surface("TMPK", temp, nx, ny);
    if (status == kNoFailure) status = fetch("PRES", pres, nx, ny);
    if (status != kNoFailure) return finish(status);

    // With FCHFLG at 1 the point loop is skipped: the slots stay as fetched, the dew point still
    // in Celsius, and the status is kNoFailure.
    if (nimbo::FCHFLG != 1) {
        for (std::size_t k = 0; k < np; ++k) {
            const float t = temp[k], td = dew[k], p = pres[k];
            // A pressure of 0 or less counts as missing, because thetae_point divides by it.
            if (nimbo::is_missing(t) || nimbo::is_missing(td) || nimbo::is_missing(p) ||
                p <= 0.0f) {
                out[k] = GMISS;
                dew[k] = GMISS;
                continue;
            }
            const float v = nimbo::thetae_point(mode, t, td, p);
            out[k] = std::isfinite(v) ? v : GMISS;
            // The dew-point slot leaves in Kelvin, 10 C as 283.15, so it must be converted only
            // after thetae_point has had the Celsius value.
            dew[k] = td + 273.15f;
        }
    }
    finish(kNoFailure);
}

// Both inputs of a point are read before its result is written, so OUT may be the same array as
// either of them. One missing input makes the result missing.
void DPTEMP(const float* mixr, const float* pres, int32_t nx, int32_t ny, float* out) {
    // The mixing ratio comes in g/kg; the dew-point inversion takes kg/kg.
    const std::size_t np = points(nx, ny);
    for (std::size_t k = 0; k < np; ++k) {
        const float w = mixr[k], p = pres[k];
        out[k] = w > nimbo::kOperatorMissing || p > nimbo::kOperatorMissing
                     ? GMISS
                     : DEWPNT(w / 1000.0f, p);
    }
}

// The result goes to SLOT and the inputs to SLOT+2 to SLOT+4; SLOT+1 is not touched here. The
// first fetch that fails ends the work before CWBT runs, its status handed to the caller.
void CALCWBT(float* grid, int32_t slot, int32_t nx, int32_t ny, const C4&, int16_t, int32_t variant,
             DiagnosticStatus& status) {
    const std::size_t np = points(nx, ny);
    float* pres = slot_of(grid, slot + 2, np);
    float* temp = slot_of(grid, slot + 3, np);
    float* relh = slot_of(grid, slot + 4, np);
    status = fetch("PRES", pres, nx, ny);
    if (status == kNoFailure) status = fetch("TEMP", temp, nx, ny);
    if (status == kNoFailure) status = fetch("RELH", relh, nx, ny);
    if (status != kNoFailure) return;
    CWBT(pres, temp, relh, nx, ny, variant, slot_of(grid, slot, np));
}
