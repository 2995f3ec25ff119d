// The climb of the moist ascent: layer by layer up the chain, the energies
// summed, the level searches started where the parcel turns buoyant or
// stops being so, and the partial CAPEs, isotherms and lifted indices taken
// as the chain passes their levels.
#include "sounding/params/ascent.h"

#include <utility>

namespace nimbo::snd {

void Ascent::add_layer(const Point& prev, const Point& cur, Sums& s) {
    s.e = layer_energy(prev.z, prev.tv, prev.te, cur.z, cur.tv, cur.te);
    const float d = cur.tv - cur.te;
    if (d > s.dmax) s.dmax = d, s.dmax_p = cur.p;
    if (-d > s.cmax) s.cmax = -d, s.cmax_p = cur.p;
    if (s.e > 0.0f)
        s.q += s.e;
    else if (cur.p > 500.0f)
        s.n += s.e;
    s.x += s.e;
}

bool Ascent::climb(float n, int iu) {
    Sums s;
    s.n = n;
    for (std::size_t k = 1; k < chain_points.size(); ++k) {
        const Point& prev = chain_points[k - 1];
        const Point& cur = chain_points[k];
        const int i = chain_levels[k];
        const float elast = s.e;
        add_layer(prev, cur, s);

        float te = cur.te; // the environment value the isotherms are compared with
        const bool at_top = i >= iu && missing(r_[kPclCape]);
        if (at_top) upper_limit(cur, s.q, s.n, te);
        partial_capes(prev, cur, at_top, s.q, s.e, te);

        if (s.e >= 0.0f && elast <= 0.0f) free_ascent_begins(prev, cur, s);
        if (s.e <= 0.0f && elast >= 0.0f) free_ascent_ends(prev, cur, s);
        if (s.x <= 0.0f && missing(r_[kPclMplPres]) && QC(r_[kPclElPres]))
            r_[kPclMplPres] =
                s.x - s.e > 0.0f ? max_parcel_level(prev, cur.p, cur.t, s.x - s.e, te) : prev.p;

        lifted_indices(cur);
        isotherms(prev, cur, s.q, s.e, te);
    }
    return settle();
}

void Ascent::lifted_indices(const Point& cur) {
    for (const auto& [pli, field] : {std::pair{500.0f, kPclLi500}, std::pair{300.0f, kPclLi300}}) {
        if (!(cur.p <= pli) || QC(r_[field])) continue;
        const float tve = prof_.vtmp(pli);
        // The index holds the environment's value until the lift has run.
        if (QC(tve)) {
            r_[field] = tve;
            branch(
                {Branch::Kind::kIndex, field, tve, cur, cur, pli, kSndMissing, tve, true, {}, {}});
        }
    }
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
        if (QC(p0)) partial(prev, cur, p0, kSndMissing, te, iso.cape);
    }
}

} // namespace nimbo::snd
