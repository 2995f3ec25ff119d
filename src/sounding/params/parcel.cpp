#include "sounding/params/parcel.h"

#include <string>

#include "kit/runlog.h"
#include "kit/trace.h"
#include "sounding/params/access.h"
#include "sounding/params/ascent.h"
#include "sounding/params/energy_batch.h"
#include "sounding/params/layer_wind.h"
#include "sounding/params/profile.h"
#include "sounding/params/reuse.h"
#include "sounding/params/trace.h"

using namespace nimbo::snd;

float TEMP_LVL(float t, float& p) {
    qx_trace("temp_lvl", "start ", t);
    const Profile profile;
    const float r = temp_lvl(profile, t, p);
    qx_trace("temp_lvl", "end ", r);
    return r;
}

namespace {

// The whole lift into record, or with a plan only its energies' (the
// saturated ascent left to the plan).
void lift(float p0, float t0, float td0, nimbo::PclRec& record, EnergyPlan* plan, float enough,
          float floor) {
    record[kPclStartPres] = p0;
    record[kPclStartTemp] = t0;
    record[kPclStartDwpt] = td0;
    // Every field but the start, the layer, the LCL's environment and the
    // downdraft CAPE starts missing.
    for (int f = kPclLclPres; f < static_cast<int>(record.size()); ++f)
        if (f != kPclLclVtmp && f != kPclLclHght && f != kPclDcape)
            record[static_cast<std::size_t>(f)] = kSndMissing;
    record[kPclBottom] = record[kPclTop] = -1.0f;
    if (level_count() > 0 && column_present(kPres) && column_present(kHght) &&
        column_present(kTemp) && column_present(kDwpt)) {
        const ProfileView profile_view;
        const Profile& profile = *profile_view;
        if (Ascent(profile, record, p0, t0, td0, plan, enough, floor).run() && plan == nullptr) {
            float shear;
            record[kPclBrn] = bulk_rich(profile, record, shear);
        }
    }
}

} // namespace

void nimbo::snd::recode_parcel(PclRec& record) {
    // A lift that found no condensation level formed no number.
    if (!(QC(record[kPclLclPres]) && record[kPclLclPres] > 0.0f)) return;
    const ProfileView profile_view;
    float shear;
    record[kPclBrn] = bulk_rich(*profile_view, record, shear);
}

void nimbo::snd::plan_energies(float pres, float temp, float dwpt, float enough, float floor,
                               EnergyPlan& plan) {
    PclRec record{};
    plan.lifts = false;
    lift(pres, temp, dwpt, record, &plan, enough, floor);
    if (plan.lifts) return;
    plan.cape = record[kPclCape];
    plan.cin = record[kPclCin];
    plan.lfc = EnergyPlan::Lfc::kNone;
}

void nimbo::snd::lift_energies(float pres, float temp, float dwpt, float enough, float floor,
                               float& cape, float& cin, bool* lfc_found) {
    // Work space, filled before it is read: needs no reset.
    thread_local EnergyPlan plan;
    plan_energies(pres, temp, dwpt, enough, floor, plan);
    run_plans(&plan, 1);
    cape = plan.cape;
    cin = plan.cin;
    if (lfc_found) {
        *lfc_found = plan.lfc == EnergyPlan::Lfc::kFound ||
                     (plan.lfc == EnergyPlan::Lfc::kUnsure && finds_lfc(pres, temp, dwpt));
    }
}

bool nimbo::snd::finds_lfc(float pres, float temp, float dwpt) {
    // Work space, filled before it is read: needs no reset.
    thread_local PclRec record;
    lift(pres, temp, dwpt, record, nullptr, 0.0f, 0.0f);
    return QC(record[kPclLfcPres]);
}

float PARCEL(float& bottom, float& top, float& pres, float& temp, float& dwpt,
             nimbo::PclRec& record) {
    qx_trace("parcel", "start ", bottom, top);
    if (nimbo::TRCFLG)
        for (int i = 0; i < 4; ++i)
            nimbo::runlog::line(std::string(54, '$'));
    lift(pres, temp, dwpt, record, nullptr, 0.0f, 0.0f);
    qx_trace("parcel", "end ", record[kPclBrn], record[kPclCape]);
    return record[kPclCape];
}
