/*
 * Feeds saturated lifts to the Wobus lanes in full batches and hands the results back one by one.
 * run_lifts works through a given array, while LiftSteps forms its pressures as they are asked
 * for, next() calling fill() whenever its batch is used up. Where a lane gives NaN for the virtual
 * temperature, both work it out singly.
 */
#include "sounding/params/saturated_lifts.h"

#include <algorithm>
#include <cmath>

#include "sounding/params/thermo.h"

namespace nimbo::snd {

namespace {

// Virtual temperature of the saturated parcel.
float parcel_vtmp(float p, float t) {
    return VIRTEMP(p, t, t);
}

} // namespace

void run_lifts(Lift* lifts, std::size_t n) {
    constexpr int kLanes = nimbo::thermo::kLiftLanes;
    std::array<float, kLanes> p, t, p2, out, tv;
    for (std::size_t k0 = 0; k0 < n; k0 += kLanes) {
        for (std::size_t j = 0; j < kLanes; ++j) {
            // Spare lanes repeat the last lift: were there 8 lanes and 10 lifts, the second pass
            // would hold lifts 8 and 9, then 9 six times more.
            const Lift& l = lifts[std::min(k0 + j, n - 1)];
            p[j] = l.p, t[j] = l.t, p2[j] = l.p2;
        }
        nimbo::thermo::wobus_lift_lanes(p.data(), t.data(), p2.data(), out.data(), tv.data());
        for (std::size_t j = 0; j < kLanes && k0 + j < n; ++j) {
            Lift& l = lifts[k0 + j];
            l.out = out[j];
            l.tv = std::isnan(tv[j]) ? parcel_vtmp(l.p2, l.out) : tv[j];
        }
    }
}

bool LiftSteps::next(float& z, float& tp, float& tv) {
    if (k_ == n_ && !fill()) return false;
    z = z2_[k_], tp = out_[k_], tv = tv_[k_];
    if (std::isnan(tv)) tv = parcel_vtmp(z, tp);
    ++k_;
    return true;
}

bool LiftSteps::fill() {
    constexpr int kLanes = nimbo::thermo::kLiftLanes;
    std::array<float, kLanes> p, t;
    n_ = k_ = 0;
    // From 500 by 25 to 450 gives 500, 475 and 450; the step must be positive for the search to
    // end.
    for (; n_ < kLanes && z_ >= top_; z_ -= step_)
        z2_[n_++] = z_;
    if (n_ == 0) return false;
    p.fill(p_);
    t.fill(t_);
    for (int k = n_; k < kLanes; ++k)
        z2_[k] = z2_[0];
    nimbo::thermo::wobus_lift_lanes(p.data(), t.data(), z2_.data(), out_.data(), tv_.data());
    return true;
}

} // namespace nimbo::snd
