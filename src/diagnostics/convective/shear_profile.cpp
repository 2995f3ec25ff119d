#include "diagnostics/convective/shear_profile.h"

#include <algorithm>
#include <cmath>

#include "core/grid/missing.h"
#include "sounding/analysis/column_collector.h"
#include "sounding/library/interp.h"

namespace nimbo {

namespace {

constexpr int32_t kTableHeights = 33;
constexpr float kTableStep = 500.0f; // m
constexpr int32_t kMeanHeights = 12; // 500 to 6000 m
constexpr double kDeviation = 7.5;   // m/s off the mean wind

// The winds at the table heights.
struct TableWinds {
    std::array<bool, kTableHeights> filled{};
    std::array<float, kTableHeights> u{}, v{};
    int32_t count = 0;

    explicit TableWinds(const WindProfile& prof) {
        for (std::size_t k = 0; k + 1 < prof.size(); ++k) {
            const float z0 = prof.z[k], z1 = prof.z[k + 1];
            if (!(z1 >= z0)) continue;
            const auto first = std::max(1, static_cast<int32_t>(std::ceil(z0 / kTableStep)));
            const auto last =
                std::min(kTableHeights, static_cast<int32_t>(std::floor(z1 / kTableStep)));
            for (int32_t j = first; j <= last; ++j) {
                const auto t = static_cast<std::size_t>(j - 1);
                if (filled[t]) continue;
                const float h = kTableStep * static_cast<float>(j);
                filled[t] = true;
                ++count;
                if (z1 == z0) {
                    u[t] = prof.u[k], v[t] = prof.v[k];
                } else {
                    u[t] = INTERP1(prof.u[k], prof.u[k + 1], z0, h, z1);
                    v[t] = INTERP1(prof.v[k], prof.v[k + 1], z0, h, z1);
                }
            }
        }
    }

    // The mean of the filled winds of positions first..last (1-based, both
    // included); false when none is filled.
    bool mean(int32_t first, int32_t last, double& mu, double& mv) const {
        mu = mv = 0.0;
        int32_t n = 0;
        for (int32_t j = std::max(first, 1); j <= std::min(last, kTableHeights); ++j) {
            const auto t = static_cast<std::size_t>(j - 1);
            if (!filled[t]) continue;
            mu += u[t], mv += v[t];
            ++n;
        }
        if (n == 0) return false;
        mu /= n, mv /= n;
        return true;
    }
};

// The storm-relative sums over the filled pairs (j-1, j), j = 2..last, with
// the motion (cx, cy): all terms and the positive ones.
void relative_sums(const TableWinds& t, int32_t last, double cx, double cy, float& all,
                   float& positive) {
    double a = 0.0, p = 0.0;
    for (int32_t j = 2; j <= std::min(last, kTableHeights); ++j) {
        const auto hi = static_cast<std::size_t>(j - 1), lo = hi - 1;
        if (!t.filled[hi] || !t.filled[lo]) continue;
        const double term = (t.u[hi] - cx) * (t.v[lo] - cy) - (t.u[lo] - cx) * (t.v[hi] - cy);
        a += term;
        if (term > 0.0) p += term;
    }
    all = static_cast<float>(a);
    positive = static_cast<float>(p);
}

} // namespace

void WindProfile::clear() {
    p.clear(), z.clear(), u.clear(), v.clear();
}

void WindProfile::add(float pres, float hght, float uu, float vv) {
    p.push_back(pres), z.push_back(hght), u.push_back(uu), v.push_back(vv);
}

void select_profile(std::span<const float> column, int32_t nlev, std::size_t points,
                    std::size_t point, const ShearLayer& layer, WindProfile& out) {
    out.clear();
    bool started = layer.kind != ShearLayerKind::kPressure;
    for (int32_t k = 1; k <= nlev; ++k) {
        const float p = column_value(column, points, k, kColPres, point);
        const float z = column_value(column, points, k, kColHght, point);
        const float u = column_value(column, points, k, kColUgrd, point);
        const float v = column_value(column, points, k, kColVgrd, point);
        if (is_missing(p) || is_missing(z) || is_missing(u) || is_missing(v)) continue;
        switch (layer.kind) {
        case ShearLayerKind::kPressure:
            if (!started && p != layer.bottom) continue;
            started = true;
            if (p < layer.top) return;
            break;
        case ShearLayerKind::kHeight:
            if (z > layer.top) return;
            if (z < layer.bottom) continue;
            break;
        case ShearLayerKind::kIsentropic:
            break;
        }
        out.add(p, z, u, v);
    }
}

float profile_ground(float surface, const WindProfile& prof) {
    if (!is_missing(surface)) return surface;
    return prof.size() > 0 ? prof.z[0] : GMISS;
}

bool layer_mean_wind(const WindProfile& prof, std::size_t levels, float& u, float& v) {
    double su = 0.0, sv = 0.0, sp = 0.0;
    for (std::size_t k = 1; k < std::min(levels, prof.size()); ++k) {
        const double dp = static_cast<double>(prof.p[k - 1]) - prof.p[k];
        su += 0.5 * (static_cast<double>(prof.u[k - 1]) + prof.u[k]) * dp;
        sv += 0.5 * (static_cast<double>(prof.v[k - 1]) + prof.v[k]) * dp;
        sp += dp;
    }
    if (sp == 0.0) return false;
    u = static_cast<float>(su / sp);
    v = static_cast<float>(sv / sp);
    return true;
}

std::size_t levels_through(const WindProfile& prof, float ground, float depth) {
    for (std::size_t k = 1; k < prof.size(); ++k)
        if (prof.z[k] - ground >= depth) return k + 1;
    return std::max<std::size_t>(prof.size(), 2);
}

float cumulative_shear(const WindProfile& prof, float ground, float top) {
    if (prof.size() < 2) return GMISS;
    const std::size_t end = levels_through(prof, ground, top);
    double sum = 0.0;
    for (std::size_t k = 1; k < end; ++k)
        sum += std::hypot(static_cast<double>(prof.u[k]) - prof.u[k - 1],
                          static_cast<double>(prof.v[k]) - prof.v[k - 1]);
    return static_cast<float>(sum);
}

StormMotion storm_motion(const WindProfile& prof, float bottom, float top, int32_t depth_km) {
    StormMotion m;
    const TableWinds t(prof);

    double lu = 0.0, lv = 0.0;
    const auto from = static_cast<int32_t>(std::ceil(bottom / kTableStep));
    const auto to = static_cast<int32_t>(std::floor(top / kTableStep));
    if (from <= to && t.mean(from, to, lu, lv)) {
        m.layer_valid = true;
        m.layer_u = static_cast<float>(lu), m.layer_v = static_cast<float>(lv);
    }

    double mu = 0.0, mv = 0.0, lowu = 0.0, lowv = 0.0, upu = 0.0, upv = 0.0;
    if (t.count < 3 || !t.mean(1, kMeanHeights, mu, mv) || !t.mean(1, 2, lowu, lowv) ||
        !t.mean(3, kTableHeights, upu, upv))
        return m;
    const double su = upu - lowu, sv = upv - lowv;
    const double s = std::hypot(su, sv);
    if (s == 0.0) return m;
    const double du = kDeviation * sv / s, dv = -kDeviation * su / s;
    m.valid = true;
    m.right_u = static_cast<float>(mu + du), m.right_v = static_cast<float>(mv + dv);
    m.left_u = static_cast<float>(mu - du), m.left_v = static_cast<float>(mv - dv);
    relative_sums(t, 2 * depth_km, m.right_u, m.right_v, m.sher, m.shor);
    relative_sums(t, 2 * depth_km, m.left_u, m.left_v, m.shel, m.shol);
    return m;
}

} // namespace nimbo
