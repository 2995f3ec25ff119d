/*
 * Turns a GRIB message's decoded values into the float rows of a data file's grid, and moves
 * packed grids in and out of their byte records. value_runs first works out how each grid row lies
 * in the message; place_values or place_runs then follows that plan with the same point order,
 * scaling values and counting those undefined or too large. The record functions share one layout:
 * four floats of head, 16-bit words holding two points each, then zero padding to an even number
 * of words.
 */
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
    // The test is on the raw value, before scale and offset. A NaN fails both comparisons and so
    // counts as beyond, as an infinity does. The flags are added as numbers, which leaves the
    // loops without a branch for each point.
    const bool none = v == kNoValue, within = std::fabs(v) < kLargestValue;
    undefined += none;
    beyond += !(none | within);
    out = none ? GMISS : static_cast<float>(v * scale + offset);
}

// A run of n values that follow one another in the message, forward
// (step 1) or backward (step -1): out[i] from in[step * i].
template <std::ptrdiff_t Step>
[[gnu::always_inline]] inline void place_each(const double* in, std::size_t n, double scale,
                                              double offset, float* out, Placed& placed) {
    // Counted in locals and added once at the end, so the loop does not write through the
    // reference for each value.
    long undefined = 0;
    std::size_t beyond = 0;
    for (std::size_t i = 0; i < n; ++i)
        place(in[Step * static_cast<std::ptrdiff_t>(i)], scale, offset, out[i], undefined, beyond);
    placed.undefined += undefined;
    placed.beyond += beyond;
}

NIMBO_LANES_COPIES(void, place_run,
                   (const double* in, std::size_t n, double scale, double offset, float* out,
                    Placed& placed),
                   (in, n, scale, offset, out, placed)) {
    place_each<1>(in, n, scale, offset, out, placed);
}

NIMBO_LANES_COPIES(void, place_run_backward,
                   (const double* in, std::size_t n, double scale, double offset, float* out,
                    Placed& placed),
                   (in, n, scale, offset, out, placed)) {
    place_each<-1>(in, n, scale, offset, out, placed);
}

// The same test as in place, without placing anything; the two must change together.
NIMBO_LANES_COPIES(std::size_t, count_beyond, (const double* raw, std::size_t n), (raw, n)) {
    std::size_t beyond = 0;
    for (std::size_t k = 0; k < n; ++k)
        beyond += !((raw[k] == kNoValue) | (std::fabs(raw[k]) < kLargestValue));
    return beyond;
}

} // namespace

// Holds when the runs cover n points and reach exactly the message's last value: a 3 by 2 grid
// needs n = 6 and a largest index of 5.
bool ValueRuns::takes_all(std::size_t n) const {
    return points == n && largest + 1 == n &&
           std::none_of(rows.begin(), rows.end(), [](RowRun run) { return run == RowRun::apart; });
}

ValueRuns value_runs(const PointOrder& order, std::size_t nx, std::size_t ny) {
    ValueRuns r;
    r.points = nx * ny;
    if (nx == 0) return r;
    r.rows.resize(ny);
    // A grid scanned row by row takes each row of the message whole, from
    // one end or the other: its ends say which.
    if (order.listed.empty() && !order.jcons && nx <= order.ni && ny <= order.nj) {
        for (std::size_t j = 0; j < ny; ++j) {
            // With nx = 4, ends at 8 and 11 make a forward row, ends at 11 and 8 a backward one. A
            // row of one point has equal ends and is forward.
            const std::size_t first = order.at(0, j), last = order.at(nx - 1, j);
            r.rows[j] = last == first + (nx - 1) ? RowRun::forward : RowRun::backward;
            r.largest = std::max({r.largest, first, last});
        }
        return r;
    }
    for (std::size_t j = 0; j < ny; ++j) {
        const std::size_t first = order.at(0, j);
        bool forward = true, backward = true;
        std::size_t largest = first;
        for (std::size_t i = 1; i < nx; ++i) {
            const std::size_t at = order.at(i, j);
            forward = forward && at == first + i;
            // Written as a sum because the indices are unsigned: first - i could wrap below zero.
            backward = backward && at + i == first;
            largest = std::max(largest, at);
        }
        // A row of one point runs forward.
        r.rows[j] = forward ? RowRun::forward : backward ? RowRun::backward : RowRun::apart;
        r.largest = std::max(r.largest, largest);
    }
    return r;
}

std::size_t values_beyond(std::span<const double> raw) {
    return count_beyond(raw.data(), raw.size());
}

// Needs raw to reach index runs.largest and out to hold nx floats for each row. A backward row
// starts at its first point, which has the row's highest index, and steps down.
Placed place_values(std::span<const double> raw, const PointOrder& order, const ValueRuns& runs,
                    std::size_t nx, double scale, double offset, std::span<float> out) {
    Placed placed;
    for (std::size_t at = 0, j = 0; j < runs.rows.size(); at += nx, ++j) {
        switch (runs.rows[j]) {
        case RowRun::forward:
            place_run(raw.data() + order.at(0, j), nx, scale, offset, out.data() + at, placed);
            break;
        case RowRun::backward:
            place_run_backward(raw.data() + order.at(0, j), nx, scale, offset, out.data() + at,
                               placed);
            break;
        case RowRun::apart:
            for (std::size_t i = 0; i < nx; ++i)
                place(raw[order.at(i, j)], scale, offset, out[at + i], placed.undefined,
                      placed.beyond);
            break;
        }
    }
    return placed;
}

// Asks the source for one row at a time and uses up the pointer before the next call. A row marked
// apart would be read as forward, so the runs must hold none.
Placed place_runs(const RunSource& run, const ValueRuns& runs, const PointOrder& order,
                  std::size_t nx, double scale, double offset, std::span<float> out) {
    Placed placed;
    for (std::size_t at = 0, j = 0; j < runs.rows.size(); at += nx, ++j) {
        if (runs.rows[j] == RowRun::backward) {
            // The row's values from its last point's on, placed from the end.
            const double* in = run(order.at(nx - 1, j), nx);
            place_run_backward(in + (nx - 1), nx, scale, offset, out.data() + at, placed);
        } else {
            place_run(run(order.at(0, j), nx), nx, scale, offset, out.data() + at, placed);
        }
    }
    return placed;
}

namespace {

// Five points take 3 words, rounded up to 4. Counts from 5 to 8 all give 4, so a record's size
// does not tell its exact number of points.
std::size_t packed_words(std::size_t points) {
    const std::size_t words = (points + 1) / 2;
    return words + words % 2;
}

// The head and the padding around words put in place already.
void finish_record(const pgdwriter::Pak181Grid& g, std::size_t points,
                   std::vector<std::byte>& record) {
    const float head[4] = {g.max_error, g.V0, g.A, g.B};
    std::memcpy(record.data(), head, sizeof head);
    // A reused record keeps its old bytes when resized, so the padding is cleared each time.
    const std::size_t words = (points + 1) / 2;
    std::fill(record.begin() + static_cast<std::ptrdiff_t>(kPackedHeadBytes + 2 * words),
              record.end(), std::byte{0});
}

} // namespace

std::size_t packed_record_size(std::size_t points) {
    return kPackedHeadBytes + 2 * packed_words(points);
}

// The head's first float, then the bytes from there to the end of the words without padding: 4 and
// 12 + 6 = 18 for 5 points.
PackedStored packed_stored(std::size_t points) {
    return {sizeof(float), 3 * sizeof(float) + 2 * ((points + 1) / 2)};
}

void packed_record(const pgdwriter::Pak181Grid& g, std::vector<std::byte>& record) {
    // An odd count comes out one higher here, which changes neither the words nor the record's
    // size.
    const std::size_t points = 2 * g.words.size();
    record.resize(packed_record_size(points));
    std::memcpy(record.data() + kPackedHeadBytes, g.words.data(), 2 * g.words.size());
    finish_record(g, points, record);
}

void pack_record(std::span<const float> values, int32_t nx, int32_t ny, float precision,
                 const pgdwriter::Pak181Differences& differences, std::vector<std::byte>& record) {
    const std::size_t points =
        static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
    // Sized before the span is taken, since resizing may move the bytes.
    record.resize(packed_record_size(points));
    // The words go straight into their place in the record.
    const std::span<int16_t> words(reinterpret_cast<int16_t*>(record.data() + kPackedHeadBytes),
                                   (points + 1) / 2);
    // The encoder fills the words while the argument is evaluated; finish_record then needs only
    // the head's numbers from its result.
    finish_record(pgdwriter::pak181_encode_into(values, nx, ny, words, precision, &differences),
                  points, record);
}

bool unpack_head(std::span<const std::byte> b, pgdwriter::Pak181Grid& g) {
    if (b.size() < kPackedHeadBytes) return false;
    float head[4];
    std::memcpy(head, b.data(), sizeof head);
    g.max_error = head[0];
    g.V0 = head[1];
    g.A = head[2];
    g.B = head[3];
    return true;
}

// The size must match exactly, padding included; on false, g is left as it was.
bool unpack_record(std::span<const std::byte> b, std::size_t points, pgdwriter::Pak181Grid& g) {
    if (b.size() != packed_record_size(points) || !unpack_head(b, g)) return false;
    g.words.resize((points + 1) / 2);
    std::memcpy(g.words.data(), b.data() + kPackedHeadBytes, 2 * g.words.size());
    return true;
}

} // namespace nimbo::converters
