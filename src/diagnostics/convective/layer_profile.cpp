/*
 * Computes the mean wind or the temperature lapse rate of a layer at each grid point and puts the
 * result into slots of the grid stack. The request word chooses between two forms. The pressure
 * form works straight on the stored levels; the height form first interpolates each point's column
 * to evenly spaced heights above ground. Both entry points parse the request first, then hand
 * into_slots a callback that refuses a bad request or fills the output. Points without usable data
 * are skipped by the mean, so the missing values preset by its caller remain there.
 */
#include "diagnostics/convective/layer_profile.h"

#include <string>
#include <vector>

#include "core/console/textrows.h"
#include "core/format/fixed_text.h"
#include "core/grid/missing.h"
#include "diagnostics/convective/level_store.h"
#include "diagnostics/convective/zinterp.h"
#include "diagnostics/dynamic/stack_result.h"
#include "kit/trace.h"

using namespace nimbo;

namespace {

// Marks a missing value in the interpolated profiles. It is handed to ZINTERP1 and compared for
// exact equality afterwards, so both uses must keep the same constant. The pressure forms read the
// store directly and test with is_absent instead.
constexpr float kMarker = kProfileMissing;

struct LayerRequest {
    char kind = ' ';      // 'H' height layer, 'P' pressure layer
    char component = ' '; // the wind's 'U', 'V', else both
    // Whole hPa for a pressure layer, whole km for a height layer: the height forms multiply by
    // 1000 before comparing with targets in metres.
    int32_t bottom = 0, top = 0;
};

// Takes the kind from the fifth character of the word and the component from the sixth. Both are
// set before anything can fail, so the caller may read the component even after false. The layer
// word is checked before the kind, so the message below appears only when the layer itself could
// be read.
bool read_request(std::string_view word, std::string_view layer, LayerRequest& rq) {
    const C8 w(word);
    rq.kind = w[4];
    rq.component = w[5];
    if (!read_layer_word(layer, rq.bottom, rq.top)) return false;
    if (rq.kind == 'H' || rq.kind == 'P') return true;
    WTVLMLN(0, " ****INVALID LAYER: " + w.trimmed());
    return false;
}

// The status of a quantity that no level delivered, else kNoFailure.
DiagnosticStatus undelivered(const LevelStore& store, std::size_t quantities) {
    // Goes in the order the quantities were asked for, so with several undelivered the first one's
    // failure is returned.
    for (std::size_t q = 0; q < quantities; ++q)
        if (!store.delivered(q)) return store.failure(q);
    return kNoFailure;
}

// The height form's column: the levels ("HGHT" first, then the fields),
// the ground's height, pressure and fields, and the targets above ground.
struct HeightProfiles {
    // Quantity 0 is the height, so field f of the store (from 1) has its surface values in
    // surface[f - 1].
    LevelStore store;
    std::vector<float> ground, psfc;
    std::vector<std::vector<float>> surface;
    std::vector<float> pres, targets;
    std::size_t fields = 0;
};

// Gathers what interpolate needs for the whole grid. A surface pressure or surface field that
// can't be fetched does not stop the request, but an undelivered level quantity or a failed height
// step does.
DiagnosticStatus read_height_profiles(std::string_view routine,
                                      std::initializer_list<std::string_view> fields, int32_t nx,
                                      int32_t ny, HeightProfiles& hp) {
    std::vector<LevelQuantity> wanted{{"HGHT"}};
    for (std::string_view f : fields)
        wanted.push_back({f});
    hp.fields = fields.size();
    if (const DiagnosticStatus st = read_level_store(routine, wanted, nx, ny, hp.store);
        st != kNoFailure)
        return st;
    const std::size_t np = hp.store.np;
    FieldFetcher fetch(nx, ny);
    hp.ground = ground_heights(routine, fetch, np);
    hp.psfc.assign(np, GMISS);
    // Missing values where not fetched.
    nimbo::ignore_status(fetch_surface(fetch, "PRES", hp.psfc));
    for (std::string_view f : fields) {
        hp.surface.emplace_back(np, GMISS);
        // Missing values where not fetched.
        nimbo::ignore_status(fetch_surface(fetch, f, hp.surface.back()));
    }
    if (const DiagnosticStatus st = undelivered(hp.store, wanted.size()); st != kNoFailure)
        return st;
    float dz = 0.0f;
    if (!height_step(hp.store, 0, nx, ny, dz)) return kLevelDiagnosticRefused;
    const int32_t n = hp.store.size();
    // There are as many targets as levels, starting at the ground: five levels and a step of 500 m
    // give 0, 500, 1000, 1500 and 2000 m. Nothing above (n - 1) * dz can be sampled.
    for (int32_t k = 0; k < n; ++k) {
        hp.pres.push_back(static_cast<float>(hp.store.levels.values[static_cast<std::size_t>(k)]));
        hp.targets.push_back(static_cast<float>(k) * dz);
    }
    return kNoFailure;
}

// One point's profile: its level heights, then each field `f` (1-based
// after "HGHT") interpolated to the targets into `out`.
struct PointWork {
    // Scratch reused from point to point: z is set by take_point, v is refilled by each
    // interpolate call.
    std::vector<float> z, v;
    std::size_t q = 0;
    explicit PointWork(std::size_t n) : z(n), v(n) {}
};

// Must run before interpolate for the same point, which relies on both the index and the heights
// kept here.
void take_point(const HeightProfiles& hp, std::size_t q, PointWork& w) {
    w.q = q;
    for (int32_t k = 0; k < hp.store.size(); ++k)
        w.z[static_cast<std::size_t>(k)] = profile_value(hp.store.at(0, k, q));
}

void interpolate(const HeightProfiles& hp, std::size_t f, PointWork& w, std::vector<float>& out) {
    const int32_t n = hp.store.size();
    // A level's values for all points lie together, so one point's next level is np values further
    // on: with 5000 points, level 3 is 15000 past level 0.
    const float* level = hp.store.plane(f, 0) + w.q;
    for (int32_t k = 0; k < n; ++k)
        w.v[static_cast<std::size_t>(k)] =
            profile_value(level[static_cast<std::size_t>(k) * hp.store.np]);
    float zsfc = hp.ground[w.q];
    ZINTERP1(kMarker, n, zsfc, profile_value(hp.psfc[w.q]), profile_value(hp.surface[f - 1][w.q]),
             w.v, hp.pres, w.z, n, hp.targets, out, {});
}

// The first target (or level pressure, going up) at or beyond a value;
// -1 when none is.
int32_t first_target_at_or_above(const std::vector<float>& targets, float height) {
    for (std::size_t t = 0; t < targets.size(); ++t)
        if (targets[t] >= height) return static_cast<int32_t>(t);
    return -1;
}
// Relies on levels stored in falling pressure. With 850, 700 and 500 hPa, a request for 800 gives
// the 700 hPa level.
int32_t first_level_at_or_above(const ColumnLevels& levels, int32_t pressure) {
    for (std::size_t k = 0; k < levels.values.size(); ++k)
        if (levels.values[k] <= pressure) return static_cast<int32_t>(k);
    return -1;
}

// Averages u and v separately, with equal weight for each level or target and both layer limits
// included. Points with no sample are not written, so the caller must preset the outputs.
DiagnosticStatus mean_wind(const LayerRequest& rq, int32_t nx, int32_t ny, float* u_out,
                           float* v_out) {
    if (rq.kind == 'P') {
        LevelStore store;
        const LevelQuantity wanted[] = {{"UGRD"}, {"VGRD"}};
        if (const DiagnosticStatus st = read_level_store("CALCMNWND", wanted, nx, ny, store);
            st != kNoFailure)
            return st;
        if (const DiagnosticStatus st = undelivered(store, 2); st != kNoFailure) return st;
        for (std::size_t q = 0; q < store.np; ++q) {
            float su = 0.0f, sv = 0.0f;
            int32_t count = 0;
            for (int32_t k = 0; k < store.size(); ++k) {
                const int32_t p = store.levels.values[static_cast<std::size_t>(k)];
                const float u = store.at(0, k, q), v = store.at(1, k, q);
                // A level counts only if both components are present, so the two sums share one
                // count.
                if (p < rq.top || p > rq.bottom || is_absent(u) || is_absent(v)) continue;
                su += u;
                sv += v;
                ++count;
            }
            if (count > 0) {
                u_out[q] = su / static_cast<float>(count);
                v_out[q] = sv / static_cast<float>(count);
            }
        }
        return kNoFailure;
    }
    HeightProfiles hp;
    if (const DiagnosticStatus st = read_height_profiles("CALCMNWND", {"UGRD", "VGRD"}, nx, ny, hp);
        st != kNoFailure)
        return st;
    const auto n = static_cast<std::size_t>(hp.store.size());
    const float bottom = 1000.0f * static_cast<float>(rq.bottom);
    const float top = 1000.0f * static_cast<float>(rq.top);
    PointWork w(n);
    std::vector<float> iu(n), iv(n);
    for (std::size_t q = 0; q < hp.store.np; ++q) {
        take_point(hp, q, w);
        interpolate(hp, 1, w, iu);
        interpolate(hp, 2, w, iv);
        float su = 0.0f, sv = 0.0f;
        int32_t count = 0;
        // For a 0 to 6 km layer and a 500 m step, the targets from 0 to 6000 m are averaged, 13 if
        // the column has that many.
        for (std::size_t t = 0; t < n; ++t) {
            const float z = hp.targets[t];
            if (z < bottom || z > top || iu[t] == kMarker || iv[t] == kMarker) continue;
            su += iu[t];
            sv += iv[t];
            ++count;
        }
        if (count > 0) {
            u_out[q] = su / static_cast<float>(count);
            v_out[q] = sv / static_cast<float>(count);
        }
    }
    return kNoFailure;
}

// -1000 (T_N - T_M) / (z_N - z_M), or 9.9E31.
float lapse_rate(float tm, float zm, float tn, float zn, bool present) {
    // Equal heights would divide by zero. Otherwise the rate is in degrees per km, positive where
    // it cools upward: 15 at 0 m and -3 at 3000 m give -1000 * -18 / 3000 = 6.
    if (!present || zn == zm) return GMISS;
    return -1000.0f * (tn - tm) / (zn - zm);
}

// Uses only the two ends of the layer, not the levels between them.
DiagnosticStatus lapse(const LayerRequest& rq, int32_t nx, int32_t ny, float* out) {
    if (rq.kind == 'P') {
        LevelStore store;
        const LevelQuantity wanted[] = {{"HGHT"}, {"TEMP"}};
        if (const DiagnosticStatus st = read_level_store("CALCLAPSE", wanted, nx, ny, store);
            st != kNoFailure)
            return st;
        if (const DiagnosticStatus st = undelivered(store, 2); st != kNoFailure) return st;
        const int32_t m = first_level_at_or_above(store.levels, rq.bottom);
        const int32_t n = first_level_at_or_above(store.levels, rq.top);
        // Without two distinct levels there is no rate to take; the output is left as it came and
        // the status still reports no failure.
        if (m < 0 || n < 0 || m == n) return kNoFailure;
        for (std::size_t q = 0; q < store.np; ++q) {
            const float zm = store.at(0, m, q), tm = store.at(1, m, q);
            const float zn = store.at(0, n, q), tn = store.at(1, n, q);
            out[q] =
                lapse_rate(tm, zm, tn, zn,
                           !is_absent(zm) && !is_absent(tm) && !is_absent(zn) && !is_absent(tn));
        }
        return kNoFailure;
    }
    HeightProfiles hp;
    if (const DiagnosticStatus st = read_height_profiles("CALCLAPSE", {"TEMP"}, nx, ny, hp);
        st != kNoFailure)
        return st;
    // The limits move up to the next target, and the rate divides by the targets' own heights.
    // With a 400 m step, a 1 km bottom becomes 1200 m.
    const int32_t m = first_target_at_or_above(hp.targets, 1000.0f * static_cast<float>(rq.bottom));
    const int32_t n = first_target_at_or_above(hp.targets, 1000.0f * static_cast<float>(rq.top));
    if (m < 0 || n < 0 || m == n) return kNoFailure;
    const auto mi = static_cast<std::size_t>(m), ni = static_cast<std::size_t>(n);
    PointWork w(hp.targets.size());
    std::vector<float> t(hp.targets.size());
    for (std::size_t q = 0; q < hp.store.np; ++q) {
        take_point(hp, q, w);
        interpolate(hp, 1, w, t);
        out[q] = lapse_rate(t[mi], hp.targets[mi], t[ni], hp.targets[ni],
                            t[mi] != kMarker && t[ni] != kMarker);
    }
    return kNoFailure;
}

} // namespace

void CALCMNWND(GrdStk& grid, int16_t& nslot, std::string_view word, std::string_view layer,
               DiagnosticStatus& iret) {
    trace("CALCMNWND START");
    const RequestWordsGuard words;
    LayerRequest rq;
    const bool valid = read_request(word, layer, rq);
    // Any other character, a blank included, asks for both components and so for two slots.
    const bool both = rq.component != 'U' && rq.component != 'V';
    const int32_t nx = grid.nx, ny = grid.ny;
    const auto compute = [&](std::vector<float>& out) -> DiagnosticStatus {
        if (!valid) return kLevelDiagnosticRefused;
        const std::size_t np = grid.points();
        std::vector<float> u(np, GMISS), v(np, GMISS);
        if (const DiagnosticStatus st = mean_wind(rq, nx, ny, u.data(), v.data()); st != kNoFailure)
            return st;
        if (both) {
            std::copy(u.begin(), u.end(), out.begin());
            // The v grid follows the u grid directly, which needs the room of the two slots
            // requested below.
            std::copy(v.begin(), v.end(), out.begin() + static_cast<std::ptrdiff_t>(np));
        } else {
            const std::vector<float>& one = rq.component == 'U' ? u : v;
            std::copy(one.begin(), one.end(), out.begin());
        }
        return kNoFailure;
    };
    iret = into_slots(grid, nslot, both ? 2 : 1, compute);
    // Moves the caller's slot number on for the second grid, only once both have been made.
    if (iret == kNoFailure && both) ++nslot;
    trace("CALCMNWND END");
}

void CALCLAPSE(GrdStk& grid, int16_t nslot, std::string_view word, std::string_view layer,
               DiagnosticStatus& iret) {
    trace("CALCLAPSE START");
    const RequestWordsGuard words;
    LayerRequest rq;
    const bool valid = read_request(word, layer, rq);
    const int32_t nx = grid.nx, ny = grid.ny;
    // An invalid request is refused inside the callback, so its status takes the same way back
    // through into_slots as a failed read.
    const auto compute = [&](std::vector<float>& out) -> DiagnosticStatus {
        if (!valid) return kLevelDiagnosticRefused;
        return lapse(rq, nx, ny, out.data());
    };
    iret = into_slots(grid, nslot, 1, compute);
    trace("CALCLAPSE END");
}
