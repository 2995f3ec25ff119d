// Loops that run in wider lanes where the processor has them: copies of a
// loop for the wider instruction sets beside the base one, all made from
// one source and giving the same values, and eight lanes of single
// precision to write them in (two vectors of the base instruction set, one
// of AVX2). Which copy runs is chosen in one place, here: the widest the
// processor runs, or the one a test asks for, so that the tests hold every
// copy to its loop point by point on any machine that has it. Products and
// sums stay apart in every copy (the build compiles everything with
// -ffp-contract=off): a fused multiply-add rounds once where the plain
// loop rounds twice. The benchmarks build their plain yardstick loops the
// same way, so that both sides of a comparison use the same instructions.
//
// A loop with a copy for AVX2 beside the base one (NIMBO_LANES_COPIES):
//
//   NIMBO_LANES_COPIES(bool, row_present, (const float* a, std::ptrdiff_t n), (a, n)) {
//       ... the loop ...
//   }
//
// The helpers are always inlined, so the width of a vector passed by value
// never reaches a call; a file whose own functions take lanes by value
// silences -Wpsabi around them as this header does.
#pragma once

#include <cstdint>
#include <cstring>

namespace nimbo::lanes {

// The copies of the loops: the base instruction set's, AVX2's and
// AVX-512's (F, VL, BW and DQ); `widest` stands for the widest this
// processor runs.
enum class Copy { widest, base, avx2, avx512 };

// Whether this processor, and this build, run `copy` (widest: always).
bool runs(Copy copy);
// The copy the loops run now: the widest this processor runs, unless
// run_copy asked for another (never `widest`).
Copy chosen();
// Makes every loop with copies run `copy` (one that runs, or `widest`
// again) until the records are reset: the tests run each copy.
void run_copy(Copy copy);
// "base", "avx2", "avx512" or "widest".
const char* name(Copy copy);

} // namespace nimbo::lanes

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define NIMBO_LANES_X86 1
// Declares the loop's body (always inlined), its two copies, the routine
// that runs the chosen one, and opens the body's definition.
#define NIMBO_LANES_COPIES(Ret, Name, Params, Args)                                                \
    [[gnu::always_inline]] inline Ret Name##_loop Params;                                          \
    [[gnu::target("avx2")]] Ret Name##_avx2 Params {                                               \
        return Name##_loop Args;                                                                   \
    }                                                                                              \
    Ret Name##_base Params {                                                                       \
        return Name##_loop Args;                                                                   \
    }                                                                                              \
    inline Ret Name Params {                                                                       \
        return ::nimbo::lanes::chosen() == ::nimbo::lanes::Copy::base ? Name##_base Args           \
                                                                      : Name##_avx2 Args;          \
    }                                                                                              \
    [[gnu::always_inline]] inline Ret Name##_loop Params
#else
#define NIMBO_LANES_COPIES(Ret, Name, Params, Args) Ret Name Params
#endif

namespace nimbo::lanes {

constexpr int kLanes = 8;
using Lanes = float __attribute__((vector_size(kLanes * sizeof(float))));
using IntLanes = int32_t __attribute__((vector_size(kLanes * sizeof(int32_t))));

[[gnu::always_inline]] inline Lanes load(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
[[gnu::always_inline]] inline void store(float* p, const Lanes& v) {
    std::memcpy(p, &v, sizeof v);
}
// Every lane x.
[[gnu::always_inline]] inline Lanes splat(float x) {
    return Lanes{} + x;
}

// Eight rows of eight lanes become eight columns: m[r][c] := m[c][r]
// (unpacking, shuffling and swapping halves, as AVX2 does it).
[[gnu::always_inline]] inline void transpose(Lanes (&m)[kLanes]) {
    const IntLanes low = {0, 8, 1, 9, 4, 12, 5, 13}, high = {2, 10, 3, 11, 6, 14, 7, 15};
    const IntLanes pairs_low = {0, 1, 8, 9, 4, 5, 12, 13},
                   pairs_high = {2, 3, 10, 11, 6, 7, 14, 15};
    const IntLanes halves_low = {0, 1, 2, 3, 8, 9, 10, 11};
    const IntLanes halves_high = {4, 5, 6, 7, 12, 13, 14, 15};
    Lanes t[kLanes], u[kLanes];
    for (int k = 0; k < kLanes; k += 2) {
        t[k] = __builtin_shuffle(m[k], m[k + 1], low);
        t[k + 1] = __builtin_shuffle(m[k], m[k + 1], high);
    }
    for (int k = 0; k < kLanes; k += 4)
        for (int h = 0; h < 2; ++h) {
            u[k + 2 * h] = __builtin_shuffle(t[k + h], t[k + h + 2], pairs_low);
            u[k + 2 * h + 1] = __builtin_shuffle(t[k + h], t[k + h + 2], pairs_high);
        }
    for (int k = 0; k < 4; ++k) {
        m[k] = __builtin_shuffle(u[k], u[k + 4], halves_low);
        m[k + 4] = __builtin_shuffle(u[k], u[k + 4], halves_high);
    }
}

} // namespace nimbo::lanes
