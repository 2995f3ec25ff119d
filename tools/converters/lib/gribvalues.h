// A field's decoded values (ecCodes' doubles in message order) placed in
// the stored order of its grid, scaled to the unit of its table line.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "gribgrid.h"
#include "pgdwriter/pak181.h"

namespace nimbo::converters {

// Decoded values that stand for "no value" (ecCodes' missing value, set
// before decoding).
constexpr double kNoValue = 1.0e38;

// How a row's stored points lie in the message: one after another (every
// row of most grids), one after another backwards (every other row of a
// grid whose rows alternate in direction, every row of one scanned from
// the east), or apart.
enum class RowRun : unsigned char { apart, forward, backward };
// How a grid's stored points lie in the message: each row's run, and the
// largest message point the grid takes.
struct ValueRuns {
    std::vector<RowRun> rows;
    std::size_t largest = 0;
    std::size_t points = 0;
    // Whether the grid takes each of n values once, row by row.
    bool takes_all(std::size_t n) const;
};
// Of a grid of nx x ny stored points in the order `order`.
ValueRuns value_runs(const PointOrder& order, std::size_t nx, std::size_t ny);

// The decoded values that are neither "no value" nor a number below 1E25
// in size (not numbers among them), which no field may hold.
std::size_t values_beyond(std::span<const double> raw);

// out[k] := raw[order.at(k)] x scale + offset, or GMISS for "no value",
// over stored points k of rows of nx (`raw` holds more than runs.largest
// values); how many were no value, and how many of those placed were
// beyond (as values_beyond counts).
struct Placed {
    long undefined = 0;
    std::size_t beyond = 0;
};
Placed place_values(std::span<const double> raw, const PointOrder& order, const ValueRuns& runs,
                    std::size_t nx, double scale, double offset, std::span<float> out);
// The same over a grid whose every row is a run of the message, forward or
// backward (takes all the values), each row's values from `run(from, n)`:
// the n values of the message's points from `from` on.
using RunSource = std::function<const double*(std::size_t from, std::size_t n)>;
Placed place_runs(const RunSource& run, const ValueRuns& runs, const PointOrder& order,
                  std::size_t nx, double scale, double offset, std::span<float> out);

// A field's version-2 packing as the decoding hands it over: its largest
// error, then V0, A, B (reals) and the words as the data file stores them
// (packed_stored), padded to a whole real; into `record`, a buffer kept
// from field to field (only its padding is cleared).
void packed_record(const pgdwriter::Pak181Grid& g, std::vector<std::byte>& record);
// The same packed from the values (nx x ny of them, with their differences
// and the precision of their source), the words put in place at once.
void pack_record(std::span<const float> values, int32_t nx, int32_t ny, float precision,
                 const pgdwriter::Pak181Differences& differences, std::vector<std::byte>& record);
// Its size for a grid of `points` points.
std::size_t packed_record_size(std::size_t points);
// The bytes of its head: the error, V0, A and B.
constexpr std::size_t kPackedHeadBytes = 4 * sizeof(float);
// The part of it that the data file stores as it stands: V0, A, B and the
// words, `bytes` of them from its byte `at`.
struct PackedStored {
    std::size_t at, bytes;
};
PackedStored packed_stored(std::size_t points);
// The packing back from a record of a grid of `points` points; false for
// bytes that are not one. unpack_head: the same without the words, from
// the record's first kPackedHeadBytes bytes.
bool unpack_record(std::span<const std::byte> b, std::size_t points, pgdwriter::Pak181Grid& g);
bool unpack_head(std::span<const std::byte> b, pgdwriter::Pak181Grid& g);

} // namespace nimbo::converters
