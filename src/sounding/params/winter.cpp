/*
 * Works out the winter precipitation type from the sounding in steps that the caller joins.
 * INIT_PHASE finds the humid level where precipitation starts and its phase. The walk shared by
 * POSNEG_WETBULB and POSNEG_TEMPERATURE starts there by default and sums warm and cold energy down
 * towards the surface. BEST_GUESS computes none of this: it decides from an InitRecord that must
 * be filled beforehand.
 */
#include "sounding/params/winter.h"

#include <vector>

#include "sounding/params/access.h"
#include "sounding/params/layer_mean.h"
#include "sounding/params/profile.h"
#include "sounding/params/thermo.h"
#include "sounding/params/trace.h"
#include "sounding/params/wetbulb.h"

using namespace nimbo::snd;

namespace {

// Relative humidity as the ratio of the mixing ratios; -9999 when it
// cannot be formed.
float humidity(float p, float t, float td) {
    if (!QC(p) || !QC(t) || !QC(td)) return kSndMissing;
    const float ws = MIXRATIO(p, t);
    const float w = MIXRATIO(p, td);
    // The test on ws also prevents a division by zero. The result is a fraction, so 0.8 means 80
    // %.
    if (!QC(ws) || !QC(w) || !(ws > 0.0f)) return kSndMissing;
    return w / ws;
}

// Energy of a layer between an upper (z1, x1) and a lower (z2, x2) point.
float layer_energy(float z1, float x1, float z2, float x2) {
    // Trapezoid of x over absolute temperature, the upper point first; swapping the two heights
    // flips the sign. From 0 C at 2000 m to 2 C at 1000 m: 4.9 x 1000 x 2 / 275.15, about 35.6
    // J/kg.
    return 4.9f * (z1 - z2) * (x1 / (x1 + 273.15f) + x2 / (x2 + 273.15f));
}

// The walk of POSNEG_WETBULB and POSNEG_TEMPERATURE; `value` gives the
// quantity at a pressure from interpolated values.
template <class Value>
void posneg(const char* name, float& start, float& pos, float& neg, float& top, float& bottom,
            Value value) {
    qx_trace(name, "start ", start);
    pos = neg = top = bottom = 0.0f;
    const Profile profile;
    const bool ready = level_count() > 0 && column_present(kPres) && column_present(kHght) &&
                       column_present(kDwpt) &&
                       (QC(profile.temp(500.0f)) || QC(profile.temp(850.0f)));
    if (ready) {
        if (start == -1.0f) {
            float p;
            int16_t phase;
            INIT_PHASE(p, phase);
            // INIT_PHASE leaves 0 when it finds no level, which selects 500 hPa.
            start = p > 0.0f ? p : 500.0f;
        }
        float z_prev = profile.hght(start);
        float x_prev = value(profile, start);
        float warm_top = 0.0f, warm_end = 0.0f, sum_pos = 0.0f, sum_neg = 0.0f;
        bool counting = false;
        for (int i = profile.count() - 1; i >= profile.sfc(); --i) {
            const float p = profile.level_pres(i);
            if (!QC(p) || !(p > start)) continue;
            const float x = value(profile, p);
            const float z = profile.hght(p);
            // Skipped without touching the previous point, so the next layer spans the gap.
            if (!QC(x) || !QC(z)) continue;
            // With x of -1, 2, 1 and -2 at 700, 750, 800 and 900 hPa, the warm layer begins at 750
            // and ends at 900. Counting is not switched off there, so layers below 900 add to the
            // sums too.
            if (warm_top == 0.0f && x > 0.0f) {
                warm_top = p;
                counting = true;
            } else if (warm_top != 0.0f && warm_end == 0.0f && x < 0.0f) {
                warm_end = p;
            }
            // The layer ending at the first warm level is left out. A layer crossing zero is not
            // split: its net sign puts all of it in one sum.
            if (counting && QC(x_prev) && QC(z_prev) && p != warm_top) {
                const float a = layer_energy(z_prev, x_prev, z, x);
                (a > 0.0f ? sum_pos : sum_neg) += a;
            }
            x_prev = x;
            z_prev = z;
        }
        // A warm layer that reaches the ground has no end, so its area is not reported.
        if (warm_top != 0.0f && warm_end != 0.0f) {
            pos = sum_pos;
            neg = sum_neg;
            top = warm_top;
            bottom = warm_end;
        }
    }
    qx_trace(name, "end ", pos, neg, top, bottom);
}

} // namespace

float THETAW(float p, float t, float td) {
    if (!QC(p) || !QC(t) || !QC(td)) return kSndMissing;
    return LIFTED(p, t, td, 1000.0f);
}

float MEAN_WBTEMP(float& out, float& lower, float& upper) {
    qx_trace("mean_wbtemp", "start ", lower, upper);
    out = kSndMissing;
    if (level_count() > 0 && column_present(kPres) && column_present(kTemp) &&
        column_present(kDwpt)) {
        const Profile profile;
        const float psfc = profile.psfc();
        if (lower == -1.0f) lower = psfc;
        if (upper == -1.0f) {
            float p;
            upper = WB_LVL(0.0f, p);
        }
        if (!QC(profile.dwpt(lower))) lower = psfc;
        out = layer_mean(profile, lower, upper, kDwpt, kDwpt,
                         [](float p, float t, float td, int) { return WETBULB(p, t, td); });
    }
    qx_trace("mean_wbtemp", "end ", out);
    return out;
}

std::string INIT_PHASE(float& pres, int16_t& phase) {
    qx_trace("init_phase", "start ");
    std::string text = "N/A";
    pres = 0.0f;
    phase = kPhaseNone;
    if (level_count() > 0 && column_present(kPres) && column_present(kHght) &&
        column_present(kTemp) && column_present(kDwpt)) {
        const Profile profile;
        for (int i = profile.count() - 1; i >= 1; --i) {
            const float p = profile.level_pres(i);
            const float z = profile.level_hght(i);
            if (!QC(p) || !QC(z) || !(profile.agl(z) < 5000.0f)) continue;
            const float rh = humidity(p, profile.level_temp(i), profile.level_dwpt(i));
            if (!(rh > 0.8f)) continue;
            const float below = p + 50.0f;
            const float rh_below = humidity(below, profile.temp(below), profile.dwpt(below));
            if (!(rh_below > 0.8f)) continue;
            // Halfway between the two humid points: 700 and 750 hPa give 725.
            const float pi = p + 25.0f;
            const float t = profile.temp(pi);
            // Ends the search with "N/A" instead of trying lower levels.
            if (!QC(t)) break;
            pres = pi;
            // A temperature on a limit falls to the colder class: 0 C is freezing rain, -5 C the
            // mix, -9 C snow. The two middle texts share one phase code.
            if (t > 0.0f) {
                text = "Rain";
                phase = kPhaseRain;
            } else if (t > -5.0f) {
                text = "Freezing Rain";
                phase = kPhaseMixed;
            } else if (t > -9.0f) {
                text = "ZR/S Mix";
                phase = kPhaseMixed;
            } else {
                text = "Snow";
                phase = kPhaseSnow;
            }
            break;
        }
    }
    qx_trace("init_phase", "end ", pres, phase);
    return text;
}

void POSNEG_WETBULB(float& start, float& pos, float& neg, float& top, float& bottom) {
    posneg("posneg_wetbulb", start, pos, neg, top, bottom, [](const Profile& profile, float p) {
        return WETBULB(p, profile.temp(p), profile.dwpt(p));
    });
}

void POSNEG_TEMPERATURE(float& start, float& pos, float& neg, float& top, float& bottom) {
    posneg("posneg_temperature", start, pos, neg, top, bottom,
           [](const Profile& profile, float p) { return profile.temp(p); });
}

std::string BEST_GUESS(const InitRecord& r) {
    qx_trace("best_guess", "start ", r.phase, r.pos, r.neg, r.tsfc);
    auto rule_r = [&]() -> std::string {
        if (r.pos <= 0.0f) return "Unknown.";
        // A warm area of 100 needs a cold area beyond 122 for sleet: -150 gives sleet, -100 leaves
        // the choice to the surface temperature.
        if (0.62f * r.pos + 60.0f < -r.neg) return "Sleet.";
        return r.tsfc <= 0.0f ? "Freezing Rain." : "Rain.";
    };
    std::string text;
    switch (r.phase) {
    case kPhaseRain:
        // Without a cold area and with a surface above 0 C this is rain at once; otherwise the
        // areas decide.
        text = r.neg >= 0.0f && r.tsfc > 0.0f ? "Rain." : rule_r();
        break;
    case kPhaseMixed:
        if (r.pos > 0.0f) {
            text = rule_r();
        } else if (r.tsfc > 0.0f) {
            text = "Rain.";
        } else if (AGL(I_HGHT(r.pres, 0)) < 3000.0f) {
            // The height tested comes from the sounding in force and not from the record, so
            // r.pres must belong to that sounding.
            text = "Freezing Rain/Drizzle.";
        } else {
            text = r.temp <= -4.0f ? "Sleet and Snow." : "Sleet.";
        }
        break;
    case kPhaseSnow:
        if (r.pos > 0.0f)
            text = rule_r();
        else
            text = r.tsfc > 4.0f ? "Rain." : "Snow.";
        break;
    default:
        // A negative code means no initiation level; an unlisted one such as 2 goes by the areas.
        text = r.phase < 0 ? "None." : rule_r();
        break;
    }
    qx_trace("best_guess", "end ", text);
    return text;
}

float PTYPE1() {
    qx_trace("ptype1", "start ");
    float result = kSndMissing;
    if (level_count() > 0 && column_present(kPres)) {
        const Profile profile;
        // One level makes no layer, and the result is still 0.
        const int layers = profile.count() > 1 ? profile.count() - 1 : 0;
        std::vector<float> pmid, tmid, wmid, thick;
        for (int i = 0; i < layers; ++i) {
            const float p1 = profile.level_pres(i), p2 = profile.level_pres(i + 1);
            if (!QC(p1) || !QC(p2)) continue;
            const float pm = (p1 + p2) / 2.0f;
            pmid.push_back(pm);
            tmid.push_back(profile.temp(pm));
            wmid.push_back(MIXRATIO(pm, profile.dwpt(pm)));
            thick.push_back(p1 - p2);
        }
        result = 0.0f;
    }
    qx_trace("ptype1", "end ", result);
    return result;
}
