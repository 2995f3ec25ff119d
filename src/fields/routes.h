// The routines that field evaluation hands its work to: the stored-field
// reader, the GEMPAK reader, the derivations of the thermodynamic, dynamic
// and convective subsystems and the map factors. Every call goes through
// this table, so a test can put a double in place of one routine; the
// program never changes it. Its contents are the program's own routines,
// wired by the shell (shell/wiring.cpp), which sees every layer.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "core/format/fixed_text.h"
#include "fields/statuses.h"

namespace nimbo {

// The kinds of potential temperature the theta route makes.
inline constexpr int32_t kThetaPlain = 1;   // "THTA"
inline constexpr int32_t kThetaVirtual = 2; // "THTV", from the dew point

struct FieldRoutes {
    // Most derivations write into grid `slot` (from 1) of the block at
    // `grid`, nx by ny values a grid, and use the grids after it as scratch;
    // `level` and `hour` are the request's; kNoFailure when made. A
    // derivation whose statuses are the diagnostics' (the wet-bulb fields,
    // THETAE, GETSTAB) answers here with its status handed on as the
    // fetch's, by its number.

    // The stored field at the level and hour on the display grid (nx by ny
    // values at `grid`); kNoFailure read, else the reader's status.
    std::function<void(const C8& name, float* grid, int32_t nx, int32_t ny, C4& level, int16_t hour,
                       FieldStatus& status)>
        getit;
    // Potential temperature (THETA): kThetaPlain or kThetaVirtual.
    std::function<void(float* grid, int32_t slot, int32_t nx, int32_t ny, const C4& level,
                       int16_t hour, int32_t kind, FieldStatus& status)>
        theta;
    // The moisture field of the name into the first grid (MIXR).
    std::function<void(float* grid, int32_t nx, int32_t ny, const C4& level, int16_t hour,
                       const C10& name, FieldStatus& status)>
        mixr;
    // The virtual temperature into the first grid (VTMK).
    std::function<void(float* grid, int32_t nx, int32_t ny, const C4& level, int16_t hour,
                       FieldStatus& status)>
        calcvtemp;
    std::function<void(float* grid, int32_t slot, int32_t nx, int32_t ny, const C4& level,
                       int16_t hour, FieldStatus& status)>
        calcdensity;
    // The condensation pressure (CONDPR), wet-bulb temperature (CALCWBT),
    // wet-bulb zero (CALCWBZ) and vertical motion (GETOMEGAVVEL): `variant`
    // the member of the family the name asks for.
    std::function<void(float* grid, int32_t slot, int32_t nx, int32_t ny, const C4& level,
                       int16_t hour, int32_t variant, FieldStatus& status)>
        condpr;
    std::function<void(float*grid, int32_t slot, int32_t nx, int32_t ny, const C4&level,
                       int16_t hour, int32_t variant, FieldStatus&status)>
        calcwbt, calcwbz;
    std::function<void(float* grid, int32_t slot, int32_t nx, int32_t ny, const C4& level,
                       int16_t hour, int32_t variant, OmegaStatus& status)>
        getomegavvel;
    // A moist potential temperature of `mode` at the request's level into
    // grid `slot` (THETAE).
    std::function<void(float* grid, int32_t nx, int32_t ny, int16_t slot, int16_t mode,
                       FieldStatus& status)>
        thetae;
    // The stability index of the name (GETSTAB); `variant` is not read.
    std::function<void(const C10& name, float* grid, int32_t slot, int32_t nx, int32_t ny,
                       const C4& level, int16_t hour, int32_t variant, FieldStatus& status)>
        getstab;
    // The name on a potential-vorticity surface (MAKEPV); `error` its
    // refusal (kNoIsentropicData ...).
    std::function<void(const C10& name, float* grid, int32_t slot, const C4& level,
                       int16_t surface_kind, int16_t quantity, int16_t hour, int32_t nx, int32_t ny,
                       IsentropicStatus& error)>
        makepv;
    // The name on the isentropic surface `theta` (MAKTHT).
    std::function<void(const C10& name, float* grid, int32_t slot, const C3& theta, int16_t hour,
                       int32_t nx, int32_t ny, IsentropicStatus& error)>
        maktht;
    // The dew point of a mixing ratio and a pressure, point by point (DPTEMP).
    std::function<void(const float* mixr, const float* pres, int32_t nx, int32_t ny, float* out)>
        dptemp;
    // The name on a constant-height or a constant-sigma level.
    std::function<void(const C8& name, float* grid, int16_t slot, int32_t nx, int32_t ny,
                       const C4& level, int16_t hour, FieldStatus& status)>
        getconsthght;
    std::function<void(const C8& name, float* grid, int16_t slot, int32_t nx, int32_t ny,
                       const C4& level, int16_t hour, SigmaStatus& status)>
        getconstsigma;
    // A field of the open GEMPAK file (GETITGEMPK): `nx` values a row, `ny`
    // rows.
    std::function<void(const C8& name, std::span<float> grid, int32_t nx, int32_t ny,
                       const C4& level, int16_t hour, FieldStatus& status)>
        getitgempk;
    // Potential temperature of a temperature and pressure (THETAK), and
    // temperature, specific humidity and relative humidity from virtual
    // temperature (TV2TQ).
    std::function<float(float temperature, float pressure)> thetak;
    std::function<void(float virtual_temperature, float specific_humidity, float pressure,
                       float& temperature, float& specific_humidity_out, float& relative_humidity)>
        tv2tq;
    // The map-factor fields of the display grid (MPFLTN): DMAP, FFFF, ALAT,
    // ALON and their kin.
    std::function<void(std::span<float> grid, const C8& name, FieldStatus& status)> mpfltn;

    // The program's own routines (defined by the shell).
    static FieldRoutes standard();
};

// The table in use.
FieldRoutes& field_routes();

} // namespace nimbo
