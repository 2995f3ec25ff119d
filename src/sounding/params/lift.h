// The parcel steps the severe-weather routines share: lifting the parcel in
// force into PCLREC, or defining one and lifting it; and whole lifts left
// pending while later ones write PCLREC over them.
#pragma once

#include <cstdint>

#include "sounding/records.h"

namespace nimbo::snd {

// PARCEL of the `lplvals` parcel into PCLREC; returns PCLREC.
const PclRec& lift_parcel();
// DEFINE_PARCEL(code, arg), then lift_parcel().
const PclRec& define_and_lift(int16_t code, float arg);

// While a PendingLifts lives (with results kept, see reuse.h), the whole
// lift that ends a routine's PCLREC may be left pending when the holder's
// own later lifts usually write PCLREC over it: PCLREC holds marks where
// that lift writes, and the lift runs only for the marks PCLREC still holds
// when the holder ends. Results kept with marks are forgotten then. Nothing
// that reads a pending lift's fields may run within.
class PendingLifts {
  public:
    PendingLifts();
    ~PendingLifts();
    PendingLifts(const PendingLifts&) = delete;
    PendingLifts& operator=(const PendingLifts&) = delete;
};

// PCLREC as PARCEL of (pres, temp, dwpt) over the record `base` leaves it,
// under the parcel definition in force now, with the lift left pending;
// false (PCLREC untouched) where it cannot be: then lift it.
bool defer_lift(const PclRec& base, float pres, float temp, float dwpt);

} // namespace nimbo::snd
