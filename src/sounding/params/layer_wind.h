// The layer mean wind and the bulk Richardson number on a profile already
// taken: what MEAN_WIND and BULK_RICH compute, for the parcel lifting to
// call without lifting again.
#pragma once

#include "sounding/records.h"

namespace nimbo::snd {

class Profile;

// MEAN_WIND's mean (u, v) of an explicit layer.
void mean_wind(const Profile& profile, float bottom, float top, float& u, float& v);
// BULK_RICH on a profile already taken.
float bulk_rich(const Profile& profile, const PclRec& record, float& shear);

} // namespace nimbo::snd
