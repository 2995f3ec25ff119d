// The loops below are selects between values computed at every point;
// nothing here reads the floating-point exception flags.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-trapping-math")
#endif

#include "gribvalues.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/grid/missing.h"
#include "core/grid/wide_lanes.h"

namespace nimbo::converters {

namespace {

// Values from here on are no values to the readers of the data files.
constexpr double kLargestValue = 1.0e25;

// One value: its field value, and whether it is no value or beyond.
[[gnu::always_inline]] inline void place(double v, double scale, double offset, float& out,
                                         long& undefined, std::size_t& beyond) {
    const bool none = v == kNoValue, within = std::fabs(v) < kLargestValue;
    undefined += none;
    beyond += !(none | within);
    out = none ? GMISS : static_cast<float>(v * scale + offset);
}

// One run of n values that follow one another in the message.
NIMBO_WIDE_LANES void place_run(const double* in, std::size_t n, double scale, double offset,
                                float* out, Placed& placed) {
    long undefined = 0;
    std::size_t beyond = 0;
    for (std::size_t i = 0; i < n; ++i)
        place(in[i], scale, offset, out[i], undefined, beyond);
    placed.undefined += undefined;
    placed.beyond += beyond;
}

NIMBO_WIDE_LANES std::size_t count_beyond(const double* raw, std::size_t n) {
    std::size_t beyond = 0;
    for (std::size_t k = 0; k < n; ++k)
        beyond += !((raw[k] == kNoValue) | (std::fabs(raw[k]) < kLargestValue));
    return beyond;
}

} // namespace

bool ValueRuns::takes_all(std::size_t n) const {
    return points == n && largest + 1 == n &&
           std::all_of(contiguous.begin(), contiguous.end(), [](bool run) { return run; });
}

ValueRuns value_runs(const PointOrder& order, std::size_t nx, std::size_t ny) {
    ValueRuns r;
    r.points = nx * ny;
    if (nx == 0) return r;
    r.contiguous.resize(ny);
    for (std::size_t j = 0; j < ny; ++j) {
        const std::size_t first = order.at(0, j);
        bool run = true;
        std::size_t largest = first;
        for (std::size_t i = 1; i < nx; ++i) {
            const std::size_t at = order.at(i, j);
            run = run && at == first + i;
            largest = std::max(largest, at);
        }
        r.contiguous[j] = run;
        r.largest = std::max(r.largest, largest);
    }
    return r;
}

std::size_t values_beyond(std::span<const double> raw) {
    return count_beyond(raw.data(), raw.size());
}

Placed place_values(std::span<const double> raw, const PointOrder& order, const ValueRuns& runs,
                    std::size_t nx, double scale, double offset, std::span<float> out) {
    Placed placed;
    for (std::size_t at = 0, j = 0; j < runs.contiguous.size(); at += nx, ++j) {
        if (runs.contiguous[j]) {
            place_run(raw.data() + order.at(0, j), nx, scale, offset, out.data() + at, placed);
            continue;
        }
        for (std::size_t i = 0; i < nx; ++i)
            place(raw[order.at(i, j)], scale, offset, out[at + i], placed.undefined, placed.beyond);
    }
    return placed;
}

namespace {

constexpr std::size_t kPackedHead = 4 * sizeof(float);

std::size_t packed_words(std::size_t points) {
    const std::size_t words = (points + 1) / 2;
    return words + words % 2;
}

} // namespace

std::size_t packed_record_size(std::size_t points) {
    return kPackedHead + 2 * packed_words(points);
}

std::vector<std::byte> packed_record(const pgdwriter::Pak181Grid& g) {
    std::vector<std::byte> b(kPackedHead + 2 * (g.words.size() + g.words.size() % 2));
    const float head[4] = {g.V0, g.A, g.B, g.max_error};
    std::memcpy(b.data(), head, sizeof head);
    std::memcpy(b.data() + kPackedHead, g.words.data(), 2 * g.words.size());
    return b;
}

bool unpack_record(std::span<const std::byte> b, std::size_t points, pgdwriter::Pak181Grid& g) {
    if (b.size() != packed_record_size(points)) return false;
    float head[4];
    std::memcpy(head, b.data(), sizeof head);
    g.V0 = head[0];
    g.A = head[1];
    g.B = head[2];
    g.max_error = head[3];
    g.words.resize((points + 1) / 2);
    std::memcpy(g.words.data(), b.data() + kPackedHead, 2 * g.words.size());
    return true;
}

} // namespace nimbo::converters
