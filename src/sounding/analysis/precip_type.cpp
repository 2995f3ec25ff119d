#include "sounding/analysis/precip_type.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/grid/missing.h"
#include "kit/trace.h"
#include "sounding/analysis/sndprof.h"
#include "sounding/library/units.h"
#include "sounding/library/wetbulb.h"

namespace {

constexpr float kFreeze = 273.15f; // K
constexpr float kSnowRef = 269.0f; // K
constexpr float kGridMissing = nimbo::GMISS;

float wet_bulb_k(float t, float td, float p) {
    return TW(t, td, p) + kFreeze;
}

// The levels of a profile that have a temperature and a dew point.
struct Column {
    std::vector<float> p, z, t, td, tw; // hPa, m, C, C, wet bulb K
    int n = 0;
};

Column usable_levels(int32_t N, std::span<const float> P, std::span<const float> Z,
                     std::span<const float> T, std::span<const float> Td, bool wet_bulb) {
    Column c;
    const auto n = std::min<std::size_t>(
        {static_cast<std::size_t>(std::max(N, 0)), P.size(), Z.size(), T.size(), Td.size()});
    for (std::size_t i = 0; i < n; ++i) {
        if (!nimbo::snd_valid(T[i]) || !nimbo::snd_valid(Td[i])) continue;
        c.p.push_back(P[i]);
        c.z.push_back(Z[i]);
        c.t.push_back(T[i]);
        c.td.push_back(Td[i]);
        if (wet_bulb) c.tw.push_back(wet_bulb_k(T[i], Td[i], P[i]));
    }
    c.n = static_cast<int>(c.p.size());
    return c;
}

enum class Part { Whole, Warm, Cold };

// Area (K m) between a layer's wet-bulb profile (a at za below, b at zb
// above) and the reference r: the trapezoid when both ends lie on one side,
// else the warm and cold triangles on either side of the crossing height.
float layer_area(float a, float za, float b, float zb, float r, Part part) {
    const bool warm_side = a >= r && b >= r;
    const bool cold_side = a <= r && b <= r;
    if (warm_side || cold_side) {
        if ((part == Part::Warm && !warm_side) || (part == Part::Cold && !cold_side)) return 0.0f;
        return ((a + b) / 2.0f - r) * (zb - za);
    }
    const float zx = za + (zb - za) * (r - a) / (b - a);
    const float lower = 0.5f * (a - r) * (zx - za);
    const float upper = 0.5f * (b - r) * (zb - zx);
    const float warm = a > r ? lower : upper;
    const float cold = a > r ? upper : lower;
    switch (part) {
    case Part::Warm:
        return warm;
    case Part::Cold:
        return cold;
    case Part::Whole:
        break;
    }
    return warm + cold;
}

// The values at the top of the low layer (150 hPa above the first level),
// linear in ln p between levels k-1 and k.
struct LowTop {
    float p, z, tw;
    int k; // 0-based upper level of the bracketing pair
};

LowTop low_layer_top(const Column& c) {
    LowTop top{c.p[0] - 150.0f, 0.0f, 0.0f, c.n - 1};
    for (int k = 1; k < c.n; ++k)
        if (c.p[0] - c.p[static_cast<std::size_t>(k)] > 150.0f) {
            top.k = k;
            break;
        }
    const auto hi = static_cast<std::size_t>(top.k);
    const auto lo = hi - 1;
    const double span = std::log(static_cast<double>(c.p[lo]) / c.p[hi]);
    const double f = span != 0.0 ? std::log(static_cast<double>(c.p[lo]) / top.p) / span : 1.0;
    auto at = [&](const std::vector<float>& v) {
        return static_cast<float>(v[lo] + f * (v[hi] - v[lo]));
    };
    top.z = at(c.z);
    float t = at(c.t);
    float td = at(c.td);
    top.tw = wet_bulb_k(t, td, top.p);
    return top;
}

} // namespace

namespace nimbo {

PtypeAreas ptype_areas(const Column& c) {
    PtypeAreas r;
    const auto& p = c.p;
    const auto& z = c.z;
    const auto& tw = c.tw;
    const int n = c.n;

    // The source layer: the coldest saturated layer (ties to the higher),
    // else the least depressed one below the first saturated layer.
    int s = 0;
    float bound = 9999.0f;
    for (int i = 0; i + 1 < n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        const float tmean = (c.t[u] + c.t[u + 1]) / 2.0f;
        const float tm = tmean + kFreeze;
        const float d = tmean - (c.td[u] + c.td[u + 1]) / 2.0f;
        bool choose = false;
        if (d <= 2.0f) {
            bound = 2.0f;
            choose = tm <= r.source_temp;
        } else if (d <= bound) {
            choose = true;
            bound = d;
        }
        if (choose) {
            s = i;
            r.source_temp = tm;
        }
    }
    if (n < 2) return r;

    for (int i = 0; i <= s; ++i) {
        const auto u = static_cast<std::size_t>(i);
        r.snow += layer_area(tw[u], z[u], tw[u + 1], z[u + 1], kSnowRef, Part::Warm);
    }

    const LowTop top = low_layer_top(c);
    int last = 0;
    while (last + 1 < n && p[static_cast<std::size_t>(last) + 1] >= top.p) {
        const auto u = static_cast<std::size_t>(last);
        r.low += layer_area(tw[u], z[u], tw[u + 1], z[u + 1], kFreeze, Part::Whole);
        ++last;
    }
    const auto l = static_cast<std::size_t>(last);
    r.low += layer_area(tw[l], z[l], top.tw, top.z, kFreeze, Part::Whole);

    if (tw[0] >= kFreeze) {
        for (int i = 0; i + 1 < n && tw[static_cast<std::size_t>(i)] >= kFreeze; ++i) {
            const auto u = static_cast<std::size_t>(i);
            r.warm += layer_area(tw[u], z[u], tw[u + 1], z[u + 1], kFreeze, Part::Warm);
            if (tw[u + 1] < kFreeze) break;
        }
    }

    if (tw[0] <= kFreeze) {
        // Up from the ground while the lower end is cold, to the top of the
        // low layer (the end of the profile counts as reaching it).
        for (int i = 0;; ++i) {
            const auto u = static_cast<std::size_t>(i);
            if (i + 1 >= n || p[u + 1] < top.p) {
                r.cold += layer_area(tw[u], z[u], top.tw, top.z, kFreeze, Part::Cold);
                break;
            }
            r.cold += layer_area(tw[u], z[u], tw[u + 1], z[u + 1], kFreeze, Part::Cold);
            if (tw[u + 1] > kFreeze) break;
        }
    }
    return r;
}

PtypeAreas ptype_areas(int32_t N, std::span<const float> P, std::span<const float> Z,
                       std::span<const float> T, std::span<const float> Td) {
    return ptype_areas(usable_levels(N, P, Z, T, Td, true));
}

} // namespace nimbo

void PRECIPTYPE(int32_t N, std::span<const float> P, std::span<const float> Z,
                std::span<const float> T, std::span<const float> Td, int32_t& code) {
    nimbo::trace("PRECIPTYPE start ");
    const Column c = usable_levels(N, P, Z, T, Td, true);
    code = kPtypeRain;
    if (c.n > 0) {
        const nimbo::PtypeAreas a = nimbo::ptype_areas(c);
        const float t2 = c.n >= 2 ? c.t[1] : c.t[0];
        if (a.source_temp <= kSnowRef && a.snow < 3000.0f)
            code = kPtypeSnow;
        else if (a.source_temp <= kSnowRef &&
                 ((a.low < -3000.0f && a.warm < 50.0f) || a.cold < -3000.0f))
            code = kPtypeSleet;
        else
            code = (c.t[0] + t2) / 2.0f + kFreeze >= 273.0f ? kPtypeRain : kPtypeFreezingRain;
    }
    nimbo::trace("PRECIPTYPE end");
}

void WBZERO(float zsfc, std::span<const float> P, std::span<const float> Z,
            std::span<const float> T, std::span<const float> Td, int32_t N, float& pwbz,
            float& zwbz, float& twbz) {
    nimbo::trace("WBZERO start");
    const Column c = usable_levels(N, P, Z, T, Td, false);
    if (c.n == 0) {
        pwbz = zwbz = twbz = kGridMissing;
        nimbo::trace("WBZERO end");
        return;
    }
    pwbz = c.p[0];
    zwbz = zsfc;
    twbz = c.t[0];
    auto wet_bulb = [&](std::size_t i) {
        float t = c.t[i] > 220.0f ? c.t[i] - 273.16f : c.t[i];
        float td = c.td[i] > 220.0f ? c.td[i] - 273.16f : c.td[i];
        return TMCK(TW(t, td, c.p[i]));
    };
    float below = wet_bulb(0);
    if (below > kFreeze) {
        for (std::size_t i = 1; i < static_cast<std::size_t>(c.n); ++i) {
            const float here = wet_bulb(i);
            if (here <= kFreeze) {
                const float f = (kFreeze - below) / (here - below);
                pwbz = c.p[i - 1] + f * (c.p[i] - c.p[i - 1]);
                zwbz = c.z[i - 1] + f * (c.z[i] - c.z[i - 1]);
                twbz = c.t[i - 1] + f * (c.t[i] - c.t[i - 1]);
                break;
            }
            below = here;
        }
    }
    nimbo::trace("WBZERO end");
}
