/*
 * Interpolates each column to equally spaced heights above the ground, takes lapse rate, mean wind
 * and largest shear from it, and combines them with CAPE in a logistic formula. CALCMCSMATPROB
 * gathers the levels and ground fields, CONIGLIO fills all four result grids whichever word was
 * asked for, and the wrapper copies out the one wanted. Two missing values are in play: the grid's
 * own, and the profile marker used from the interpolation until the final copy.
 */
#include "diagnostics/convective/mcs_probability.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/console/textrows.h"
#include "core/format/fixed_text.h"
#include "core/grid/missing.h"
#include "diagnostics/convective/level_store.h"
#include "diagnostics/convective/zinterp.h"
#include "diagnostics/dynamic/stack_result.h"
#include "kit/trace.h"
#include "sounding/library/wind.h"
#include "sounding/records.h"

using namespace nimbo;

namespace {

constexpr float kMarker = kProfileMissing;
// The same order as the list of wanted quantities in CALCMCSMATPROB, since these values index the
// store.
enum Quantity : std::size_t { kHght, kTemp, kUgrd, kVgrd };

// The first target at or above a height, the top one when none is.
std::size_t first_at_or_above(const std::vector<float>& z, float height) {
    // The heights must ascend for the first hit to be the lowest one.
    for (std::size_t k = 0; k < z.size(); ++k)
        if (z[k] >= height) return k;
    return z.empty() ? 0 : z.size() - 1;
}

} // namespace

namespace nimbo {

// Shear 20, lapse 7, CAPE 2000 and wind 15 leave an exponent of about 0.178, hence 100 / 2.195, or
// about 45.6 %. Larger predictors lower the exponent and raise the result.
float mcs_probability(float shear, float lapse, float cape, float wind) {
    return 100.0f / (1.0f + std::exp(13.0f - 0.0459f * shear - 1.16f * lapse - 0.000617f * cape -
                                     0.17f * wind));
}

} // namespace nimbo

void CONIGLIO(const LevelStore& levels, const McsSurface& surface, float dz, McsColumns& out) {
    const std::size_t np = levels.np;
    const auto n = static_cast<std::size_t>(levels.size());
    for (auto* g : {&out.lapse, &out.wind, &out.shear, &out.probability})
        g->assign(np, kMarker);
    // The searches below return index 0 for an empty column, which would then be read out of
    // range.
    if (n == 0) return;
    std::vector<float> z(n), p(n);
    for (std::size_t k = 0; k < n; ++k) {
        z[k] = static_cast<float>(k) * dz;
        p[k] = static_cast<float>(levels.levels.values[k]);
    }
    // With dz 250 and enough levels the indices are 4, 12, 24, 32 and 40. With 30 levels the top
    // target is 7250 m, so k8 and k10 both become 29.
    const std::size_t k1 = first_at_or_above(z, 1000.0f), k3 = first_at_or_above(z, 3000.0f);
    const std::size_t k6 = first_at_or_above(z, 6000.0f), k8 = first_at_or_above(z, 8000.0f);
    const std::size_t k10 = first_at_or_above(z, 10000.0f);

    std::vector<float> h(n), col(n), t(n), u(n), v(n);
    for (std::size_t q = 0; q < np; ++q) {
        for (std::size_t k = 0; k < n; ++k)
            h[k] = profile_value(levels.at(kHght, static_cast<int32_t>(k), q));
        const auto interp = [&](Quantity quantity, float ground, std::vector<float>& result) {
            for (std::size_t k = 0; k < n; ++k)
                col[k] = profile_value(levels.at(quantity, static_cast<int32_t>(k), q));
            float zsfc = surface.hght[q];
            ZINTERP1(kMarker, static_cast<int32_t>(n), zsfc, kMarker, profile_value(ground), col, p,
                     h, static_cast<int32_t>(n), z, result, {});
        };
        interp(kTemp, surface.temp[q], t);
        interp(kUgrd, surface.ugrd[q], u);
        interp(kVgrd, surface.vgrd[q], v);

        // In a shallow column both searches can end at the top target; the index test then avoids
        // a division by zero. A fall from 0 to -32 degrees over 5000 m gives 6.4 K/km.
        if (k8 > k3 && t[k3] != kMarker && t[k8] != kMarker)
            out.lapse[q] = -(t[k8] - t[k3]) * 1000.0f / (z[k8] - z[k3]);

        // The components are averaged before the speed is taken, so opposite winds of 10 m/s
        // cancel to 0 instead of giving 10.
        float su = 0.0f, sv = 0.0f;
        int32_t count = 0;
        for (std::size_t k = 0; k < n; ++k) {
            if (z[k] < 3000.0f || z[k] > 12000.0f || u[k] == kMarker || v[k] == kMarker) continue;
            su += u[k];
            sv += v[k];
            ++count;
        }
        if (count > 0)
            out.wind[q] =
                std::hypot(su / static_cast<float>(count), sv / static_cast<float>(count));

        // The marker doubles as the start of the maximum, which requires it to lie below every
        // real shear. It survives when no pair of targets has both winds.
        float shear = kMarker;
        for (std::size_t k = 0; k <= k1; ++k) {
            if (u[k] == kMarker || v[k] == kMarker) continue;
            for (std::size_t m = k6; m <= k10; ++m)
                if (u[m] != kMarker && v[m] != kMarker)
                    shear = std::max(shear, BULKSHEAR(u[k], u[m], v[k], v[m]));
        }
        out.shear[q] = shear;

        const float cape = surface.cape[q];
        // CAPE comes straight from the grid and was not passed through profile_value, hence the
        // test for the grid's missing value too.
        if (!is_absent(cape) && cape != kMarker && out.lapse[q] != kMarker && shear != kMarker &&
            out.wind[q] != kMarker)
            out.probability[q] = mcs_probability(shear, out.lapse[q], cape, out.wind[q]);
    }
}

void CALCMCSMATPROB(GrdStk& grid, int16_t ngrid, std::string_view word, DiagnosticStatus& ierr) {
    trace("CALCMCSMATPROB START");
    const RequestWordsGuard words;
    SNDDBG = false;
    const std::string w = C10(word).trimmed();
    const int32_t nx = grid.nx, ny = grid.ny;
    const auto compute = [&](std::vector<float>& out) -> DiagnosticStatus {
        LevelStore store;
        const LevelQuantity wanted[] = {{"HGHT"}, {"TEMP"}, {"UGRD"}, {"VGRD"}};
        if (const DiagnosticStatus st = read_level_store("CALCMCSMATPROB", wanted, nx, ny, store);
            st != kNoFailure)
            return st;
        if (w != "MCSPROB" && w != "MAXSHR") return kNoFailure;
        const std::size_t np = store.np;
        FieldFetcher fetch(nx, ny);
        McsSurface sfc;
        sfc.hght = ground_heights("CALCMCSMATPROB", fetch, np);
        // Zeros give "MAXSHR" a full-sized grid without a fetch; the probability CONIGLIO then
        // computes from them is not used.
        sfc.cape.assign(np, 0.0f);
        if (w == "MCSPROB" && fetch_surface(fetch, "CAPE", sfc.cape) != kNoFailure) {
            WTVLMLN(0, "CALCMCSMATPROB: CAPE NOT FOUND");
            return kLevelDiagnosticRefused;
        }
        for (auto [name, g] : {std::pair{"TEMP", &sfc.temp}, std::pair{"UGRD", &sfc.ugrd},
                               std::pair{"VGRD", &sfc.vgrd}}) {
            g->assign(np, GMISS);
            nimbo::ignore_status(fetch_surface(fetch, name, *g)); // missing where not fetched
        }
        // Checked before the height step, so heights that failed at every level return the status
        // of their fetch and not a refusal.
        for (std::size_t q = 0; q < 4; ++q)
            if (!store.delivered(q)) return store.failure(q);
        float dz = 0.0f;
        if (!height_step(store, kHght, nx, ny, dz)) return kLevelDiagnosticRefused;
        McsColumns columns;
        CONIGLIO(store, sfc, dz, columns);
        const std::vector<float>& chosen = w == "MCSPROB" ? columns.probability : columns.shear;
        // The marker must not reach the grid, where it would pass for a real value.
        std::transform(chosen.begin(), chosen.end(), out.begin(),
                       [](float x) { return x == kMarker ? GMISS : x; });
        return kNoFailure;
    };
    ierr = into_slots(grid, ngrid, 1, compute);
    trace("CALCMCSMATPROB END");
}
