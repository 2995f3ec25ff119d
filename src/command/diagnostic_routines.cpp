#include "command/diagnostic_routines.h"

#include "diagnostics/convective/brunt_vaisala.h"
#include "diagnostics/convective/lids.h"
#include "diagnostics/convective/maul.h"
#include "diagnostics/convective/mcs_probability.h"
#include "diagnostics/convective/shear.h"
#include "diagnostics/convective/slantwise_cape.h"
#include "diagnostics/convective/stability.h"
#include "diagnostics/convective/symmetric.h"
#include "diagnostics/dynamic/corfidi.h"
#include "diagnostics/dynamic/ertel.h"
#include "diagnostics/dynamic/frontal.h"
#include "diagnostics/dynamic/frontal_wave.h"
#include "diagnostics/dynamic/frontogenesis.h"
#include "diagnostics/dynamic/frontogenesis_function.h"
#include "diagnostics/dynamic/fronts_aloft.h"
#include "diagnostics/dynamic/geostrophic.h"
#include "diagnostics/dynamic/helmholtz_products.h"
#include "diagnostics/dynamic/isentropic_pv.h"
#include "diagnostics/dynamic/isobaric_pv.h"
#include "diagnostics/dynamic/jacobian_trough.h"
#include "diagnostics/dynamic/montgomery.h"
#include "diagnostics/dynamic/natural_vorticity.h"
#include "diagnostics/dynamic/qvector.h"
#include "diagnostics/dynamic/turbulence.h"
#include "diagnostics/dynamic/vector_forcing.h"
#include "diagnostics/dynamic/vector_streamfunction.h"
#include "kit/record_resets.h"

namespace nimbo {

DiagnosticRoutines DiagnosticRoutines::standard() {
    DiagnosticRoutines r;
    r.calcipv = ::CALCIPV;
    r.calcpv = ::CALCPV;
    r.coldfrontsaloft = ::CALCCOLDFNTSALOFT;
    r.calcisal = ::CALCISAL;
    r.calcinad = ::CALCINAD;
    r.frntwave = ::FRNTWAVE;
    r.frntspeed = ::FRNTSPEED;
    r.frntzone = ::FRNTZONE;
    r.calstrm = ::CALSTRM;
    r.calcjcbn = ::CALCJCBN;
    r.frntadvct = ::FRNTADVCT;
    r.calccorfidi = ::CALCCORFIDI;
    r.qfvector = ::QFVECTOR;
    r.strmfunc_velpot = ::CALCSTRMFUNC_VELPOT;
    r.calcfrtg = [](const float* u, const float* v, float* out, int32_t nx, int32_t ny, int16_t,
                    int32_t& st) { CALCFRTG(u, v, out, nx, ny, st); };
    r.calcvforce = [](const float* u, const float* v, float* out, int32_t nx, int32_t ny, int16_t,
                      int32_t& st) { CALCVFORCE(u, v, out, nx, ny, st); };
    r.rotfrntg = ::CALCROTFRNTG;
    r.escalarfrntg = ::CALCESCALARFRNTG;
    r.calcturb = [](const float* u, const float* v, float* out, int32_t nx, int32_t ny,
                    int16_t flag, int32_t& st) { CALCTURB(u, v, out, nx, ny, flag, st); };
    r.strmfuncvector = ::CALCSTRMFUNCVECTOR;
    r.calcerpv = ::CALCERPV;
    r.calcpsym = ::CALCPSYM;
    r.vtcytrough = ::CALCVTCYTROUGH;
    r.trough_ridge = trough_ridge_word;

    // Bridges: the convective routines hand back typed statuses, the
    // table's entries numbers. Each entry calls its routine with a local
    // status and hands back the status's number.
    const auto stack_word = [](auto routine) {
        return [routine](GrdStk& stack, int16_t ngrid, std::string_view word, int32_t& status) {
            Status typed;
            routine(stack, ngrid, word, typed);
            status = typed.number();
        };
    };
    r.calccsi = stack_word(::CALCCSI);
    r.calcmaul = stack_word(::CALCMAUL);
    r.calclids = stack_word(::CALCLIDS);
    r.mcsmatprob = stack_word(::CALCMCSMATPROB);
    r.calcbvf = [](GrdStk& stack, int32_t flag, int16_t ngrid, int32_t pair, int32_t& status) {
        Status typed;
        CALCBVF(stack, flag, ngrid, pair, typed);
        status = typed.number();
    };
    r.thetae = [](float* grid, int32_t nx, int32_t ny, int16_t slot, int16_t mode,
                  int16_t& status) {
        Status typed;
        THETAE(grid, nx, ny, slot, mode, typed);
        status = static_cast<int16_t>(typed.number());
    };
    r.slantwisecape = [](GrdStk& stack, int16_t ngrid, int32_t nx, int32_t ny,
                         std::string_view word, int32_t unused, int16_t& hour, int32_t& status) {
        Status typed;
        CALCSLANTWISECAPE(stack, ngrid, nx, ny, word, unused, hour, typed);
        status = typed.number();
    };
    r.getshear = [](const C10& word, float* grid, int16_t slot, const C4& bottom, const C4& top,
                    int32_t nx, int32_t ny, int32_t& status) {
        Status typed;
        GETSHEAR(word, grid, slot, bottom, top, nx, ny, typed);
        status = typed.number();
    };
    return r;
}

DiagnosticRoutines& diagnostic_routines() {
    static DiagnosticRoutines routines = DiagnosticRoutines::standard();
    return routines;
}

// A test's doubles give way to the program's own routines.
NIMBO_RECORD_RESET(diagnostic_routines, diagnostic_routines() = DiagnosticRoutines::standard());

} // namespace nimbo
