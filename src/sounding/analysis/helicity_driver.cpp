#include "sounding/analysis/helicity_driver.h"

#include "core/console/not_yet.h"

void SOUNDINGHLCYBRS(int16_t&, float&, const float*, const float*, const float*, const float*,
                     int32_t&, float& mean_spd, float& mean_dir, float& bulk_spd, float& bulk_dir,
                     float& shear12, float& bulk_mag, float& right_dir, float& right_spd,
                     float& left_dir, float& left_spd, float&, float&, float& cape_shear, float&,
                     float& ehindx, float&, float& scp, float& scp1, float&, float& stp,
                     float& stp1, float& stp2, float& stp3, float& stp4, float& stp5, float& stp6,
                     float& hel_right, float& hel_left, float& hel_right2, float& hel_left2,
                     float& eilbh, float& eilth, float& eilthkh, float& eilbp, float& eiltp,
                     float& eilthkp, float& eilb, float& eilt) {
    nimbo::not_yet_available("SOUNDINGHLCYBRS");
    for (float* out :
         {&mean_spd,  &mean_dir, &bulk_spd,   &bulk_dir,   &shear12, &bulk_mag, &right_dir,
          &right_spd, &left_dir, &left_spd,   &cape_shear, &ehindx,  &scp,      &scp1,
          &stp,       &stp1,     &stp2,       &stp3,       &stp4,    &stp5,     &stp6,
          &hel_right, &hel_left, &hel_right2, &hel_left2,  &eilbh,   &eilth,    &eilthkh,
          &eilbp,     &eiltp,    &eilthkp,    &eilb,       &eilt})
        *out = -9999.0f;
}
