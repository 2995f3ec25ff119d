// The diagnostic routines the executors' diagnostic words call. Every call
// goes through this table, so a test can put a recording double in place
// of a routine; the program never changes it.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"

namespace nimbo {

struct DiagnosticRoutines {
    using Stack = std::function<void(GrdStk&, int32_t&)>;
    using StackFlag = std::function<void(GrdStk&, int16_t, int32_t&)>;
    using StackWord = std::function<void(GrdStk&, int16_t, std::string_view, int32_t&)>;
    using Pair = std::function<void(const float*, const float*, float*, int32_t, int32_t, int16_t,
                                    int32_t&)>;

    // CALCIPV(stack base, nx, ny, ngrid, bottom, top, word, status)
    std::function<void(float*, int32_t, int32_t, int16_t, const C4&, const C4&, const C8&,
                       int32_t&)>
        calcipv;
    StackWord calcpv, coldfrontsaloft, calccsi, calcmaul, calclids, mcsmatprob;
    Stack calcisal, calcinad, frntwave, frntspeed, frntzone, calstrm;
    std::function<void(GrdStk&)> calcjcbn;
    StackFlag frntadvct, calccorfidi, qfvector, strmfunc_velpot;
    // The consumers of the wind pair (u, v) with their result grid and mode;
    // CALCFRTG and CALCVFORCE take no mode.
    Pair calcfrtg, calcvforce, rotfrntg, escalarfrntg, calcturb;
    // CALCSTRMFUNCVECTOR(s1, s2, flag, ngrid, nx, ny, status)
    std::function<void(float*, float*, int16_t, int16_t&, int32_t, int32_t, int32_t&)>
        strmfuncvector;
    // CALCERPV(stack base, nx, ny, ngrid, status)
    std::function<void(float*, int32_t, int32_t, int16_t, int32_t&)> calcerpv;
    // CALCBVF(stack, flag, ngrid, pair, status)
    std::function<void(GrdStk&, int32_t, int16_t, int32_t, int32_t&)> calcbvf;
    std::function<void(float*, int32_t, int32_t, int32_t&)> calcpsym;
    // CALCVTCYTROUGH(u, v, result, companion, nx, ny, flag, status)
    std::function<void(const float*, const float*, float*, float*, int32_t, int32_t, int16_t,
                       int32_t&)>
        vtcytrough;
    // The stack word of the trough/ridge vector: its status.
    std::function<int32_t(GrdStk&)> trough_ridge;
    // THETAE(stack base, nx, ny, slot, mode, status)
    std::function<void(float*, int32_t, int32_t, int16_t, int16_t, int16_t&)> thetae;
    // CALCSLANTWISECAPE(stack, ngrid, nx, ny, word, unused, hour, status)
    std::function<void(GrdStk&, int16_t, int32_t, int32_t, std::string_view, int32_t, int16_t&,
                       int32_t&)>
        slantwisecape;
    // GETSHEAR(word, stack base, slot, bottom, top, nx, ny, status)
    std::function<void(const C10&, float*, int16_t, const C4&, const C4&, int32_t, int32_t,
                       int32_t&)>
        getshear;

    static DiagnosticRoutines standard();
};

// The table in use.
DiagnosticRoutines& diagnostic_routines();

} // namespace nimbo
