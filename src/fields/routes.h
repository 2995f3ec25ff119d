// The routines that field evaluation hands its work to: the stored-field
// reader and the derivations of the thermodynamic, dynamic and convective
// subsystems. Every call goes through this table, so a test can put a
// double in place of one routine; the program never changes it.
#pragma once

#include <cstdint>
#include <functional>

#include "core/format/fixed_text.h"

namespace nimbo {

struct FieldRoutes {
    // The stored field at the level and hour on the display grid (nx by ny
    // values at `grid`); status 0 read, else the reader's status.
    std::function<void(const C8& name, float* grid, int32_t nx, int32_t ny, C4& level, int16_t hour,
                       int32_t& status)>
        getit;
    std::function<void(float*, int32_t, int32_t, int32_t, const C4&, int16_t, int32_t&)> theta;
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

    // The program's own routines.
    static FieldRoutes standard();
};

// The table in use.
FieldRoutes& field_routes();

} // namespace nimbo
