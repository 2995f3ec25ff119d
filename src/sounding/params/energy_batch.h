// The CAPE and CIN of many parcels at once, each the pair lift_energies
// gives: every parcel's profile is read when it is added (SNDBLK may then
// take the next column), and the saturated ascents of the parcels run side
// by side, one parcel a lane of the vector lift. A parcel's ascent is one
// chain of lifts (each level's temperature starts the next level's
// search); chains of different parcels do not wait on each other.
#pragma once

#include <cstddef>
#include <vector>

#include "sounding/params/validity.h"

namespace nimbo::snd {

// A lift whose CAPE stays below this (J/kg, a CAPE that is no whole joule)
// has no CIN: its CIN is 0, as the published parcel energies give it.
inline constexpr float kNoCinBelow = 1.0f;

// One parcel's energies-only ascent with everything it reads of the profile
// taken out: the bottom of the saturated ascent, the levels it passes (their
// pressure, height and environment virtual temperature) and the layer to
// the top.
struct EnergyPlan {
    struct Level {
        float p, z, te;
    };
    // False: cape and cin are final (no saturated ascent, or the CIN below
    // the condensation level decided it); true: cin holds that CIN so far.
    bool lifts = false;
    float cape = kSndMissing, cin = kSndMissing;
    // Whether the full lift (PARCEL) finds a level of free convection: its
    // search in 5 hPa steps from each layer where the parcel turns buoyant.
    // kFound where a step surely meets a buoyant parcel in such a layer,
    // kNone where no layer turns buoyant, kUnsure where only the full lift
    // can tell (a buoyant part thinner than the steps, or a buoyancy within
    // the lifts' precision).
    enum class Lfc { kNone, kFound, kUnsure } lfc = Lfc::kNone;
    float pl = 0, tl = 0;          // condensation level, where the saturated lift starts
    float pb = 0, zb = 0, teb = 0; // bottom of the saturated ascent
    float enough = 0, floor = 0;   // the stops (see lift_energies)
    bool to_top = false;           // the last level is the one below the top
    float pt = 0, zt = 0, tvt = 0; // the top
    bool top_known = false;        // height and virtual temperature at the top
    std::vector<Level> levels;
};

// Fills `plan` for the parcel (pres, temp, dwpt) lifted through SNDBLK's
// profile as it stands, with lift_energies' stops.
void plan_energies(float pres, float temp, float dwpt, float enough, float floor, EnergyPlan& plan);
// Runs the plans' ascents: each plan's cape and cin become lift_energies'.
void run_plans(EnergyPlan* plans, std::size_t count);

// Energy (J/kg) of the layer from point 1 to point 2 (heights z, parcel and
// environment virtual temperatures tp and te, C): half of g times the
// thickness times the sum of the relative buoyancies at the two ends.
inline float layer_energy(float z1, float tp1, float te1, float z2, float tp2, float te2) {
    return static_cast<float>(4.9 * (static_cast<double>(z2) - z1) *
                              ((static_cast<double>(tp1) - te1) / (te1 + 273.15) +
                               (static_cast<double>(tp2) - te2) / (te2 + 273.15)));
}

// Parcels added one by one (each through SNDBLK as it stands when added),
// lifted together by run().
class EnergyBatch {
  public:
    // A batch takes the storage a finished one left on this thread (its
    // plans and their level lists keep their room), and leaves its own.
    EnergyBatch();
    ~EnergyBatch();
    EnergyBatch(const EnergyBatch&) = default;
    EnergyBatch(EnergyBatch&&) = default;
    EnergyBatch& operator=(const EnergyBatch&) = default;
    EnergyBatch& operator=(EnergyBatch&&) = default;

    // Adds a parcel; its index counts from the last clear().
    std::size_t add(float pres, float temp, float dwpt, float enough, float floor);
    void run() { run_plans(plans_.data(), used_); }
    float cape(std::size_t k) const { return plans_[k].cape; }
    float cin(std::size_t k) const { return plans_[k].cin; }
    EnergyPlan::Lfc lfc(std::size_t k) const { return plans_[k].lfc; }
    std::size_t size() const { return used_; }
    // Forgets the parcels (their storage is kept for the next ones).
    void clear() { used_ = 0; }

  private:
    std::vector<EnergyPlan> plans_;
    std::size_t used_ = 0;
};

} // namespace nimbo::snd
