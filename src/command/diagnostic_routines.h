// The diagnostic routines the executors' diagnostic words call. Every call
// goes through this table, so a test can put a recording double in place
// of a routine; the program never changes it. The command layer sees the
// diagnostics' headers, so it fills the table itself
// (command/diagnostic_routines.cpp), not the shell.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"
#include "diagnostics/statuses.h"

namespace nimbo {

struct DiagnosticRoutines {
    // The routines that work on the stack: with a status alone, with the
    // flag of the word's member, or with the slot count and the word.
    using Stack = std::function<void(GrdStk& stack, DiagnosticStatus& status)>;
    using StackFlag = std::function<void(GrdStk& stack, int16_t flag, DiagnosticStatus& status)>;
    using StackWord = std::function<void(GrdStk& stack, int16_t ngrid, std::string_view word,
                                         DiagnosticStatus& status)>;
    // The consumers of the wind pair (u, v) with their result grid and mode;
    // CALCFRTG and CALCVFORCE take no mode.
    using Pair = std::function<void(const float* u, const float* v, float* result, int32_t nx,
                                    int32_t ny, int16_t flag, DiagnosticStatus& status)>;

    std::function<void(float* grid, int32_t nx, int32_t ny, int16_t ngrid, const C4& bottom,
                       const C4& top, const C8& word, DiagnosticStatus& status)>
        calcipv;
    StackWord calcpv, coldfrontsaloft, calccsi, calcmaul, calclids, mcsmatprob;
    Stack calcisal, calcinad, frntwave, frntspeed, frntzone, calstrm;
    std::function<void(GrdStk& stack)> calcjcbn;
    StackFlag frntadvct, calccorfidi, qfvector, strmfunc_velpot;
    Pair calcfrtg, calcvforce, rotfrntg, escalarfrntg, calcturb;
    std::function<void(float* s1, float* s2, int16_t flag, int16_t& ngrid, int32_t nx, int32_t ny,
                       DiagnosticStatus& status)>
        strmfuncvector;
    std::function<void(float* grid, int32_t nx, int32_t ny, int16_t ngrid,
                       DiagnosticStatus& status)>
        calcerpv;
    std::function<void(GrdStk& stack, int32_t flag, int16_t ngrid, int32_t pair,
                       DiagnosticStatus& status)>
        calcbvf;
    std::function<void(float* out, int32_t nx, int32_t ny, DiagnosticStatus& status)> calcpsym;
    std::function<void(const float* u, const float* v, float* result, float* companion, int32_t nx,
                       int32_t ny, int16_t flag, DiagnosticStatus& status)>
        vtcytrough;
    // The stack word of the trough/ridge vector: its status.
    std::function<DiagnosticStatus(GrdStk& stack)> trough_ridge;
    std::function<void(float* grid, int32_t nx, int32_t ny, int16_t slot, int16_t mode,
                       DiagnosticStatus& status)>
        thetae;
    std::function<void(GrdStk& stack, int16_t ngrid, int32_t nx, int32_t ny, std::string_view word,
                       int32_t unused, int16_t& hour, DiagnosticStatus& status)>
        slantwisecape;
    std::function<void(const C10& word, float* grid, int16_t slot, const C4& bottom, const C4& top,
                       int32_t nx, int32_t ny, DiagnosticStatus& status)>
        getshear;

    // The program's own routines.
    static DiagnosticRoutines standard();
};

// The table in use.
DiagnosticRoutines& diagnostic_routines();

} // namespace nimbo
