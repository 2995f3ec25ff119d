// The parcel steps the severe-weather routines share: lifting the parcel in
// force into PCLREC, or defining one and lifting it.
#pragma once

#include <cstdint>

#include "sounding/records.h"

namespace nimbo::snd {

// PARCEL of the `lplvals` parcel into PCLREC; returns PCLREC.
const PclRec& lift_parcel();
// DEFINE_PARCEL(code, arg), then lift_parcel().
const PclRec& define_and_lift(int16_t code, float arg);

} // namespace nimbo::snd
