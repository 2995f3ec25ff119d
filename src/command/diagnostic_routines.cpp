/*
 * Binds the diagnostic words to the numerical routines behind them. standard() builds a table with
 * a callable for each routine, and diagnostic_routines() holds one copy of it, built on first use
 * and shared by its callers. Handlers such as tthe reach a routine through that copy, so replacing
 * a member changes what later calls run. The record reset assigns a fresh standard table over it.
 */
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

// A member left unassigned here stays an empty std::function, which compiles but throws
// std::bad_function_call when a word calls it. A new member of the struct therefore needs its line
// here too.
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
    // CALCFRTG takes no mode, so the lambda drops the flag to give it the common Pair signature
    // that pair_in_place calls.
    r.calcfrtg = [](const float* u, const float* v, float* out, int32_t nx, int32_t ny, int16_t,
                    DiagnosticStatus& st) { CALCFRTG(u, v, out, nx, ny, st); };
    // The flag is dropped here as well, for the same Pair signature.
    r.calcvforce = [](const float* u, const float* v, float* out, int32_t nx, int32_t ny, int16_t,
                      DiagnosticStatus& st) { CALCVFORCE(u, v, out, nx, ny, st); };
    r.rotfrntg = ::CALCROTFRNTG;
    r.escalarfrntg = ::CALCESCALARFRNTG;
    r.calcturb = [](const float* u, const float* v, float* out, int32_t nx, int32_t ny,
                    int16_t flag, DiagnosticStatus& st) { CALCTURB(u, v, out, nx, ny, flag, st); };
    r.strmfuncvector = ::CALCSTRMFUNCVECTOR;
    r.calcerpv = ::CALCERPV;
    r.calcpsym = ::CALCPSYM;
    r.vtcytrough = ::CALCVTCYTROUGH;
    // This one returns its status instead of filling a reference argument, so its caller must take
    // the result.
    r.trough_ridge = trough_ridge_word;

    r.calccsi = ::CALCCSI;
    r.calcmaul = ::CALCMAUL;
    r.calclids = ::CALCLIDS;
    r.mcsmatprob = ::CALCMCSMATPROB;
    r.calcbvf = ::CALCBVF;
    r.thetae = ::THETAE;
    r.slantwisecape = ::CALCSLANTWISECAPE;
    r.getshear = ::GETSHEAR;
    return r;
}

// The reference is to the one shared table, not a copy, so an assignment through it lasts until
// the next assignment or the reset.
DiagnosticRoutines& diagnostic_routines() {
    static DiagnosticRoutines routines = DiagnosticRoutines::standard();
    return routines;
}

// A test's doubles give way to the program's own routines.
NIMBO_RECORD_RESET(diagnostic_routines, diagnostic_routines() = DiagnosticRoutines::standard());

} // namespace nimbo
