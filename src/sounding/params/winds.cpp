#include "sounding/params/winds.h"

#include <cmath>

#include "sounding/library/wind.h"
#include "sounding/params/access.h"
#include "sounding/params/layer_wind.h"
#include "sounding/params/parcel.h"
#include "sounding/params/profile.h"
#include "sounding/params/trace.h"

using nimbo::SNDBLK;
using namespace nimbo::snd;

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

float BULK_RICH(const nimbo::PclRec& record, float& shear) {
    const Profile profile;
    return bulk_rich(profile, record, shear);
}
