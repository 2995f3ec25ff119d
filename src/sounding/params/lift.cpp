#include "sounding/params/lift.h"

#include "sounding/params/define.h"
#include "sounding/params/parcel.h"

const nimbo::PclRec& nimbo::snd::lift_parcel() {
    LplVals& l = SNDBLK.lplvals;
    float bottom = -1, top = -1;
    PARCEL(bottom, top, l.pres, l.temp, l.dwpt, SNDBLK.pclrec);
    return SNDBLK.pclrec;
}

const nimbo::PclRec& nimbo::snd::define_and_lift(int16_t code, float arg) {
    DEFINE_PARCEL(code, arg);
    return lift_parcel();
}
