#include "sounding/params/ascent.h"

#include <cmath>
#include <span>

#include "sounding/library/wobus.h"
#include "sounding/params/thermo.h"

namespace nimbo::snd {

namespace {

// The saturated parcel at (p, t) lifted to p2: the Wobus adiabat, as the
// published parcel energies take it.
float wet(float p, float t, float p2) {
    return nimbo::thermo::wobus_lift(p, t, p2);
}

} // namespace

float temp_lvl(const Profile& profile, float t, float& p) {
    p = kSndMissing;
    const int n = profile.count();
    int k = 0;
    while (k < n && !(QC(profile.level_temp(k)) && profile.level_temp(k) <= t))
        ++k;
    if (k == n || k == 0) return kSndMissing;
    const float pk = profile.level_pres(k), tk = profile.level_temp(k);
    if (tk == t) return pk;
    const float p1 = profile.level_pres(k - 1);
    const float t1 = profile.temp(p1);
    if (!QC(t1) || !QC(p1) || !QC(pk) || !(p1 > 0.0f) || !(pk > 0.0f) || t1 == tk)
        return kSndMissing;
    p = static_cast<float>(p1 * std::exp(std::log(static_cast<double>(pk) / p1) * (t - t1) /
                                         (static_cast<double>(tk) - t1)));
    return p;
}

// `chain_points`, `chain_levels`, `branches` and `branch_lifts`: work space,
// filled by each call: needs no reset.
thread_local std::vector<Ascent::Point> Ascent::chain_points;
thread_local std::vector<int> Ascent::chain_levels;
thread_local std::vector<Ascent::Branch> Ascent::branches;
thread_local std::vector<Lift> Ascent::branch_lifts;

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

} // namespace nimbo::snd
