/*
 * Lifts a parcel from its start, dry to the condensation level and moist above, and sums its
 * buoyancy against the sounding layer by layer. The whole path is built first; one upward pass
 * then compares virtual temperatures at each layer's mean pressure. THEMAX carries state between
 * calls: a parcel with a lower theta-e returns early, so calls over several starts keep the
 * results of the highest one. The caller must therefore set THEMAX beforehand, and the sounding
 * must run from high to low pressure.
 */
#include "sounding/library/trajectory_buoyancy.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/grid/missing.h"

namespace {

constexpr double kZero = 273.155;

// The parcel's path: pressure (hPa), temperature (C), virtual temperature (K).
struct Point {
    double p, t, tv;
};

// The ranges are negated so that NaN also counts as missing.
bool level_missing(float t, float td, float p) {
    return !(t >= -200.0f && t < nimbo::kOperatorMissing) ||
           !(td >= -200.0f && td < nimbo::kOperatorMissing) ||
           !(p >= -1.0f && p < nimbo::kOperatorMissing);
}

double magnus_hpa(double t) {
    return 6.108 * std::exp(17.27 * t / (237.3 + t));
}

} // namespace

void THERMODYNAMICS(std::span<const float> T, std::span<const float> TD, std::span<const float> P,
                    int32_t N, float T0, float TD0, float P0, float& CAPE, float& CIN, float& PTOP,
                    float& PLCL, float& PLFC, float& TTOP, float& CAPE1, float& THEMAX,
                    float& CAPE2, float& ZEL) {
    const auto n = std::min<std::size_t>(
        {static_cast<std::size_t>(std::max(N, 0)), T.size(), TD.size(), P.size()});
    bool missing = n == 0 || level_missing(T0, TD0, P0) || P0 <= 0.0f;
    std::vector<double> tv_env(n);
    for (std::size_t i = 0; i < n && !missing; ++i) {
        if (level_missing(T[i], TD[i], P[i])) {
            missing = true;
            break;
        }
        const double e = magnus_hpa(TD[i]);
        // 0.37942 is 0.61 * 0.622, the same virtual correction the parcel gets through its mixing
        // ratio.
        tv_env[i] = (T[i] + kZero) * (1.0 + 0.37942 * e / (P[i] - e));
    }
    if (missing) {
        CAPE = CIN = nimbo::kSndMissing;
        return;
    }

    // The parcel at its start and its condensation level.
    const double t0k = T0 + kZero;
    const double es0 = std::exp((21.608288 * TD0 + 493.9431) / (TD0 + kZero));
    const double x = 0.622 * es0 / P0;
    const double w0 = x / (1.0 - x);
    const double tv0 = t0k * (1.0 + 0.61 * w0);
    // With T0 25, TD0 15 and P0 1000, tl is 15 - 0.21574 * 10 = 12.84 C and plcl about 864.5 hPa.
    const double tl = TD0 - (0.001296 * TD0 + 0.1963) * (T0 - TD0);
    const double tlk = tl + kZero;
    const double plcl = P0 * std::pow(tlk / t0k, 3.4965);
    const auto thetae = static_cast<float>(std::pow(1000.0 / P0, 0.286) *
                                           std::exp(2.501E6 * w0 / (1004.0 * tlk)) * t0k);
    PLCL = static_cast<float>(plcl);
    // PLCL is already overwritten at this point, even for a parcel that is turned away; the other
    // outputs keep the caller's values. An equal theta-e passes, so the later parcel wins a tie.
    if (thetae < THEMAX) return;
    THEMAX = thetae;

    // The dry segment every 10 hPa below the condensation level, then the
    // moist ascent from it in 10-hPa steps to the top of the sounding (no
    // step to below 10 hPa).
    std::vector<Point> path;
    // From 1000 hPa with plcl 864.5 this gives 14 points, 1000 down to 870; the condensation level
    // follows as its own point.
    const auto dry = static_cast<int>((P0 - plcl + 10.0) / 10.0);
    for (int j = 0; j < dry; ++j) {
        const double p = P0 - 10.0 * j;
        const double f = std::pow(p / P0, 0.286);
        path.push_back({p, t0k * f - kZero, tv0 * f});
    }
    const double ptop_env = P[n - 1];
    Point pt{plcl, tl, tlk * (1.0 + 0.61 * w0)};
    path.push_back(pt);
    double w = w0;
    double tk = tlk;
    while (pt.p > ptop_env && pt.p - 10.0 >= 10.0) {
        // Moist lapse rate in K per metre, from the lower point's w and tk; the next line but two
        // multiplies it by the layer's thickness in metres. w and tk are renewed only after that,
        // for the following step.
        const double gamma = 0.009770917 * (1.0 + 2.501E6 * w / (287.0 * tk)) /
                             (1.0 + 6.255001E12 * w / (462844.0 * tk * tk));
        const double p = pt.p - 10.0;
        const double t = pt.t - gamma * (pt.tv * 287.0 / 9.81) * std::log((p + 10.0) / p);
        const double es = magnus_hpa(t);
        w = 0.622 * es / (p - es);
        tk = t + kZero;
        pt = {p, t, (1.0 + 0.61 * w) * tk};
        path.push_back(pt);
    }

    double cape = 0.0, cin = 0.0, cape1 = 0.0, cape2 = 0.0, pending = 0.0, s = 0.0, h = 0.0;
    float plfc = nimbo::kSndMissing, ptop = nimbo::kSndMissing, zel = nimbo::kSndMissing;
    double pel = nimbo::kSndMissing;
    // TTOP is not stored here: warm layers write it directly, so it keeps the caller's value when
    // there are none.
    auto store = [&] {
        CAPE = static_cast<float>(cape);
        CIN = static_cast<float>(cin);
        PTOP = ptop;
        PLFC = plfc;
        CAPE1 = static_cast<float>(cape1);
        CAPE2 = static_cast<float>(cape2);
        ZEL = zel;
    };
    std::size_t j = 0;
    const std::size_t layers = path.size() - 1;
    for (std::size_t k = 0; k < layers; ++k) {
        const Point& lo = path[k];
        const Point& hi = path[k + 1];
        const double ln = std::log(lo.p / hi.p);
        // 14.63 is 287 / (2 * 9.81), making h the height in metres above the parcel's start. It is
        // summed before any skip so that no layer is lost from it.
        h += 14.63 * (lo.tv + hi.tv) * ln;
        const double pm = (lo.p + hi.p) / 2.0;
        const double tvp = (lo.tv + hi.tv) / 2.0;
        // A parcel without buoyant energy by 400 hPa is given up.
        if (lo.p <= 400.0 && cape <= 0.001) {
            store();
            return;
        }
        // j is never reset, because pm only falls along the path.
        while (j + 1 < n && P[j + 1] > pm)
            ++j;
        if (j + 1 >= n || !(P[j] >= pm && pm >= P[j + 1])) continue; // no environment here
        const double tve = P[j + 1] != P[j] ? tv_env[j] + (tv_env[j + 1] - tv_env[j]) *
                                                              (pm - P[j]) / (P[j + 1] - P[j])
                                            : tv_env[j];
        const double a = (tvp - tve) * 287.0 * ln;
        if (tvp > tve) {
            if (lo.p > plcl) continue; // warm below the condensation level: nothing
            if (nimbo::is_snd_missing(plfc)) plfc = static_cast<float>(lo.p);
            // Cold layers above the first warm one wait in pending and count towards CIN only if
            // the parcel turns warm again higher up.
            cin += pending;
            pending = 0.0;
            ptop = static_cast<float>(hi.p);
            cape += a;
            // Bands of mean virtual temperature: 0 to -20 C for cape1, and only if condensation
            // happens above -10 C; -20 to -40 C for cape2.
            if (tvp >= 253.155 && tvp <= 273.155 && tl > -10.0) cape1 += a;
            if (tvp >= 233.155 && tvp <= 253.155) cape2 += a;
            // Renewed buoyancy cancels an end level found lower down.
            pel = nimbo::kSndMissing;
            zel = nimbo::kSndMissing;
            TTOP = static_cast<float>(hi.t);
            continue;
        }
        if (nimbo::is_snd_missing(plfc)) {
            cin += a;
        } else {
            pending += a;
            s += pending;
        }
        // Before any warm layer both s and cape are 0, so the first cold layer sets an end level
        // at once; a later warm layer clears it.
        if (nimbo::is_snd_missing(pel) && (std::fabs(s) >= cape || k + 1 == layers)) {
            pel = hi.p;
            zel = static_cast<float>(h);
        }
    }
    // Still buoyant with no end level found: the height of the path's top is used.
    if (cape > 5.0 && TTOP > -9900.0f && std::lround(pel) == std::lround(nimbo::kSndMissing))
        zel = static_cast<float>(h);
    store();
}
