#include "sounding/params/lift.h"

#include <vector>

#include "sounding/params/define.h"
#include "sounding/params/parcel.h"
#include "sounding/params/reuse.h"

const nimbo::PclRec& nimbo::snd::lift_parcel() {
    LplVals& l = SNDBLK.lplvals;
    std::vector<float> none;
    // The bulk Richardson number reads the parcel code.
    reuse_or_compute(
        kReuseParcel, {l.pres, l.temp, l.dwpt, static_cast<float>(l.flag)}, none, [&l] {
            // The same start lifted under another code is the
            // same lift but for that number.
            if (const KeptResult* same = kept_result(kReuseParcel, {l.pres, l.temp, l.dwpt})) {
                restore_pclrec(same->pclrec);
                recode_parcel(SNDBLK.pclrec);
                return;
            }
            float bottom = -1, top = -1;
            PARCEL(bottom, top, l.pres, l.temp, l.dwpt, SNDBLK.pclrec);
        });
    return SNDBLK.pclrec;
}

const nimbo::PclRec& nimbo::snd::define_and_lift(int16_t code, float arg) {
    DEFINE_PARCEL(code, arg);
    return lift_parcel();
}
