// Loops that run in wider lanes where the processor has them: a copy of the
// function for AVX2 beside the base one, chosen when the program loads
// (NIMBO_WIDE_LANES), and eight lanes of single precision to write them in
// (two vectors of the base instruction set, one of AVX2). The benchmarks
// build their plain yardstick loops the same way, so that both sides of a
// comparison use the same instructions.
//
// The helpers are always inlined, so the width of a vector passed by value
// never reaches a call; a file whose own functions take lanes by value
// silences -Wpsabi around them as this header does.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define NIMBO_WIDE_LANES __attribute__((target_clones("avx2", "default")))
#else
#define NIMBO_WIDE_LANES
#endif

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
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

} // namespace nimbo::lanes

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
