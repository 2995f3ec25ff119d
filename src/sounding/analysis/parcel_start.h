// The start of the lifted parcel of a profile column, by the parcel setting
// of PCLBLK: the most unstable parcel of the lowest 300 hPa, the first
// level, the mixed parcel of the lowest 100 hPa, or a given level.
#pragma once

#include <cstdint>

#include "sounding/analysis/sndprof.h"

// The parcel start (pressure hPa, temperature and dew point C) and a fourth
// value: its wet-bulb potential temperature (settings 0, 1, 3) or potential
// temperature (setting 2). `level` (1..N) is the given level of setting 3.
// The start is copied into SNDBLK's user-level parcel. -9999 where it
// cannot be formed.
void LIFTST(nimbo::ProfSpan P, nimbo::ProfSpan T, nimbo::ProfSpan TD, int32_t N, int32_t level,
            float& pres, float& temp, float& dwpt, float& fourth);
// The most unstable parcel: the point of the largest wet-bulb potential
// temperature of the sounding library's lift (dry to the condensation
// level, then the Wobus saturated adiabat to 1000 hPa) in 1-hPa steps
// through the lowest 300 hPa and no higher, T and TD each linear in ln p
// between the levels that hold it (a level without a dew point is passed
// over for the dew point; the lowest point of equal ones), with its wet-bulb
// potential temperature (OW); the outputs are unchanged when no layer is
// usable.
void PMAX(nimbo::ProfSpan P, nimbo::ProfSpan T, nimbo::ProfSpan TD, int16_t N, float& pres,
          float& temp, float& dwpt, float& thetaw);
// The mixed parcel of the lowest 100 hPa, at the first level: the mean
// potential temperature (the fourth value, C) brought to it, and the dew
// point of the mixing ratio of the layer's mean dew point at its mean
// pressure (pair means over the layer's ends and the levels inside it);
// -9999 when the profile does not reach the layer top.
void MEAN(nimbo::ProfSpan P, nimbo::ProfSpan T, nimbo::ProfSpan TD, int32_t N, float& pres,
          float& temp, float& dwpt, float& theta);
