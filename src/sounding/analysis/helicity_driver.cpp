#include "sounding/analysis/helicity_driver.h"

#include <algorithm>

#include "sounding/analysis/height_table.h"
#include "sounding/analysis/helicity_steps.h"
#include "sounding/analysis/sndprof.h"
#include "sounding/params/lift.h"

using nimbo::kSndMissing;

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

    nimbo::profile_winds(zsfc, pres, u, v, hght, n, mean_spd, mean_dir, bulk_spd, bulk_dir, shear12,
                         bulk_mag);

    const nimbo::HeightTable table(zsfc, u, v, hght, n);
    right_dir = right_spd = left_dir = left_spd = 0;
    nimbo::StormMovers movers =
        nimbo::table_movers(table, right_dir, right_spd, left_dir, left_spd);

    // The routines below lift whole parcels one after the other; a lift
    // whose record the next one writes over is left pending (see reuse.h).
    const nimbo::snd::PendingLifts pending;
    float c_dir = 0, c_spd = 0;
    if (nimbo::library_movers(c_dir, c_spd, right_dir, right_spd, left_dir, left_spd))
        movers.moving = true;
    hel_right = table.helicity(movers.ru, movers.rv);
    hel_left = table.helicity(movers.lu, movers.lv);
    if (movers.moving) {
        hel_right2 = nimbo::library_helicity(3000, right_dir, right_spd);
        hel_left2 = nimbo::library_helicity(3000, left_dir, left_spd);
    }

    // The composites, also for the views (code 31), whose panels show them:
    // the supercell composite and the significant tornado parameter as
    // they are published (the effective-layer composite of the most
    // unstable parcel, the fixed-layer parameter of the surface parcel).
    if ((code == 31 || (code >= 107 && code <= 118)) && !nimbo::is_snd_missing(cape))
        nimbo::storm_composites(
            code, cape, bulk_mag, hel_right2, c_dir, c_spd,
            {cape_shear, ehindx, scp, stp, scp1, stp1, stp2, stp3, stp4, stp5, stp6});

    if (code >= 119 && code <= 126)
        nimbo::effective_inflow_slot(code,
                                     {eilbh, eilth, eilthkh, eilbp, eiltp, eilthkp, eilb, eilt});
}
