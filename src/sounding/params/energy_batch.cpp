#include "sounding/params/energy_batch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "sounding/library/wobus.h"
#include "sounding/params/thermo.h"

namespace nimbo::snd {

namespace {

// A plan's ascent under way: which lift it waits for and its sums so far.
class Chain {
  public:
    Chain() = default;
    // `above` is scratch the chain may fill while it runs.
    Chain(EnergyPlan& plan, std::vector<double>& above)
        : plan_(&plan), above_(&above), n_(plan.cin) {}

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
        if (!std::isnan(awaited_)) unsure_ = true;
        plan_->lfc = found_    ? EnergyPlan::Lfc::kFound
                     : unsure_ ? EnergyPlan::Lfc::kUnsure
                               : EnergyPlan::Lfc::kNone;
        return true;
    }
    // The layer from prev_ up to (p, tv, te), of energy e: where the parcel
    // turns buoyant in it (as the full lift tests it), the full lift
    // searches an LFC from this layer up.
    void turns(float e, float p, float tv, float te) {
        const float elast = e_;
        e_ = e;
        if (!std::isnan(awaited_)) follow(p, tv, te);
        if (e >= 0.0f && elast <= 0.0f) search_from(p, tv, te);
    }
    // The search from prev_, the bottom of the layer up to (p, tv, te).
    void search_from(float p, float tv, float te);
    // A search whose next step lies above the layer it started in, at
    // awaited_: the next layer, up to (p, tv, te).
    void follow(float p, float tv, float te);

    bool cannot_reach();
    bool bound_above();

    EnergyPlan* plan_ = nullptr;
    // From the first level above 500 hPa without enough CAPE: for each
    // level from there, a bound on the energy the layers above it can add.
    std::vector<double>* above_ = nullptr;
    enum class Bound { kNotYet, kKnown, kNone } bound_ = Bound::kNotYet;
    Stage stage_ = Stage::kBottom;
    std::size_t k_ = 0;
    Point prev_{};
    float q_ = 0.0f, n_ = 0.0f;
    float e_ = 0.0f; // the last layer's energy
    // Layers where the parcel turns buoyant: one where a step of the full
    // lift's search surely finds it buoyant, one where that is not sure.
    bool found_ = false, unsure_ = false;
    float awaited_ = std::numeric_limits<float>::quiet_NaN();
};

namespace {

// The full lift's search for the LFC steps up from the bottom of a layer
// where the parcel turns buoyant, in 5 hPa, the parcel lifted from the
// layer's top: the chain tells whether one of its steps surely finds the
// parcel buoyant. Lifted back to a pressure the chain passed, the parcel
// lies within 0.02 K of the chain's (the saturated lift stops at
// corrections of 0.1 K): the margin is three times that. Inside a layer the
// buoyancy is taken linear in pressure between its ends, with a wider
// margin for its curvature over the layer; so, where the top is buoyant and
// the bottom is not, the highest step inside the layer is the most buoyant.
constexpr double kLiftMargin = 0.06;

double layer_margin(float bottom, float top) {
    const double depth = (static_cast<double>(bottom) - top) / top;
    return kLiftMargin + 30.0 * depth * depth;
}

// The buoyancy at pressure s of a layer from (p1, b1) up to (p2, b2),
// linear in pressure.
double buoyancy_at(float p1, double b1, float p2, double b2, double s) {
    return b1 + (b2 - b1) * (p1 - s) / (static_cast<double>(p1) - p2);
}

} // namespace

void Chain::search_from(float p, float tv, float te) {
    const Point& a = prev_;
    const double b1 = static_cast<double>(a.tv) - a.te;
    const double b2 = static_cast<double>(tv) - te;
    if (b1 > kLiftMargin) { // the first step is the bottom itself
        found_ = true;
        return;
    }
    const double margin = layer_margin(a.p, p);
    if (!(b2 > margin) || !(a.p > p)) {
        unsure_ = true;
        return;
    }
    const double highest = std::floor((static_cast<double>(a.p) - p) / 5.0) * 5.0;
    if (highest > 0.0)
        (buoyancy_at(a.p, b1, p, b2, a.p - highest) > margin ? found_ : unsure_) = true;
    else
        awaited_ = a.p - 5.0f; // no step inside the layer but its bottom
}

void Chain::follow(float p, float tv, float te) {
    const Point& a = prev_;
    const double b1 = static_cast<double>(a.tv) - a.te;
    const double b2 = static_cast<double>(tv) - te;
    const double margin = layer_margin(a.p, p);
    if (!(b1 > margin) || !(a.p > p)) {
        unsure_ = true;
    } else if (awaited_ >= p) {
        (buoyancy_at(a.p, b1, p, b2, awaited_) > margin ? found_ : unsure_) = true;
    } else if (b2 > margin) {
        return; // still buoyant below the step
    } else {
        unsure_ = true;
    }
    awaited_ = std::numeric_limits<float>::quiet_NaN();
}

bool Chain::deliver(float t, float tv) {
    const EnergyPlan& plan = *plan_;
    float P, t0, P2;
    request(P, t0, P2);
    if (std::isnan(tv)) tv = VIRTEMP(P2, t, t);
    if (stage_ == Stage::kBottom) {
        prev_ = {plan.pb, plan.zb, t, tv, plan.teb};
        stage_ = Stage::kLevel;
        return plan.levels.empty() && finish(kSndMissing, kSndMissing);
    }
    if (stage_ == Stage::kTop) {
        // The sums at the level below the top, and the layer from there to
        // the top added.
        float cape = q_, cin = n_;
        if (plan.top_known) {
            const float e = layer_energy(prev_.z, prev_.tv, prev_.te, plan.zt, tv, plan.tvt);
            turns(e, plan.pt, tv, plan.tvt);
            if (e > 0.0f)
                cape += e;
            else if (plan.pt > 600.0f)
                cin += e;
        }
        return finish(cape, cape < kNoCinBelow ? 0.0f : cin);
    }
    const EnergyPlan::Level& l = plan.levels[k_];
    const float e = layer_energy(prev_.z, prev_.tv, prev_.te, l.z, tv, l.te);
    turns(e, l.p, tv, l.te);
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
    // (once a level at or above the one below the top follows), and so does
    // a CAPE that can no longer reach enough.
    if ((l.p <= 500.0f && q_ > plan.enough && plan.to_top) || n_ < plan.floor)
        return finish(q_, n_);
    if (l.p <= 500.0f && !last && cannot_reach()) return finish(q_, n_);
    if (last) return finish(kSndMissing, kSndMissing);
    ++k_;
    return false;
}

// The saturated parcel's potential temperature (C) where its Wobus value
// thm is all its own: the root of th - wobus(th) = thm (rising with th).
// Along the ascent the parcel's own wobus(t) stays positive, so its
// potential temperature stays below this one. NaN where the root is not
// found.
double top_theta(double thm) {
    double a = thm, fa = -thermo::wobus(a);
    double b = thm + thermo::wobus(thm), fb = b - thermo::wobus(b) - thm;
    for (int i = 0; i < 8 && fb != fa && std::abs(fb) > 1e-6; ++i) {
        const double c = b - fb * (b - a) / (fb - fa);
        a = b, fa = fb;
        b = c, fb = b - thermo::wobus(b) - thm;
    }
    return std::abs(fb) <= 1e-3 ? b : std::numeric_limits<double>::quiet_NaN();
}

// Whether the CAPE so far, with all the layers above could add, stays below
// enough (finite stops only: lifts to the end give their whole energies).
bool Chain::cannot_reach() {
    if (!std::isfinite(plan_->enough) || q_ > plan_->enough) return false;
    if (bound_ == Bound::kNotYet) bound_ = bound_above() ? Bound::kKnown : Bound::kNone;
    return bound_ == Bound::kKnown && q_ + (*above_)[k_] + 1.0 < plan_->enough;
}

// Fills above_ from the current level: the parcel above it is never warmer
// than the dry adiabat of the potential temperature its Wobus value bounds,
// holding the vapour it holds now (its mixing ratio falls as it rises); the
// margins cover the secant's stops along the way. False where no bound is
// formed (a level below the last one, a value missing).
bool Chain::bound_above() {
    const EnergyPlan& plan = *plan_;
    const std::size_t n = plan.levels.size();
    if (!QC(prev_.t) || !QC(prev_.tv) || k_ >= n) return false;
    const double margin = 1.0 + 0.1 * static_cast<double>(n - k_);
    const double theta = top_theta(thermo::wobus_value(prev_.p, prev_.t)) + margin + 273.15;
    const double vapour = (prev_.tv + 273.15) / (static_cast<double>(prev_.t) + 273.15) + 0.001;
    if (!std::isfinite(theta) || !(vapour >= 1.0)) return false;
    const auto buoyancy = [&](float p, float te) {
        double up, down;
        thermo::lift_powers(p, up, down);
        const double tv = theta * down * vapour - 273.15;
        return std::max(0.0, (tv - te) / (te + 273.15));
    };
    std::vector<double>& above = *above_;
    above.assign(n, 0.0);
    double sum = 0.0;
    float z = plan.zt;
    bool top = plan.to_top && plan.top_known;
    if (top && !(plan.tvt > -273.15f)) return false;
    double b = top ? buoyancy(plan.pt, plan.tvt) : 0.0;
    for (std::size_t j = n; j-- > k_;) {
        const EnergyPlan::Level& l = plan.levels[j];
        if (!(l.te > -273.15f)) return false;
        const double bj = buoyancy(l.p, l.te);
        if (top) {
            if (!(z >= l.z)) return false;
            sum += 4.9 * (static_cast<double>(z) - l.z) * (bj + b);
        }
        above[j] = sum;
        z = l.z, b = bj, top = true;
    }
    return true;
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
    // Work space, filled before it is read: needs no reset.
    thread_local std::array<std::vector<double>, kLanes> scratch;
    std::array<Chain, kLanes> chains{};
    std::array<bool, kLanes> busy{};
    int running = 0;
    for (int k = 0; k < kLanes; ++k)
        if (EnergyPlan* p = take()) {
            chains[static_cast<std::size_t>(k)] = Chain(*p, scratch[static_cast<std::size_t>(k)]);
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
                chains[k] = Chain(*p, scratch[k]);
            } else {
                busy[k] = false;
                --running;
            }
        }
    }
}

namespace {

// Storage of finished batches, for the next ones on the thread: a batch is
// made for each analysis, and its plans' level lists would otherwise grow
// from nothing each time.
std::vector<std::vector<EnergyPlan>>& spare_plans() {
    // Work space, filled before it is read: needs no reset.
    thread_local std::vector<std::vector<EnergyPlan>> spare;
    return spare;
}

} // namespace

EnergyBatch::EnergyBatch() {
    std::vector<std::vector<EnergyPlan>>& spare = spare_plans();
    if (!spare.empty()) {
        plans_ = std::move(spare.back());
        spare.pop_back();
    }
}

EnergyBatch::~EnergyBatch() {
    // A few batches' worth is enough: batches are made one at a time.
    std::vector<std::vector<EnergyPlan>>& spare = spare_plans();
    if (plans_.capacity() > 0 && spare.size() < 4) spare.push_back(std::move(plans_));
}

std::size_t EnergyBatch::add(float pres, float temp, float dwpt, float enough, float floor) {
    if (used_ == plans_.size()) plans_.emplace_back();
    plan_energies(pres, temp, dwpt, enough, floor, plans_[used_]);
    return used_++;
}

} // namespace nimbo::snd
