#include "sounding/params/lift.h"

#include <bit>
#include <cstdint>
#include <vector>

#include "sounding/params/define.h"
#include "sounding/params/parcel.h"
#include "sounding/params/pclrec.h"
#include "sounding/params/reuse.h"

namespace {

// A lift left pending: its start, the record it lifts over and the parcel
// definition in force when it was left.
struct Pending {
    nimbo::PclRec base;
    nimbo::LplVals parcel;
    float pres, temp, dwpt;
    bool lifted = false;
};

// The lifts left pending while an analysis is under way (`pending_depth`,
// `pending`), none after it: needs no reset.
thread_local int pending_depth = 0;
thread_local std::vector<Pending> pending;

// Marks a PCLREC field a pending lift writes: a NaN no routine forms, with
// the lift's index and the field.
constexpr uint32_t kPendingMark = 0x7fd0'0000u;
constexpr std::size_t kMostPending = 256;

bool pending_mark(float v) {
    return (std::bit_cast<uint32_t>(v) & 0xffff'0000u) == kPendingMark;
}

bool has_pending_marks(const nimbo::PclRec& r) {
    for (const float v : r)
        if (pending_mark(v)) return true;
    return false;
}

} // namespace

nimbo::snd::PendingLifts::PendingLifts() {
    ++pending_depth;
}

nimbo::snd::PendingLifts::~PendingLifts() {
    if (--pending_depth > 0) return;
    // The pending lifts whose fields PCLREC still holds run now, each over
    // its base record under the parcel definition it was left with.
    for (float& v : SNDBLK.pclrec) {
        if (!pending_mark(v)) continue;
        const auto bits = std::bit_cast<uint32_t>(v);
        Pending& l = pending[(bits >> 8) & 0xffu];
        if (!l.lifted) {
            const LplVals kept = SNDBLK.lplvals;
            SNDBLK.lplvals = l.parcel;
            float bottom = -1, top = -1;
            PARCEL(bottom, top, l.pres, l.temp, l.dwpt, l.base);
            SNDBLK.lplvals = kept;
            l.lifted = true;
        }
        v = l.base[bits & 0xffu];
    }
    if (!pending.empty()) forget_kept(has_pending_marks);
    pending.clear();
}

bool nimbo::snd::defer_lift(const PclRec& base, float pres, float temp, float dwpt) {
    // Where the lift finds no condensation level it leaves the LCL's
    // environment fields as they are: they must be values of their own.
    if (pending_depth == 0 || !keeping_results() || pending.size() == kMostPending ||
        unwritten_field(base[kPclLclVtmp]) || unwritten_field(base[kPclLclHght]) ||
        has_pending_marks(base))
        return false;
    const auto index = static_cast<uint32_t>(pending.size());
    pending.push_back({base, SNDBLK.lplvals, pres, temp, dwpt});
    PclRec& rec = SNDBLK.pclrec;
    rec = base;
    // Every field but the two no lift writes.
    for (std::size_t f = 0; f < rec.size(); ++f)
        if (f != 5 && f != kPclDcape)
            rec[f] = std::bit_cast<float>(kPendingMark | index << 8 | static_cast<uint32_t>(f));
    return true;
}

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
