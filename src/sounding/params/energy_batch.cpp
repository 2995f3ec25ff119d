#include "sounding/params/energy_batch.h"

#include <array>
#include <cmath>
#include <limits>

#include "sounding/library/wobus.h"
#include "sounding/params/thermo.h"

namespace nimbo::snd {

namespace {

// A plan's ascent under way: which lift it waits for and its sums so far.
class Chain {
  public:
    Chain() = default;
    explicit Chain(EnergyPlan& plan) : plan_(&plan), n_(plan.cin) {}

    // The lift the chain waits for: from (P, t) to P2.
    void request(float& P, float& t, float& P2) const {
        if (stage_ == Stage::kBottom) {
            P = plan_->pl, t = plan_->tl, P2 = plan_->pb;
        } else if (stage_ == Stage::kLevel) {
            P = prev_.p, t = prev_.t, P2 = plan_->levels[k_].p;
        } else {
            P = prev_.p, t = prev_.t, P2 = plan_->pt;
        }
    }
    // Takes the lifted temperature t and the saturated parcel's virtual
    // temperature there (NaN: not formed yet); true once the plan's
    // energies are final.
    bool deliver(float t, float tv);

  private:
    enum class Stage { kBottom, kLevel, kTop };
    struct Point {
        float p, z, t, tv, te;
    };
    bool finish(float cape, float cin) {
        plan_->cape = cape;
        plan_->cin = cin;
        return true;
    }

    EnergyPlan* plan_ = nullptr;
    Stage stage_ = Stage::kBottom;
    std::size_t k_ = 0;
    Point prev_{};
    float q_ = 0.0f, n_ = 0.0f;
};

bool Chain::deliver(float t, float tv) {
    const EnergyPlan& plan = *plan_;
    float P, t0, P2;
    request(P, t0, P2);
    if (std::isnan(tv)) tv = VIRTEMP(P2, t, t);
    if (stage_ == Stage::kBottom) {
        prev_ = {plan.pb, plan.zb, t, tv, plan.teb};
        stage_ = Stage::kLevel;
        return plan.levels.empty() && finish(kMissing, kMissing);
    }
    if (stage_ == Stage::kTop) {
        // The sums at the level below the top, and the layer from there to
        // the top added.
        float cape = q_, cin = n_;
        if (plan.top_known) {
            const float e = layer_energy(prev_.z, prev_.tv, prev_.te, plan.zt, tv, plan.tvt);
            if (e > 0.0f)
                cape += e;
            else if (plan.pt > 600.0f)
                cin += e;
        }
        return finish(cape, cape == 0.0f ? 0.0f : cin);
    }
    const EnergyPlan::Level& l = plan.levels[k_];
    const float e = layer_energy(prev_.z, prev_.tv, prev_.te, l.z, tv, l.te);
    if (e > 0.0f)
        q_ += e;
    else if (l.p > 500.0f)
        n_ += e;
    prev_ = {l.p, l.z, t, tv, l.te};
    const bool last = k_ + 1 == plan.levels.size();
    if (last && plan.to_top) {
        stage_ = Stage::kTop;
        return false;
    }
    // Above 500 hPa the CIN is final: enough CAPE decides the thresholds
    // (once a level at or above the one below the top follows).
    if ((l.p <= 500.0f && q_ > plan.enough && plan.to_top) || n_ < plan.floor)
        return finish(q_, n_);
    if (last) return finish(kMissing, kMissing);
    ++k_;
    return false;
}

constexpr float kNotFormed = std::numeric_limits<float>::quiet_NaN();

} // namespace

void run_plans(EnergyPlan* plans, std::size_t count) {
    constexpr int kLanes = thermo::kLiftLanes;
    std::size_t next = 0;
    // The next plan with an ascent to run.
    const auto take = [&]() -> EnergyPlan* {
        while (next < count && !plans[next].lifts)
            ++next;
        return next < count ? &plans[next++] : nullptr;
    };
    std::array<Chain, kLanes> chains{};
    std::array<bool, kLanes> busy{};
    int running = 0;
    for (int k = 0; k < kLanes; ++k)
        if (EnergyPlan* p = take()) {
            chains[static_cast<std::size_t>(k)] = Chain(*p);
            busy[static_cast<std::size_t>(k)] = true;
            ++running;
        }
    std::array<float, kLanes> P, t, P2, out, tv;
    while (running > 0) {
        if (running == 1) {
            // The last chain: the lone lift, without the idle lanes.
            for (int k = 0; k < kLanes; ++k) {
                if (!busy[static_cast<std::size_t>(k)]) continue;
                Chain& c = chains[static_cast<std::size_t>(k)];
                float p, tt, p2;
                do {
                    c.request(p, tt, p2);
                } while (!c.deliver(thermo::wobus_lift(p, tt, p2), kNotFormed));
                busy[static_cast<std::size_t>(k)] = false;
            }
            break;
        }
        for (std::size_t k = 0; k < kLanes; ++k) {
            if (busy[k])
                chains[k].request(P[k], t[k], P2[k]);
            else
                P[k] = 500.0f, t[k] = 0.0f, P2[k] = 500.0f; // an idle lane's harmless lift
        }
        thermo::wobus_lift_lanes(P.data(), t.data(), P2.data(), out.data(), tv.data());
        for (std::size_t k = 0; k < kLanes; ++k) {
            if (!busy[k] || !chains[k].deliver(out[k], tv[k])) continue;
            if (EnergyPlan* p = take()) {
                chains[k] = Chain(*p);
            } else {
                busy[k] = false;
                --running;
            }
        }
    }
}

std::size_t EnergyBatch::add(float pres, float temp, float dwpt, float enough, float floor) {
    if (used_ == plans_.size()) plans_.emplace_back();
    plan_energies(pres, temp, dwpt, enough, floor, plans_[used_]);
    return used_++;
}

} // namespace nimbo::snd
