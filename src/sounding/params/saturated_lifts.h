// Saturated parcels lifted in the lanes of the Wobus lift: lifts that do
// not wait on each other run kLiftLanes at a time, with the same floats as
// one by one.
#pragma once

#include <array>
#include <cstddef>

#include "sounding/library/wobus.h"

namespace nimbo::snd {

// A lift of the saturated parcel at (p, t) to p2: its temperature and
// virtual temperature there once run.
struct Lift {
    float p, t, p2;
    float out = 0, tv = 0;
};

// Runs n lifts that do not wait on each other, kLiftLanes at a time.
void run_lifts(Lift* lifts, std::size_t n);

// The parcel at (p, t) lifted on its saturated adiabat to the pressures
// `from`, from - step, ... down to `top`, kLiftLanes pressures at a time in
// the lanes of the lift: the searches step up until a test holds, and the
// steps do not wait on each other.
class LiftSteps {
  public:
    LiftSteps(float p, float t, float from, float step, float top)
        : p_(p), t_(t), z_(from), step_(step), top_(top) {}

    // The next pressure, the parcel's temperature and virtual temperature
    // there; false past the top.
    bool next(float& z, float& tp, float& tv);

  private:
    bool fill();

    const float p_, t_;
    float z_;
    const float step_, top_;
    int n_ = 0, k_ = 0;
    std::array<float, nimbo::thermo::kLiftLanes> z2_, out_, tv_;
};

} // namespace nimbo::snd
