#include "sounding/analysis/refine.h"

#include "sounding/statuses.h"

namespace {

struct Level {
    float z, p, t;
};

// Inserting midpoints one by one and testing the lower half again visits
// the halves depth first: the same levels, built straight into `out`.
struct Halver {
    float dz;
    std::vector<float>&Z, &P, &T;
    bool overflow = false;

    void emit(const Level& l) {
        Z.push_back(l.z);
        P.push_back(l.p);
        T.push_back(l.t);
    }
    void halve(const Level& a, const Level& b) {
        if (overflow || !(b.z - a.z > dz)) return;
        if (++total > nimbo::kRefineLimit) {
            overflow = true;
            return;
        }
        Level m;
        m.z = (a.z + b.z) / 2;
        const float f = (m.z - a.z) / (b.z - a.z);
        m.p = a.p + (b.p - a.p) * f;
        m.t = a.t + (b.t - a.t) * f;
        halve(a, m);
        if (overflow) return;
        emit(m);
        halve(m, b);
    }
    int32_t total = 0; // levels of the layer, inserted ones included
};

} // namespace

void INTPOS(float DZ, std::vector<float>& Z, std::vector<float>& P, std::vector<float>& T,
            int32_t& count, nimbo::RefineStatus& status) {
    status = nimbo::kNoFailure;
    const std::size_t n = static_cast<std::size_t>(count < 0 ? 0 : count);
    if (n < 2) return;
    // Built in buffers that keep their room from call to call; swapped with
    // the caller's on success.
    // Work space, filled before it is read: needs no reset.
    thread_local std::vector<float> z, p, t;
    z.clear();
    p.clear();
    t.clear();
    Halver h{DZ, z, p, t};
    h.total = static_cast<int32_t>(n);
    h.emit({Z[0], P[0], T[0]});
    for (std::size_t i = 1; i < n; ++i) {
        h.halve({Z[i - 1], P[i - 1], T[i - 1]}, {Z[i], P[i], T[i]});
        if (h.overflow) {
            status = nimbo::kTooManyLayers;
            return;
        }
        h.emit({Z[i], P[i], T[i]});
    }
    Z.swap(z);
    P.swap(p);
    T.swap(t);
    count = static_cast<int32_t>(Z.size());
}

namespace nimbo {

bool refine(WorkLayer& layer, float dz) {
    int32_t count = layer.size();
    RefineStatus status;
    INTPOS(dz, layer.z, layer.p, layer.t, count, status);
    return status == kNoFailure;
}

} // namespace nimbo
