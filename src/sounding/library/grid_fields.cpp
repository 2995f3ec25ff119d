// The grid routines that work point by point on grids the caller holds.
#include <cmath>

#include "core/missing.h"
#include "shell/trace.h"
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

void CALCVTEMP(float* out, const float* T, const float* P, const float* TD, int32_t nx, int32_t ny,
               int32_t& status) {
    nimbo::trace("CALCVTEMP start");
    status = 0;
    const std::size_t n = grid_points(nx, ny);
    for (std::size_t k = 0; k < n; ++k) {
        if (is_missing(T[k]) || is_missing(P[k]) || is_missing(TD[k])) {
            out[k] = GMISS;
            continue;
        }
        const float w = 0.001f * APXMIXR(P[k], TD[k]);
        const float tk = T[k] < 120.0f ? T[k] + 273.16f : T[k];
        out[k] = tk * (1.0f + w / 0.62197f) / (1.0f + w);
    }
    nimbo::trace("CALCVTEMP end");
}

void TMPTHE(const float* THTE, const float* PRES, int32_t nx, int32_t ny, float* TEMP) {
    nimbo::trace("tmpthe start");
    const std::size_t n = grid_points(nx, ny);
    for (std::size_t k = 0; k < n; ++k) {
        const float thte = THTE[k], p = PRES[k];
        if (is_missing(thte) || is_missing(p)) {
            TEMP[k] = GMISS;
            continue;
        }
        // No potential temperature found: the search answers 0.
        const float theta = THOTHE(p, thte, 0.0f, 0.0f);
        TEMP[k] = theta == 0.0f ? GMISS : TEMPK(theta, p);
    }
    nimbo::trace("tmpthe end");
}

void TMPTHP(const float* THTA, const float* PRES, int32_t nx, int32_t ny, float* TEMP) {
    nimbo::trace("tmpthp start");
    const std::size_t n = grid_points(nx, ny);
    for (std::size_t k = 0; k < n; ++k) {
        const float theta = THTA[k], p = PRES[k];
        TEMP[k] = is_missing(theta) || is_missing(p) ? GMISS : TEMPK(theta, p);
    }
    nimbo::trace("tmpthp end");
}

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
    const std::size_t n = grid_points(nx, ny);
    for (std::size_t k = 0; k < n; ++k) {
        if (is_missing(P[k]) || is_missing(T[k]) || is_missing(RH[k])) {
            WBT[k] = GMISS;
            continue;
        }
        const float tk = TMCK(T[k]);
        const auto td = static_cast<float>(nimbo::thermo::kelvin_dew_point(tk, RH[k]));
        const float tw = MYTW(tk, td, P[k]);
        WBT[k] = opt == 3 ? TMKF(tw) : opt == 2 ? TMKC(tw) : tw;
    }
    nimbo::trace("CWBT end");
}

void TV2TQ(float TV, float Q, float P, float& T, float& QOUT, float& RH) {
    T = TV / (1.0f + 0.6078f * Q);
    QOUT = Q;
    RH = RH_CCM(T, Q, 100.0f * P);
}
