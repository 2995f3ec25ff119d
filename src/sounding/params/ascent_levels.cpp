// The level searches of the moist ascent: the level of free convection,
// the equilibrium level and the maximum parcel level, each found by
// lifting the parcel on in small steps.
#include "sounding/params/ascent.h"

namespace nimbo::snd {

template <class Met> float Ascent::search(float from, float p2, float t2, Met met) const {
    LiftSteps steps(p2, t2, from, 5.0f, pt_);
    float z, tp, tv;
    while (steps.next(z, tp, tv)) {
        const float te = prof_.vtmp(z);
        if (QC(te) && met(tv, te)) return z;
    }
    return kSndMissing;
}

float Ascent::max_parcel_level(const Point& from, float p2, float t2, float s, float& te) const {
    // The first step is the parcel at `from` itself.
    LiftSteps steps(p2, t2, from.p, 1.0f, pt_);
    float pa = from.p, za = from.z, tva = 0, tea = from.te, tp = 0;
    if (!steps.next(pa, tp, tva)) return kSndMissing;
    while (s > 0.0f) {
        float pc, tvc;
        if (!steps.next(pc, tp, tvc)) return kSndMissing;
        const EnvPoint env = prof_.at(pc);
        te = env.tv;
        if (missing(env.z) || missing(env.tv)) return kSndMissing;
        s += layer_energy(za, tva, tea, env.z, tvc, env.tv);
        pa = pc;
        za = env.z;
        tva = tvc;
        tea = env.tv;
    }
    return pa;
}

void Ascent::free_ascent_begins(const Point& prev, const Point& cur, Sums& s) {
    // The steps begin below the layer's top: an LFC they place
    // under the condensation level lies at it. Steps that find no
    // buoyant parcel up to the top (the layer buoyant over less
    // than a step) leave an LFC found lower as it was.
    const float lfc = search(prev.p, cur.p, cur.t, [](float tp, float tv) { return tp >= tv; });
    if (QC(lfc)) r_[kPclLfcPres] = lfc >= pl_ ? pl_ : lfc;
    // A new free ascent: the equilibrium and maximum parcel levels
    // of a buoyant layer below it are not this ascent's.
    r_[kPclElPres] = kSndMissing;
    r_[kPclMplPres] = kSndMissing;
    s.cmax = std::max(s.cmax, 0.0f);
    r_[kPclMaxNegBuoy] = s.cmax;
    r_[kPclMaxNegBuoyPres] = s.cmax_p;
    s.x = 0.0f;
    s.dmax = kSndMissing;
}

void Ascent::free_ascent_ends(const Point& prev, const Point& cur, const Sums& s) {
    r_[kPclElPres] = search(prev.p, cur.p, cur.t, [](float tp, float tv) { return tp <= tv; });
    r_[kPclMaxBuoy] = -s.dmax;
    r_[kPclMplPres] = kSndMissing;
    r_[kPclMaxBuoyPres] = s.dmax_p;
}

} // namespace nimbo::snd
