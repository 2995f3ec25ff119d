#include <vector>

#include "sounding/params/access.h"
#include "sounding/params/lift.h"
#include "sounding/params/parcel.h"
#include "sounding/params/pclrec.h"
#include "sounding/params/profile.h"
#include "sounding/params/storm.h"
#include "sounding/params/trace.h"

using nimbo::SNDBLK;
using namespace nimbo::snd;

namespace {

// Lifts the parcel of each level once, keeping its record; `last` is the
// level looked at last.
class LevelParcels {
  public:
    // The records start as a copy of PCLREC, as if each lift went there.
    explicit LevelParcels(const Profile& profile)
        : profile_(profile), lifted_(static_cast<std::size_t>(profile.count()), false),
          records_(static_cast<std::size_t>(profile.count()), SNDBLK.pclrec) {}

    const nimbo::PclRec& at(int i) {
        const auto k = static_cast<std::size_t>(i);
        last_ = i;
        if (!lifted_[k]) {
            float p = profile_.level_pres(i), t = profile_.level_temp(i),
                  td = profile_.level_dwpt(i), bottom = -1, top = -1;
            PARCEL(bottom, top, p, t, td, records_[k]);
            lifted_[k] = true;
        }
        return records_[k];
    }
    // Takes a parcel already lifted from level i's own values.
    void seed(const nimbo::PclRec& r) {
        for (int i = 0; i < profile_.count(); ++i)
            if (r[kPclStartPres] == profile_.level_pres(i) &&
                r[kPclStartTemp] == profile_.level_temp(i) &&
                r[kPclStartDwpt] == profile_.level_dwpt(i)) {
                records_[static_cast<std::size_t>(i)] = r;
                lifted_[static_cast<std::size_t>(i)] = true;
                return;
            }
    }
    int last() const { return last_; }
    const nimbo::PclRec& record(int i) const { return records_[static_cast<std::size_t>(i)]; }

  private:
    const Profile& profile_;
    std::vector<bool> lifted_;
    std::vector<nimbo::PclRec> records_;
    int last_ = -1;
};

} // namespace

void EFFECTIVE_INFLOW_LAYER(float cape_min, float cin_min, float& bottom_p, float& top_p,
                            float& bottom_h, float& top_h, float& depth_p, float& depth_h) {
    qx_trace("effective_inflow_layer", "start ", cape_min, cin_min);
    // The most unstable parcel of the lowest 300 hPa opens the search.
    const nimbo::LplVals kept = SNDBLK.lplvals;
    const nimbo::PclRec& mu = define_and_lift(0, 300.0f);
    const float mu_cape = mu[kPclCape], mu_cin = mu[kPclCin];
    SNDBLK.lplvals = kept;

    bottom_p = top_p = bottom_h = top_h = depth_p = depth_h = kMissing;
    if (QC(mu_cape) && mu_cape >= 100.0f && QC(mu_cin) && mu_cin > -250.0f) {
        const Profile profile;
        LevelParcels parcels(profile);
        parcels.seed(SNDBLK.pclrec); // the most unstable parcel, often a level's
        const int n = profile.count();
        const auto feeds = [&](const nimbo::PclRec& r) {
            return QC(r[kPclCape]) && r[kPclCape] >= cape_min && QC(r[kPclCin]) &&
                   r[kPclCin] >= cin_min;
        };
        int bottom = profile.sfc();
        while (bottom < n && !feeds(parcels.at(bottom)))
            ++bottom;
        if (bottom < n) {
            bottom_p = profile.level_pres(bottom);
            for (int i = profile.sfc(); i < n; ++i) {
                if (!(profile.level_pres(i) <= bottom_p)) continue;
                const nimbo::PclRec& r = parcels.at(i);
                if (!(QC(r[kPclCape]) && r[kPclCape] > cape_min && QC(r[kPclCin]) &&
                      r[kPclCin] > cin_min)) {
                    // A bottom level on a threshold ends the layer at once.
                    top_p = profile.level_pres(i > bottom ? i - 1 : bottom);
                    break;
                }
            }
            bottom_h = profile.agl(profile.hght(bottom_p));
            if (QC(top_p)) {
                top_h = profile.agl(profile.hght(top_p));
                depth_p = bottom_p - top_p;
                depth_h = top_h - bottom_h;
            }
        }
        // PCLREC ends with the last parcel looked at; the fields no lift
        // writes (the downdraft CAPE among them) stay.
        if (parcels.last() >= 0) {
            const float unwritten = SNDBLK.pclrec[5], dcape = SNDBLK.pclrec[kPclDcape];
            SNDBLK.pclrec = parcels.record(parcels.last());
            SNDBLK.pclrec[5] = unwritten;
            SNDBLK.pclrec[kPclDcape] = dcape;
        }
    }
    qx_trace("effective_inflow_layer", "end ", bottom_p, top_p, bottom_h, top_h);
}
