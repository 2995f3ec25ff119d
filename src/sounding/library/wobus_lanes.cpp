// Lanes of saturated lifts in vectors: every step of wobus_lift (its Wobus
// value, the secant and its stop tests) done for each lane with the same
// double arithmetic in the same order, so that each lane gives the float the
// lone lift gives. A lane whose secant has stopped keeps its result while the
// others go on. Products and sums stay apart (no fused multiply-add: the
// build compiles everything so): a fused step rounds once where the lone
// lift rounds twice. The copy that runs is the one core/grid/wide_lanes.h
// chooses.

#include <cmath>
#include <cstring>

#include "core/grid/wide_lanes.h"
#include "sounding/library/forms.h"
#include "sounding/library/virtual.h"
#include "sounding/library/wobus.h"

namespace {

// The vector types of L lanes (sizes spelt out: a vector size that depends
// on a template argument is not kept).
template <int L> struct Vec;
template <> struct Vec<4> {
    using Lanes = double __attribute__((vector_size(32)));
    using Mask = long __attribute__((vector_size(32)));
    using Floats = float __attribute__((vector_size(16)));
    using FloatMask = int __attribute__((vector_size(16)));
};
template <> struct Vec<8> {
    using Lanes = double __attribute__((vector_size(64)));
    using Mask = long __attribute__((vector_size(64)));
    using Floats = float __attribute__((vector_size(32)));
    using FloatMask = int __attribute__((vector_size(32)));
};

constexpr double kCelsius = 273.15;

// Lanes of a mask are 0 or all ones. (Folded without an early exit: the
// loop stays a plain reduction.)
template <int L, class Mask> [[gnu::always_inline]] inline bool any(Mask m) {
    long folded = 0;
    for (int k = 0; k < L; ++k)
        folded |= m[k];
    return folded != 0;
}

template <int L, class Mask> [[gnu::always_inline]] inline bool all(Mask m) {
    long folded = -1;
    for (int k = 0; k < L; ++k)
        folded &= m[k];
    return folded != 0;
}

// nimbo::thermo::wobus lane by lane; each of its two polynomials is formed
// only where a lane needs it.
template <int L>
[[gnu::always_inline]] inline typename Vec<L>::Lanes wobus(typename Vec<L>::Lanes t) {
    using Lanes = typename Vec<L>::Lanes;
    const Lanes x = t - 20.0;
    const Lanes x2 = x * x, x4 = x2 * x2;
    const typename Vec<L>::Mask cold = x <= 0.0;
    Lanes low{}, high{};
    if (any<L>(cold)) {
        const Lanes q = (1.0 + x * -0.008841661) + x2 * (1.4714143E-4 + x * -9.671988E-7) +
                        x4 * (-3.260722E-8 + x * -3.8598072E-10);
        const Lanes q2 = q * q;
        low = 15.13 / (q2 * q2);
    }
    if (!all<L>(cold)) {
        const Lanes r =
            ((1.0 + x * 0.0036182988) + x2 * (-1.3603273E-5 + x * 4.961892E-7)) +
            x4 * ((-6.1059366E-9 + x * 3.940155E-11) + x2 * (-1.258813E-13 + x * 1.668828E-16));
        const Lanes r2 = r * r;
        high = 29.93 / (r2 * r2) + 0.96 * x - 14.8;
    }
    return cold ? low : high;
}

// Residual of temperatures tt: the Wobus value of their adiabats less thm.
template <int L>
[[gnu::always_inline]] inline typename Vec<L>::Lanes
residual(typename Vec<L>::Lanes tt, typename Vec<L>::Lanes to_theta, typename Vec<L>::Lanes thm) {
    const typename Vec<L>::Lanes th = (tt + kCelsius) * to_theta - kCelsius;
    return th - wobus<L>(th) + wobus<L>(tt) - thm;
}

// The virtual temperature (C) of lanes at t (C) with dew point td (C) and
// P (hPa), as the sounding library forms it (es_wobus of td with the Magnus
// A enhancement, the mixing ratio rounded to float), NaN where that form
// does not apply: t, td or P outside -998 .. 200000, or vapour not below
// the pressure.
template <int L>
[[gnu::always_inline]] inline typename Vec<L>::Floats
virtual_vtmp(typename Vec<L>::Floats tf, typename Vec<L>::Floats tdf, typename Vec<L>::Floats pf) {
    using V = Vec<L>;
    using Lanes = typename V::Lanes;
    using Floats = typename V::Floats;
    const Lanes t = __builtin_convertvector(tf, Lanes), td = __builtin_convertvector(tdf, Lanes),
                P = __builtin_convertvector(pf, Lanes);
    const Lanes e = nimbo::thermo::es_wobus_of(td) * nimbo::thermo::enhance_magnus_a_of(td, P);
    const Lanes w = nimbo::thermo::mixing_ratio_of(621.97, e, P);
    const Floats wf = __builtin_convertvector(w, Floats);
    const Lanes wd = __builtin_convertvector(wf, Lanes) * 0.001;
    const Floats tv =
        __builtin_convertvector(nimbo::thermo::virtual_of(t + 273.15, wd) - 273.15, Floats);
    // A mixing ratio in the validity range is finite.
    const auto plain = (tf >= -998.0f) & (tf <= 200000.0f) & (tdf >= -998.0f) & (tdf <= 200000.0f) &
                       (pf >= -998.0f) & (pf <= 200000.0f) &
                       __builtin_convertvector(P - e > 0.0, typename V::FloatMask) &
                       (wf >= -998.0f) & (wf <= 200000.0f);
    return plain ? tv : Floats{} + __builtin_nanf("");
}

// L virtual temperatures.
template <int L>
[[gnu::always_inline]] inline void virtual_block(const float* P, const float* t, const float* td,
                                                 float* out) {
    typename Vec<L>::Floats pf, tf, tdf;
    std::memcpy(&pf, P, sizeof pf);
    std::memcpy(&tf, t, sizeof tf);
    std::memcpy(&tdf, td, sizeof tdf);
    const typename Vec<L>::Floats tv = virtual_vtmp<L>(tf, tdf, pf);
    std::memcpy(out, &tv, sizeof tv);
}

// L lifts: wobus_value, then wobus_at's secant, lane by lane.
template <int L>
[[gnu::always_inline]] inline void lift(const float* P, const float* t, const float* P2, float* out,
                                        float* out_tv) {
    using V = Vec<L>;
    using Lanes = typename V::Lanes;
    using Floats = typename V::Floats;
    Floats tf, p2f;
    std::memcpy(&tf, t, sizeof tf);
    std::memcpy(&p2f, P2, sizeof p2f);
    double up_k[L], down_k[L];
    for (int k = 0; k < L; ++k) {
        double unused = 0;
        nimbo::thermo::lift_powers(P[k], up_k[k], unused);
        nimbo::thermo::lift_powers(P2[k], unused, down_k[k]);
    }
    Lanes up, down;
    std::memcpy(&up, up_k, sizeof up);
    std::memcpy(&down, down_k, sizeof down);
    const Lanes tl = __builtin_convertvector(tf, Lanes);
    const Lanes to_theta = 1.0 / down;
    // The Wobus value of each parcel, rounded to float as wobus_value gives it.
    const Lanes theta = (tl + kCelsius) * up - kCelsius;
    const Lanes thm = __builtin_convertvector(
        __builtin_convertvector(theta - wobus<L>(theta) + wobus<L>(tl), Floats), Lanes);
    Lanes result = thm;
    // At 1000 hPa the parcel's temperature is its Wobus value.
    const Floats off = p2f - 1000.0f;
    const typename V::FloatMask at_1000 = (off < 0.001f) & (off > -0.001f);
    auto active = __builtin_convertvector(~at_1000, typename V::Mask);
    Lanes t1 = (thm + kCelsius) * down - kCelsius;
    Lanes e1 = residual<L>(t1, to_theta, thm);
    Lanes rate = Lanes{} + 1.0;
    Lanes t2 = t1;
    // The lone lift's bound of 100 passes, lane by lane.
    for (int pass = 0; pass < 100 && any<L>(active); ++pass) {
        t2 = t1 - e1 * rate;
        const Lanes e2 = residual<L>(t2, to_theta, thm);
        const Lanes correction = e2 * rate;
        const Lanes size = correction < 0.0 ? -correction : correction;
        const auto close = active & (size <= 0.1);
        result = close ? t2 - correction : result;
        active &= ~close;
        // Residuals the secant cannot tell apart: t2 is as close as it gets.
        const auto flat = active & (e2 == e1);
        result = flat ? t2 : result;
        active &= ~flat;
        rate = (t2 - t1) / (e2 - e1);
        t1 = t2;
        e1 = e2;
    }
    result = active ? t2 : result;
    const Floats rounded = __builtin_convertvector(result, Floats);
    std::memcpy(out, &rounded, sizeof rounded);
    const Floats tv = virtual_vtmp<L>(rounded, rounded, p2f);
    std::memcpy(out_tv, &tv, sizeof tv);
}

constexpr int kLanes = nimbo::thermo::kLiftLanes;

// One vector of eight lanes where the processor has it, else two of four
// (a vector of eight in four-lane registers spills).
#ifdef NIMBO_LANES_X86
__attribute__((target("avx512f"))) void lift_wide(const float* P, const float* t, const float* P2,
                                                  float* out, float* tv) {
    lift<kLanes>(P, t, P2, out, tv);
}
__attribute__((target("avx2"))) void lift_avx2(const float* P, const float* t, const float* P2,
                                               float* out, float* tv) {
    constexpr int h = kLanes / 2;
    lift<h>(P, t, P2, out, tv);
    lift<h>(P + h, t + h, P2 + h, out + h, tv + h);
}
__attribute__((target("avx512f"))) void virtual_wide(const float* P, const float* t,
                                                     const float* td, float* tv) {
    virtual_block<kLanes>(P, t, td, tv);
}
__attribute__((target("avx2"))) void virtual_avx2(const float* P, const float* t, const float* td,
                                                  float* tv) {
    constexpr int h = kLanes / 2;
    virtual_block<h>(P, t, td, tv);
    virtual_block<h>(P + h, t + h, td + h, tv + h);
}
#endif
void lift_base(const float* P, const float* t, const float* P2, float* out, float* tv) {
    constexpr int h = kLanes / 2;
    lift<h>(P, t, P2, out, tv);
    lift<h>(P + h, t + h, P2 + h, out + h, tv + h);
}
void virtual_base(const float* P, const float* t, const float* td, float* tv) {
    constexpr int h = kLanes / 2;
    virtual_block<h>(P, t, td, tv);
    virtual_block<h>(P + h, t + h, td + h, tv + h);
}

struct Kernels {
    void (*lift)(const float*, const float*, const float*, float*, float*);
    void (*virt)(const float*, const float*, const float*, float*);
};

Kernels kernels() {
    switch (nimbo::lanes::chosen()) {
#ifdef NIMBO_LANES_X86
    case nimbo::lanes::Copy::avx512:
        return {lift_wide, virtual_wide};
    case nimbo::lanes::Copy::avx2:
        return {lift_avx2, virtual_avx2};
#endif
    default:
        return {lift_base, virtual_base};
    }
}

} // namespace

void nimbo::thermo::wobus_lift_lanes(const float* P, const float* t, const float* P2, float* out,
                                     float* tv) {
    kernels().lift(P, t, P2, out, tv);
}

void nimbo::thermo::virtual_lanes(const float* P, const float* t, const float* td, float* tv) {
    kernels().virt(P, t, td, tv);
}
