#include "sounding/params/winds.h"

#include <cmath>

#include "sounding/library/wind.h"
#include "sounding/params/access.h"
#include "sounding/params/parcel.h"
#include "sounding/params/profile.h"
#include "sounding/params/trace.h"

using nimbo::SNDBLK;
using namespace nimbo::snd;

void nimbo::snd::mean_wind(const Profile& profile, float bottom, float top, float& u, float& v) {
    double su = 0.0, sv = 0.0, sp = 0.0;
    const auto add = [&](float p) {
        float a, b;
        profile.wind(p, a, b);
        if (!QC(a)) return;
        su += static_cast<double>(a) * p;
        sv += static_cast<double>(b) * p;
        sp += p;
    };
    const float step = (bottom - top) / 20.0f;
    if (step >= 1.0f) {
        float p = bottom;
        for (int i = 0; i <= 20; ++i, p -= step)
            add(p);
    } else {
        add(bottom);
        add(top);
    }
    u = v = kMissing;
    if (sp > 0.0) {
        u = static_cast<float>(su / sp);
        v = static_cast<float>(sv / sp);
    }
}

void MEAN_WIND(float& bottom, float& top, float& u, float& v, float& dir, float& spd) {
    qx_trace("mean_wind", "start ", bottom, top);
    u = v = dir = spd = kMissing;
    nimbo::LplVals& lpl = SNDBLK.lplvals;
    if (lpl.flag != -9999) {
        if (bottom == -1.0f || top == -1.0f) {
            float b = -1, t = -1;
            PARCEL(b, t, lpl.pres, lpl.temp, lpl.dwpt, SNDBLK.pclrec);
            const nimbo::PclRec& r = SNDBLK.pclrec;
            if (bottom == -1.0f) bottom = QC(r[kPclLfcPres]) ? r[kPclLfcPres] : 850.0f;
            if (top == -1.0f) top = QC(r[kPclElPres]) ? r[kPclElPres] : 200.0f;
        }
        const Profile profile;
        mean_wind(profile, bottom, top, u, v);
        if (QC(u) && QC(v)) {
            dir = ANGLE(u, v);
            spd = static_cast<float>(
                std::sqrt(static_cast<double>(u) * u + static_cast<double>(v) * v));
        }
    }
    qx_trace("mean_wind", "end ", u, v, dir, spd);
}

float nimbo::snd::bulk_rich(const Profile& profile, const PclRec& record, float& shear) {
    qx_trace("bulk_rich", "start ");
    float brn = kMissing;
    shear = kMissing;
    const int16_t flag = SNDBLK.lplvals.flag;
    if (flag != -9999) {
        // The shallow and the deep layer from their common base.
        const float psfc = profile.psfc();
        float base, top;
        if (flag >= 1 && flag <= 3) {
            base = psfc;
            top = profile.pres(profile.msl(6000.0f));
        } else {
            base = profile.pres(profile.hght(record[kPclStartPres]) - 500.0f);
            if (!QC(base)) base = psfc;
            top = profile.pres(profile.hght(base) + 6000.0f);
        }
        const float shallow_top = profile.pres(profile.hght(base) + 500.0f);
        float us, vs, ud, vd;
        mean_wind(profile, base, shallow_top, us, vs);
        mean_wind(profile, base, top, ud, vd);
        const float cape = record[kPclCape];
        if (QC(cape) && QC(us) && QC(ud)) {
            const double du = static_cast<double>(ud) - us, dv = static_cast<double>(vd) - vs;
            const double s = 0.51479 * std::sqrt(du * du + dv * dv);
            shear = static_cast<float>(0.5 * s * s);
            // No shear: the largest number for a CAPE, 0 for none.
            const double r = shear > 0.0f  ? cape / static_cast<double>(shear)
                             : cape > 0.0f ? 1.0E30
                                           : 0.0;
            brn = r > 200.0 ? 200.1f : r < 0.0 ? 0.0f : static_cast<float>(r);
        }
    }
    qx_trace("bulk_rich", "end ", brn);
    return brn;
}

float BULK_RICH(const nimbo::PclRec& record, float& shear) {
    const Profile profile;
    return bulk_rich(profile, record, shear);
}
