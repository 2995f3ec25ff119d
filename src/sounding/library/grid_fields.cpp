// The grid routines that work point by point on grids the caller holds.
#include <cmath>

#include "core/grid/missing.h"
#include "kit/trace.h"
#include "sounding/library/condensation.h"
#include "sounding/library/equivalent.h"
#include "sounding/library/forms.h"
#include "sounding/library/grid_fields.h"
#include "sounding/library/humidity.h"
#include "sounding/library/ingredients.h"
#include "sounding/library/potential.h"
#include "sounding/library/units.h"
#include "sounding/library/wetbulb.h"

using nimbo::GMISS;
using nimbo::is_missing;
using nimbo::thermo::grid_points;
using nimbo::thermo::map_points;

void CALCVTEMP(float* out, const float* T, const float* P, const float* TD, int32_t nx, int32_t ny,
               nimbo::FieldStatus& status) {
    nimbo::trace("CALCVTEMP start");
    status = nimbo::kNoFailure;
    map_points(
        grid_points(nx, ny), out,
        [](float t, float p, float td) {
            // APXMIXR answers in g/kg; the formula below needs kg/kg.
            const float w = 0.001f * APXMIXR(p, td);
            const float tk = t < 120.0f ? t + 273.16f : t;
            // For tk = 300 and w = 0.01 this is about 301.8 K, the vapour raising the temperature
            // by about 1.8 K.
            return tk * (1.0f + w / 0.62197f) / (1.0f + w);
        },
        T, P, TD);
    nimbo::trace("CALCVTEMP end");
}

// Works in two stages: THOTHE finds the potential temperature of the saturated parcel, then TEMPK
// brings it to the pressure p. The zeros passed to THOTHE ask for its built-in starting point and
// its smallest tolerance.
void TMPTHE(const float* THTE, const float* PRES, int32_t nx, int32_t ny, float* TEMP) {
    nimbo::trace("tmpthe start");
    map_points(
        grid_points(nx, ny), TEMP,
        [](float thte, float p) {
            // No potential temperature found: the search answers 0.
            const float theta = THOTHE(p, thte, 0.0f, 0.0f);
            // An exact comparison is enough, because a search that runs out returns the 0 its
            // result was initialised with.
            return theta == 0.0f ? GMISS : TEMPK(theta, p);
        },
        THTE, PRES);
    nimbo::trace("tmpthe end");
}

void TMPTHP(const float* THTA, const float* PRES, int32_t nx, int32_t ny, float* TEMP) {
    nimbo::trace("tmpthp start");
    map_points(grid_points(nx, ny), TEMP, TEMPK, THTA, PRES);
    nimbo::trace("tmpthp end");
}

// Loops by hand because LCLTP yields two values per point, while map_points is given a single
// output grid. If one input is missing, both outputs are.
void TPLCL(const float* T, const float* TD, const float* P, int32_t nx, int32_t ny, float* TLCL,
           float* PLCL) {
    nimbo::trace("tplcl start");
    const std::size_t n = grid_points(nx, ny);
    for (std::size_t k = 0; k < n; ++k) {
        if (is_missing(T[k]) || is_missing(TD[k]) || is_missing(P[k])) {
            TLCL[k] = PLCL[k] = GMISS;
            continue;
        }
        float tl = 0, pl = 0;
        LCLTP(T[k], TD[k], P[k], tl, pl);
        TLCL[k] = tl;
        PLCL[k] = pl;
    }
    nimbo::trace("tplcl end");
}

void CWBT(const float* P, const float* T, const float* RH, int32_t nx, int32_t ny, int32_t opt,
          float* WBT) {
    nimbo::trace("CWBT start");
    map_points(
        grid_points(nx, ny), WBT,
        [opt](float p, float t, float rh) {
            const float tk = TMCK(t);
            // The humidity is turned into a dew point first, since wet_bulb works from temperature
            // and dew point; TMKC brings that dew point back to Celsius for the call.
            const auto td = static_cast<float>(nimbo::thermo::kelvin_dew_point(tk, rh));
            const float twc = nimbo::thermo::wet_bulb(p, t, TMKC(td));
            // Tested before the unit conversions, so that a wet bulb that was not found becomes
            // the grid's missing value in whichever unit opt selects.
            if (!std::isfinite(twc)) return GMISS;
            const float tw = TMCK(twc);
            // The wet bulb stays in Celsius for opt 2 and goes through TMKF for opt 3; other
            // values of opt give kelvin.
            return opt == 3 ? TMKF(tw) : opt == 2 ? twc : tw;
        },
        P, T, RH);
    nimbo::trace("CWBT end");
}

// Undoes the virtual temperature relation TV = T (1 + 0.6078 Q), with Q in kg/kg: TV = 303 and Q =
// 0.01 give T of about 301.2.
void TV2TQ(float TV, float Q, float P, float& T, float& QOUT, float& RH) {
    T = TV / (1.0f + 0.6078f * Q);
    QOUT = Q;
    // Uses the T just computed, so it must follow that assignment; the 100 converts P from hPa to
    // Pa.
    RH = RH_CCM(T, Q, 100.0f * P);
}
