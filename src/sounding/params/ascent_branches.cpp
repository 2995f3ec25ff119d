// The fields that wait on lifts branching off the moist ascent's chain:
// partial CAPEs, the layer to the top of the profile and the lifted
// indices, settled once their lifts have run together.
#include "sounding/params/ascent.h"

namespace nimbo::snd {

void Ascent::partial(const Point& from, const Point& cur, float p, float z, float& te, int field) {
    const EnvPoint env = prof_.at(p);
    te = env.tv;
    if (missing(z)) z = env.z;
    const bool formed = !(missing(z) || missing(env.tv) || missing(from.z) || missing(from.te));
    branch({Branch::Kind::kPartial, field, r_[field], from, cur, p, z, env.tv, formed, {}, {}});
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

void Ascent::branch(const Branch& b) {
    branches.push_back(b);
    if (!defer_) settle();
}

// Each partial's first lift, then its second (from the temperature the
// first gave); the other branches' lifts fill the lanes of the first pass
// where there is room, else join the second.
void Ascent::lift_branches() {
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
}

// The branches' lifts, then each branch's field from them.
bool Ascent::settle() {
    using Kind = Branch::Kind;
    lift_branches();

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

} // namespace nimbo::snd
