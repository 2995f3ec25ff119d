#include "sounding/params/parcel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "kit/runlog.h"
#include "kit/trace.h"
#include "sounding/library/wobus.h"
#include "sounding/params/access.h"
#include "sounding/params/energy_batch.h"
#include "sounding/params/layer_wind.h"
#include "sounding/params/profile.h"
#include "sounding/params/reuse.h"
#include "sounding/params/thermo.h"
#include "sounding/params/trace.h"

using namespace nimbo::snd;

namespace {

// The saturated parcel at (p, t) lifted to p2: the Wobus adiabat, as the
// published parcel energies take it.
float wet(float p, float t, float p2) {
    return nimbo::thermo::wobus_lift(p, t, p2);
}

// Virtual temperature of the saturated parcel.
float parcel_vtmp(float p, float t) {
    return VIRTEMP(p, t, t);
}

// A lift of the saturated parcel at (p, t) to p2: its temperature and
// virtual temperature there once run.
struct Lift {
    float p, t, p2;
    float out = 0, tv = 0;
};

// Lifts that do not wait on each other, kLiftLanes at a time in the lanes of
// the lift: the same floats as one by one.
void run_lifts(Lift* lifts, std::size_t n) {
    constexpr int kLanes = nimbo::thermo::kLiftLanes;
    std::array<float, kLanes> p, t, p2, out, tv;
    for (std::size_t k0 = 0; k0 < n; k0 += kLanes) {
        for (std::size_t j = 0; j < kLanes; ++j) {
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

constexpr float kInfinity = std::numeric_limits<float>::infinity();

bool missing(float v) {
    return !QC(v);
}

// The isotherms of the partial CAPEs: temperature, CAPE field, pressure field.
struct Isotherm {
    float t;
    int cape;
    int pres;
};
constexpr std::array<Isotherm, 4> kIsotherms = {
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
          floor_(enough >= kNoCinBelow ? floor : -kInfinity) {}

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
    // Adds a branch; without `defer_` it is settled at once.
    void branch(const Branch& b);
    bool settle();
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

// The moist ascent's chain (its first point the bottom of the layer), the
// level of each point, and the branches waiting on their lifts.
// Work space, filled by each call: needs no reset.
thread_local std::vector<Ascent::Point> chain_points;
thread_local std::vector<int> chain_levels;
thread_local std::vector<Ascent::Branch> branches;
thread_local std::vector<Lift> branch_lifts;

bool Ascent::ascent_level(int i, float& p, float& z, float& te) const {
    if (missing(prof_.level_temp(i))) return false;
    p = prof_.level_pres(i);
    z = prof_.level_hght(i);
    if (missing(z)) z = prof_.hght(p);
    te = prof_.level_vtmp(i);
    // A level without a height or virtual temperature is passed over.
    return !missing(z) && !missing(te);
}

template <class F> void Ascent::each_level(int i0, F f) const {
    const std::span<const Profile::AscentLevel> kept = prof_.ascent_levels();
    if (!kept.empty()) {
        auto l = std::partition_point(kept.begin(), kept.end(),
                                      [i0](const Profile::AscentLevel& a) { return a.i < i0; });
        for (; l != kept.end(); ++l)
            if (!f(l->i, l->p, l->z, l->te)) return;
        return;
    }
    for (int i = i0; i < prof_.count(); ++i) {
        float p, z, te;
        if (ascent_level(i, p, z, te) && !f(i, p, z, te)) return;
    }
}

bool Ascent::run() {
    const int n = prof_.count();
    const float psfc = prof_.psfc();
    pb_ = p0_ < psfc ? p0_ : psfc;
    pt_ = prof_.level_pres(n - 1);
    r_[kPclBottom] = pb_;
    r_[kPclTop] = pt_;
    if (missing(prof_.vtmp(pt_)) || missing(prof_.vtmp(pb_))) return false;

    FDRYLIFT(p0_, t0_, td0_, pl_, tl_);
    r_[kPclLclPres] = pl_;
    // A start without a dew point has no condensation level to lift from.
    if (missing(pl_) || !(pl_ > 0.0f)) return false;
    // The ascent reads the condensation level again: the profile keeps
    // this point.
    const EnvPoint lcl = prof_.at(pl_);
    r_[kPclLclVtmp] = lcl.tv;
    r_[kPclLclHght] = lcl.z;
    thp_ = FTHETA(pl_, tl_, 1000.0f);
    wp_ = MIXRATIO(p0_, td0_);
    for (int k = 0; k < 4 && full_; ++k) {
        float p;
        r_[kPclIsoPres + k] = temp_lvl(prof_, kIsotherms[static_cast<std::size_t>(k)].t, p);
        r_[kPclIsoHght + k] = prof_.hght(r_[kPclIsoPres + k]);
    }
    const float cin = below_lcl();
    if (pl_ < pb_) {
        pb_ = pl_;
        r_[kPclBottom] = pl_;
    }
    if (cin < floor_) {
        r_[kPclCape] = 0.0f;
        r_[kPclCin] = cin;
        return true;
    }
    if (plan_ != nullptr)
        plan_moist(cin);
    else
        moist_ascent(cin);
    return true;
}

// The CIN of the dry ascent, in 10 hPa slabs from the bottom to the
// condensation level, on virtual potential temperatures. The slabs' ends
// do not wait on each other: their virtual temperatures (the environment's
// and the parcel's at each end) are formed in the lanes of the lifts.
float Ascent::below_lcl() const {
    // An end's pressure and height, and the two virtual temperatures' other
    // arguments: the environment's potential temperature and dew point, the
    // parcel's temperature at its mixing ratio.
    struct End {
        float x, z, theta, td, tmr, tp, te;
    };
    // Work space, filled before it is read: needs no reset.
    thread_local std::vector<End> ends;
    ends.clear();
    const auto add = [](float x) { ends.push_back({x, 0, 0, 0, 0, 0, 0}); };
    add(pb_);
    for (float p = pb_; p > pl_; p -= 10.0f)
        add(std::max(p - 10.0f, pl_));
    // The environment at each end, then the parcel's temperatures: the
    // calls of each pass do not wait on each other.
    for (End& e : ends) {
        double ln_x;
        const EnvPoint env = prof_.at_without_tv(e.x, ln_x);
        e.z = env.z, e.td = env.td;
        e.theta = theta_1000(e.x, ln_x, env.t);
    }
    for (End& e : ends)
        e.tmr = TEMP_AT_MIXRAT(wp_, e.x);

    // The environment's virtual temperatures at the ends, then the parcel's.
    const std::size_t m = ends.size();
    // Work space, filled before it is read: needs no reset.
    thread_local std::vector<float> P, t, td, tv;
    P.resize(2 * m), t.resize(2 * m), td.resize(2 * m), tv.resize(2 * m);
    for (std::size_t k = 0; k < m; ++k) {
        const End& e = ends[k];
        P[k] = P[m + k] = e.x;
        t[k] = e.theta, td[k] = e.td;
        t[m + k] = thp_, td[m + k] = e.tmr;
    }
    virtual_temps(2 * m, P.data(), t.data(), td.data(), tv.data());
    for (std::size_t k = 0; k < m; ++k)
        ends[k].te = tv[k], ends[k].tp = tv[m + k];

    const auto ok = [](const End& e) { return QC(e.z) && QC(e.te) && QC(e.tp); };
    float n = 0.0f;
    for (std::size_t k = 1; k < ends.size(); ++k) {
        const End &a = ends[k - 1], &c = ends[k];
        if (ok(a) && ok(c)) {
            const float e = layer_energy(a.z, a.tp, a.te, c.z, c.tp, c.te);
            if (e < 0.0f) n += e;
        }
    }
    return n;
}

void Ascent::partial(const Point& from, const Point& cur, float p, float z, float& te, int field) {
    const EnvPoint env = prof_.at(p);
    te = env.tv;
    if (missing(z)) z = env.z;
    const bool formed = !(missing(z) || missing(env.tv) || missing(from.z) || missing(from.te));
    branch({Branch::Kind::kPartial, field, r_[field], from, cur, p, z, env.tv, formed, {}, {}});
}

void Ascent::branch(const Branch& b) {
    branches.push_back(b);
    if (!defer_) settle();
}

// The branches' lifts: each partial's first lift, then its second (from the
// temperature the first gave); the other branches' lifts fill the lanes of
// the first pass where there is room, else join the second.
bool Ascent::settle() {
    using Kind = Branch::Kind;
    constexpr std::size_t kLanes = nimbo::thermo::kLiftLanes;
    std::size_t partials = 0, others = 0;
    for (const Branch& b : branches)
        if (b.lifts) ++(b.kind == Kind::kPartial ? partials : others);
    std::size_t room = partials == 0 ? others : (kLanes - partials % kLanes) % kLanes;
    for (int pass = 0; pass < 2; ++pass) {
        branch_lifts.clear();
        for (Branch& b : branches) {
            if (!b.lifts) continue;
            if (b.kind == Kind::kPartial)
                branch_lifts.push_back(pass == 0 ? Lift{b.cur.p, b.cur.t, b.from.p}
                                                 : Lift{b.from.p, b.first.out, b.p2});
            else if (pass == 0 && room > 0)
                b.early = true, --room, branch_lifts.push_back({b.cur.p, b.cur.t, b.p2});
            else if (pass == 1 && !b.early)
                branch_lifts.push_back({b.cur.p, b.cur.t, b.p2});
        }
        run_lifts(branch_lifts.data(), branch_lifts.size());
        std::size_t k = 0;
        for (Branch& b : branches) {
            if (!b.lifts) continue;
            if (b.kind == Kind::kPartial)
                (pass == 0 ? b.first : b.top) = branch_lifts[k++];
            else if (b.early == (pass == 0))
                b.top = branch_lifts[k++];
        }
    }

    bool steady = true;
    for (const Branch& b : branches) {
        float& v = r_[b.field];
        if (b.kind == Kind::kPartial) {
            float e = 0.0f;
            if (b.lifts) e = layer_energy(b.from.z, b.first.tv, b.from.te, b.z, b.top.tv, b.te);
            v = b.base + (e > 0.0f ? e : 0.0f);
        } else if (b.kind == Kind::kIndex) {
            v = b.te - b.top.tv;
        } else {
            v = b.base;
            if (b.lifts) {
                const float e = layer_energy(b.cur.z, b.cur.tv, b.cur.te, b.z, b.top.tv, b.te);
                if (e > 0.0f)
                    v += e;
                else if (pt_ > 600.0f)
                    r_[kPclCin] += e;
            }
            if (v < kNoCinBelow) r_[kPclCin] = 0.0f;
        }
        // The ascent tested the field for a valid value while it held its
        // base: the same answer as the settled value's, or it is taken again.
        steady = steady && QC(b.base) && QC(v);
    }
    branches.clear();
    return steady;
}

// The parcel at (p, t) lifted on its saturated adiabat to the pressures
// `from`, from - step, ... down to `top`, kLiftLanes pressures at a time in
// the lanes of the lift: the searches step up until a test holds, and the
// steps do not wait on each other.
class Steps {
  public:
    Steps(float p, float t, float from, float step, float top)
        : p_(p), t_(t), z_(from), step_(step), top_(top) {}

    // The next pressure, the parcel's temperature and virtual temperature
    // there; false past the top.
    bool next(float& z, float& tp, float& tv) {
        if (k_ == n_ && !fill()) return false;
        z = z2_[k_], tp = out_[k_], tv = tv_[k_];
        if (std::isnan(tv)) tv = parcel_vtmp(z, tp);
        ++k_;
        return true;
    }

  private:
    bool fill() {
        constexpr int kLanes = nimbo::thermo::kLiftLanes;
        std::array<float, kLanes> p, t;
        n_ = k_ = 0;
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

    const float p_, t_;
    float z_;
    const float step_, top_;
    int n_ = 0, k_ = 0;
    std::array<float, nimbo::thermo::kLiftLanes> z2_, out_, tv_;
};

template <class Met> float Ascent::search(float from, float p2, float t2, Met met) const {
    Steps steps(p2, t2, from, 5.0f, pt_);
    float z, tp, tv;
    while (steps.next(z, tp, tv)) {
        const float te = prof_.vtmp(z);
        if (QC(te) && met(tv, te)) return z;
    }
    return kMissing;
}

float Ascent::max_parcel_level(const Point& from, float p2, float t2, float s, float& te) const {
    // The first step is the parcel at `from` itself.
    Steps steps(p2, t2, from.p, 1.0f, pt_);
    float pa = from.p, za = from.z, tva = 0, tea = from.te, tp = 0;
    if (!steps.next(pa, tp, tva)) return kMissing;
    while (s > 0.0f) {
        float pc, tvc;
        if (!steps.next(pc, tp, tvc)) return kMissing;
        const EnvPoint env = prof_.at(pc);
        te = env.tv;
        if (missing(env.z) || missing(env.tv)) return kMissing;
        s += layer_energy(za, tva, tea, env.z, tvc, env.tv);
        pa = pc;
        za = env.z;
        tva = tvc;
        tea = env.tv;
    }
    return pa;
}

// The sums are taken at the level below the top, and the layer from there
// to the top added.
void Ascent::upper_limit(const Point& cur, float q, float n, float& te) {
    r_[kPclCape] = q;
    r_[kPclCin] = n;
    const EnvPoint env = prof_.at(pt_);
    te = env.tv;
    const bool formed = QC(env.z) && QC(env.tv);
    branch({Branch::Kind::kTop, kPclCape, q, cur, cur, pt_, env.z, env.tv, formed, {}, {}});
}

void Ascent::partial_capes(const Point& prev, const Point& cur, bool at_top, float q, float e,
                           float& te) {
    constexpr std::array<std::pair<float, int>, 2> kDepths = {
        {{3000.0f, kPclCape3km}, {6000.0f, kPclCape6km}}};
    for (const auto& [h, field] : kDepths) {
        if (!(lcl_agl_ < h)) {
            r_[field] = 0.0f;
            continue;
        }
        if (QC(r_[field]) || !(prof_.agl(at_top ? prof_.hght(pt_) : cur.z) >= h)) continue;
        r_[field] = e > 0.0f ? q - e : q;
        const float zh = prof_.msl(h);
        const float ph = prof_.pres(zh);
        if (QC(ph)) partial(prev, cur, ph, zh, te, field);
    }
}

void Ascent::isotherms(const Point& prev, const Point& cur, float q, float e, float& te) {
    for (const Isotherm& iso : kIsotherms) {
        if (!(te <= iso.t) || QC(r_[iso.cape])) continue;
        const float p0 = r_[iso.pres];
        if (iso.cape != kPclCape0C && QC(p0) && p0 > pl_) {
            r_[iso.cape] = 0.0f;
            continue;
        }
        r_[iso.cape] = e > 0.0f ? q - e : q;
        if (QC(p0)) partial(prev, cur, p0, kMissing, te, iso.cape);
    }
}

void Ascent::ascent_range(int& i0, int& iu) const {
    const int count = prof_.count();
    i0 = 0;
    while (i0 < count && !(prof_.level_pres(i0) <= pb_))
        ++i0;
    if (i0 == count) i0 = count - 1;
    while (i0 < count && missing(prof_.level_dwpt(i0)))
        ++i0;
    if (i0 < count - 1 && prof_.level_pres(i0) == pb_) ++i0;
    iu = count - 1;
    while (iu >= 0 && !(prof_.level_pres(iu) >= pt_))
        --iu;
    if (iu > 0 && prof_.level_pres(iu) == pt_) --iu;
}

// The levels the saturated ascent takes, up to the first at or above the
// level below the top (there the ascent ends with the layer to the top).
void Ascent::plan_moist(float cin) {
    EnergyPlan& plan = *plan_;
    int i0 = 0, iu = 0;
    ascent_range(i0, iu);
    const EnvPoint eb = prof_.at(pb_);
    const EnvPoint et = prof_.at(pt_);
    plan.lifts = true;
    plan.cin = cin;
    plan.pl = pl_, plan.tl = tl_;
    plan.pb = pb_, plan.zb = eb.z, plan.teb = eb.tv;
    plan.enough = enough_, plan.floor = floor_;
    plan.pt = pt_, plan.zt = et.z, plan.tvt = et.tv;
    plan.top_known = QC(et.z) && QC(et.tv);
    plan.to_top = false;
    plan.levels.clear();
    each_level(i0, [&](int i, float p, float z, float te) {
        plan.levels.push_back({p, z, te});
        plan.to_top = i >= iu;
        return !plan.to_top;
    });
}

// The chain first: each level's parcel starts from the one below, while
// the parcel's virtual temperatures there do not wait on each other (they
// are formed in the lanes of the lifts). Then the climb through it.
void Ascent::moist_ascent(float n) {
    int i0 = 0, iu = 0;
    ascent_range(i0, iu);

    const float h_lcl = prof_.hght(pl_);
    lcl_agl_ = prof_.agl(h_lcl);
    const EnvPoint eb = prof_.at(pb_);
    chain_points.clear();
    chain_levels.clear();
    Point prev{pb_, eb.z, wet(pl_, tl_, pb_), 0, eb.tv};
    chain_points.push_back(prev);
    chain_levels.push_back(-1);
    each_level(i0, [&](int i, float p2, float z2, float te2) {
        prev = {p2, z2, wet(prev.p, prev.t, p2), 0, te2};
        chain_points.push_back(prev);
        chain_levels.push_back(i);
        return true;
    });
    const std::size_t m = chain_points.size();
    // Work space, filled before it is read: needs no reset.
    thread_local std::vector<float> P, t, tv;
    P.resize(m), t.resize(m), tv.resize(m);
    for (std::size_t k = 0; k < m; ++k)
        P[k] = chain_points[k].p, t[k] = chain_points[k].t;
    virtual_temps(m, P.data(), t.data(), t.data(), tv.data());
    for (std::size_t k = 0; k < m; ++k)
        chain_points[k].tv = tv[k];

    const nimbo::PclRec before = r_;
    branches.clear();
    if (climb(n, iu)) return;
    r_ = before;
    branches.clear();
    defer_ = false;
    climb(n, iu);
}

bool Ascent::climb(float n, int iu) {
    float q = 0.0f, x = 0.0f, e = 0.0f;
    float dmax = kMissing, dmax_p = kMissing, cmax = kMissing, cmax_p = kMissing;
    for (std::size_t k = 1; k < chain_points.size(); ++k) {
        const Point& prev = chain_points[k - 1];
        const Point& cur = chain_points[k];
        const int i = chain_levels[k];
        const float p2 = cur.p, tv2 = cur.tv, te2 = cur.te;
        const float elast = e;
        e = layer_energy(prev.z, prev.tv, prev.te, cur.z, tv2, te2);

        const float d = tv2 - te2;
        if (d > dmax) dmax = d, dmax_p = p2;
        if (-d > cmax) cmax = -d, cmax_p = p2;
        if (e > 0.0f)
            q += e;
        else if (p2 > 500.0f)
            n += e;
        x += e;

        float te = te2; // the environment value the isotherms are compared with
        const bool at_top = i >= iu && missing(r_[kPclCape]);
        if (at_top) upper_limit(cur, q, n, te);
        partial_capes(prev, cur, at_top, q, e, te);

        if (e >= 0.0f && elast <= 0.0f) { // turns buoyant: the LFC
            // The steps begin below the layer's top: an LFC they place
            // under the condensation level lies at it. Steps that find no
            // buoyant parcel up to the top (the layer buoyant over less
            // than a step) leave an LFC found lower as it was.
            const float lfc =
                search(prev.p, p2, cur.t, [](float tp, float tv) { return tp >= tv; });
            if (QC(lfc)) r_[kPclLfcPres] = lfc >= pl_ ? pl_ : lfc;
            // A new free ascent: the equilibrium and maximum parcel levels
            // of a buoyant layer below it are not this ascent's.
            r_[kPclElPres] = kMissing;
            r_[kPclMplPres] = kMissing;
            cmax = std::max(cmax, 0.0f);
            r_[kPclMaxNegBuoy] = cmax;
            r_[kPclMaxNegBuoyPres] = cmax_p;
            x = 0.0f;
            dmax = kMissing;
        }
        if (e <= 0.0f && elast >= 0.0f) { // stops being buoyant: the EL
            r_[kPclElPres] = search(prev.p, p2, cur.t, [](float tp, float tv) { return tp <= tv; });
            r_[kPclMaxBuoy] = -dmax;
            r_[kPclMplPres] = kMissing;
            r_[kPclMaxBuoyPres] = dmax_p;
        }
        if (x <= 0.0f && missing(r_[kPclMplPres]) && QC(r_[kPclElPres]))
            r_[kPclMplPres] = x - e > 0.0f ? max_parcel_level(prev, p2, cur.t, x - e, te) : prev.p;

        for (const auto& [pli, field] :
             {std::pair{500.0f, kPclLi500}, std::pair{300.0f, kPclLi300}}) {
            if (!(p2 <= pli) || QC(r_[field])) continue;
            const float tve = prof_.vtmp(pli);
            // The index holds the environment's value until the lift has run.
            if (QC(tve)) {
                r_[field] = tve;
                branch(
                    {Branch::Kind::kIndex, field, tve, cur, cur, pli, kMissing, tve, true, {}, {}});
            }
        }
        isotherms(prev, cur, q, e, te);
    }
    return settle();
}

} // namespace

float nimbo::snd::temp_lvl(const Profile& profile, float t, float& p) {
    p = kMissing;
    const int n = profile.count();
    int k = 0;
    while (k < n && !(QC(profile.level_temp(k)) && profile.level_temp(k) <= t))
        ++k;
    if (k == n || k == 0) return kMissing;
    const float pk = profile.level_pres(k), tk = profile.level_temp(k);
    if (tk == t) return pk;
    const float p1 = profile.level_pres(k - 1);
    const float t1 = profile.temp(p1);
    if (!QC(t1) || !QC(p1) || !QC(pk) || !(p1 > 0.0f) || !(pk > 0.0f) || t1 == tk) return kMissing;
    p = static_cast<float>(p1 * std::exp(std::log(static_cast<double>(pk) / p1) * (t - t1) /
                                         (static_cast<double>(tk) - t1)));
    return p;
}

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
            record[static_cast<std::size_t>(f)] = kMissing;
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
