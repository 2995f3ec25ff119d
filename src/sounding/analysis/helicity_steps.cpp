/*
 * Turns one wind profile into mean wind, shears, storm motions, helicity and composite indices,
 * written straight into the caller's output slots. The movers come from two sources: the height
 * table gives a first set, then the library's motions replace the displayed directions and speeds
 * when both are valid. The library works in knots and the slots hold m/s, so the conversion
 * happens on the way out and again on the way into HELICITY. Slots that cannot be formed are not
 * written, so the caller must preset them.
 */
#include "sounding/analysis/helicity_steps.h"

#include <cmath>

#include "sounding/analysis/sndprof.h"
#include "sounding/analysis/wind_steps.h"
#include "sounding/library/wind.h"
#include "sounding/params/composites.h"
#include "sounding/params/storm.h"
#include "sounding/params/winds.h"
#include "sounding/records.h"

namespace nimbo {

namespace {

constexpr float kKnot = 0.51479f; // m/s per knot, as the library converts

float magnitude(float du, float dv) {
    return std::sqrt(du * du + dv * dv);
}

} // namespace

void profile_winds(float zsfc, const float* pres, const float* u, const float* v, const float* hght,
                   int32_t n, float& mean_spd, float& mean_dir, float& bulk_spd, float& bulk_dir,
                   float& shear12, float& bulk_mag) {
    // Pressure-weighted trapezoid mean of the wind profile.
    double su = 0, sv = 0, sdp = 0;
    for (int32_t i = 1; i < n; ++i) {
        const double dp = static_cast<double>(pres[i - 1]) - pres[i];
        // Each layer's mean wind weighs by its depth: u of 10 and 20 m/s across 100 hPa, then 20
        // and 20 across 50 hPa, gives 2500 / 150 = 16.7 m/s.
        su += dp * (u[i - 1] + u[i]) / 2;
        sv += dp * (v[i - 1] + v[i]) / 2;
        sdp += dp;
    }
    if (sdp != 0)
        DDFF(static_cast<float>(su / sdp), static_cast<float>(sv / sdp), mean_dir, mean_spd);

    const float du = u[n - 1] - u[0], dv = v[n - 1] - v[0];
    DDFF(du, dv, bulk_dir, bulk_spd);
    bulk_mag = magnitude(du, dv);

    // Differences the two levels around the 12 km mark, not the ground and 12 km; a profile that
    // ends lower leaves shear12 as it was.
    for (int32_t i = 2; i < n; ++i) {
        if (nimbo::snd_valid(hght[i]) && hght[i] - zsfc >= 12000.0f) {
            shear12 = magnitude(u[i] - u[i - 1], v[i] - v[i - 1]);
            break;
        }
    }

    float sh06_dir = 0, sh06 = 0;
    const nimbo::ProfSpan Z(hght, n), U(u, n), V(v, n);
    SOUNDINGTHWIND(zsfc, 6, 0, Z, U, V, n, sh06_dir, sh06);
}

StormMovers table_movers(const HeightTable& table, float& right_dir, float& right_spd,
                         float& left_dir, float& left_spd) {
    StormMovers s;
    float mu = 0, mv = 0, tu = 0, tv = 0, bu = 0, bv = 0;
    if (table.m >= 3 && table.mean(1, 12, mu, mv) && table.mean(3, table.m, tu, tv) &&
        table.mean(1, 2, bu, bv)) {
        const float sx = tu - bu, sy = tv - bv, m = magnitude(sx, sy);
        if (m > 0) {
            // The shear turned a quarter circle clockwise and scaled to 7.5 m/s gives the right
            // mover, the opposite offset the left one. For a shear of (30, 0) the right mover is
            // (mu, mv - 7.5) and the left (mu, mv + 7.5).
            s.ru = mu + 7.5f * sy / m;
            s.rv = mv - 7.5f * sx / m;
            s.lu = mu - 7.5f * sy / m;
            s.lv = mv + 7.5f * sx / m;
            DDFF(s.ru, s.rv, right_dir, right_spd);
            DDFF(s.lu, s.lv, left_dir, left_spd);
            s.moving = true;
        }
    }
    // Without usable shear both movers are still zero here, so helicity taken with them is
    // relative to the ground.
    return s;
}

bool library_movers(float& c_dir, float& c_spd, float& right_dir, float& right_spd, float& left_dir,
                    float& left_spd) {
    float bunk_u = 0, bunk_v = 0, left_u = 0, left_v = 0, ldir = 0, lspd = 0;
    BUNKERS_STORM_MOTION(bunk_u, bunk_v, c_dir, c_spd);
    BUNKERS_LEFT_MOTION(left_u, left_v, ldir, lspd);

    // The storm motions shown are the library's, as the method is
    // published (the mean wind and shear of the lowest 6 km, 7.5 m/s off
    // it); the table's own movers stay for the table's helicity.
    if (!(nimbo::snd_valid(c_spd) && nimbo::snd_valid(lspd))) return false;
    right_dir = c_dir;
    // c_spd itself stays in knots because the composites take it that way; only the slot is
    // converted, 20 knots becoming 10.3 m/s.
    right_spd = c_spd * kKnot;
    left_dir = ldir;
    left_spd = lspd * kKnot;
    return true;
}

float library_helicity(float top, float dir, float spd) {
    float lower = 0, upper = top, positive = 0, negative = 0;
    return HELICITY(lower, upper, dir, spd / kKnot, positive, negative);
}

void storm_composites(int16_t code, float cape, float bulk_mag, float srh3, float c_dir,
                      float c_spd, const CompositeSlots& out) {
    // A parcel without free convection (the "no LFC" CAPE of -1) has
    // no energy: its ratios are 0, whatever the shear.
    const float energy = cape > 0 ? cape : 0.0f;
    // Zero energy is handled before the shear, so it gives 0 even in a profile without shear;
    // positive energy with no shear leaves the slot alone.
    if (energy == 0)
        out.cape_shear = 0;
    else if (bulk_mag != 0)
        out.cape_shear = energy / bulk_mag;
    // A helicity of 160 m2/s2 with 2000 J/kg gives 2.
    if (nimbo::snd_valid(srh3)) out.ehindx = energy == 0 ? 0.0f : srh3 * energy / 160000;
    float effective = 0;
    out.scp = FSCP(c_dir, c_spd, effective);
    out.stp = SIGTORN_FIXED(c_dir, c_spd);
    // Codes without a case, such as 31 and 107 to 111, get only the shared slots filled above.
    switch (code) {
    case 112: {
        float effective = 0; // the effective helicity, not slot 85
        out.scp1 = FSCP(c_dir, c_spd, effective);
        break;
    }
    case 113:
        out.stp1 = SIGTORN(c_dir, c_spd);
        break;
    case 114:
        out.stp2 = SIGTORN_CIN(c_dir, c_spd);
        break;
    case 115:
        out.stp3 = SIGTORN_FIXED(c_dir, c_spd);
        break;
    case 116:
        out.stp4 = SIGTORN_TC(c_dir, c_spd);
        break;
    case 117:
        out.stp5 = SIGTORN_TEST(c_dir, c_spd);
        break;
    case 118:
        out.stp6 = CB_SIGTOR();
        break;
    default:
        break;
    }
}

void effective_inflow_slot(int16_t code, const InflowSlots& out) {
    nimbo::SNDDBG = false;
    // Preset to missing so that whatever the library call leaves unset reaches the slot as
    // missing.
    float bp = kSndMissing, tp = kSndMissing, bh = kSndMissing, th = kSndMissing;
    float dp = kSndMissing, dh = kSndMissing;
    EFFECTIVE_INFLOW_LAYER(100, -250, bp, tp, bh, th, dp, dh);
    nimbo::SNDDBG = false;
    switch (code) {
    case 119:
        out.eilbh = bh;
        break;
    case 120:
        out.eilth = th;
        break;
    case 121:
        out.eilthkh = dh;
        break;
    case 122:
        out.eilbp = bp;
        break;
    case 123:
        out.eiltp = tp;
        break;
    case 124:
        out.eilthkp = dp;
        break;
    case 125:
        out.eilt = tp;
        break;
    case 126:
        out.eilb = bp;
        break;
    }
}

} // namespace nimbo
