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

namespace nimbo {

// Refusal codes of MAKEPV and MAKTHT (0: computed).
enum IsentropicRefusal : int16_t {
    kNoIsentropicData = 1,
    kNotEnoughData = 2,
    kBottomPressureMissing = 3,
    kThetaOutOfRange = 4, // not 220 to 500 K (HGHT excepted)
    kNoHeights = 5,       // PSYM asked of a column without heights
};

// The kinds of potential temperature the theta route makes.
inline constexpr int32_t kThetaPlain = 1;   // "THTA"
inline constexpr int32_t kThetaVirtual = 2; // "THTV", from the dew point

struct FieldRoutes {
    // The stored field at the level and hour on the display grid (nx by ny
    // values at `grid`); status 0 read, else the reader's status.
    std::function<void(const C8& name, float* grid, int32_t nx, int32_t ny, C4& level, int16_t hour,
                       int32_t& status)>
        getit;
    std::function<void(float*, int32_t, int32_t, int32_t, const C4&, int16_t, int32_t, int32_t&)>
        theta;
    std::function<void(float*, int32_t, int32_t, const C4&, int16_t, const C10&, int32_t&)> mixr;
    std::function<void(float*, int32_t, int32_t, const C4&, int16_t, int32_t&)> calcvtemp;
    std::function<void(float*, int32_t, int32_t, int32_t, const C4&, int16_t, int32_t&)>
        calcdensity;
    std::function<void(float*, int32_t, int32_t, int32_t, const C4&, int16_t, int32_t, int32_t&)>
        condpr, calcwbt, calcwbz, getomegavvel;
    std::function<void(float*, int32_t, int32_t, int16_t, int16_t, int16_t&)> thetae;
    std::function<void(const C10&, float*, int32_t, int32_t, int32_t, const C4&, int16_t, int32_t,
                       int32_t&)>
        getstab;
    std::function<void(const C10&, float*, int32_t, const C4&, int16_t, int16_t, int16_t, int32_t,
                       int32_t, int16_t&)>
        makepv;
    std::function<void(const C10&, float*, int32_t, const C3&, int16_t, int32_t, int32_t, int16_t&)>
        maktht;
    std::function<void(const float*, const float*, int32_t, int32_t, float*)> dptemp;
    std::function<void(const C8&, float*, int16_t, int32_t, int32_t, const C4&, int16_t, int32_t&)>
        getconsthght, getconstsigma;
    // A field of the open GEMPAK file (GETITGEMPK).
    std::function<void(const C8&, std::span<float>, int32_t, int32_t, const C4&, int16_t, int32_t&)>
        getitgempk;
    // Potential temperature of a temperature and pressure (THETAK), and
    // temperature, specific humidity and relative humidity from virtual
    // temperature (TV2TQ).
    std::function<float(float, float)> thetak;
    std::function<void(float, float, float, float&, float&, float&)> tv2tq;
    // The map-factor fields of the display grid (MPFLTN): DMAP, FFFF, ALAT,
    // ALON and their kin.
    std::function<void(std::span<float>, const C8&, int32_t&)> mpfltn;

    // The program's own routines (defined by the shell).
    static FieldRoutes standard();
};

// The table in use.
FieldRoutes& field_routes();

} // namespace nimbo
