// Fields on potential-vorticity surfaces, and the entropy and potential
// vorticity of a pressure level: the column of the open file's pressure
// levels with its virtual temperature and vorticity, its potential
// vorticity, and the surface found in it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/console/textrows.h"
#include "core/grid/missing.h"
#include "core/grid/stackops.h"
#include "diagnostics/dynamic/column.h"
#include "diagnostics/dynamic/ingredients.h"
#include "diagnostics/dynamic/isentropic.h"
#include "diagnostics/dynamic/planes.h"
#include "diagnostics/dynamic/pv_column.h"
#include "diagnostics/dynamic/pv_search.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "kit/trace.h"
#include "sounding/library/virtual.h"

using nimbo::C10;
using nimbo::C4;

namespace {

using nimbo::GMISS;
using nimbo::is_absent;

// Dew point (K) of relative humidity RH (%, held within 1 to 100) at T (K),
// the inverse of the exponential vapour pressure.
float dew_point(float t, float rh) {
    const double r = std::clamp(rh, 1.0f, 100.0f);
    const double d = 0.009137902 * t - std::log(r / 100.0) + 6106.396 / t;
    return static_cast<float>((d - std::sqrt(d * d - 223.1986)) / 0.018275805);
}

// The target of a surface code: PVnn is nn / 10, P+nn and P-nn are 2 plus
// or less it; false when the code carries no number.
bool surface_target(const C4& level, int16_t kind, float& target) {
    bool ok = false;
    const float value = IStringToReal(level.view().substr(2, 2), &ok);
    if (!ok || !std::isfinite(value)) return false;
    target = value / 10.0f;
    if (kind == 2) target = level[1] == '-' ? 2.0f - target : 2.0f + target;
    return true;
}

// The column's planes, level after level (NX * NY values each).
struct PvStack {
    std::size_t np = 0, nl = 0;
    std::vector<float> p, px, py, z, t, tv, tvx, tvy, u, v, eta, s, pvn, pvx;
    void allocate(std::size_t points, std::size_t levels) {
        np = points;
        nl = levels;
        for (auto* g : {&p, &px, &py, &z, &t, &tv, &tvx, &tvy, &u, &v, &eta, &s, &pvn, &pvx})
            g->assign(np * nl, GMISS);
    }
    float* at(std::vector<float>& g, std::size_t k) { return g.data() + k * np; }
};

// The derivatives of a plane over the map spacing; missing where a
// difference reads a missing value.
void derivatives(const float* a, const float* dmap, int32_t nx, int32_t ny, float* ax, float* ay) {
    const auto np = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    nimbo::MissingMask mask;
    nimbo::mark_absent({a, np}, mask);
    const std::vector<float> finite = nimbo::finite_copy({a, np});
    nimbo::gradient(finite.data(), dmap, nx, ny, ax, ay);
    const nimbo::MissingMask reach = nimbo::spread(mask, nx, ny);
    nimbo::write_missing(reach, {ax, np});
    nimbo::write_missing(reach, {ay, np});
}

// One level's ingredients at plane k.
void build_level(PvStack& c, std::size_t k, const C4& code, int16_t hour, int32_t nx, int32_t ny,
                 const std::vector<float>& dmap, const std::vector<float>& coriolis) {
    using nimbo::fetch_level_field;
    const std::size_t np = c.np;
    float *p = c.at(c.p, k), *t = c.at(c.t, k), *tv = c.at(c.tv, k), *u = c.at(c.u, k),
          *v = c.at(c.v, k);
    std::vector<float> rh(np);
    // Missing values where not fetched.
    nimbo::ignore_status(fetch_level_field("PRES", code, hour, p, nx, ny));
    nimbo::ignore_status(fetch_level_field("HGHT", code, hour, c.at(c.z, k), nx, ny));
    nimbo::ignore_status(fetch_level_field("TEMP", code, hour, t, nx, ny));
    nimbo::ignore_status(fetch_level_field("RELH", code, hour, rh.data(), nx, ny));
    nimbo::ignore_status(fetch_level_field("UGRD", code, hour, u, nx, ny));
    nimbo::ignore_status(fetch_level_field("VGRD", code, hour, v, nx, ny));
    for (std::size_t q = 0; q < np; ++q) {
        if (is_absent(t[q]) || is_absent(p[q]) || !(t[q] > 0.0f) || !(p[q] > 0.0f)) {
            tv[q] = GMISS;
        } else if (is_absent(rh[q])) {
            tv[q] = t[q];
        } else {
            const float x = TVRK(t[q] - 273.15f, dew_point(t[q], rh[q]), p[q]);
            tv[q] = std::isfinite(x) ? x : t[q];
        }
    }
    derivatives(p, dmap.data(), nx, ny, c.at(c.px, k), c.at(c.py, k));
    derivatives(tv, dmap.data(), nx, ny, c.at(c.tvx, k), c.at(c.tvy, k));

    // Absolute vorticity; missing where a difference reads a missing wind.
    float* eta = c.at(c.eta, k);
    nimbo::MissingMask mask;
    nimbo::mark_absent({u, np}, mask);
    nimbo::mark_absent({v, np}, mask);
    std::vector<float> uf = nimbo::finite_copy({u, np});
    const std::vector<float> vf = nimbo::finite_copy({v, np});
    KNMTC(0.0f, uf.data(), vf.data(), eta, dmap.data(), nx, ny, 1, static_cast<int16_t>(nx), 1,
          static_cast<int16_t>(ny), 0, "RVRT");
    const nimbo::MissingMask reach = nimbo::spread(mask, nx, ny);
    for (std::size_t q = 0; q < np; ++q)
        eta[q] = reach[q] || is_absent(eta[q]) || is_absent(coriolis[q]) || is_absent(dmap[q])
                     ? GMISS
                     : eta[q] + coriolis[q];
}

} // namespace

void MAKEPV(const C10& name, float* grid, int32_t slot, const C4& level, int16_t surface_kind,
            int16_t quantity, int16_t hour, int32_t nx, int32_t ny,
            nimbo::IsentropicStatus& error) {
    using namespace nimbo;
    trace("makepv start");
    if (nx < 1 || ny < 1) return;
    const std::size_t np = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    float* out = grid + static_cast<std::size_t>(std::max(slot, 1) - 1) * np;
    const std::string wanted = name.trimmed();
    const RequestWordsGuard guard;
    const auto refuse = [&](const std::string& reason) {
        if (!reason.empty()) runlog::line("MAKEPV: " + reason);
        error = kNoIsentropicData;
        trace("makepv end");
    };

    // What is asked: a field of a surface, or a level's own quantity.
    float target = 0;
    const bool on_surface = surface_kind == 1 || surface_kind == 2;
    if (quantity == 0 || (quantity < 0) != on_surface)
        return refuse(wanted + " IS NOT AVAILABLE ON " + level.str());
    if (on_surface && !surface_target(level, surface_kind, target))
        return refuse("LEVEL " + level.str() + " CARRIES NO VALUE");

    refresh_level_list();
    ColumnLevels column;
    std::string failure;
    const DiagnosticStatus listed = read_column_levels("MAKEPV", column, 2, true, &failure);
    if (listed == kLevelListUnreadable) {
        WTVLMLN(1, failure);
        TWAIT(-2);
        return refuse("");
    }
    if (listed != kNoFailure) return refuse("FEWER THAN 2 LEVELS");
    const int32_t own = quantity > 0 ? column.find(level) : 0;
    if (quantity > 0 && own == 0) return refuse("LEVEL " + level.str() + " NOT IN COLUMN");

    std::vector<float> coriolis(np), dmap(np);
    for (auto [field, into] : {std::pair{"FFFF", &coriolis}, {"DMAP", &dmap}})
        if (fetch_map_field(field, *into) != kNoFailure)
            return refuse(std::string("NO MAP FIELD ") + field);

    const auto nl = static_cast<std::size_t>(column.size());
    PvStack c;
    c.allocate(np, nl);
    for (std::size_t k = 0; k < nl; ++k)
        build_level(c, k, column.codes[k], hour, nx, ny, dmap, coriolis);
    PVETC(static_cast<int16_t>(nl), c.p.data(), c.px.data(), c.py.data(), c.tv.data(), c.tvx.data(),
          c.tvy.data(), c.z.data(), c.u.data(), c.v.data(), c.eta.data(), c.s.data(), c.pvn.data(),
          c.pvx.data(), nx, ny);

    if (quantity > 0) {
        const std::vector<float>& from = quantity == 1 ? c.s : quantity == 2 ? c.pvn : c.pvx;
        std::copy_n(from.begin() + static_cast<std::ptrdiff_t>((own - 1) * np), np, out);
        trace("makepv end");
        return;
    }

    // The field columns of the name, and how they are interpolated.
    std::vector<float> psfc(np), moisture;
    // Missing values where not fetched.
    nimbo::ignore_status(fetch_level_field("PRES", C4(" SFC"), hour, psfc.data(), nx, ny));
    std::array<const float*, 3> f{};
    int16_t kind = 1;
    if (wanted == "PRES") {
        f = {c.p.data(), c.z.data(), c.t.data()};
        kind = 2;
    } else if (wanted == "SPDSHR") {
        f = {c.z.data(), c.u.data(), c.v.data()};
        kind = 3;
    } else if (wanted == "HGHT") {
        f[0] = c.z.data();
    } else if (wanted == "TEMP") {
        f[0] = c.t.data();
    } else if (wanted == "UGRD") {
        f[0] = c.u.data();
    } else if (wanted == "VGRD") {
        f[0] = c.v.data();
    } else {
        // DWPT, RELH, MIXR: stored, else made from the level's humidity.
        moisture.resize(np * nl);
        for (std::size_t k = 0; k < nl; ++k)
            // Missing values where not fetched.
            nimbo::ignore_status(
                fetch_moisture(wanted, column.codes[k], hour, moisture.data() + k * np, nx, ny));
        f[0] = moisture.data();
    }
    const PvThresholds& table = pv_thresholds();
    P2PV(static_cast<int16_t>(nl), c.p.data(), c.pvx.data(), f, PvThresholds::kRows,
         table.value.data(), target, table.top.data(), table.fraction.data(), psfc.data(), kind, nx,
         ny, out);
    trace("makepv end");
}
