// The layer mean wind and the bulk Richardson number on a profile already
// taken: what MEAN_WIND and BULK_RICH compute, for the parcel lifting to
// call without lifting again.
#pragma once

#include "sounding/records.h"

namespace nimbo::snd {

class Profile;

// MEAN_WIND's mean (u, v) of an explicit layer.
void mean_wind(const Profile& profile, float bottom, float top, float& u, float& v);
// The plain mean (MEAN_WIND_NPW): the bottom and every further step of a
// twentieth of the layer not above the top, each of weight 1.
void mean_wind_npw(const Profile& profile, float bottom, float top, float& u, float& v);
// The mean over pressure of the wind as it varies continuously through the
// layer (every hPa and the top, by the trapezoid rule): the pressure-weighted
// mean of the published storm motions; -9999 where a part has no wind.
void mean_wind_continuous(const Profile& profile, float bottom, float top, float& u, float& v);
// The pressure-weighted mean over the levels of mean_wind_npw.
void mean_wind_to_top(const Profile& profile, float bottom, float top, float& u, float& v);
// BULK_RICH on a profile already taken.
float bulk_rich(const Profile& profile, const PclRec& record, float& shear);

} // namespace nimbo::snd
