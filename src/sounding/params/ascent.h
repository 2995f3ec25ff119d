// One parcel's ascent through a profile into a parcel result record: the
// dry ascent to the condensation level and its CIN, then the saturated
// ascent level by level with its energies, the level searches (LFC, EL,
// maximum parcel level), partial CAPEs, isotherms and lifted indices; or,
// with an energy plan, only the energies' part, the saturated ascent left
// to the plan.
#pragma once

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "sounding/params/energy_batch.h"
#include "sounding/params/pclrec.h"
#include "sounding/params/profile.h"
#include "sounding/params/saturated_lifts.h"
#include "sounding/params/validity.h"

namespace nimbo::snd {

// TEMP_LVL on a profile already taken.
float temp_lvl(const Profile& profile, float t, float& p);

// The isotherms of the partial CAPEs: temperature, CAPE field, pressure field.
struct Isotherm {
    float t;
    int cape;
    int pres;
};
inline constexpr std::array<Isotherm, 4> kIsotherms = {
    {{0.0f, kPclCape0C, kPclIsoPres}, {-10.0f, 26, 19}, {-20.0f, 27, 20}, {-30.0f, 28, 21}}};

// One parcel's ascent through a profile into a result record.
class Ascent {
  public:
    // With a plan: only the energies (CAPE, CIN) and the condensation
    // level, with the same values; no level searches, partial CAPEs,
    // isotherms or lifted indices. The saturated ascent is left to the plan
    // (see run_plans): it stops where the CAPE so far passes `enough` (and
    // 0) above 500 hPa, where the CIN is final, or, for an `enough` of
    // kNoCinBelow or more (a CAPE that keeps its CIN), where the CIN so far
    // falls below `floor`; both sums are then the ones so far.
    Ascent(const Profile& profile, nimbo::PclRec& record, float pres, float temp, float dwpt,
           EnergyPlan* plan, float enough, float floor)
        : prof_(profile), r_(record), p0_(pres), t0_(temp), td0_(dwpt), plan_(plan),
          full_(plan == nullptr), enough_(std::max(enough, 0.0f)),
          floor_(enough >= kNoCinBelow ? floor : -std::numeric_limits<float>::infinity()) {}

    // The whole ascent, or up to the plan; false when it stops before the
    // moist ascent (no environment at the bottom or top of the layer, no
    // condensation level).
    bool run();

    // A point of the moist ascent: pressure, height, parcel temperature and
    // virtual temperature, and the environment's virtual temperature.
    struct Point {
        float p, z, t, tv, te;
    };
    // A field whose value waits on lifts branching off the chain of the
    // moist ascent (the chain point `cur`'s parcel brought to other
    // pressures): the partial CAPE of the layer from `from` to p2 (the
    // parcel brought to `from` first, then lifted to p2), the layer from the
    // level below the top to the top, or a lifted index at p2. The field
    // holds `base` until the lifts have run; z and te are the environment's
    // at p2.
    struct Branch {
        enum class Kind { kPartial, kTop, kIndex } kind;
        int field;
        float base;
        Point from, cur;
        float p2, z, te;
        bool lifts;         // false: the layer is not formed, the field keeps base
        Lift first, top;    // a partial's two lifts in turn; the others' one is `top`
        bool early = false; // the one lift run in the first pass
    };

  private:
    // The sums of the climb so far: the CAPE q, the CIN n, the energy x
    // since the last LFC and e of the last layer; the largest buoyancy
    // (parcel less environment, since the last LFC) and the largest
    // negative buoyancy, each with its pressure.
    struct Sums {
        float q = 0.0f, n = 0.0f, x = 0.0f, e = 0.0f;
        float dmax = kSndMissing, dmax_p = kSndMissing, cmax = kSndMissing, cmax_p = kSndMissing;
    };

    static bool missing(float v) { return !QC(v); }

    float below_lcl() const;
    // The first level above the bottom (with a dew point) and the level
    // below the top.
    void ascent_range(int& i0, int& iu) const;
    void plan_moist(float cin);
    // Level i of the moist ascent: its pressure, height and environment
    // virtual temperature; false for a level passed over.
    bool ascent_level(int i, float& p, float& z, float& te) const;
    // Calls f(i, p, z, te) for the levels of the moist ascent from level i0
    // up, until it returns false.
    template <class F> void each_level(int i0, F f) const;
    void moist_ascent(float cin);
    // The moist ascent over the chain of points already lifted; with
    // `defer_`, the lifts branching off the chain are left until its end
    // and run together. False when a field waiting on them may have
    // steered the ascent differently (a value outside the valid range):
    // the ascent is then to be taken again without deferring.
    bool climb(float n, int iu);
    // The layer from prev to cur added to the sums.
    static void add_layer(const Point& prev, const Point& cur, Sums& s);
    // The parcel turns buoyant between prev and cur: the LFC, and a new
    // free ascent begins.
    void free_ascent_begins(const Point& prev, const Point& cur, Sums& s);
    // The parcel stops being buoyant between prev and cur: the EL.
    void free_ascent_ends(const Point& prev, const Point& cur, const Sums& s);
    // The lifted indices at 500 and 300 hPa once cur reaches them.
    void lifted_indices(const Point& cur);
    // Adds a branch; without `defer_` it is settled at once.
    void branch(const Branch& b);
    bool settle();
    // The branches' lifts run, into each branch's `first` and `top`.
    void lift_branches();
    // Adds to `field` the positive energy of the partial layer from `from` to
    // pressure p (height z, or the environment's when z is missing), the
    // parcel brought to `from` from cur and lifted on from there; te
    // receives the last environment virtual temperature read.
    void partial(const Point& from, const Point& cur, float p, float z, float& te, int field);
    // The first pressure from `from` upward in 5 hPa steps where `met` holds
    // for the parcel lifted from (p2, t2); -9999 past the top of the profile.
    template <class Met> float search(float from, float p2, float t2, Met met) const;
    // The maximum parcel level: 1 hPa steps up from `from` until the energy
    // s, less each step's energy, is spent; -9999 past the top.
    float max_parcel_level(const Point& from, float p2, float t2, float s, float& te) const;
    void upper_limit(const Point& cur, float q, float n, float& te);
    void partial_capes(const Point& prev, const Point& cur, bool at_top, float q, float e,
                       float& te);
    void isotherms(const Point& prev, const Point& cur, float q, float e, float& te);

    // The moist ascent's chain (its first point the bottom of the layer), the
    // level of each point, and the branches waiting on their lifts.
    // `chain_points`, `chain_levels`, `branches` and `branch_lifts`: work
    // space, filled by each call: needs no reset.
    static thread_local std::vector<Point> chain_points;
    static thread_local std::vector<int> chain_levels;
    static thread_local std::vector<Branch> branches;
    static thread_local std::vector<Lift> branch_lifts;

    const Profile& prof_;
    nimbo::PclRec& r_;
    const float p0_, t0_, td0_;
    EnergyPlan* const plan_;
    const bool full_;
    const float enough_, floor_;
    float pb_ = 0, pt_ = 0;  // bottom and top of the lifting layer
    float pl_ = 0, tl_ = 0;  // condensation level
    float thp_ = 0, wp_ = 0; // the parcel's potential temperature and mixing ratio
    float lcl_agl_ = 0;
    bool defer_ = true;
};

} // namespace nimbo::snd
