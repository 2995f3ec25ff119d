#include "sounding/analysis/helicity_driver.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "sounding/analysis/sndprof.h"
#include "sounding/analysis/wind_steps.h"
#include "sounding/library/wind.h"
#include "sounding/params/composites.h"
#include "sounding/params/lift.h"
#include "sounding/params/storm.h"
#include "sounding/params/winds.h"
#include "sounding/records.h"

namespace {

using nimbo::kSndMissing;

constexpr float kKnot = 0.51479f; // m/s per knot, as the library converts

// The winds at the ground (calm) and at 500, 1000, ..., 16000 and 16500 m
// above ground, where the profile reaches them.
struct HeightTable {
    static constexpr int kEntries = 34;
    std::array<float, kEntries> u{}, v{};
    std::array<bool, kEntries> reached{};
    int m = 0; // table heights within the profile

    static float height(int j) { return j <= 32 ? 500.0f * j : 16500.0f; }

    HeightTable(float zsfc, const float* u_, const float* v_, const float* z, int32_t k) {
        reached[0] = true; // the calm ground entry
        // Where the valid heights never fall upward, each table height's
        // layer lies at or above the last one's: the search goes on from it.
        bool rising = true;
        for (int32_t i = 0, last = -1; i < k && rising; ++i) {
            if (!nimbo::snd_valid(z[i])) continue;
            rising = last < 0 || z[i] >= z[last];
            last = i;
        }
        int32_t from = 0;
        for (int j = 1; j < kEntries; ++j) {
            const float h = height(j);
            for (int32_t i = rising ? from : 0; i + 1 < k; ++i) {
                const float z0 = z[i] - zsfc, z1 = z[i + 1] - zsfc;
                if (!nimbo::snd_valid(z[i]) || !nimbo::snd_valid(z[i + 1]) || z1 <= z0) continue;
                if (z0 <= h && h <= z1) {
                    const float f = (h - z0) / (z[i + 1] - z[i]);
                    u[j] = u_[i] - (u_[i] - u_[i + 1]) * f;
                    v[j] = v_[i] - (v_[i] - v_[i + 1]) * f;
                    reached[j] = true;
                    ++m;
                    from = i;
                    break;
                }
            }
        }
    }

    // Mean of the reached entries first..last; false when none is reached.
    bool mean(int first, int last, float& mu, float& mv) const {
        double su = 0, sv = 0;
        int n = 0;
        for (int j = first; j <= last && j < kEntries; ++j) {
            if (!reached[j]) continue;
            su += u[j];
            sv += v[j];
            ++n;
        }
        if (n == 0) return false;
        mu = static_cast<float>(su / n);
        mv = static_cast<float>(sv / n);
        return true;
    }

    // The mean over the 16 layers of 0-8 km of the storm-relative helicity
    // term, over the layers whose ends are both reached.
    float helicity(float cu, float cv) const {
        double sum = 0;
        for (int j = 0; j < 16; ++j) {
            if (!reached[j] || !reached[j + 1]) continue;
            sum += static_cast<double>(u[j + 1] - cu) * (v[j] - cv) -
                   static_cast<double>(u[j] - cu) * (v[j + 1] - cv);
        }
        return static_cast<float>(0.0625 * sum);
    }
};

float magnitude(float du, float dv) {
    return std::sqrt(du * du + dv * dv);
}

// HELICITY of the library over 0-3000 m (or `top`) for a motion in m/s.
float library_helicity(float top, float dir, float spd) {
    float lower = 0, upper = top, positive = 0, negative = 0;
    return HELICITY(lower, upper, dir, spd / kKnot, positive, negative);
}

} // namespace

float nimbo::fixed_layer_stp(float cape, float hlcl, float cin, float sh06, float srh) {
    // The terms within their published limits: a negative LCL or CIN term
    // means no tornado potential (not a positive product of two negatives),
    // and a low LCL, a small CIN or a strong shear add nothing beyond them.
    const float lcl = std::clamp((2000 - hlcl) / 1000, 0.0f, 1.0f);
    const float inhibition = std::clamp((200 + cin) / 150, 0.0f, 1.0f);
    const float shear = sh06 < 12.5f ? 0.0f : std::min(sh06 / 20, 1.5f);
    return (cape / 1500) * lcl * inhibition * shear * (srh / 150);
}

void SOUNDINGHLCYBRS(int16_t& code, float& zsfc, const float* pres, const float* u, const float* v,
                     const float* hght, int32_t& k, float& mean_spd, float& mean_dir,
                     float& bulk_spd, float& bulk_dir, float& shear12, float& bulk_mag,
                     float& right_dir, float& right_spd, float& left_dir, float& left_spd,
                     float& cape, float& cin, float& cape_shear, float&, float& ehindx, float&,
                     float& scp, float& scp1, float& hlcl, float& stp, float& stp1, float& stp2,
                     float& stp3, float& stp4, float& stp5, float& stp6, float& hel_right,
                     float& hel_left, float& hel_right2, float& hel_left2, float& eilbh,
                     float& eilth, float& eilthkh, float& eilbp, float& eiltp, float& eilthkp,
                     float& eilb, float& eilt) {
    for (float* out :
         {&mean_spd,  &mean_dir, &bulk_spd,   &bulk_dir,   &shear12, &bulk_mag, &right_dir,
          &right_spd, &left_dir, &left_spd,   &cape_shear, &ehindx,  &scp,      &scp1,
          &stp,       &stp1,     &stp2,       &stp3,       &stp4,    &stp5,     &stp6,
          &hel_right, &hel_left, &hel_right2, &hel_left2,  &eilbh,   &eilth,    &eilthkh,
          &eilbp,     &eiltp,    &eilthkp,    &eilb,       &eilt})
        *out = kSndMissing;
    const int32_t n = k;
    if (n < 2) return;

    // Pressure-weighted trapezoid mean of the wind profile.
    double su = 0, sv = 0, sdp = 0;
    for (int32_t i = 1; i < n; ++i) {
        const double dp = static_cast<double>(pres[i - 1]) - pres[i];
        su += dp * (u[i - 1] + u[i]) / 2;
        sv += dp * (v[i - 1] + v[i]) / 2;
        sdp += dp;
    }
    if (sdp != 0)
        DDFF(static_cast<float>(su / sdp), static_cast<float>(sv / sdp), mean_dir, mean_spd);

    const float du = u[n - 1] - u[0], dv = v[n - 1] - v[0];
    DDFF(du, dv, bulk_dir, bulk_spd);
    bulk_mag = magnitude(du, dv);

    for (int32_t i = 2; i < n; ++i) {
        if (nimbo::snd_valid(hght[i]) && hght[i] - zsfc >= 12000.0f) {
            shear12 = magnitude(u[i] - u[i - 1], v[i] - v[i - 1]);
            break;
        }
    }

    float sh06_dir = 0, sh06 = 0;
    const nimbo::ProfSpan Z(hght, n), U(u, n), V(v, n);
    SOUNDINGTHWIND(zsfc, 6, 0, Z, U, V, n, sh06_dir, sh06);

    const HeightTable table(zsfc, u, v, hght, n);
    right_dir = right_spd = left_dir = left_spd = 0;
    float ru = 0, rv = 0, lu = 0, lv = 0;
    bool moving = false;
    float mu = 0, mv = 0, tu = 0, tv = 0, bu = 0, bv = 0;
    if (table.m >= 3 && table.mean(1, 12, mu, mv) && table.mean(3, table.m, tu, tv) &&
        table.mean(1, 2, bu, bv)) {
        const float sx = tu - bu, sy = tv - bv, s = magnitude(sx, sy);
        if (s > 0) {
            ru = mu + 7.5f * sy / s;
            rv = mv - 7.5f * sx / s;
            lu = mu - 7.5f * sy / s;
            lv = mv + 7.5f * sx / s;
            DDFF(ru, rv, right_dir, right_spd);
            DDFF(lu, lv, left_dir, left_spd);
            moving = true;
        }
    }

    // The routines below lift whole parcels one after the other; a lift
    // whose record the next one writes over is left pending (see reuse.h).
    const nimbo::snd::PendingLifts pending;
    float bunk_u = 0, bunk_v = 0, c_dir = 0, c_spd = 0, left_u = 0, left_v = 0, ldir = 0, lspd = 0;
    BUNKERS_STORM_MOTION(bunk_u, bunk_v, c_dir, c_spd);
    BUNKERS_LEFT_MOTION(left_u, left_v, ldir, lspd);

    // The storm motions shown are the library's, as the method is
    // published (the mean wind and shear of the lowest 6 km, 7.5 m/s off
    // it); the table's own movers stay for the table's helicity.
    if (nimbo::snd_valid(c_spd) && nimbo::snd_valid(lspd)) {
        right_dir = c_dir;
        right_spd = c_spd * kKnot;
        left_dir = ldir;
        left_spd = lspd * kKnot;
        moving = true;
    }
    hel_right = table.helicity(ru, rv);
    hel_left = table.helicity(lu, lv);
    if (moving) {
        hel_right2 = library_helicity(3000, right_dir, right_spd);
        hel_left2 = library_helicity(3000, left_dir, left_spd);
    }

    // The composites, also for the views (code 31), whose panels show them:
    // the supercell composite and the significant tornado parameter as
    // they are published (the effective-layer composite of the most
    // unstable parcel, the fixed-layer parameter of the surface parcel).
    if ((code == 31 || (code >= 107 && code <= 118)) && !nimbo::is_snd_missing(cape)) {
        // A parcel without free convection (the "no LFC" CAPE of -1) has
        // no energy: its ratios are 0, whatever the shear.
        const float energy = cape > 0 ? cape : 0.0f;
        if (energy == 0)
            cape_shear = 0;
        else if (bulk_mag != 0)
            cape_shear = energy / bulk_mag;
        const float srh3 = hel_right2;
        if (nimbo::snd_valid(srh3)) ehindx = energy == 0 ? 0.0f : srh3 * energy / 160000;
        float effective = 0;
        scp = FSCP(c_dir, c_spd, effective);
        stp = SIGTORN_FIXED(c_dir, c_spd);
        switch (code) {
        case 112: {
            float effective = 0; // the effective helicity, not slot 85
            scp1 = FSCP(c_dir, c_spd, effective);
            break;
        }
        case 113:
            stp1 = SIGTORN(c_dir, c_spd);
            break;
        case 114:
            stp2 = SIGTORN_CIN(c_dir, c_spd);
            break;
        case 115:
            stp3 = SIGTORN_FIXED(c_dir, c_spd);
            break;
        case 116:
            stp4 = SIGTORN_TC(c_dir, c_spd);
            break;
        case 117:
            stp5 = SIGTORN_TEST(c_dir, c_spd);
            break;
        case 118:
            stp6 = CB_SIGTOR();
            break;
        default:
            break;
        }
    }

    if (code >= 119 && code <= 126) {
        nimbo::SNDDBG = false;
        float bp = kSndMissing, tp = kSndMissing, bh = kSndMissing, th = kSndMissing;
        float dp = kSndMissing, dh = kSndMissing;
        EFFECTIVE_INFLOW_LAYER(100, -250, bp, tp, bh, th, dp, dh);
        nimbo::SNDDBG = false;
        switch (code) {
        case 119:
            eilbh = bh;
            break;
        case 120:
            eilth = th;
            break;
        case 121:
            eilthkh = dh;
            break;
        case 122:
            eilbp = bp;
            break;
        case 123:
            eiltp = tp;
            break;
        case 124:
            eilthkp = dp;
            break;
        case 125:
            eilt = tp;
            break;
        case 126:
            eilb = bp;
            break;
        }
    }
}
