#include "fields/hybrid.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/console/textrows.h"
#include "core/grid/missing.h"
#include "fields/constlevels_work.h"
#include "fields/grdget.h"
#include "fields/gridread.h"
#include "fields/records.h"
#include "fields/routes.h"
#include "kit/trace.h"

using namespace nimbo;

namespace {

// The hybrid codes of the level list ordered by their number; equal numbers
// keep the list's order.
std::vector<C4> hybrid_levels(const std::vector<C4>& list) {
    std::vector<C4> out;
    for (const C4& c : list)
        if (c[0] == 'Y') out.push_back(c);
    auto number = [](const C4& c) {
        return constlevels::level_number(C4(" " + std::string(c.view().substr(1, 3))));
    };
    std::stable_sort(out.begin(), out.end(),
                     [&](const C4& a, const C4& b) { return number(a) < number(b); });
    return out;
}

enum class Kind { kPlain, kHeight, kTheta, kHumidity, kSpecific };

Kind kind_of(const C8& param) {
    const std::string p = param.trimmed();
    if (p == "HGHT") return Kind::kHeight;
    if (p == "THTA") return Kind::kTheta;
    if (p == "RELH") return Kind::kHumidity;
    if (p == "SPFH") return Kind::kSpecific;
    return Kind::kPlain;
}

// The state of one column while the levels go by, bottom first: the lowest
// level read (J) moves up while the pressure stays above P; the first level
// with a pressure below P (K) ends the scan. Each level gives one value and,
// for moist air, its specific humidity.
struct Columns {
    explicit Columns(std::size_t n)
        : seen(n, 0), done(n, 0), p_lo(n), p_hi(n), v_lo(n), v_hi(n), q_lo(n), q_hi(n) {}
    std::vector<int32_t> seen;
    std::vector<char> done;
    std::vector<float> p_lo, p_hi, v_lo, v_hi, q_lo, q_hi;
};

// Scans the levels for the pair around P at each point, reading `value` (and
// with `moist` the specific humidity, the value then becoming the virtual
// temperature T (1 + 0.6078 q)). Returns the number of levels read.
int32_t bracket(const C8& value_name, bool moist, float P, const std::vector<C4>& levels,
                const HybridReader& read, Columns& col) {
    const std::size_t n = col.seen.size();
    std::vector<float> pres(n), value(n), spfh(n, 0.0f);
    int32_t used = 0;
    for (const C4& code : levels) {
        if (read(C8("PRES"), code, pres) != kNoFailure ||
            read(value_name, code, value) != kNoFailure ||
            (moist && read(C8("SPFH"), code, spfh) != kNoFailure))
            continue;
        ++used;
        for (std::size_t i = 0; i < n; ++i) {
            if (col.done[i]) continue;
            float v = value[i];
            if (moist)
                v = is_missing(v) || is_missing(spfh[i]) ? GMISS : v * (1.0f + 0.6078f * spfh[i]);
            const float p = pres[i] * 0.01f;
            const bool first = col.seen[i]++ == 0;
            if (first || p > P) {
                col.p_lo[i] = p;
                col.v_lo[i] = v;
                col.q_lo[i] = spfh[i];
            } else if (p < P) {
                col.p_hi[i] = p;
                col.v_hi[i] = v;
                col.q_hi[i] = spfh[i];
                col.done[i] = 1;
            }
        }
    }
    return used;
}

} // namespace

int32_t nimbo::hybrid_to_pressure(const C8& param, std::span<float> grid, float P,
                                  const std::vector<C4>& levels, const HybridReader& read) {
    const Kind kind = kind_of(param);
    const bool converted =
        kind == Kind::kTheta || kind == Kind::kHumidity || kind == Kind::kSpecific;
    const std::size_t n = grid.size();

    // Potential temperature and moisture come from temperature and specific
    // humidity through the virtual temperature; without specific humidity the
    // temperature, relative humidity or specific humidity is interpolated as
    // it is stored.
    Columns col(n);
    bool moist = converted;
    int32_t used = moist ? bracket(C8("TEMP"), true, P, levels, read, col) : 0;
    if (used == 0) {
        moist = false;
        col = Columns(n);
        const C8 value_name = kind == Kind::kHeight || kind == Kind::kTheta
                                  ? C8(kind == Kind::kHeight ? "HGHT" : "TEMP")
                                  : param;
        used = bracket(value_name, false, P, levels, read, col);
    }
    if (used == 0) return -1;

    int32_t missing = 0;
    const FieldRoutes& routes = field_routes();
    for (std::size_t i = 0; i < n; ++i) {
        // Under the lowest level, or no level above P to pair with.
        if (col.p_lo[i] < P || !col.done[i]) {
            grid[i] = GMISS;
            continue;
        }
        const float r = (P - col.p_lo[i]) / (col.p_hi[i] - col.p_lo[i]);
        const float v = col.v_lo[i] + r * (col.v_hi[i] - col.v_lo[i]);
        if (!converted) {
            grid[i] = v;
            if (kind == Kind::kPlain && v == GMISS) ++missing;
            continue;
        }
        if (is_missing(col.v_lo[i]) || is_missing(col.v_hi[i])) {
            grid[i] = GMISS;
            continue;
        }
        if (!moist) {
            grid[i] = kind == Kind::kTheta ? routes.thetak(v, P) : v;
            continue;
        }
        const float q = col.q_lo[i] + r * (col.q_hi[i] - col.q_lo[i]);
        float t = 0, qout = 0, rh = 0;
        routes.tv2tq(v, q, P, t, qout, rh);
        grid[i] = kind == Kind::kTheta ? routes.thetak(t, P) : kind == Kind::kHumidity ? rh : qout;
    }
    return missing;
}

void HYBRIDB2PRES(const C8& param, std::span<float> grid, int32_t nx, int32_t ny, C4& level,
                  int16_t hour, FieldStatus& status) {
    trace("HYBRIDB2PRES start ");
    CHKFLG = 0;
    const float P = constlevels::level_number(level);
    if (std::string_view("BMZUHISYEW").find(level[0]) != std::string_view::npos) {
        status = kFieldNotFound;
        return;
    }
    BLVLMLN(5);
    WTVLMLN(5, "INTERPOLATING FROM HYBRID-B LEVEL FOR " + std::string(param.view().substr(0, 4)));
    std::vector<C4> list;
    if (!constlevels::read_level_list(list)) {
        status = kFieldNotFound;
        return;
    }
    const int32_t n = hybrid_to_pressure(
        param, grid.first(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny)), P,
        hybrid_levels(list), [&](const C8& name, const C4& code, std::span<float> plane) {
            C4 lvl = code;
            FieldStatus st;
            GETIT1(name, plane, nx, ny, lvl, hour, st);
            return st;
        });
    // The count of plain values that came out missing stands as the status:
    // the readers' callers take any but none as a failure.
    status = n < 0 ? kFieldNotFound : FieldStatus::from_number(n);
    trace("HYBRIDB2PRES end");
}
