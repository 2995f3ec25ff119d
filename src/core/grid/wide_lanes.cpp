#include "core/grid/wide_lanes.h"

#include <atomic>

#include "kit/record_resets.h"

namespace nimbo::lanes {
namespace {

// What the processor runs.
struct Instructions {
    bool avx2 = false, avx512 = false;
};

Instructions instructions() {
    Instructions has;
#ifdef NIMBO_LANES_X86
    __builtin_cpu_init();
    has.avx2 = __builtin_cpu_supports("avx2") != 0;
    has.avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                 __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq");
#endif
    return has;
}

// Asked once, in case a loop runs before the program's constructors have
// made the detection: needs no reset (the processor's).
const Instructions& processor() {
    static const Instructions has = instructions();
    return has;
}

// The copy a test asked for; `widest` where none did.
std::atomic<Copy> asked{Copy::widest};
NIMBO_RECORD_RESET(lanes_copy, asked.store(Copy::widest, std::memory_order_relaxed));

} // namespace

bool runs(Copy copy) {
    switch (copy) {
    case Copy::avx2:
        return processor().avx2;
    case Copy::avx512:
        return processor().avx512;
    default:
        return true;
    }
}

Copy chosen() {
    const Copy c = asked.load(std::memory_order_relaxed);
    if (c != Copy::widest) return c;
    return runs(Copy::avx512) ? Copy::avx512 : runs(Copy::avx2) ? Copy::avx2 : Copy::base;
}

void run_copy(Copy copy) {
    asked.store(runs(copy) ? copy : Copy::widest, std::memory_order_relaxed);
}

const char* name(Copy copy) {
    switch (copy) {
    case Copy::base:
        return "base";
    case Copy::avx2:
        return "avx2";
    case Copy::avx512:
        return "avx512";
    default:
        return "widest";
    }
}

} // namespace nimbo::lanes
