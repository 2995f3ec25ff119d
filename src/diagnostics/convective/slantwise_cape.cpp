/*
 * Works in three stages: gridded fields of the request's hour are read into flat arrays, starting
 * points are chosen and each is run through NRTRAJ, and the finished paths are painted onto the
 * map. The middle stage is shared out among threads, while choosing and painting stay serial and
 * in one fixed order. Arrays count from 0, but launch and path positions count from 1, so each
 * crossing between them shifts by one. Missing fields seldom fail the request: they travel as
 * 9.9E31 and simply keep parcels from starting or continuing.
 */
#include "diagnostics/convective/slantwise_cape.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <thread>

#include "core/format/fixed_text.h"
#include "core/grid/missing.h"
#include "diagnostics/convective/level_store.h"
#include "diagnostics/convective/slantwise_trajectory.h"
#include "diagnostics/dynamic/column.h"
#include "diagnostics/dynamic/geostrophic.h"
#include "diagnostics/dynamic/ingredients.h"
#include "diagnostics/dynamic/omega_estimate.h"
#include "diagnostics/dynamic/stack_result.h"
#include "kit/trace.h"
#include "sounding/records.h"

using namespace nimbo;

namespace {

// Marks a cell no parcel has taken. Launch pressures are at least 400 hPa, so the mark in the
// pressure grid can't be mistaken for a result.
constexpr float kNone = -9999.0f;
// Length of a full step. NRTRAJ shortens it by a factor of 0.66 where the angle turns sharply, and
// ends a path once it has passed 180 minutes, so seven full steps (210 minutes) at most.
constexpr float kTimeStep = 1800.0f;      // s
constexpr float kLowestLaunch = 400.0f;   // hPa: no launch above it
constexpr float kMostDepression = 4.0f;   // C
constexpr float kColdestLaunch = -20.0f;  // C
constexpr float kMostGroundCape = 100.0f; // J/kg
constexpr int32_t kTopLevel = 99;         // hPa: levels above it are not read
constexpr int32_t kMostLevels = 100;
constexpr float kOmegaScale = 100.0f;

struct Launch {
    int32_t i, j, k; // 1-based
    float speed, w, angle, t, td, p;
};

struct Parcel {
    float cape = kNone, cin = kNone, flag = kNone;
    int32_t points = 0;
    std::vector<float> x, y; // kept only for a parcel that can take a cell
};

// The loop order (i, then j, then level) is part of the result: on equal CAPE the painting keeps
// the parcel that comes first here.
std::vector<Launch> launches(const SlantwiseInput& in) {
    const std::size_t np = static_cast<std::size_t>(in.nx) * static_cast<std::size_t>(in.ny);
    std::vector<Launch> out;
    for (int32_t i = 1; i <= in.nx; ++i)
        for (int32_t j = 1; j <= in.ny; ++j) {
            const std::size_t q = static_cast<std::size_t>(j - 1) * in.nx + (i - 1);
            const auto at = [&](const std::vector<float>& f, int32_t k) {
                return f[static_cast<std::size_t>(k) * np + q];
            };
            const float ground = in.psfc[q];
            // A missing CAPE of 9.9E31 is not below the limit either, so such a column launches
            // nothing.
            if (is_absent(ground) || !(in.cape[q] < kMostGroundCape)) continue;
            int32_t first = 0;
            // Skips levels at or below the ground. A level with missing pressure is skipped too,
            // as 9.9E31 is never below the ground's pressure.
            while (first < in.nlev && !(at(in.p, first) < ground))
                ++first;
            // The top level can't launch, because the test needs the depression of the level
            // above.
            for (int32_t k = first; k + 1 < in.nlev; ++k) {
                const float p = at(in.p, k), t = at(in.t, k), td = at(in.td, k);
                const float t1 = at(in.t, k + 1), td1 = at(in.td, k + 1);
                const float u = at(in.u, k), v = at(in.v, k), a = at(in.angle, k), w = at(in.w, k);
                bool missing = false;
                for (const float x : {p, t, td, t1, td1, u, v, a, w})
                    missing = missing || is_absent(x);
                // The comparisons are negated so that a NaN would also reject the level. A level
                // at 5 C with a dew point of 2 C passes; with 1 C the depression is exactly 4 and
                // it does not.
                if (missing || !(p >= kLowestLaunch) || !(t - td < kMostDepression) ||
                    !(t1 - td1 < kMostDepression) || !(t > kColdestLaunch))
                    continue;
                const double ar = a * std::numbers::pi / 180.0;
                // The wind's component along the angle, which may be negative: u = -10, v = 0 at
                // angle 0 gives -10, a parcel moving towards lower i.
                const auto speed = static_cast<float>(u * std::cos(ar) + v * std::sin(ar));
                out.push_back({i, j, k + 1, speed, w, a, t, td, p});
            }
        }
    return out;
}

Parcel run(const SlantwiseInput& in, const Launch& l) {
    const std::size_t np = static_cast<std::size_t>(in.nx) * static_cast<std::size_t>(in.ny);
    const std::size_t q = static_cast<std::size_t>(l.j - 1) * in.nx + (l.i - 1);
    std::vector<float> plev(static_cast<std::size_t>(in.nlev));
    // Only the launching column's pressures are passed on; NRTRAJ interpolates in this one profile
    // wherever the path wanders.
    for (std::size_t k = 0; k < plev.size(); ++k)
        plev[k] = in.p[k * np + q];
    TrajectoryPath path;
    // Both braces fill their structs by position, so the order must follow the fields of
    // TrajectoryLaunch and TrajectoryGrids.
    NRTRAJ({l.i, l.j, l.k, l.speed, l.w, l.angle, kTimeStep, l.t, l.td, l.p},
           {in.nx, in.ny, in.nlev, in.u, in.v, in.w, in.angle, in.t, in.td, plev, in.alat, in.alon},
           path);
    Parcel r{path.CAPE, path.CIN, path.FLAG, path.NPTS, std::move(path.XP), std::move(path.YP)};
    // Dropping the path saves memory while all parcels wait to be painted; the point count stays
    // for the step total.
    if (!(r.cape > 0.0f)) { // takes no cell: the cells start at 0
        r.x = {};
        r.y = {};
    }
    return r;
}

} // namespace

namespace nimbo {

float geostrophic_angle(float ug, float vg) {
    if (is_absent(ug) || is_absent(vg)) return GMISS;
    const double s = static_cast<double>(ug) * ug + static_cast<double>(vg) * vg;
    if (s < 1.0E-20) return 0.0f;
    // Taking |ug| folds the angle: ug = -3, vg = 4 gives 3/5 and 53.13 degrees. The cap at 1 keeps
    // rounding from pushing acos out of its domain.
    const double c = std::min(std::fabs(ug) / std::sqrt(s), 1.0);
    return static_cast<float>(std::acos(c) * 180.0 / std::numbers::pi);
}

// hardware_concurrency may return 0 when the count is unknown; the lower bound turns that into 1.
int32_t slantwise_threads() {
    return static_cast<int32_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

SlantwiseGrids slantwise_cape(const SlantwiseInput& in, int32_t threads, SlantwiseCounts* counts) {
    const std::size_t np = static_cast<std::size_t>(std::max(in.nx, 0)) * std::max(in.ny, 0);
    SlantwiseGrids g{std::vector<float>(np, 0.0f), std::vector<float>(np, 0.0f),
                     std::vector<float>(np, kNone), std::vector<float>(np, 0.0f)};
    const std::size_t n3 = np * static_cast<std::size_t>(std::max(in.nlev, 0));
    // Short arrays or a grid under 2 in some direction launch nothing, and the result is then
    // missing throughout.
    const bool complete =
        in.nx >= 2 && in.ny >= 2 && in.nlev >= 2 &&
        std::min({in.p.size(), in.u.size(), in.v.size(), in.w.size(), in.angle.size(), in.t.size(),
                  in.td.size()}) >= n3 &&
        std::min({in.psfc.size(), in.cape.size(), in.alat.size(), in.alon.size()}) >= np;
    const std::vector<Launch> todo = complete ? launches(in) : std::vector<Launch>{};
    std::vector<Parcel> done(todo.size());
    // Each n is handed out once, so every thread writes only its own entries of done and no lock
    // is needed.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t n = next++; n < todo.size(); n = next++)
            done[n] = run(in, todo[n]);
    };
    // One helper per 16 parcels at most, besides the caller: with 4 threads, 40 parcels get 2
    // helpers and 15 get none.
    const auto helpers = static_cast<std::size_t>(
        std::clamp<int64_t>(threads - 1, 0, static_cast<int64_t>(todo.size() / 16)));
    std::vector<std::jthread> pool;
    for (std::size_t h = 0; h < helpers; ++h)
        pool.emplace_back(work);
    work();
    // Destroying the jthreads joins them. This must come before done is read.
    pool.clear();

    if (counts) {
        counts->parcels = static_cast<int64_t>(todo.size());
        counts->steps = 0;
        for (const Parcel& r : done)
            counts->steps += std::max(r.points - 1, 0);
    }
    for (std::size_t n = 0; n < done.size(); ++n) {
        const Parcel& r = done[n];
        for (std::size_t m = 0; m < r.x.size(); ++m) {
            // Truncation gives the cell: x = 3.7, y = 2.2 with nx = 10 is column 3 of row 2, so q
            // = 10 + 2 = 12.
            const std::size_t q =
                static_cast<std::size_t>(static_cast<int32_t>(r.y[m]) - 1) * in.nx +
                static_cast<std::size_t>(static_cast<int32_t>(r.x[m]) - 1);
            // All four values change together, so a cell always describes a single parcel.
            if (!(r.cape > g.cape[q])) continue;
            g.cape[q] = r.cape;
            g.cin[q] = r.cin;
            g.pressure[q] = todo[n].p;
            g.flag[q] = r.flag;
        }
    }
    for (std::size_t q = 0; q < np; ++q)
        if (g.pressure[q] == kNone) g.cape[q] = g.cin[q] = g.pressure[q] = g.flag[q] = GMISS;
    if (in.nx >= 2 && in.ny >= 2) {
        // With nx = 5, ny = 4 these are 0 and 6, then 19 and 13. The copies follow the marking of
        // missing cells, so a corner can become missing too.
        const std::size_t first = 0, second = static_cast<std::size_t>(in.nx) + 1;
        const std::size_t last = np - 1, before = np - static_cast<std::size_t>(in.nx) - 2;
        for (auto* f : {&g.cape, &g.cin, &g.flag}) {
            (*f)[first] = (*f)[second];
            (*f)[last] = (*f)[before];
        }
    }
    for (auto* f : {&g.cape, &g.cin, &g.pressure, &g.flag})
        for (float& v : *f)
            if (!std::isfinite(v)) v = GMISS;
    return g;
}

} // namespace nimbo

namespace {

int32_t grid_of(std::string_view word) {
    const std::string w = C8(word).trimmed();
    if (w == "SCAPE") return 1;
    if (w == "SCIN") return 2;
    if (w == "SCAPEP") return 3;
    if (w == "SCPTP") return 4;
    return 0;
}

// The request's level: every quantity into `in` at level k (9.9E31
// throughout where one cannot be had); the geostrophic wind from HGHT.
void read_level(SlantwiseInput& in, FieldFetcher& fetch, const C4& code, int16_t hour, int32_t k,
                const std::vector<float>& dmap, const std::vector<float>& f) {
    const std::size_t np = static_cast<std::size_t>(in.nx) * static_cast<std::size_t>(in.ny);
    const std::size_t at = static_cast<std::size_t>(k) * np;
    std::vector<float> z(np), ug(np), vg(np);
    request_single_level(code);
    float* w = in.w.data() + at;
    bool ok = fetch("PRES", in.p.data() + at) == kNoFailure &&
              fetch("UGRD", in.u.data() + at) == kNoFailure &&
              fetch("VGRD", in.v.data() + at) == kNoFailure;
    // NRTRAJ raises a parcel for negative values, so VVEL, the fallback, has its sign turned.
    if (ok && fetch("OMEG", w) != kNoFailure) {
        if (fetch("VVEL", w) == kNoFailure) {
            for (std::size_t q = 0; q < np; ++q)
                if (!is_absent(w[q])) w[q] = -w[q];
        } else {
            nimbo::OmegaStatus st;
            GETOMEGAVVEL(w, 1, in.nx, in.ny, code, hour, 0, st);
            // Asked for again so the fetches below read this level, whatever GETOMEGAVVEL leaves
            // in the request.
            request_single_level(code);
            ok = st == nimbo::kNoFailure;
        }
    }
    ok = ok && fetch("TEMP", in.t.data() + at) == kNoFailure &&
         fetch("DWPT", in.td.data() + at) == kNoFailure && fetch("HGHT", z.data()) == kNoFailure;
    // Planes fetched before the failure are wiped as well. The level keeps its place in the
    // arrays, and paths that need it end there.
    if (!ok) {
        for (auto* plane : {&in.p, &in.u, &in.v, &in.w, &in.angle, &in.t, &in.td})
            std::fill_n(plane->data() + at, np, GMISS);
        return;
    }
    geostrophic_wind(z.data(), dmap.data(), f.data(), in.nx, in.ny, 1, static_cast<int16_t>(in.nx),
                     1, static_cast<int16_t>(in.ny), ug.data(), vg.data());
    for (std::size_t q = 0; q < np; ++q) {
        in.angle[at + q] = geostrophic_angle(ug[q], vg[q]);
        // A stored -0.01 becomes -1, which NRTRAJ turns into a rise of 1800 / 2500 = 0.72 levels
        // in a full step.
        if (!is_absent(w[q])) w[q] *= kOmegaScale;
    }
}

} // namespace

DiagnosticStatus nimbo::read_slantwise_input(int32_t nx, int32_t ny, int16_t hour,
                                             SlantwiseInput& in) {
    in = {};
    in.nx = nx;
    in.ny = ny;
    const std::size_t np = static_cast<std::size_t>(in.nx) * static_cast<std::size_t>(in.ny);
    std::vector<float> dmap(np, GMISS), f(np, GMISS);
    in.alat.assign(np, GMISS);
    in.alon.assign(np, GMISS);
    // Missing values where not fetched.
    nimbo::ignore_status(fetch_map_field("DMAP", dmap));
    nimbo::ignore_status(fetch_map_field("FFFF", f));
    // Where latitude is missing the momentum balance has no solution and a path stops.
    nimbo::ignore_status(fetch_map_field("ALAT", in.alat));
    nimbo::ignore_status(fetch_map_field("ALON", in.alon));

    ColumnLevels column;
    if (const DiagnosticStatus st = read_shown_levels("CALCSLANTWISECAPE", column);
        st != kNoFailure)
        return st;
    std::vector<C4> codes;
    // The limit counts the levels kept, not those looked at; 100 hPa is kept and 99 is not.
    for (int32_t k = 0; k < column.size() && codes.size() < kMostLevels; ++k)
        if (column.values[static_cast<std::size_t>(k)] > kTopLevel)
            codes.push_back(column.codes[static_cast<std::size_t>(k)]);

    FieldFetcher fetch(in.nx, in.ny);
    in.psfc.assign(np, GMISS);
    in.cape.assign(np, GMISS);
    // Missing values where not fetched.
    nimbo::ignore_status(fetch_surface(fetch, "PRES", in.psfc));
    if (fetch_surface(fetch, "CAPE", in.cape) != kNoFailure)
        nimbo::ignore_status(fetch_surface(fetch, "CPOS", in.cape));

    in.nlev = static_cast<int32_t>(codes.size());
    // Sized before the loop because read_level writes straight into each plane at its offset.
    for (auto* plane : {&in.p, &in.u, &in.v, &in.w, &in.angle, &in.t, &in.td})
        plane->assign(np * codes.size(), GMISS);
    for (std::size_t k = 0; k < codes.size(); ++k)
        read_level(in, fetch, codes[k], hour, static_cast<int32_t>(k), dmap, f);
    return kNoFailure;
}

void CALCSLANTWISECAPE(GrdStk& GRID, int16_t NGRID, int32_t NX, int32_t NY, std::string_view WORD,
                       int32_t /*UNUSED*/, int16_t& HOUR, DiagnosticStatus& IERR) {
    trace("CALCSLANTWISECAPE START");
    const RequestWordsGuard words;
    HOUR = words.hour();
    SNDDBG = false;
    const int32_t chosen = grid_of(WORD);
    const auto compute = [&](std::vector<float>& out) -> DiagnosticStatus {
        // Tested before any field is read, which also keeps chosen - 1 below a valid index.
        if (chosen == 0) return kSlantwiseUnknownWord;
        // The copy below writes NX * NY values, so the slot must hold exactly that many.
        if (out.size() != static_cast<std::size_t>(NX) * static_cast<std::size_t>(NY))
            return kNoSuchSlot;
        SlantwiseInput in;
        if (const DiagnosticStatus st = read_slantwise_input(NX, NY, HOUR, in); st != kNoFailure)
            return st;
        const SlantwiseGrids g = slantwise_cape(in, slantwise_threads());
        const std::vector<float>* pick[] = {&g.cape, &g.cin, &g.pressure, &g.flag};
        std::copy(pick[chosen - 1]->begin(), pick[chosen - 1]->end(), out.begin());
        return kNoFailure;
    };
    IERR = into_slots(GRID, NGRID, 1, compute);
    trace("CALCSLANTWISECAPE END");
}
