#include "sounding/analysis/parcel_levels.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "sounding/analysis/column_interp.h"
#include "sounding/analysis/moisture_columns.h"
#include "sounding/library/condensation.h"
#include "sounding/library/humidity.h"
#include "sounding/library/saturated.h"
#include "sounding/library/units.h"
#include "sounding/library/vapour.h"
#include "sounding/library/virtual.h"
#include "sounding/records.h"

using nimbo::kSndMissing;
using nimbo::ProfSpan;
using nimbo::snd_valid;

void TPZLCL(ProfSpan /*P*/, ProfSpan /*T*/, ProfSpan /*TD*/, int32_t /*N*/, float tp, float tdp,
            float pp, int32_t& sign, float& PL, float& DZ, float& TL, float& TDL, float& ML) {
    sign = 1;
    PL = DZ = TL = TDL = ML = kSndMissing;
    if (!snd_valid(tp) || !snd_valid(tdp) || !(pp > 0)) return;
    nimbo::thermo::depression_lcl(pp, tp, tdp, PL, TL);
    if (!snd_valid(PL)) return;
    DZ = static_cast<float>((static_cast<double>(tp) - TL) * 1005.7 / 9.80665);
    TDL = TL;
    sign = TDL < 0 ? -1 : 1;
    const float e = VP(TDL, sign) * (1 + 5E-7f * PL);
    ML = 621.97f * e / (PL - e);
}

namespace {

// The saturated parcel through the LCL against the environment, one layer
// of the profile at a time, in 1-hPa steps.
struct ParcelSearch {
    ProfSpan P, T, TD;
    int32_t N;
    float PL, TL;
    bool virt = nimbo::PCLBLK.virtual_temp;

    float env_at(int32_t k) const {
        if (!virt) return T[k];
        return snd_valid(TD[k]) ? TMKC(TVRK(T[k], TD[k], P[k])) : T[k];
    }
    // env_at of the levels from the search's first layer on, formed once.
    std::vector<float>& env = kept_env();
    static std::vector<float>& kept_env() {
        // Work space, filled before it is read: needs no reset.
        thread_local std::vector<float> v;
        return v;
    }
    // The saturated parcel at p (ln_p: the float ln p).
    float parcel_at(float p, float ln_p) const {
        const float t = nimbo::thermo::moist_adiabat(thetas, p, ln_p);
        return virt ? TMKC(TVRK(t, t, p)) : t;
    }
    float thetas = nimbo::thermo::adiabat_through(PL, TL);

    // Steps after p that cannot change the comparison, the parcel and the
    // environment `gap` K apart: per hPa at q the parcel cools no faster
    // than the dry adiabat, 0.29 T/q (its virtual temperature at most twice
    // that), the environment changes by env_slope/q, and the saturated
    // adiabat is resolved to 120/4096 K where its table does not reach
    // (0.1 K kept for two values). So the same steps are taken as one by one, only fewer
    // evaluated.
    int skippable(float gap, float parcel, double env_slope, float p, float floor, int most) const {
        constexpr double kMargin = 0.1;
        if (gap <= kMargin) return 0;
        const double slope = (virt ? 2.0 : 1.0) * 0.29 * (parcel + 274.16) + env_slope;
        const double room = gap - kMargin;
        // k S / (p - k) < room  <=>  k < room p / (S + room). Worked in
        // double and cast last: a value that is no number (a NaN pressure)
        // skips nothing.
        const double k =
            std::min({std::trunc(room * p / (slope + room)) - 1.0, static_cast<double>(most),
                      std::trunc(static_cast<double>(p - floor)) - 1.0});
        return k >= 1.0 ? static_cast<int>(k) : 0;
    }

    // The first layer the search for a warmer parcel need look at, from
    // layer i (entered at its first step, P[i]) on: the saturated parcel
    // cools upward, so across the layers before it it is no warmer than at
    // P[i], while the environment stays between its values at the levels
    // (linear in ln p between them) and above the parcel by more than the
    // 0.1 K kept for the adiabat's resolution. Layers are passed over only
    // while every level has a temperature, and above the last 5 hPa of the
    // profile, where the steps end the search. `tried` receives the level
    // where the passing over stopped.
    int32_t first_layer(int32_t i, int32_t& tried) const {
        int32_t last = i;
        while (last + 1 < N && snd_valid(T[last + 1]) && P[last + 1] > P[N - 1] + 5)
            ++last;
        constexpr float kMargin = 0.1f;
        const float top = parcel_at(P[i], std::log(P[i]));
        float lowest = env[static_cast<std::size_t>(i)];
        int32_t L = i;
        while (L < last && top < std::min(lowest, env[static_cast<std::size_t>(L + 1)]) - kMargin)
            lowest = std::min(lowest, env[static_cast<std::size_t>(++L)]);
        tried = L + 1;
        return L;
    }

    // From the layer holding `from` upward, pressures below `from`: the
    // first p where the parcel is at least as warm as the environment
    // (`warmer`), or at most as warm (not `warmer`). Writes p, the
    // environment's temperature and dew point there; nothing when none.
    bool run(float from, bool warmer, float& p_out, float& t_out, float& td_out) const {
        int32_t i = -1;
        for (int32_t k = 0; k + 1 < N; ++k) {
            if (P[k] >= from && from > P[k + 1]) {
                i = k;
                break;
            }
        }
        if (i < 0) return false;
        env.assign(static_cast<std::size_t>(N), 0.0f);
        for (int32_t k = i; k < N; ++k)
            if (snd_valid(T[k])) env[static_cast<std::size_t>(k)] = env_at(k);
        // Past the top layer, or within 5 hPa of the top, the search ends.
        // Layers are tried for passing over again once past the level where
        // the last try stopped.
        int32_t retry = i;
        for (; i + 1 < N; ++i) {
            if (!snd_valid(T[i]) || !snd_valid(T[i + 1])) continue;
            if (warmer && from > P[i] && i >= retry) {
                const int32_t L = first_layer(i, retry);
                if (L > i) {
                    i = L - 1;
                    continue;
                }
            }
            const double li = std::log(P[i]), lj = std::log(P[i + 1]);
            const double ei = env[static_cast<std::size_t>(i)],
                         ej = env[static_cast<std::size_t>(i + 1)];
            const double env_slope = std::fabs((ej - ei) / (lj - li));
            // The steps that cannot end the search: above the layer and
            // above the last 5 hPa of the profile.
            const float floor = std::max(P[i + 1], P[N - 1] + 5);
            for (int j = 0; j < 1050; ++j) {
                const float p = P[i] - static_cast<float>(j);
                if (p >= from) continue;
                if (std::fabs(P[N - 1] - p) <= 5) return false;
                if (p <= P[i + 1]) break;
                const float ln_p = std::log(p);
                const double f = (ln_p - li) / (lj - li);
                const float env = static_cast<float>(ei + (ej - ei) * f);
                const float parcel = parcel_at(p, ln_p);
                if (!(warmer ? parcel >= env : parcel <= env)) {
                    j += skippable(std::fabs(parcel - env), parcel, env_slope, p, floor, 1049 - j);
                    continue;
                }
                p_out = p;
                t_out = virt ? static_cast<float>(T[i] + (T[i + 1] - T[i]) * f) : env;
                td_out = snd_valid(TD[i]) && snd_valid(TD[i + 1])
                             ? static_cast<float>(TD[i] + (TD[i + 1] - TD[i]) * f)
                             : kSndMissing;
                return true;
            }
        }
        return false;
    }
};

} // namespace

void FREECL(ProfSpan P, ProfSpan T, ProfSpan TD, int32_t N, float PL, float TL, float /*unused*/,
            float& PLFC, float& TLFC, float& TDLFC, int32_t /*code*/) {
    nimbo::trace("FREECL start");
    PLFC = TLFC = TDLFC = nimbo::GMISS;
    if (!snd_valid(PL) || !snd_valid(TL)) return;
    ParcelSearch{P, T, TD, N, PL, TL}.run(PL, true, PLFC, TLFC, TDLFC);
    if (nimbo::TRCFLG)
        nimbo::runlog::line((nimbo::ListLine("FREECL end ") << PLFC << TLFC << TDLFC).str());
}

void EQLEV(ProfSpan P, ProfSpan T, ProfSpan TD, int32_t N, float PL, float TL, float PLFC,
           float /*TLFC*/, float& PEL, float& TEL, float& TDEL) {
    nimbo::trace("EQLEV start");
    PEL = TEL = TDEL = kSndMissing;
    bool layer = false;
    for (int32_t k = 0; k + 1 < N; ++k)
        layer = layer || (P[k] >= PLFC && PLFC > P[k + 1]);
    if (N < 1 || !layer) {
        nimbo::runlog::line(" ERROR AT THE SOUNDING DATA");
    } else if (snd_valid(PL) && snd_valid(TL)) {
        ParcelSearch{P, T, TD, N, PL, TL}.run(PLFC, false, PEL, TEL, TDEL);
    }
    if (nimbo::TRCFLG)
        nimbo::runlog::line((nimbo::ListLine("EQLEV end ") << PEL << TEL << TDEL).str());
}

void CCLPAR(float pp, ProfSpan P, ProfSpan Z, ProfSpan T, ProfSpan TD, int32_t N, float& PCCL,
            float& TCCL, float& HCCL) {
    PCCL = TCCL = HCCL = -nimbo::GMISS;
    if (N < 1) return;
    float w = 0;
    if (pp >= P[0]) {
        if (!snd_valid(T[0]) || !snd_valid(TD[0])) return;
        float td = TD[0];
        w = W(td, P[0]);
        if (std::fabs(T[0] - TD[0]) < 0.05f) {
            PCCL = P[0];
            TCCL = T[0];
            HCCL = 0;
            return;
        }
    } else {
        w = nimbo::layer_mixing_ratio(P, TD, N, pp);
        if (nimbo::is_snd_missing(w)) return;
    }
    const int32_t i = nimbo::mixing_line_crossing(P, T, N, w);
    if (i < 0 || i == N - 1 || !snd_valid(T[i + 1])) return;
    // The environment is linear in ln p across the layer; bisect on the
    // sign of the line's excess over it.
    const double li = std::log(P[i]), lj = std::log(P[i + 1]);
    const auto tenv = [&](float p) {
        return static_cast<float>(T[i] + (T[i + 1] - T[i]) * (std::log(p) - li) / (lj - li));
    };
    float lo = P[i], hi = P[i + 1], p = (lo + hi) / 2;
    for (int step = 0; step < 100; ++step) {
        p = (lo + hi) / 2;
        const float d = TMR(w, p) - tenv(p);
        if (std::fabs(d) < 0.05f) break;
        (d <= 0 ? lo : hi) = p;
    }
    PCCL = p;
    // The temperature of the mixing-ratio line at the level (kelvin).
    MIXRATIO_TEMP(p, w / 1000, TCCL);
    if (TCCL > 120) TCCL -= 273.16f;
    if (snd_valid(Z[i]) && snd_valid(Z[i + 1]) && snd_valid(Z[0]))
        HCCL = static_cast<float>(Z[i] + (Z[i + 1] - Z[i]) * (std::log(p) - li) / (lj - li) - Z[0]);
}

void MIXRATIO_TEMP(float p, float w, float& T) {
    const double b = 26.66082 - std::log(p * w / (w + 0.622));
    T = static_cast<float>((b - std::sqrt(b * b - 223.1986)) / 0.018275805);
}
