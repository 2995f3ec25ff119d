#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "kit/trace.h"

#include "sounding/library/wobus.h"
#include "sounding/params/access.h"
#include "sounding/params/energy_batch.h"
#include "sounding/params/lift.h"
#include "sounding/params/parcel.h"
#include "sounding/params/pclrec.h"
#include "sounding/params/profile.h"
#include "sounding/params/reuse.h"
#include "sounding/params/storm.h"
#include "sounding/params/trace.h"

using nimbo::SNDBLK;
using namespace nimbo::snd;

namespace {

struct Energies {
    float cape = 0, cin = 0;
    bool lifted = false;
};

// The CAPE and CIN of each level's parcel, lifted once; `last` is the level
// looked at last. While tracing, each level gets the whole lift (and its
// trace lines).
class LevelParcels {
  public:
    // Whole records are lifted over a copy of PCLREC, as PARCEL writes them
    // (the fields it leaves alone stay).
    // A level's energies are summed only until they decide the thresholds.
    LevelParcels(const Profile& profile, float cape_min, float cin_min)
        : profile_(profile), cape_min_(cape_min), cin_min_(cin_min),
          energies_(static_cast<std::size_t>(profile.count())),
          records_(nimbo::TRCFLG ? energies_.size() : 0, SNDBLK.pclrec), base_(SNDBLK.pclrec) {}

    const Energies& at(int i) {
        const auto k = static_cast<std::size_t>(i);
        Energies& e = energies_[k];
        last_ = i;
        if (!e.lifted) {
            if (!records_.empty()) {
                lift_whole(i, records_[k]);
                e = {records_[k][kPclCape], records_[k][kPclCin], true};
            } else {
                lift_from(i);
            }
        }
        return e;
    }
    // Takes a parcel already lifted from a level's own values.
    void seed(const nimbo::PclRec& r) {
        for (int i = 0; i < profile_.count(); ++i)
            if (starts_at(r, i)) {
                const auto k = static_cast<std::size_t>(i);
                energies_[k] = {r[kPclCape], r[kPclCin], true};
                if (!records_.empty()) records_[k] = r;
                seed_ = i;
                return;
            }
    }
    int last() const { return last_; }
    // PCLREC with the last level's parcel lifted whole over it, the lift
    // left pending where it can be.
    void lift_last() {
        if (records_.empty() && last_ != seed_ &&
            defer_lift(base_, profile_.level_pres(last_), profile_.level_temp(last_),
                       profile_.level_dwpt(last_)))
            return;
        SNDBLK.pclrec = last_record();
    }

  private:
    // The whole record of the last level's parcel.
    nimbo::PclRec last_record() {
        const auto k = static_cast<std::size_t>(last_);
        if (!records_.empty()) return records_[k];
        nimbo::PclRec r = base_;
        if (last_ != seed_) lift_whole(last_, r);
        return r;
    }

    // Level i's parcel and those of the next levels not lifted yet, one a
    // lane: the searches go up level by level, and the levels above are
    // usually asked for next.
    void lift_from(int i) {
        batch_.clear();
        std::array<int, nimbo::thermo::kLiftLanes> levels{};
        const std::size_t wanted = levels_ahead(i);
        std::size_t m = 0;
        for (int j = i; j < profile_.count() && m < wanted; ++j) {
            if (energies_[static_cast<std::size_t>(j)].lifted) continue;
            levels[m++] = j;
            batch_.add(profile_.level_pres(j), profile_.level_temp(j), profile_.level_dwpt(j),
                       cape_min_, cin_min_);
        }
        batch_.run();
        for (std::size_t k = 0; k < m; ++k)
            energies_[static_cast<std::size_t>(levels[k])] = {batch_.cape(k), batch_.cin(k), true};
    }
    // How many levels from i to lift at once. Building a level's lift costs
    // about as much as running it in a lane, so the levels a search will not
    // ask for are worth avoiding: where the two levels below both feed the
    // layer (the search for its top is under way), their trend tells how many
    // more levels are likely to feed before a threshold is crossed.
    std::size_t levels_ahead(int i) const {
        constexpr std::size_t kLanes = nimbo::thermo::kLiftLanes;
        if (i < 2) return kLanes;
        const Energies& a = energies_[static_cast<std::size_t>(i - 1)];
        const Energies& b = energies_[static_cast<std::size_t>(i - 2)];
        const auto feeding = [this](const Energies& e) {
            return e.lifted && QC(e.cape) && e.cape >= cape_min_ && QC(e.cin) && e.cin >= cin_min_;
        };
        if (!feeding(a) || !feeding(b)) return kLanes;
        double steps = static_cast<double>(kLanes);
        const auto towards = [&steps](float now, float before, float limit) {
            const double fall = static_cast<double>(before) - now;
            if (fall > 0.0) steps = std::min(steps, (static_cast<double>(now) - limit) / fall);
        };
        towards(a.cape, b.cape, cape_min_);
        towards(a.cin, b.cin, cin_min_);
        // The level where the trend crosses, and one more.
        return std::clamp(static_cast<std::size_t>(std::ceil(steps)) + 1, std::size_t{2}, kLanes);
    }
    bool starts_at(const nimbo::PclRec& r, int i) const {
        return r[kPclStartPres] == profile_.level_pres(i) &&
               r[kPclStartTemp] == profile_.level_temp(i) &&
               r[kPclStartDwpt] == profile_.level_dwpt(i);
    }
    void lift_whole(int i, nimbo::PclRec& r) const {
        float p = profile_.level_pres(i), t = profile_.level_temp(i), td = profile_.level_dwpt(i),
              bottom = -1, top = -1;
        PARCEL(bottom, top, p, t, td, r);
    }

    const Profile& profile_;
    const float cape_min_, cin_min_;
    std::vector<Energies> energies_;
    EnergyBatch batch_;
    std::vector<nimbo::PclRec> records_; // while tracing
    const nimbo::PclRec base_;
    int seed_ = -1;
    int last_ = -1;
};

// The layer into out: bottom and top pressure, bottom and top height, the
// depths.
void inflow_layer(float cape_min, float cin_min, std::vector<float>& out) {
    float &bottom_p = out[0], &top_p = out[1], &bottom_h = out[2], &top_h = out[3],
          &depth_p = out[4], &depth_h = out[5];
    // The most unstable parcel of the lowest 300 hPa opens the search.
    const nimbo::LplVals kept = SNDBLK.lplvals;
    const nimbo::PclRec& mu = define_and_lift(0, 300.0f);
    const float mu_cape = mu[kPclCape], mu_cin = mu[kPclCin];
    SNDBLK.lplvals = kept;

    bottom_p = top_p = bottom_h = top_h = depth_p = depth_h = kSndMissing;
    if (QC(mu_cape) && mu_cape >= 100.0f && QC(mu_cin) && mu_cin > -250.0f) {
        const ProfileView profile_view;
        const Profile& profile = *profile_view;
        LevelParcels parcels(profile, cape_min, cin_min);
        parcels.seed(SNDBLK.pclrec); // the most unstable parcel, often a level's
        const int n = profile.count();
        const auto feeds = [&](const Energies& r) {
            return QC(r.cape) && r.cape >= cape_min && QC(r.cin) && r.cin >= cin_min;
        };
        int bottom = profile.sfc();
        while (bottom < n && !feeds(parcels.at(bottom)))
            ++bottom;
        if (bottom < n) {
            bottom_p = profile.level_pres(bottom);
            // The levels with a temperature hold parcels; a report's
            // wind-only levels are passed over.
            int below = bottom;
            for (int i = profile.sfc(); i < n; ++i) {
                if (!(profile.level_pres(i) <= bottom_p) || !QC(profile.level_temp(i))) continue;
                const Energies& r = parcels.at(i);
                if (!(QC(r.cape) && r.cape > cape_min && QC(r.cin) && r.cin > cin_min)) {
                    // A bottom level on a threshold ends the layer at once.
                    top_p = profile.level_pres(below);
                    break;
                }
                below = i;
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
            parcels.lift_last();
            SNDBLK.pclrec[5] = unwritten;
            SNDBLK.pclrec[kPclDcape] = dcape;
        }
    }
}

} // namespace

void EFFECTIVE_INFLOW_LAYER(float cape_min, float cin_min, float& bottom_p, float& top_p,
                            float& bottom_h, float& top_h, float& depth_p, float& depth_h) {
    qx_trace("effective_inflow_layer", "start ", cape_min, cin_min);
    std::vector<float> out(6);
    // PCLREC's bulk Richardson number reads the parcel code in force.
    reuse_or_compute(kReuseInflowLayer,
                     {cape_min, cin_min, static_cast<float>(SNDBLK.lplvals.flag)}, out,
                     [&] { inflow_layer(cape_min, cin_min, out); });
    bottom_p = out[0], top_p = out[1], bottom_h = out[2], top_h = out[3], depth_p = out[4],
    depth_h = out[5];
    qx_trace("effective_inflow_layer", "end ", bottom_p, top_p, bottom_h, top_h);
}
